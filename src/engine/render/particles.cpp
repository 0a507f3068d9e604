/*
 * Simulates particle effects on the CPU and reads and writes their settings as JSON. Each Simulate
 * call first ages and moves the live particles and drops the expired ones, then advances the cycle
 * clock and hands bursts and rate emission to Spawn, the one place that adds particles. Emit goes
 * straight to Spawn, under the cap from the latest budget. ColorOf, SizeOf and WorldPosition work
 * out what to show from a particle without changing it.
 */
#include "engine/render/particles.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_fields.hpp"
#include "engine/render/render_system.hpp"
#include "engine/scene/registry.hpp"

NP_ENUM(np::ParticleSpace, Local, World)
NP_ENUM(np::ParticleShape, Sphere, Cone, Box)

namespace np {

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return Color::White();
  // Sorts a copy because the keys may come in any order and the method is const. With keys at 0.2
  // and 0.6, t = 0.3 blends a quarter of the way; outside the keys the nearest end colour holds.
  std::vector<Key> k = keys;
  std::stable_sort(k.begin(), k.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
  if (t <= k.front().time) return k.front().color;
  if (t >= k.back().time) return k.back().color;
  for (size_t i = 1; i < k.size(); ++i)
    if (t <= k[i].time) {
      const float span = k[i].time - k[i - 1].time;
      const float f = span > 0 ? (t - k[i - 1].time) / span : 1;
      const Color& a = k[i - 1].color;
      const Color& b = k[i].color;
      return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
    }
  return k.back().color;
}

void ParticleSystem::Awake() {
  rng_.SetSeed(0x9a271c1e5ull ^ static_cast<uint64_t>(GetInstanceID()));
  if (_playOnAwake) Play();
}

void ParticleSystem::OnEnable() { RenderSystem::Get().Add(this); }
void ParticleSystem::OnDisable() {
  if (auto* w = World::TryCurrent())
    if (auto* rs = w->FindSystem<RenderSystem>()) rs->Remove(this);
}

void ParticleSystem::Play() {
  // A call while playing_ is set keeps the clock and the burst cursor, so bursts already fired in
  // this cycle are not repeated.
  if (!playing_) {
    cycleTime_ = 0;
    nextBurst_ = 0;
    emitCarry_ = 0;
  }
  playing_ = emitting_ = true;
}

void ParticleSystem::Stop(bool clear) {
  // Live particles still move and age, since Simulate updates them before it looks at these flags.
  playing_ = emitting_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) { Spawn(std::max(count, 0)); }

void ParticleSystem::Spawn(int count) {
  // Lower quality levels cap live particles as well as emission.
  const int cap = static_cast<int>(std::ceil(static_cast<float>(std::max(_maxParticles, 0)) * budget_));
  // With _maxParticles 500 and a budget of 0.35 the cap is 175. After the cap drops, room can be
  // negative; the loop then adds nothing and the surplus particles live out their time.
  const int room = cap - static_cast<int>(particles_.size());
  count = std::min(count, room);
  const Transform& t = transform();
  for (int i = 0; i < count; ++i) {
    Vec3 dir(0, 0, 1), pos(0);
    switch (_shape) {
      case ParticleShape::Sphere: {
        // The small offset keeps a draw of exactly zero from being normalized into NaN.
        dir = glm::normalize(Vec3(rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f)) + Vec3(1e-4f));
        pos = dir * _shapeRadius * rng_.Value();
        break;
      }
      case ParticleShape::Cone: {
        // Cones open along the object's up axis (flames, smoke, fountains).
        const float a = rng_.Range(0.0f, 6.2831853f);
        // The square root spreads directions evenly over the cone's opening instead of crowding
        // its axis; the clamp stops short of 90 degrees, where the tangent blows up.
        const float spread = std::tan(glm::radians(std::clamp(_shapeAngle, 0.0f, 89.0f))) * std::sqrt(rng_.Value());
        dir = glm::normalize(Vec3(std::cos(a) * spread, 1, std::sin(a) * spread));
        const float r = _shapeRadius * std::sqrt(rng_.Value());
        pos = Vec3(std::cos(a) * r, 0, std::sin(a) * r);
        break;
      }
      case ParticleShape::Box:
        // _shapeRadius acts as half the box's side: 0.1 gives offsets from -0.1 to 0.1.
        pos = Vec3(rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f)) * _shapeRadius * 2.0f;
        dir = Vec3(0, 1, 0);
        break;
    }
    Particle p;
    if (_simulationSpace == ParticleSpace::World) {
      p.position = t.TransformPoint(pos);
      p.velocity = t.TransformDirection(dir) * _startSpeed;
    } else {
      p.position = pos;
      p.velocity = dir * _startSpeed;
    }
    // Keeps age / lifetime in ColorOf and SizeOf from dividing by zero.
    p.lifetime = std::max(_startLifetime, 0.001f);
    p.size = _startSize;
    p.color = _startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt, float budget) {
  // Stored even when dt is zero, because Spawn reads it for its cap, also when called through
  // Emit.
  budget_ = std::clamp(budget, 0.0f, 1.0f);
  if (dt <= 0) return;
  const Vec3 gravity = Vec3(0, -9.81f, 0) * _gravityModifier;
  // Local particles need gravity turned into the object's space, or a tilted object would make
  // them fall sideways.
  const Vec3 localGravity = _simulationSpace == ParticleSpace::Local ? transform().InverseTransformDirection(gravity) : gravity;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += localGravity * dt;
    p.position += p.velocity * dt;
  }
  // Runs before emission so the places of dead particles can be filled in the same frame.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_ || !emitting_) return;

  const float before = cycleTime_;
  cycleTime_ += dt;
  // Bursts whose time falls in this frame; a cycle that wraps fires the rest and starts again.
  auto fireBursts = [&](float from, float to) {
    // The cursor survives between frames, so a burst fires once per cycle; stopping at the first
    // future burst relies on the sort by time below.
    for (; nextBurst_ < _bursts.size(); ++nextBurst_) {
      const ParticleBurst& b = _bursts[nextBurst_];
      if (b.time > to) break;
      if (b.time >= from) Spawn(static_cast<int>(std::ceil(static_cast<float>(b.count) * budget)));
    }
  };
  std::stable_sort(_bursts.begin(), _bursts.end(), [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
  fireBursts(before, std::min(cycleTime_, _duration));
  // Carries the fraction over: at 10 per second, budget 0.35 and dt 0.1, each frame adds 0.35, so
  // the third reaches 1.05, spawns one and keeps 0.05.
  emitCarry_ += std::max(_emissionRate, 0.0f) * budget * dt;
  const int n = static_cast<int>(emitCarry_);
  emitCarry_ -= static_cast<float>(n);
  Spawn(n);
  if (cycleTime_ >= _duration) {
    if (_looping && _duration > 0) {
      // Keeps the overshoot: with a duration of 5, a clock at 5.2 becomes 0.2, and the new cycle's
      // bursts up to 0.2 fire at once.
      cycleTime_ = std::fmod(cycleTime_, _duration);
      nextBurst_ = 0;
      fireBursts(0, cycleTime_);
    } else {
      emitting_ = false;
      playing_ = !particles_.empty();
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  if (!_colorOverLifetimeEnabled) return p.color;
  const Color g = _colorOverLifetime.Evaluate(p.age / p.lifetime);
  return {p.color.r * g.r, p.color.g * g.g, p.color.b * g.b, p.color.a * g.a};
}

float ParticleSystem::SizeOf(const Particle& p) const {
  // Goes linearly from full size to _sizeOverLifetimeEnd: size 0.1 with an end of 3 is 0.2 at half
  // its life.
  return p.size * (1 + (_sizeOverLifetimeEnd - 1) * std::clamp(p.age / p.lifetime, 0.0f, 1.0f));
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  return _simulationSpace == ParticleSpace::World ? p.position : transform().TransformPoint(p.position);
}

// ---- Data ----

bool FieldCodec<Gradient>::Read(const nlohmann::json& v, Gradient& out, LoadContext& ctx) {
  // A failed read leaves out with the keys parsed so far, not its former ones.
  out.keys.clear();
  if (!v.is_array()) {
    ctx.Error("expected a gradient: a list of {\"time\", \"color\"}, got " + detail::DescribeJson(v));
    return false;
  }
  for (const auto& k : v) {
    Gradient::Key key;
    if (!k.is_object() || !k.contains("time") || !k["time"].is_number() || !k.contains("color")) {
      ctx.Error("a gradient key needs \"time\" (0..1) and \"color\"");
      return false;
    }
    key.time = std::clamp(k["time"].get<float>(), 0.0f, 1.0f);
    if (!FieldCodec<Color>::Read(k["color"], key.color, ctx)) return false;
    out.keys.push_back(key);
  }
  return true;
}

void FieldCodec<Gradient>::Write(const Gradient& in, nlohmann::json& j, SaveContext& ctx) {
  j = nlohmann::json::array();
  for (const auto& k : in.keys) {
    nlohmann::json c;
    FieldCodec<Color>::Write(k.color, c, ctx);
    j.push_back({{"time", k.time}, {"color", c}});
  }
}

bool FieldCodec<ParticleBurst>::Read(const nlohmann::json& v, ParticleBurst& out, LoadContext& ctx) {
  // The order matters: get<int> runs only once count is known to be an integer. A missing time
  // means 0, a negative one is raised to 0, and out stays untouched on failure.
  if (!v.is_object() || !v.contains("count") || !v["count"].is_number_integer() || v["count"].get<int>() < 0 ||
      (v.contains("time") && !v["time"].is_number())) {
    ctx.Error("expected a burst {\"time\": seconds, \"count\": particles}, got " + detail::DescribeJson(v));
    return false;
  }
  out.count = v["count"].get<int>();
  out.time = v.contains("time") ? std::max(0.0f, v["time"].get<float>()) : 0;
  return true;
}

void FieldCodec<ParticleBurst>::Write(const ParticleBurst& in, nlohmann::json& j, SaveContext&) {
  j = {{"time", in.time}, {"count", in.count}};
}

NP_REGISTER(ParticleSystem, Component) {
  type.Field("_playOnAwake", &ParticleSystem::_playOnAwake)
      .Field("_looping", &ParticleSystem::_looping)
      .Field("_duration", &ParticleSystem::_duration)
      .Field("_startLifetime", &ParticleSystem::_startLifetime)
      .Field("_startSpeed", &ParticleSystem::_startSpeed)
      .Field("_startSize", &ParticleSystem::_startSize)
      .Field("_startColor", &ParticleSystem::_startColor)
      .Field("_gravityModifier", &ParticleSystem::_gravityModifier)
      .Field("_emissionRate", &ParticleSystem::_emissionRate)
      .Field("_bursts", &ParticleSystem::_bursts)
      .Field("_colorOverLifetimeEnabled", &ParticleSystem::_colorOverLifetimeEnabled)
      .Field("_colorOverLifetime", &ParticleSystem::_colorOverLifetime)
      .Field("_sizeOverLifetimeEnd", &ParticleSystem::_sizeOverLifetimeEnd)
      .Field("_maxParticles", &ParticleSystem::_maxParticles)
      .Field("_shape", &ParticleSystem::_shape)
      .Field("_shapeAngle", &ParticleSystem::_shapeAngle)
      .Field("_shapeRadius", &ParticleSystem::_shapeRadius)
      .Field("_simulationSpace", &ParticleSystem::_simulationSpace)
      .Field("_additive", &ParticleSystem::_additive)
      .Field("_texture", &ParticleSystem::_texture);
}

}  // namespace np
