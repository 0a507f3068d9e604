/*
 * Plays the game with random input through Hands and, separately, checks that the world still
 * holds together. Monkey::Poll ends the last poll's presses, has Choose draw a new action once the
 * current one has run out, and keeps feeding a walk or look from the stick and turn drawn then.
 * Invariants::Check returns an empty string or the first problem it meets, going from frame time
 * and routine count to transforms, player and preference file. It compares against what its
 * previous call saw, so one object has to be kept across calls.
 */
#include "sim/walk/monkey.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/prefs/prefs.hpp"
#include "engine/scene/registry.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/ui/selectable.hpp"
#include "player/controls.hpp"
#include "player/fps_controller_player.hpp"

namespace np::walk {
namespace {

// Widgets the monkey leaves alone: quitting would only end the soak, and the shop scene has no
// way back yet.
bool Avoided(const GameObject& object) {
  if (object.name() == "Shop") return true;
  for (const Component* c : object.GetComponents<Component>())
    if (c->typeInfo() && c->typeInfo()->name == "ExitApplication") return true;
  return false;
}

// Goes through the live components and returns the owner of the first one the registered type
// matches; null when the type is unknown, has no matcher or has no instance.
GameObject* WithComponent(World& world, std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  if (!type || !type->matches) return nullptr;
  for (Component* c : world.FindComponents<Component>())
    if (type->matches(*c)) return &c->gameObject();
  return nullptr;
}

// Anything over this many live routines is a leak: the house runs a few dozen.
constexpr size_t kRoutineLimit = 2000;
// Slack added on each side of the house's bounds: a house spanning x 0 to 10 accepts a player from
// -0.5 to 10.5.
constexpr float kHouseMargin = 0.5f;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// ---- The monkey ----

void Monkey::Poll(InputSystem& input) {
  hands_.BeginPoll(input);
  World& world = World::Current();
  const double now = world.time().unscaledTime;
  if (now >= until_ && !hands_.tapping()) Choose(world, input);
  auto* fps = player_.controller(world);
  switch (action_) {
    case Action::Walk:
      hands_.Stick(input, stick_);
      // A walk turns as well, by the yaw drawn with its stick, so its path curves.
      [[fallthrough]];
    case Action::Look:
      if (fps) {
        // Turn divides by this value, so a frame with zero delta falls back to the configured
        // step. A sensitivity of 10 at 0.02 s gives 0.2 degrees per pixel, and a 2 degree turn
        // becomes 10 pixels.
        const float dpp = fps->GetSencivity() * (world.time().deltaTime > 0 ? world.time().deltaTime : world.config().frameDelta);
        hands_.Turn(world, input, turn_.x, turn_.y, dpp, fps->_typesFPSActive == nightpaw::TypesFPS::TouchPad);
      }
      break;
    case Action::Idle:
    case Action::Tap:
      break;
  }
}

void Monkey::Choose(World& world, InputSystem& input) {
  ++actions_;
  // Letting go first keeps the last action's stick and drag out of the new one; a walk feeds its
  // own stick later in the same poll.
  hands_.Release(input);
  action_ = Action::Idle;
  turn_ = Vec2(0);
  until_ = world.time().unscaledTime + random_.Range(0.3f, 2.0f);
  const bool inHouse = player_.controller(world) != nullptr;
  const int roll = random_.Range(0, 100);
  // With no player controller, widgets are all there is to act on. Otherwise the thresholds split
  // the roll: 10 to 44 walks, 45 to 69 looks, and the rest goes to single controls and keys.
  if (!inHouse || roll < 10) {
    // A tap that finds no usable target leaves the action Idle until the time drawn above has
    // passed.
    if (TapRandomWidget(world, input)) action_ = Action::Tap;
    return;
  }
  if (roll < 45) {
    action_ = Action::Walk;
    stick_ = Vec2(random_.Range(-1.0f, 1.0f), random_.Range(-0.3f, 1.0f));
    turn_ = Vec2(random_.Range(-2.0f, 2.0f), 0);
  } else if (roll < 70) {
    action_ = Action::Look;
    turn_ = Vec2(random_.Range(-4.0f, 4.0f), random_.Range(-1.5f, 1.5f));
  } else if (roll < 82) {
    if (TapControl(world, input, "HandButton")) action_ = Action::Tap;
  } else if (roll < 90) {
    if (TapControl(world, input, "ThrowButton")) action_ = Action::Tap;
  } else if (roll < 95) {
    if (TapControl(world, input, "CrounchButton")) action_ = Action::Tap;
  } else if (roll < 97) {
    hands_.Press(input, "escape");
  } else {
    hands_.Press(input, "tab");
  }
}

bool Monkey::TapRandomWidget(World& world, InputSystem& input) {
  std::vector<GameObject*> candidates;
  for (Selectable* s : world.FindComponents<Selectable>())
    if (s->IsInteractable() && !Avoided(s->gameObject())) candidates.push_back(&s->gameObject());
  if (candidates.empty()) return false;
  // Using the draw as an index relies on the integer Range leaving out its upper bound. There is
  // one draw per call: a covered or off-screen pick returns false, with no second candidate.
  GameObject* widget = candidates[static_cast<size_t>(random_.Range(0, static_cast<int>(candidates.size())))];
  Vec2 point;
  std::string why;
  if (Hands::TapPoint(world, *widget, point, why) != Hands::Tappable::Ready) return false;
  hands_.Tap(input, point);
  return true;
}

bool Monkey::TapControl(World& world, InputSystem& input, std::string_view typeName) {
  GameObject* control = WithComponent(world, typeName);
  // Half the time a desktop player presses the button's key instead.
  auto* listener = control ? control->GetComponent<nightpaw::KeyBoardListener>() : nullptr;
  if (listener && !listener->ActiveKey().empty() && random_.Range(0, 2) == 0) {
    hands_.Press(input, listener->ActiveKey());
    return true;
  }
  Vec2 point;
  std::string why;
  if (!control || Hands::TapPoint(world, *control, point, why) != Hands::Tappable::Ready) return false;
  hands_.Tap(input, point);
  return true;
}

// ---- Invariants ----

std::string Invariants::Check(World& world, double frameMs) {
  const std::string& scene = world.GetSystem<SceneManager>().activeSceneName();
  const bool sceneChanged = scene != lastScene_;
  lastScene_ = scene;
  scenes_ += sceneChanged;
  // The frame in which the scene name changes counts neither towards the slowest frame nor against
  // the limit, so loading a scene is not reported as a slow frame.
  if (!sceneChanged) {
    slowest_ = std::max(slowest_, frameMs);
    if (frameMs > frameLimitMs) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "frame took %.3f ms (limit %.3f ms)", frameMs, frameLimitMs);
      return buf;
    }
  }
  const size_t routines = world.RoutineCount();
  routinePeak_ = std::max(routinePeak_, routines);
  if (routines > kRoutineLimit) return std::to_string(routines) + " routines are alive: something starts them without end";
  if (std::string why = CheckTransforms(world); !why.empty()) return why;
  if (std::string why = CheckPlayer(world); !why.empty()) return why;
  return CheckPrefs();
}

