// Particle systems: camera-facing billboards simulated on the CPU (so headless runs and tests see
// the same particles a window would draw). Emission runs while playing: a rate per second plus
// bursts at set times of each cycle; a looping system starts a new cycle after _duration.
#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/random.hpp"
#include "engine/core/types.hpp"

namespace np {

class Material;
class Texture;

// A colour gradient over 0..1; keys need not be sorted. No keys reads as white.
struct Gradient {
  struct Key {
    float time = 0;
    Color color;
  };
  std::vector<Key> keys;
  Color Evaluate(float t) const;
};

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
};

enum class ParticleSpace { Local, World };
enum class ParticleShape { Sphere, Cone, Box };

class ParticleSystem : public Component {
 public:
  bool _playOnAwake = true;
  bool _looping = true;
  float _duration = 5;
  float _startLifetime = 2;
  float _startSpeed = 1;
  float _startSize = 0.1f;
  Color _startColor = Color::White();
  float _gravityModifier = 0;
  float _emissionRate = 10;  // particles per second
  std::vector<ParticleBurst> _bursts;
  bool _colorOverLifetimeEnabled = false;
  Gradient _colorOverLifetime;
  float _sizeOverLifetimeEnd = 1;  // size multiplier at the end of a particle's life
  int _maxParticles = 500;
  ParticleShape _shape = ParticleShape::Cone;
  float _shapeAngle = 25;   // cone: half angle, degrees
  float _shapeRadius = 0.1f;
  ParticleSpace _simulationSpace = ParticleSpace::World;
  bool _additive = false;   // glowing sparks and flames; otherwise alpha-blended smoke and dust
  std::shared_ptr<Texture> _texture;  // none: a soft round dot

  void Play();
  // Stops emitting; particles alive keep living unless clear is true.
  void Stop(bool clear = false);
  void Clear();
  // Emits count particles now.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  Color startColor() const { return _startColor; }
  void SetStartColor(Color c) { _startColor = c; }
  void SetColorOverLifetime(Gradient g) {
    _colorOverLifetime = std::move(g);
    _colorOverLifetimeEnabled = true;
  }
  float emissionRate() const { return _emissionRate; }
  void SetEmissionRate(float r) { _emissionRate = r; }

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.1f;
    Color color;  // start colour
  };
  const std::vector<Particle>& particles() const { return particles_; }
  // The colour particle p shows now.
  Color ColorOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // World position of particle p (local systems move with their object).
  Vec3 WorldPosition(const Particle& p) const;

  // Advances the simulation (the renderer calls it once per frame).
  void Simulate(float dt, float budget);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Spawn(int count);
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitCarry_ = 0;
  size_t nextBurst_ = 0;
  // Its own generator: effects must not shift the game's random sequence.
  Random rng_;
  float budget_ = 1;
};

}  // namespace np
