#include "sim/walk/driver.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/registry.hpp"
#include "engine/ui/selectable.hpp"
#include "items/core/item.hpp"
#include "items/hand/eyes_player.hpp"
#include "items/hand/hand_player.hpp"
#include "player/fps_controller_player.hpp"

namespace np::walk {
namespace {

constexpr float kMaxTurnPerFrame = 6;    // degrees: a brisk player's turn, 360 a second
constexpr float kTurnGain = 0.2f;        // of the remaining angle per frame; settles without overshoot
constexpr float kCornerReached = 0.25f;  // metres, horizontally
constexpr float kNearEnough = 1.5f;      // an unreachable target is reached this close
constexpr float kCarriedOff = 2.0f;      // metres the body moves at once when something carries it off
constexpr float kWiden = 0.25f;        // metres the player's capsule needs beyond the cats'
constexpr double kStuckSeconds = 1.5;
constexpr int kMaxReplans = 3;
constexpr double kMeshWait = 2.0;   // seconds a new scene may take to build its navigation mesh
constexpr double kInertWait = 1.0;  // seconds a shown widget may take to become interactable

Vec3 Flat(Vec3 v) { return Vec3(v.x, 0, v.z); }

// The signed angle in degrees that turns `from` onto `to` about the up axis, positive to the right.
float YawRight(Vec3 from, Vec3 to) {
  from = Flat(from), to = Flat(to);
  const float left = std::atan2(glm::dot(kUp, glm::cross(from, to)), glm::dot(from, to));
  return -glm::degrees(left);
}

// The component of a registered type on the object (by its class name), or none.
Component* ComponentNamed(GameObject& object, std::string_view typeName) {
  const TypeInfo* type = TypeRegistry::Get().Find(typeName);
  if (!type || !type->matches) return nullptr;
  for (Component* c : object.GetComponents<Component>())
    if (type->matches(*c)) return c;
  return nullptr;
}

// The first active object below `root` (itself included) that carries a component of this type.
GameObject* FindWithComponent(World& world, std::string_view typeName) {
  GameObject* found = nullptr;
  std::vector<GameObject*> stack(world.activeScene().roots().rbegin(), world.activeScene().roots().rend());
  while (!stack.empty() && !found) {
    GameObject* g = stack.back();
    stack.pop_back();
    if (ComponentNamed(*g, typeName)) found = g;
    const auto& children = g->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  return found;
}

bool IsSameOrInside(const GameObject* object, const GameObject* target) {
  for (const Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == target) return true;
  return false;
}

// The mesh is baked for the smallest walkers (the cats), so its paths hug walls closer than the
// player's capsule fits. Each inner corner moves away from the obstacle it wraps around (which
// lies inside the angle the path turns through), as far as the mesh allows.
void WidenCorners(std::vector<Vec3>& corners) {
  const std::vector<Vec3> original = corners;
  for (size_t i = 1; i + 1 < original.size(); ++i) {
    const Vec3 c = original[i];
    const Vec3 u = Flat(original[i - 1] - c), v = Flat(original[i + 1] - c);
    if (glm::length(u) < 1e-3f || glm::length(v) < 1e-3f) continue;
    const Vec3 inward = glm::normalize(u) + glm::normalize(v);
    if (glm::length(inward) < 1e-3f) continue;  // a straight line: nothing to go round
    Vec3 out = c - glm::normalize(inward) * kWiden;
    NavMeshHit edge;
    if (NavMesh::Raycast(c, out, &edge)) out = c + (edge.position - c) * 0.5f;
    corners[i] = Vec3(out.x, c.y, out.z);
  }
}

}  // namespace

Driver::Driver(Script script) : script_(std::move(script)) {
  if (script_.steps.empty()) outcome_ = Outcome::Passed;
}

std::string Driver::TakeScreenshotRequest() { return std::exchange(screenshot_, std::string()); }

double Driver::Limit(const Step& step) const {
  if (step.within > 0) return step.within;
  const std::string& v = step.verb;
  if (v == "goto") return 60;
  if (v == "climb" || v == "crawl") return 30;
  if (v == "look") return 10;
  if (v == "tap") return 15;
  if (v == "wait-until") return 60;
  if (v == "expect") return 0;
  if (v == "wait") {
    double seconds = 0;
    ParseSeconds(step.args[0], seconds);
    return seconds + 1;
  }
  return 5;
}

void Driver::Fail(const Step& step, const std::string& why) {
  outcome_ = Outcome::Failed;
  World& world = World::Current();
  report_ = script_.source + ":" + std::to_string(step.line) + ": step \"" + step.text + "\" failed: " + why + "\n  at " +
            DescribeWorld(world, player_);
}

GameObject* Driver::Target(const std::string& path) {
  // A search walks the whole scene: while the object is missing, every tenth frame.
  const bool due = targetPath_ != path || World::Current().frame() % 10 == 0;
  if (!target_ && due) {
    std::string error;
    target_ = FindBySuffix(World::Current(), path, error);
    targetPath_ = path;
    if (!target_) why_ = error;
  }
  return target_.Get();
}

void Driver::Poll(InputSystem& input) {
  hands_.BeginPoll(input);
  World& world = World::Current();
  // Steps that finish without touching anything (wait-until that holds, expect, screenshot) let the
  // next one start in the same frame.
  for (int guard = 0; outcome_ == Outcome::Running && guard < 32; ++guard) {
    const double now = world.time().unscaledTime;
    if (!begun_) {
      // Values read by earlier steps are filled in as this step starts.
      current_ = script_.steps[index_];
      std::string why;
      for (auto& t : current_.args)
        if (!Substitute(t, values_, why)) {
          Fail(current_, why);
          hands_.Release(input);
          return;
        }
      begun_ = true;
      startedAt_ = now;
      phase_ = 0;
      why_.clear();
      target_.Reset();
      targetPath_.clear();
      corners_.clear();
      corner_ = 0;
      replans_ = 0;
      aim_ = 0;
      aimedAt_ = -1;
      Log::Info("Walkthrough line ", current_.line, ": ", current_.text);
    }
    const Step& step = current_;
    const double elapsed = now - startedAt_;
    if (Run(step, input, elapsed) == Done::No) {
      if (outcome_ == Outcome::Running && elapsed > Limit(step)) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", Limit(step));
        Fail(step, std::string("timed out after ") + limit + " s" + (why_.empty() ? "" : ": " + why_));
      }
      if (outcome_ != Outcome::Running) hands_.Release(input);
      return;
    }
    begun_ = false;
    if (step.verb == "look" || step.verb == "goto" || step.verb == "climb" || step.verb == "crawl") hands_.Release(input);
    if (++index_ >= script_.steps.size()) {
      outcome_ = Outcome::Passed;
      hands_.Release(input);
      return;
    }
    if (hands_.tapping()) return;  // the finger lifts on the next frame
  }
}

Driver::Done Driver::Run(const Step& step, InputSystem& input, double elapsed) {
  World& world = World::Current();
  const std::string& v = step.verb;
  if (v == "tap") return Tap(step, input, Target(step.args[0]));
  if (v == "goto") return Goto(step, input, elapsed);
  if (v == "climb") return Climb(step, input, elapsed);
  if (v == "crawl") return Crawl(step, input, elapsed);
  if (v == "look") return Look(step, input, elapsed);
  if (v == "use" || v == "take") return HandButton(step, input, "HandButton");
  if (v == "drop" || v == "throw") return HandButton(step, input, "ThrowButton");
  if (v == "crouch") return HandButton(step, input, "CrounchButton");
  if (v == "run") {
    // The speed control is the player's Run button, which switches running on and off.
    return Tap(step, input, Target("PlayerControls/Run"));
  }
  if (v == "key") {
    if (phase_++ == 0) {
      hands_.Press(input, step.args[0]);
      return Done::No;
    }
    return Done::Yes;
  }
  if (v == "wait") {
    double seconds = 0;
    ParseSeconds(step.args[0], seconds);
    return elapsed + 1e-9 >= seconds ? Done::Yes : Done::No;
  }
  if (v == "screenshot") {
    screenshot_ = step.args[0];
    return Done::Yes;
  }
  if (v == "read") {
    GameObject* widget = Target(step.args[1]);
    std::string text;
    if (!widget) return Done::No;
    if (!ShownText(*widget, text) || text.empty()) {
      why_ = PathOf(*widget) + (widget->activeInHierarchy() ? " shows no text" : " is not shown");
      return Done::No;
    }
    values_[step.args[0]] = text;
    Log::Info("Walkthrough line ", step.line, ": ", step.args[0], " reads \"", text, "\"");
    return Done::Yes;
  }
  if (v == "type") return Type(step, input);
  // wait-until and expect
  std::string seen;
  if (TestCondition(world, player_, step.args, seen)) return Done::Yes;
  why_ = seen;
  if (v == "expect" && step.within <= 0) Fail(step, seen);
  return Done::No;
}

Driver::Done Driver::Tap(const Step&, InputSystem& input, GameObject* widget) {
  if (phase_ == 1) return Done::Yes;  // the finger went down last frame and lifts now
  if (!widget) return Done::No;
  Vec2 point;
  std::string why;
  const auto tappable = Hands::TapPoint(World::Current(), *widget, point, why);
  const double waited = World::Current().time().unscaledTime - startedAt_;
  // A widget that stays inert (the tab already chosen) is tapped as a player would: to no effect.
  if (tappable == Hands::Tappable::No || (tappable == Hands::Tappable::Inert && waited < kInertWait)) {
    why_ = PathOf(*widget) + ": " + why;
    return Done::No;
  }
  hands_.Tap(input, point);
  phase_ = 1;
  return Done::No;
}

// Taps, one after the other, the buttons inside the widget whose labels read each character of the
// text: a finger down on one frame, up on the next, then the next key.
Driver::Done Driver::Type(const Step& step, InputSystem& input) {
  std::string typed;
  for (size_t i = 1; i < step.args.size(); ++i) typed += step.args[i];
  const size_t at = static_cast<size_t>(phase_ / 2);
  if (phase_ % 2 == 1) {
    ++phase_;
    return at + 1 >= typed.size() ? Done::Yes : Done::No;
  }
  GameObject* panel = Target(step.args[0]);
  if (!panel) return Done::No;
  const std::string label(1, typed[at]);
  std::vector<GameObject*> keys;
  std::vector<Transform*> stack{&panel->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    std::string text;
    if (t->gameObject().GetComponent<Selectable>() && ShownText(t->gameObject(), text) && text == label)
      keys.push_back(&t->gameObject());
    for (Transform* child : t->children()) stack.push_back(child);
  }
  if (keys.size() != 1) {
    why_ = keys.empty() ? "no key inside " + PathOf(*panel) + " reads \"" + label + "\""
                        : std::to_string(keys.size()) + " keys inside " + PathOf(*panel) + " read \"" + label + "\"";
    return Done::No;
  }
  Vec2 point;
  std::string why;
  if (Hands::TapPoint(World::Current(), *keys[0], point, why) != Hands::Tappable::Ready) {
    why_ = "the key \"" + label + "\" (" + PathOf(*keys[0]) + "): " + why;
    return Done::No;
  }
  hands_.Tap(input, point);
  ++phase_;
  return Done::No;
}

Driver::Done Driver::HandButton(const Step& step, InputSystem& input, const char* typeName) {
  World& world = World::Current();
  auto* hand = player_.hand(world);
  if (phase_ < 2) {
    GameObject* button = FindWithComponent(world, typeName);
    if (!button) {
      why_ = std::string("no ") + typeName + " control in this scene";
      return Done::No;
    }
    const int before = phase_;
    Tap(step, input, button);
    if (phase_ == before) {
      std::string seen;
      TestCondition(world, player_, {"sees", "none"}, seen);
      why_ = "the " + step.verb + " button is not there to tap (" + why_ + "; " + seen + ")";
      return Done::No;
    }
    phase_ = 2;
    return Done::No;
  }
  // What the tap should have done.
  if (step.verb == "take") {
    why_ = "nothing came into the hand";
    return hand && hand->GetItemInHand() ? Done::Yes : Done::No;
  }
  if (step.verb == "drop" || step.verb == "throw") {
    why_ = "the hand still holds its item";
    return hand && !hand->GetItemInHand() ? Done::Yes : Done::No;
  }
  return Done::Yes;
}

float Driver::DegreesPerPixel() {
  World& world = World::Current();
  auto* fps = player_.controller(world);
  const float dt = world.time().deltaTime > 0 ? world.time().deltaTime : world.config().frameDelta;
  return (fps ? fps->GetSencivity() : 10.0f) * dt;
}

void Driver::TurnTowards(InputSystem& input, float yawError, float pitchError) {
  World& world = World::Current();
  auto* fps = player_.controller(world);
  auto turn = [](float e) { return std::clamp(e * kTurnGain, -kMaxTurnPerFrame, kMaxTurnPerFrame); };
  const bool touch = fps && fps->_typesFPSActive == nightpaw::TypesFPS::TouchPad;
  hands_.Turn(world, input, turn(yawError), turn(pitchError), DegreesPerPixel(), touch);
}

// The player's controller and the step's target when the player can be moved towards it; none
// (with the reason kept for the report) while there is no player, no target, or the player is held.
nightpaw::FPSControllerPlayer* Driver::PlayerFreeToMove(const Step& step, InputSystem& input, GameObject*& target) {
  auto* fps = player_.controller(World::Current());
  target = Target(step.args[0]);
  if (!fps) {
    why_ = "no player in this scene";
    return nullptr;
  }
  if (!target) return nullptr;
  if (fps->IsBlockPlayer()) {
    why_ = "the player is held still (a cut scene or a window)";
    hands_.Stick(input, Vec2(0));
    return nullptr;
  }
  return fps;
}

Driver::Done Driver::Goto(const Step& step, InputSystem& input, double elapsed) {
  GameObject* target = nullptr;
  auto* fps = PlayerFreeToMove(step, input, target);
  if (!fps) return Done::No;
  const Vec3 body = fps->transform().position();
  const Vec3 goal = target->transform().position();
  // Walked into a portal: the walk ends where it put the player.
  if (phase_ != 0 && glm::length(body - lastBody_) > kCarriedOff) {
    hands_.Release(input);
    return Done::Yes;
  }
  lastBody_ = body;
  if (phase_ == 0 || corner_ >= corners_.size()) {
    if (!NavMesh::IsBuilt()) {
      // The mesh is built in the scene's first frames.
      if (elapsed > kMeshWait) Fail(step, "this scene has no navigation mesh");
      return Done::No;
    }
    NavMeshHit from, to;
    NavMeshPath path;
    const bool onMesh = NavMesh::SamplePosition(body, &from, 2.5f) && NavMesh::SamplePosition(goal, &to, 2.5f);
    if (!onMesh || !NavMesh::CalculatePath(from.position, to.position, path) || path.corners.empty()) {
      Fail(step, std::string(onMesh ? "no path" : "the player or the target is off the navigation mesh") + " to " +
                     PathOf(*target));
      return Done::No;
    }
    corners_ = path.corners;
    WidenCorners(corners_);
    corner_ = corners_.size() > 1 ? 1 : 0;
    phase_ = 1;
    bestDistance_ = 1e9f;
    progressAt_ = elapsed;
  }
  Vec3 toCorner = Flat(corners_[corner_] - body);
  while (glm::length(toCorner) < kCornerReached && corner_ + 1 < corners_.size()) {
    toCorner = Flat(corners_[++corner_] - body);
    bestDistance_ = 1e9f;  // progress counts towards the new corner
    progressAt_ = elapsed;
  }
  const float distance = glm::length(toCorner);
  if (corner_ + 1 == corners_.size() && distance < kCornerReached) {
    hands_.Release(input);
    if (glm::length(Flat(goal - body)) <= kNearEnough || glm::length(goal - corners_.back()) < 0.6f) return Done::Yes;
    Fail(step, "the path ends " + std::to_string(glm::length(Flat(goal - body))) + " m from " + PathOf(*target));
    return Done::No;
  }
  // Stuck against something the mesh does not know: plan again from here, a few times.
  if (distance < bestDistance_ - 0.05f) {
    bestDistance_ = distance;
    progressAt_ = elapsed;
  } else if (elapsed - progressAt_ > kStuckSeconds) {
    // Furniture the cats walk under keeps the player off the mesh's nearest point: this close is there.
    if (glm::length(Flat(goal - body)) <= kNearEnough) {
      hands_.Release(input);
      return Done::Yes;
    }
    if (++replans_ > kMaxReplans) {
      const Vec3 c = corners_[corner_];
      char buf[160];
      std::snprintf(buf, sizeof buf, "stuck %.2f m from the path's corner %zu of %zu at (%.2f, %.2f, %.2f) on the way to ",
                    distance, corner_, corners_.size() - 1, c.x, c.y, c.z);
      Fail(step, buf + PathOf(*target));
      return Done::No;
    }
    phase_ = 0;
  }
  // Turn towards the corner like a player, walking on once roughly facing it; the view levels out.
  const float yaw = YawRight(fps->transform().forward(), toCorner);
  TurnTowards(input, yaw, -fps->CameraPitch());
  const float facing = std::abs(yaw);
  const float forward = facing < 25 ? 1.0f : facing < 70 ? 0.3f : 0.0f;
  const bool last = corner_ + 1 == corners_.size();
  hands_.Stick(input, Vec2(0, last ? std::min(forward, 0.3f + distance) : forward));
  why_ = std::to_string(glm::length(Flat(goal - body))) + " m from " + PathOf(*target);
  return Done::No;
}

Driver::Done Driver::Climb(const Step& step, InputSystem& input, double elapsed) {
  GameObject* target = nullptr;
  auto* fps = PlayerFreeToMove(step, input, target);
  if (!fps) return Done::No;
  // Holding on: done when the hands let go at an end, or when the body stops moving at a top
  // it keeps holding on to.
  if (phase_ == 0 && fps->IsClimbing()) {
    phase_ = 1;
    bestDistance_ = fps->Climbed();
    progressAt_ = elapsed;
  }
  if (phase_ == 1) {
    if (!fps->IsClimbing()) {
      hands_.Release(input);
      return Done::Yes;
    }
    if (std::abs(fps->Climbed() - bestDistance_) > 1e-3f) {
      bestDistance_ = fps->Climbed();
      progressAt_ = elapsed;
    } else if (elapsed - progressAt_ > 0.5) {
      hands_.Release(input);
      return Done::Yes;
    }
  }
  // Face the target, look up (or down) along the ladder and push forward.
  const bool up = step.args[1] == "up";
  const Vec3 toTarget = Flat(target->transform().position() - fps->transform().position());
  const float yaw = phase_ == 0 && glm::length(toTarget) > 0.2f ? YawRight(fps->transform().forward(), toTarget) : 0.0f;
  const float pitch = (up ? -45.0f : 45.0f) - fps->CameraPitch();
  TurnTowards(input, yaw, pitch);
  const bool aimed = std::abs(yaw) < 25 && std::abs(pitch) < 10;
  hands_.Stick(input, Vec2(0, aimed ? 1.0f : 0.0f));
  char buf[160];
  std::snprintf(buf, sizeof buf, "%s; %.2f m from %s", fps->IsClimbing() ? "holding a ladder" : "on no ladder",
                glm::length(target->transform().position() - fps->transform().position()), PathOf(*target).c_str());
  why_ = buf;
  return Done::No;
}

// Off the navigation mesh (under a bed): straight at the target, turning first, the view level.
Driver::Done Driver::Crawl(const Step& step, InputSystem& input, double elapsed) {
  GameObject* target = nullptr;
  auto* fps = PlayerFreeToMove(step, input, target);
  if (!fps) return Done::No;
  const Vec3 toTarget = Flat(target->transform().position() - fps->transform().position());
  const float distance = glm::length(toTarget);
  if (distance <= kCornerReached) {
    hands_.Release(input);
    return Done::Yes;
  }
  if (phase_ == 0 || distance < bestDistance_ - 0.05f) {
    phase_ = 1;
    bestDistance_ = distance;
    progressAt_ = elapsed;
  } else if (elapsed - progressAt_ > kStuckSeconds) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "stuck %.2f m from %s (%s)", distance, PathOf(*target).c_str(),
                  fps->IsLying() ? "lying" : fps->IsCrounch() ? "crouching" : "upright");
    Fail(step, buf);
    return Done::No;
  }
  const float yaw = YawRight(fps->transform().forward(), toTarget);
  TurnTowards(input, yaw, -fps->CameraPitch());
  const float facing = std::abs(yaw);
  hands_.Stick(input, Vec2(0, facing < 20 ? std::min(1.0f, 0.3f + distance) : 0.0f));
  char buf[160];
  std::snprintf(buf, sizeof buf, "%.2f m from %s (%s)", distance, PathOf(*target).c_str(),
                fps->IsLying() ? "lying" : fps->IsCrounch() ? "crouching" : "upright");
  why_ = buf;
  return Done::No;
}