std::string Invariants::CheckTransforms(World& world) {
  // Walks both scenes with an explicit stack, so a deep hierarchy costs no call depth. Objects are
  // not filtered by whether they are active.
  std::vector<GameObject*> stack;
  for (Scene* s : {&world.activeScene(), &world.persistentScene()}) stack.insert(stack.end(), s->roots().begin(), s->roots().end());
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    const Transform& t = g->transform();
    const Quat r = t.localRotation();
    if (!Finite(t.localPosition()) || !Finite(t.localScale()) || !std::isfinite(r.w) || !Finite(Vec3(r.x, r.y, r.z)))
      return "a transform holds NaN or infinity: " + PathOf(*g);
    for (Transform* c : t.children()) stack.push_back(&c->gameObject());
  }
  return "";
}

std::string Invariants::CheckPlayer(World& world) {
  auto* fps = player_.controller(world);
  if (!fps || !fps->gameObject().activeInHierarchy()) return "";
  // The house is measured only while none is held, and the box is then reused, so colliders that
  // move later do not change it.
  if (!house_) {
    house_ = world.activeScene().FindRoot("House");
    if (!house_) return "";
    ++houses_;
    bool first = true;
    for (Collider* c : house_->GetComponentsInChildren<Collider>()) {
      const Bounds b = c->bounds();
      // The first collider replaces the box instead of growing it, which keeps an earlier house's
      // bounds out of the new one.
      if (first) houseBounds_ = b, first = false;
      houseBounds_.Encapsulate(b.min()), houseBounds_.Encapsulate(b.max());
    }
  }
  // The capsule's centre: crouching shortens the capsule about its centre, which lowers the
  // body's origin below the floor while the feet stay on it.
  Vec3 p = fps->transform().position();
  if (auto* capsule = fps->GetCharacterController()) p = capsule->transform().TransformPoint(capsule->center());
  ++houseFrames_;
  const Vec3 lo = houseBounds_.min() - Vec3(kHouseMargin), hi = houseBounds_.max() + Vec3(kHouseMargin);
  char where[96];
  std::snprintf(where, sizeof where, "(%.2f, %.2f, %.2f)", p.x, p.y, p.z);
  if (p.x < lo.x || p.y < lo.y || p.z < lo.z || p.x > hi.x || p.y > hi.y || p.z > hi.z)
    return std::string("the player left the house: ") + where;
  // The ray reaches 50 units down from the capsule's centre, so a player in mid-air passes as long
  // as something lies below within that distance.
  if (!Physics::Raycast(p, -kUp, nullptr, 50.0f)) return std::string("no floor under the player at ") + where;
  return "";
}

std::string Invariants::CheckPrefs() {
  Prefs& prefs = Prefs::Get();
  // A save is recognised by the dirty flag going from set to clear between two calls; the file is
  // read back only then.
  const bool saved = wasDirty_ && !prefs.dirty();
  wasDirty_ = prefs.dirty();
  if (!saved) return "";
  ++saves_;
  std::ifstream in(prefs.path());
  // Passing false makes the parser return a discarded value instead of throwing, so a missing or
  // cut-off file ends up as a report below.
  const nlohmann::json data = nlohmann::json::parse(in, nullptr, false);
  if (data.is_discarded() || !data.is_object() || !data.contains("values") || !data["values"].is_object())
    return "the preference file " + prefs.path() + " is not a valid store after a save";
  return "";
}

}  // namespace np::walk
