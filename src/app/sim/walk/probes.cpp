/*
 * Answers questions about a running world in the words of a walkthrough: which object a path
 * means, what a widget shows, whether a condition holds. Objects are found by building paths down
 * from the scene roots and comparing their ends. Condition words must pass ValidateCondition
 * before they reach TestCondition, which indexes them and reads their numbers without checking
 * again. TestCondition also puts what it found into `seen`, and DescribeWorld borrows that text
 * for its summary. The player's parts come through a PlayerProbe the caller keeps, so that
 * repeated tests need no new search.
 */
#include "sim/walk/probes.hpp"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "days/day_event.hpp"
#include "days/days_manager.hpp"
#include "enemies/cat_enemy.hpp"
#include "engine/core/number_text.hpp"
#include "engine/core/world.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/field_codecs.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/text.hpp"
#include "items/core/item.hpp"
#include "items/core/pick_up_item.hpp"
#include "items/hand/eyes_player.hpp"
#include "items/hand/hand_player.hpp"
#include "pet/cat_pet.hpp"
#include "player/fps_controller_player.hpp"
#include "player/live_player.hpp"
#include "ui/prompts.hpp"

namespace np::walk {
namespace {

// The character before the suffix must be a slash, so a match starts on a whole name. With suffix
// "Bedroom/Bed" (11 characters), "Rooms/Bedroom/Bed" (17) has '/' at index 5 and matches, while
// "Rooms/MyBedroom/Bed" (19) has 'y' at index 7 and does not.
bool EndsWithPath(const std::string& path, const std::string& suffix) {
  if (path.size() < suffix.size()) return false;
  if (path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) return false;
  return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

// Walks the subtree depth first, parents before children, with one shared path buffer. Each call
// appends its own name and cuts the buffer back to `keep` before it returns; without that, a
// sibling's path would still carry this object's name.
void Collect(GameObject& object, std::string& path, const std::string& suffix, std::vector<GameObject*>& out) {
  const size_t keep = path.size();
  if (!path.empty()) path += '/';
  path += object.name();
  if (EndsWithPath(path, suffix)) out.push_back(&object);
  for (Transform* child : object.transform().children()) Collect(child->gameObject(), path, suffix, out);
  path.resize(keep);
}

// The finite check keeps infinities and NaN out of the comparisons.
bool ParseNumber(const std::string& s, double& out) { return ReadDouble(s, out) && std::isfinite(out); }

bool IsComparison(const std::string& op) {
  return op == "==" || op == "!=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

// An operator that is none of the first five counts as ">=", so the words must have passed
// IsComparison first.
bool Compare(double a, const std::string& op, double b) {
  if (op == "==") return a == b;
  if (op == "!=") return a != b;
  if (op == "<") return a < b;
  if (op == "<=") return a <= b;
  if (op == ">") return a > b;
  return a >= b;
}

// References in a probed field read as the target's path.
class PathSaveContext final : public SaveContext {
 public:
  // Lets a field condition compare a reference with a path. The text must then equal the target's
  // full path from its root, as a suffix is not enough here; a null reference compares as "none".
  std::string ReferenceTo(const GameObject* target, const TypeInfo*) override { return target ? PathOf(*target) : "none"; }
};

// An empty hand or an empty gaze matches only the word "none". Otherwise the object's bare name or
// a whole-name end of its path will do.
bool MatchesItem(const GameObject* object, const std::string& name) {
  if (!object) return name == "none";
  return object->name() == name || EndsWithPath(PathOf(*object), name);
}

}  // namespace

std::string PathOf(const GameObject& object) {
  std::string path = object.name();
  for (const Transform* p = object.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

// Looks in the active scene and the persistent one together, so a name present in both counts as
// two matches. `error` is left alone on success.
GameObject* FindBySuffix(World& world, const std::string& suffix, std::string& error) {
  std::vector<GameObject*> found;
  std::string path;
  for (Scene* scene : {&world.activeScene(), &world.persistentScene()})
    for (GameObject* root : scene->roots()) Collect(*root, path, suffix, found);
  // Activity matters only when there is a tie: of three matches with one active, that one wins;
  // with two active, or none, the search fails. A single match is returned even if it is inactive.
  if (found.size() > 1) {
    std::vector<GameObject*> active;
    for (GameObject* g : found)
      if (g->activeInHierarchy()) active.push_back(g);
    if (active.size() == 1) return active[0];
    error = "\"" + suffix + "\" matches " + std::to_string(found.size()) + " objects:";
    // Names at most four of the matches, to keep the report short when a suffix is common.
    for (size_t i = 0; i < found.size() && i < 4; ++i) error += " " + PathOf(*found[i]);
    if (found.size() > 4) error += " ...";
    return nullptr;
  }
  if (found.empty()) {
    error = "no object's path ends with \"" + suffix + "\" in scene " + world.activeScene().name();
    return nullptr;
  }
  return found[0];
}

// `text` is written only on success. A widget whose Text is empty still succeeds, with an empty
// string.
bool ShownText(GameObject& widget, std::string& text) {
  if (!widget.activeInHierarchy()) return false;
  Text* shown = widget.GetComponent<Text>();
  if (!shown) shown = widget.GetComponentInChildren<Text>();
  if (!shown) return false;
  text = shown->text();
  return true;
}

// ---- The player ----

void PlayerProbe::Find(World& world) {
  // A search walks the scene: at most once a frame, and only while a part is missing.
  if (searchedAt_ == world.frame()) return;
  // One stamp serves all three parts, so a search made for the eyes also refreshes the controller
  // and the hand. A part that is still missing then reads as null for the rest of the frame. The
  // initial ~0 differs from any ordinary frame number, which lets the first search run. An empty
  // result leaves the earlier reference in place.
  searchedAt_ = world.frame();
  if (auto list = world.FindComponents<nightpaw::FPSControllerPlayer>(); !list.empty()) controller_ = list[0];
  if (auto list = world.FindComponents<nightpaw::EyesPlayer>(true); !list.empty()) eyes_ = list[0];
  if (auto list = world.FindComponents<nightpaw::HandPlayer>(true); !list.empty()) hand_ = list[0];
}

nightpaw::FPSControllerPlayer* PlayerProbe::controller(World& world) {
  if (!controller_) Find(world);
  return controller_.Get();
}
nightpaw::EyesPlayer* PlayerProbe::eyes(World& world) {
  if (!eyes_) Find(world);
  return eyes_.Get();
}
nightpaw::HandPlayer* PlayerProbe::hand(World& world) {
  if (!hand_) Find(world);
  return hand_.Get();
}

// ---- Conditions ----

std::string ValidateCondition(const std::vector<std::string>& w) {
  double d = 0;
  // Also reached through the recursion below: a lone "not" passes on an empty list and gets this
  // message.
  if (w.empty())
    return "a condition is missing (scene, pref, day, item-in-hand, sees, prompt-shown, active, text, lives, chasing, near, field, pet.done)";
  if (w[0] == "not") return ValidateCondition(std::vector<std::string>(w.begin() + 1, w.end()));
  const std::string& k = w[0];
  if (k == "scene") return w.size() == 2 ? "" : "scene needs a scene name";
  if (k == "pref")
    return w.size() == 4 && IsComparison(w[2]) && ParseNumber(w[3], d) ? "" : "pref needs a key, a comparison and a number";
  if (k == "day") return w.size() == 3 && IsComparison(w[1]) && ParseNumber(w[2], d) ? "" : "day needs a comparison and a number";
  if (k == "item-in-hand") return w.size() == 2 ? "" : "item-in-hand needs an item name or none";
  if (k == "sees") return w.size() == 2 ? "" : "sees needs an object path or none";
  if (k == "prompt-shown") return w.size() == 1 ? "" : "prompt-shown takes nothing";
  if (k == "active") return w.size() == 2 ? "" : "active needs an object path";
  if (k == "lives") return w.size() == 3 && IsComparison(w[1]) && ParseNumber(w[2], d) ? "" : "lives needs a comparison and a number";
  if (k == "chasing") return w.size() == 2 ? "" : "chasing needs the path of a hostile cat";
  // The distance must be finite and not negative.
  if (k == "near")
    return w.size() == 4 && ParseNumber(w[3], d) && d >= 0 ? "" : "near needs two object paths and a distance in metres";
  if (k == "text")
    return w.size() == 4 && (w[2] == "==" || w[2] == "!=") ? "" : "text needs a widget path, == or != and a text";
  // Only the shape is checked. Whether the component and field exist, and whether the value suits
  // the field's type, comes out when the condition is tested.
  if (k == "field")
    return w.size() == 5 && w[2].find('.') != std::string::npos && IsComparison(w[3])
               ? ""
               : "field needs a path, Component.field, a comparison and a value";
  if (k == "pet.done") return w.size() == 1 ? "" : "pet.done takes nothing";
  return "unknown condition \"" + k + "\"";
}

bool TestCondition(World& world, PlayerProbe& player, const std::vector<std::string>& w, std::string& seen) {
  // `seen` keeps the inner test's account. Since a missing object or part makes most inner tests
  // false, the negation then holds: "not active X" is true when no path ends with X.
  if (w[0] == "not") return !TestCondition(world, player, std::vector<std::string>(w.begin() + 1, w.end()), seen);
  const std::string& k = w[0];
  double want = 0;
  if (k == "scene") {
    seen = "scene " + world.GetSystem<SceneManager>().activeSceneName();
    return world.GetSystem<SceneManager>().activeSceneName() == w[1];
  }
  if (k == "pref") {
    ParseNumber(w[3], want);
    // An unset key reads as 0, so "pref KEY == 0" holds for it; the note in `seen` tells the two
    // cases apart.
    const int value = Prefs::Get().GetInt(w[1], 0);
    seen = "pref " + w[1] + " = " + std::to_string(value) + (Prefs::Get().HasKey(w[1]) ? "" : " (not set)");
    return Compare(value, w[2], want);
  }
  if (k == "day") {
    ParseNumber(w[2], want);
    auto managers = world.FindComponents<nightpaw::DaysManager>();
    nightpaw::DayEvent* day = managers.empty() ? nullptr : managers[0]->CurrentDay();
    seen = day ? "day " + std::to_string(day->DayNum()) : "no current day";
    // Without a current day no comparison holds, not even "!=".
    return day && Compare(day->DayNum(), w[1], want);
  }
  if (k == "item-in-hand") {
    auto* hand = player.hand(world);
    const nightpaw::PickUpItem* item = hand ? hand->GetItemInHand() : nullptr;
    const GameObject* held = item ? &item->gameObject() : nullptr;
    seen = !hand ? "no hand in this scene" : held ? "the hand holds " + PathOf(*held) : "the hand is empty";
    // A scene without a hand fails even for "none", which asks for a hand that is there and empty.
    // The sees test treats missing eyes the same way.
    return hand && MatchesItem(held, w[1]);
  }
  if (k == "sees") {
    auto* eyes = player.eyes(world);
    const nightpaw::Item* item = eyes ? eyes->GetSightItem() : nullptr;
    const GameObject* object = item ? &item->gameObject() : nullptr;
    seen = !eyes ? "no eyes in this scene" : object ? "the eyes see " + PathOf(*object) : "the eyes see nothing";
    return eyes && MatchesItem(object, w[1]);
  }
  if (k == "prompt-shown") {
    for (auto* group : world.FindComponents<nightpaw::PromptCanvasUIGroup>())
      if (group->IsOn()) {
        seen = "a prompt is shown on " + PathOf(group->gameObject());
        return true;
      }
    seen = "no prompt is shown";
    return false;
  }
  if (k == "lives") {
    ParseNumber(w[2], want);
    auto lives = world.FindComponents<nightpaw::LivePlayer>();
    seen = lives.empty() ? "no lives in this scene" : "lives " + std::to_string(lives[0]->CurrentLiveCount());
    return !lives.empty() && Compare(lives[0]->CurrentLiveCount(), w[1], want);
  }
  if (k == "pet.done") {
    auto pets = world.FindComponents<nightpaw::CatPet>(true);
    if (pets.empty()) {
      seen = "no pet in this scene";
      return false;
    }
    const bool done = pets[0]->IsDoneForUse();
    seen = done ? "the pet's day is done" : "the pet's day is not done";
    return done;
  }
  // The conditions left from here on have an object path in w[1]. Those without one, such as
  // pet.done, must return above, or this would read past the end of the words.
  std::string error;
  GameObject* object = FindBySuffix(world, w[1], error);
  if (!object) {
    seen = error;
    return false;
  }
  if (k == "active") {
    seen = PathOf(*object) + (object->activeInHierarchy() ? " is active" : " is inactive");
    return object->activeInHierarchy();
  }
  if (k == "near") {
    GameObject* other = FindBySuffix(world, w[2], error);
    if (!other) {
      seen = error;
      return false;
    }
    ParseNumber(w[3], want);
    // Height is dropped, so the distance is measured on the ground plane. An offset of (3, 2, 4)
    // counts as 5 m, and "near A B 5" holds because the limit is inclusive.
    Vec3 d = other->transform().position() - object->transform().position();
    d.y = 0;
    char buf[64];
    // The report rounds but the test does not: 1.504 m prints as 1.50 and still fails a limit of
    // 1.5.
    std::snprintf(buf, sizeof buf, " is %.2f m from ", glm::length(d));
    seen = PathOf(*object) + buf + PathOf(*other);
    return glm::length(d) <= want;
  }
  if (k == "chasing") {
    const auto* cat = object->GetComponent<nightpaw::CatEmemy>();
    seen = !cat ? PathOf(*object) + " is no hostile cat"
                : PathOf(*object) + (cat->IsAttackState() ? " is attacking" : cat->IsChasing() ? " is chasing" : " is not chasing");
    // An attacking cat counts as chasing too, so the condition does not drop out when the chase
    // turns into an attack.
    return cat && (cat->IsChasing() || cat->IsAttackState());
  }
  if (k == "text") {
    std::string text;
    if (!ShownText(*object, text)) {
      seen = PathOf(*object) + (object->activeInHierarchy() ? " shows no text" : " is not shown");
      return false;
    }
    seen = PathOf(*object) + " shows \"" + text + "\"";
    // True when equality agrees with the operator. A widget that is hidden or has no text has
    // already returned false, so "!=" needs a shown text that differs.
    return (text == w[3]) == (w[2] == "==");
  }
  // field PATH Component.field OP VALUE
  const std::string typeName = w[2].substr(0, w[2].find('.'));
  // The split is at the first dot; later dots stay in the field name.
  const std::string fieldName = w[2].substr(w[2].find('.') + 1);
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  const Component* component = nullptr;
  if (type)
    for (const Component* c : object->GetComponents<Component>())
      if (type->matches && type->matches(*c)) component = c;
  const FieldInfo* field = nullptr;
  // Fields are looked up on the found component's own type, not on the type named in the
  // condition. An unknown type name leaves `component` null and ends in the same message as an
  // unknown field.
  if (component && component->typeInfo())
    for (const FieldInfo* f : component->typeInfo()->AllFields())
      if (f->name == fieldName) field = f;
  if (!field) {
    seen = PathOf(*object) + " has no " + typeName + " with a field " + fieldName;
    return false;
  }
  nlohmann::json value;
  PathSaveContext context;
  field->Write(*component, value, context);
  // dump() would put quotes around a string, and the script's bare word would then never equal it.
  const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
  seen = w[2] + " = " + text;
  double number = 0;
  // Numbers compare as numbers, so a field of 2 equals "2.0". If the script's value is not a
  // number, the two are compared as text below.
  if (value.is_number() && ParseNumber(w[4], want)) return Compare(value.get<double>(), w[3], want);
  if (value.is_boolean() && (w[4] == "true" || w[4] == "false")) number = value.get<bool>() == (w[4] == "true");
  else number = text == w[4];
  // Here `number` is 1 for equal and 0 for different. Ordering operators have no meaning for text
  // or booleans and give false.
  return w[3] == "!=" ? number == 0 : w[3] == "==" && number != 0;
}

std::string DescribeWorld(World& world, PlayerProbe& player) {
  std::string s = "frame " + std::to_string(world.frame()) + ", scene " + world.GetSystem<SceneManager>().activeSceneName();
  if (auto* fps = player.controller(world)) {
    const Vec3 p = fps->transform().position();
    const Vec3 f = fps->transform().forward();
    char buf[160];
    // Heading 0 looks along -z and grows towards +x. Forward (1, 0, 0) gives 90; (-1, 0, 0) gives
    // -90 from atan2, and adding 360 before the fmod makes it 270.
    std::snprintf(buf, sizeof buf, ", player at (%.2f, %.2f, %.2f) heading %.0f deg, pitch %.0f deg", p.x, p.y, p.z,
                  std::fmod(glm::degrees(std::atan2(f.x, -f.z)) + 360.0, 360.0), fps->CameraPitch());
    s += buf;
  } else {
    s += ", no player";
  }
  std::string seen;
  if (player.eyes(world)) {
    // Run only for the text in `seen`; the result is ignored. Checking for the eyes first leaves
    // them out of the line when there are none.
    TestCondition(world, player, {"sees", "none"}, seen);
    s += ", " + seen;
  }
  if (player.hand(world)) {
    TestCondition(world, player, {"item-in-hand", "none"}, seen);
    s += ", " + seen;
  }
  return s;
}

}  // namespace np::walk