Driver::Done Driver::Look(const Step& step, InputSystem& input, double elapsed) {
  World& world = World::Current();
  auto* eyes = player_.eyes(world);
  auto* fps = player_.controller(world);
  GameObject* target = Target(step.args[0]);
  if (!eyes || !fps) {
    why_ = "no player in this scene";
    return Done::No;
  }
  if (!target) return Done::No;
  const nightpaw::Item* seen = eyes->GetSightItem();
  if (seen && IsSameOrInside(&seen->gameObject(), target)) return Done::Yes;
  if (fps->IsBlockPlayer()) {
    why_ = "the player is held still (a cut scene or a window)";
    return Done::No;
  }
  // Aim at the middle of the object's collider; when that is hidden, at points across it.
  Vec3 aim = target->transform().position();
  Vec3 extents(0);
  if (auto* collider = target->GetComponentInChildren<Collider>()) {
    const Bounds b = collider->bounds();
    aim = b.center;
    extents = b.extents;
  }
  static constexpr float kOffsets[][3] = {{0, 0, 0}, {0, 0.8f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0},
                                          {0, 0.5f, 0.5f}, {0, 0.5f, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, -0.5f}};
  const auto& o = kOffsets[aim_ % 8];
  aim += extents * Vec3(o[0], o[1], o[2]);
  const Vec3 eye = eyes->transform().position();
  const Vec3 toAim = aim - eye;
  const float length = glm::length(toAim);
  if (length < 1e-4f) return Done::No;
  const float yaw = YawRight(fps->transform().forward(), toAim);
  const float pitchWanted = glm::degrees(std::asin(std::clamp(-toAim.y / length, -1.0f, 1.0f)));
  const float pitch = pitchWanted - fps->CameraPitch();
  TurnTowards(input, yaw, pitch);
  if (std::abs(yaw) < 1 && std::abs(pitch) < 1) {
    if (aimedAt_ < 0) aimedAt_ = elapsed;
    if (elapsed - aimedAt_ > 0.3) ++aim_, aimedAt_ = -1;
  }
  char buf[200];
  std::snprintf(buf, sizeof buf, "%s is %.2f m from the eyes (reach %.1f m)", PathOf(*target).c_str(), length,
                eyes->_distanceTake);
  why_ = buf;
  return Done::No;
}

}  // namespace np::walk
