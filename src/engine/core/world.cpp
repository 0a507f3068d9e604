/*
 * Runs the game frame by frame and owns its scenes, systems, routine tasks and the queues between
 * them. Step sets the clocks, then runs fixed steps, pending starts, Update, routines, animation,
 * LateUpdate, drawing and queued destroys. Components join and leave the per-frame lists through
 * OnComponentLive, which also queues their Start. Destroy, StopRoutine and leaving a list only
 * mark or queue, so loops under way keep their indexes; ProcessDestroys and ResumeRoutines clean
 * up later. The newest world is the current one, which the static Time calls read.
 */
#include "engine/core/world.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/routine_task.hpp"

namespace np {
namespace {
World* gCurrent = nullptr;
constexpr int kUpdateList = 0, kLateList = 1, kFixedList = 2;
}  // namespace

World::World(WorldConfig config) : config_(config), random_(config.seed) {
  // Worlds nest: the destructor restores the previous one, so they must be destroyed in reverse
  // order of creation.
  previous_ = gCurrent;
  gCurrent = this;
  time_.fixedDeltaTime = config_.fixedDelta;
  startClock_ = lastClock_ = std::chrono::steady_clock::now();
  active_ = std::make_unique<Scene>("Untitled", -1);
  active_->live_ = true;
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  persistent_->live_ = true;
}

World::~World() {
  // Objects go first: their OnDestroy may still talk to systems.
  for (Scene* s : {active_.get(), persistent_.get()}) {
    const auto roots = s->roots_;
    for (GameObject* r : roots) Destroy(r);
  }
  ProcessDestroys();
  tasks_.clear();
  // Systems go in reverse order of creation, so a system goes before those created earlier.
  // gCurrent is restored last, which lets handlers and destructors still reach this world.
  for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it) systems_.erase(*it);
  gCurrent = previous_;
}

// Needs an existing world, since the pointer is dereferenced unchecked. TryCurrent returns null
// instead.
World& World::Current() { return *gCurrent; }
World* World::TryCurrent() { return gCurrent; }

void World::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> sys) {
  EngineSystem* raw = sys.get();
  systems_.emplace(type, std::move(sys));
  creationOrder_.push_back(type);
  ordered_.push_back(raw);
  // The stable sort keeps systems of equal Order in creation order. systems_ owns them; ordered_
  // holds plain pointers for the frame loop.
  std::stable_sort(ordered_.begin(), ordered_.end(),
                   [](EngineSystem* a, EngineSystem* b) { return a->Order() < b->Order(); });
}

// ---- Objects -------------------------------------------------------------------------------

GameObject* World::CreateObject(std::string name, Transform* parent) {
  Scene& scene = parent ? *parent->gameObject().scene() : *active_;
  return CreateObjectIn(scene, std::move(name), parent);
}

// A parent decides the scene, overriding the argument, and the object then stays out of the root
// list. The links are set before SetActive so that waking code sees the object in its final place.
// DeleteObjectTree later frees the object and takes it off objectCount_.
GameObject* World::CreateObjectIn(Scene& scene, std::string name, Transform* parent) {
  auto* g = new GameObject(std::move(name), &scene);
  ++objectCount_;
  if (parent) {
    g->transform_.parent_ = parent;
    parent->children_.push_back(&g->transform_);
    g->scene_ = parent->gameObject().scene_;
  } else {
    scene.roots_.push_back(g);
  }
  g->SetActive(true);
  return g;
}

// Expects an object without a parent. The whole tree gets its new scene before SetActive runs.
// Passing activeSelf_ back in keeps a root that was switched off in that state.
void World::AdoptRoot(GameObject& root, Transform* parent) {
  if (root.scene_) std::erase(root.scene_->roots_, &root);
  root.scene_ = nullptr;
  if (parent) {
    root.transform_.parent_ = parent;
    parent->children_.push_back(&root.transform_);
    std::function<void(GameObject&)> setScene = [&](GameObject& g) {
      g.scene_ = parent->gameObject().scene_;
      for (Transform* c : g.transform_.children()) setScene(c->gameObject());
    };
    setScene(root);
    // The world pose now depends on the new parent, so cached matrices below are stale. The branch
    // without a parent leaves the pose as it was.
    root.transform_.MarkDirty();
  } else {
    std::function<void(GameObject&)> setScene = [&](GameObject& g) {
      g.scene_ = active_.get();
      for (Transform* c : g.transform_.children()) setScene(c->gameObject());
    };
    setScene(root);
    active_->roots_.push_back(&root);
  }
  root.SetActive(root.activeSelf_);
}

void World::DontDestroyOnLoad(GameObject& obj) {
  // Given a child, this moves its whole tree, because scenes list only roots. ActivateScene
  // destroys only the active scene's roots, so the tree outlives the change.
  GameObject& root = obj.transform().root().gameObject();
  if (root.scene_ == persistent_.get()) return;
  if (root.scene_) std::erase(root.scene_->roots_, &root);
  std::function<void(GameObject&)> setScene = [&](GameObject& g) {
    g.scene_ = persistent_.get();
    for (Transform* c : g.transform_.children()) setScene(c->gameObject());
  };
  setScene(root);
  persistent_->roots_.push_back(&root);
}

std::vector<GameObject*> World::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  std::function<void(GameObject*)> visit = [&](GameObject* g) {
    // An inactive object hides its whole subtree. Parents come before children, and the active
    // scene before the persistent one.
    if (!g->activeInHierarchy()) return;
    if (g->tag() == tag) out.push_back(g);
    for (Transform* c : g->transform().children()) visit(&c->gameObject());
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (GameObject* r : s->roots_) visit(r);
  return out;
}

GameObject* World::FindObject(std::string_view name) const {
  GameObject* found = nullptr;
  std::function<bool(GameObject*)> visit = [&](GameObject* g) {
    if (!g->activeInHierarchy()) return false;
    if (g->name() == name) {
      found = g;
      return true;
    }
    for (Transform* c : g->transform().children())
      if (visit(&c->gameObject())) return true;
    return false;
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (GameObject* r : s->roots_)
      if (visit(r)) return found;
  return nullptr;
}

// ---- Scenes --------------------------------------------------------------------------------

std::unique_ptr<Scene> World::CreateStagedScene(std::string name, int buildIndex) {
  return std::make_unique<Scene>(std::move(name), buildIndex);
}

// Needs a scene, as the pointer is dereferenced. The old objects are destroyed before active_ is
// replaced, so their OnDestroy still finds the old scene active. ProcessDestroys also carries out
// any other destroys that are due.
void World::ActivateScene(std::unique_ptr<Scene> scene) {
  const auto oldRoots = active_->roots_;
  for (GameObject* r : oldRoots) Destroy(r);
  ProcessDestroys();
  active_ = std::move(scene);
  MakeLive(*active_);
}

void World::DiscardScene(std::unique_ptr<Scene> scene) {
  if (!scene) return;
  const auto roots = scene->roots_;
  for (GameObject* r : roots) {
    // This bypasses the destroy queue and frees at once. DeleteObjectTree doesn't touch the root
    // list, so that is cleared afterwards.
    DestroyObjectTree(*r);
    DeleteObjectTree(r);
  }
  scene->roots_.clear();
  CompactLists();
}

void World::MakeLive(Scene& scene) {
  scene.live_ = true;
  // Waking code may add or move roots, so the loop uses a copy and skips any root that has left
  // for another scene, for example through DontDestroyOnLoad.
  const auto roots = scene.roots_;
  for (GameObject* r : roots)
    if (r->scene_ == &scene) r->SetActive(r->activeSelf_);
}

// ---- Lifecycle -----------------------------------------------------------------------------

void World::OnComponentLive(Component& c, bool live) {
  // listIndex_ holds the component's slot in each list, or -1 when it isn't there, which makes
  // repeated calls harmless. Leaving empties the slot instead of erasing it, since a loop may be
  // walking the list: [A, B, C] without B becomes [A, null, C], and CompactLists later moves C
  // from slot 2 to 1.
  for (int l = 0; l < 3; ++l) {
    const uint8_t bit = l == kUpdateList ? Component::kUpdate : l == kLateList ? Component::kLateUpdate : Component::kFixedUpdate;
    if (!(c.hooks_ & bit)) continue;
    if (live && c.listIndex_[l] < 0) {
      c.listIndex_[l] = static_cast<int>(lists_[l].size());
      lists_[l].push_back(&c);
    } else if (!live && c.listIndex_[l] >= 0) {
      lists_[l][static_cast<size_t>(c.listIndex_[l])] = nullptr;
      c.listIndex_[l] = -1;
      listsDirty_ = true;
    }
  }
  if (live) QueueStart(c);
}

void World::QueueStart(Component& c) {
  // Start runs once in a component's life, and startQueued_ stops one toggled on and off from
  // being queued twice.
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

void World::RunPendingStarts() {
  // Indexed because a Start may bring more components live, and those are then started in this
  // same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].Get();
    if (!c) continue;
    // Cleared before the live check, so a component disabled before its Start can be queued again
    // when it is next enabled.
    c->startQueued_ = false;
    if (c->started_ || !c->live_) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStarts_.clear();
}

size_t World::UpdateCount() const {
  size_t n = 0;
  for (Component* c : lists_[kUpdateList]) n += c != nullptr;
  return n;
}

// Closes the gaps in place, keeping the order and rewriting each listIndex_. Slots shift, so it
// must not run while a loop over these lists is under way.
void World::CompactLists() {
  if (!listsDirty_) return;
  for (int l = 0; l < 3; ++l) {
    auto& v = lists_[l];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
      if (!v[r]) continue;
      v[r]->listIndex_[l] = static_cast<int>(w);
      v[w++] = v[r];
    }
    v.resize(w);
  }
  listsDirty_ = false;
}

// ---- Destroy -------------------------------------------------------------------------------

void World::Destroy(Object* target, float delay) {
  if (!target) return;
  // The delay runs on scaled time, so a time scale of 0 holds it back. Destroy(x, 2) at time 10
  // falls due at 12. destroyRequested_ stays unset until then, so an immediate Destroy can still
  // come first.
  if (delay > 0) {
    delayedDestroys_.push_back({target->Id(), target, time_.time + delay});
    return;
  }
  if (target->destroyRequested_) return;
  target->destroyRequested_ = true;
  destroys_.push_back({target->Id(), target, 0});
}

void World::ProcessDestroys() {
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].at <= time_.time + 1e-9) {
      PendingDestroy d = delayedDestroys_[i];
      delayedDestroys_.erase(delayedDestroys_.begin() + static_cast<std::ptrdiff_t>(i));
      // The target may have gone during the delay, so its id is resolved before the pointer is
      // used.
      if (detail::Resolve(d.id)) Destroy(d.target);
    } else {
      ++i;
    }
  }
  // OnDestroy handlers may destroy more: run until nothing is pending.
  while (!destroys_.empty()) {
    // Handlers push onto destroys_, so the batch is moved out before the loop. An object already
    // freed along with its parent no longer resolves and is skipped.
    auto batch = std::move(destroys_);
    destroys_.clear();
    for (const PendingDestroy& d : batch)
      if (detail::Resolve(d.id)) DestroyNow(d.target);
  }
  CompactLists();
}

void World::DestroyNow(Object* target) {
  if (auto* g = dynamic_cast<GameObject*>(target)) {
    // Disable the whole tree first, then tell every component, then free.
    if (g->activeInHierarchy_) {
      g->activeSelf_ = false;
      g->activeInHierarchy_ = true;
      g->SetActive(false);
    }
    DestroyObjectTree(*g);
    // Unlinked only after the OnDestroy calls, so handlers still see the object in its place. Only
    // the top of the tree needs this, as the rest is freed with it.
    if (Transform* p = g->transform_.parent()) {
      std::erase(p->children_, &g->transform_);
      g->transform_.parent_ = nullptr;
    } else if (g->scene_) {
      std::erase(g->scene_->roots_, g);
    }
    DeleteObjectTree(g);
    return;
  }
  auto* c = static_cast<Component*>(target);
  GameObject& owner = *c->owner_;
  if (c->live_) {
    // Marked as not live and taken off the lists before OnDisable, so no later pass of the frame
    // loop calls it.
    c->live_ = false;
    OnComponentLive(*c, false);
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  StopRoutinesOf(*c);
  // The entry in the owner's list goes last, because the calls above still use the component.
  auto& list = owner.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
  if (it != list.end()) list.erase(it);
}

void World::DestroyObjectTree(GameObject& obj) {
  obj.destroyRequested_ = true;
  // Indexed, with the size read again each time, because OnDestroy may change the component list.
  // A component that never awoke gets no OnDestroy.
  for (size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    c->destroyRequested_ = true;
    if (c->live_) {
      c->live_ = false;
      OnComponentLive(*c, false);
    }
    if (c->awoken_) c->OnDestroy();
    StopRoutinesOf(*c);
  }
  const auto kids = obj.transform_.children();
  for (Transform* k : kids) DestroyObjectTree(k->gameObject());
}

// Frees children before their parent, working from a copy of the child list. OnDestroy must
// already have run, since nothing here calls it.
void World::DeleteObjectTree(GameObject* obj) {
  const auto kids = obj->transform_.children_;
  for (Transform* k : kids) DeleteObjectTree(&k->gameObject());
  obj->transform_.children_.clear();
  obj->components_.clear();
  delete obj;
  --objectCount_;
}

// ---- Routines ------------------------------------------------------------------------------

RoutineHandle World::StartRoutine(Component& owner, Routine routine) {
  // An empty or finished routine gets a default handle and no task.
  if (!routine.Valid() || routine.Done()) return {};
  auto task = std::make_unique<RoutineTask>();
  task->id = nextRoutineId_++;
  task->owner = owner.Id();
  task->root = std::move(routine);
  task->leaf = task->root.GetHandle();
  task->root.GetHandle().promise().task = task.get();
  // The body may start further routines and make tasks_ grow. The task itself stays at its heap
  // address, so raw remains valid after resume.
  RoutineTask* raw = task.get();
  tasks_.push_back(std::move(task));
  // Runs synchronously up to its first wait.
  raw->running = true;
  raw->leaf.resume();
  raw->running = false;
  if (raw->finished) tasksDirty_ = true;
  return {raw->id};
}

// Records what the task waits for and when it parked. ResumeRoutines compares those counters so
// that a task can't be resumed twice in the same frame or fixed step.
void World::Park(RoutineTask& task, WaitKind kind, double seconds, std::function<bool()> condition) {
  task.wait = kind;
  task.parkedFrame = time_.frameCount;
  task.parkedFixedStep = fixedStepCount_;
  task.condition = std::move(condition);
  // Scaled time: a wait of 2 seconds at time scale 0.5 lasts 4 unscaled seconds. RealSeconds
  // ignores the scale.
  if (kind == WaitKind::Seconds) task.until = time_.time + seconds;
  if (kind == WaitKind::RealSeconds) task.until = time_.realtime + seconds;
}

// Only marks the task, so a routine may stop itself or another while ResumeRoutines is looping. An
// unknown id does nothing.
void World::StopRoutine(RoutineHandle handle) {
  for (auto& t : tasks_)
    if (t->id == handle.id) {
      t->stopped = true;
      tasksDirty_ = true;
    }
}

void World::StopRoutinesOf(const Component& owner) {
  for (auto& t : tasks_)
    if (t->owner == owner.Id()) {
      t->stopped = true;
      tasksDirty_ = true;
    }
}

size_t World::RoutineCount() const {
  size_t n = 0;
  for (auto& t : tasks_) n += !t->stopped && !t->finished;
  return n;
}

void World::ResumeRoutines(WaitKind phase) {
  // Fixed up front, so routines started during this pass are first looked at in a later one.
  const size_t count = tasks_.size();
  for (size_t i = 0; i < count; ++i) {
    RoutineTask* t = tasks_[i].get();
    if (t->stopped || t->finished || t->running) continue;
    // The counter must have moved on since the task parked: parked in frame 7, it first qualifies
    // in frame 8. The fixed phase counts steps instead, because one frame can hold several or
    // none.
    if (phase == WaitKind::FixedStep ? t->parkedFixedStep >= fixedStepCount_ : t->parkedFrame >= time_.frameCount) continue;
    bool ready = false;
    switch (t->wait) {
      case WaitKind::NextFrame: ready = phase == WaitKind::NextFrame; break;
      case WaitKind::Seconds: ready = phase == WaitKind::NextFrame && time_.time + 1e-9 >= t->until; break;
      case WaitKind::RealSeconds: ready = phase == WaitKind::NextFrame && time_.realtime + 1e-9 >= t->until; break;
      case WaitKind::Until: ready = phase == WaitKind::NextFrame && (!t->condition || t->condition()); break;
      case WaitKind::EndOfFrame: ready = phase == WaitKind::EndOfFrame; break;
      case WaitKind::FixedStep: ready = phase == WaitKind::FixedStep; break;
      case WaitKind::None: break;
    }
    // The condition may itself have stopped this task, so the flag is read again.
    if (!ready || t->stopped) continue;
    if (!detail::Resolve(t->owner)) {
      t->stopped = true;
      tasksDirty_ = true;
      continue;
    }
    // Cleared before resuming, because the body may park again and clearing afterwards would wipe
    // out its new wait.
    t->wait = WaitKind::None;
    t->condition = nullptr;
    t->running = true;
    t->leaf.resume();
    t = tasks_[i].get();  // the vector may have grown
    t->running = false;
    if (t->finished) tasksDirty_ = true;
  }
  if (tasksDirty_) {
    // Sweeping waits until after the loop, since erasing inside it would shift the indexes. A
    // running task is spared because its coroutine frame is still in use.
    std::erase_if(tasks_, [](const std::unique_ptr<RoutineTask>& t) { return (t->finished || t->stopped) && !t->running; });
    tasksDirty_ = false;
  }
}

// ---- Frame loop ----------------------------------------------------------------------------

void World::Step() {
  if (config_.deterministic) return Step(config_.frameDelta);
  const auto now = std::chrono::steady_clock::now();
  float dt = std::chrono::duration<float>(now - lastClock_).count();
  lastClock_ = now;
  // lastClock_ has already taken the full gap, so time beyond the limit is dropped: with the
  // default limit, a stall of 2 seconds counts as 0.1. The realtime clock still advances by the
  // full amount.
  Step(std::min(dt, config_.maxFrameDelta));
}

void World::Step(float dt) {
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  // At time scale 0 scaled time stands still, while frames, Update calls and unscaled time carry
  // on.
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;
  if (config_.deterministic)
    time_.realtime += dt;
  else
    time_.realtime = std::chrono::duration<double>(std::chrono::steady_clock::now() - startClock_).count();

  ForSystems([](EngineSystem& s) { s.BeginFrame(); });
  RunFixedSteps(time_.deltaTime);

  RunPendingStarts();
  {
    auto& list = lists_[kUpdateList];
    // Components added during the loop wait for the next frame. Each slot is read afresh because
    // an earlier Update may have emptied it.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = list[i]; c && c->started_) c->Update();
  }
  ForSystems([](EngineSystem& s) { s.AfterUpdate(); });
  ResumeRoutines(WaitKind::NextFrame);
  ForSystems([&](EngineSystem& s) { s.Animate(time_.deltaTime); });
  {
    // A component enabled during Update hasn't started yet, so its LateUpdate is skipped this
    // frame.
    auto& list = lists_[kLateList];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = list[i]; c && c->started_) c->LateUpdate();
  }
  ForSystems([](EngineSystem& s) { s.AfterLateUpdate(); });
  ForSystems([](EngineSystem& s) { s.Render(); });
  ResumeRoutines(WaitKind::EndOfFrame);
  // Destroyed objects stay until drawing and end-of-frame routines are done, and EndFrame then
  // runs without them.
  ProcessDestroys();
  ForSystems([](EngineSystem& s) { s.EndFrame(); });
}

// Saves up frame time and spends it in whole steps. With a step of 0.02, a frame of 0.05 runs two
// steps and carries 0.01 over. The 1e-9 keeps rounding from delaying a step that is due.
void World::RunFixedSteps(float scaledDt) {
  fixedAccumulator_ += scaledDt;
  const double step = time_.fixedDeltaTime;
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= step && steps < config_.maxFixedStepsPerFrame) {
    fixedAccumulator_ -= step;
    ++steps;
    ++fixedStepCount_;
    RunPendingStarts();
    time_.inFixedStep = true;
    time_.fixedTime += step;
    auto& list = lists_[kFixedList];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
      if (Component* c = list[i]; c && c->started_) c->FixedUpdate();
    ForSystems([&](EngineSystem& s) { s.PhysicsStep(static_cast<float>(step)); });
    // Reset before routines resume, so Time::deltaTime() gives them the frame's delta and not the
    // fixed step.
    time_.inFixedStep = false;
    ResumeRoutines(WaitKind::FixedStep);
  }
  // Stops a backlog from building up over slow frames. Step(0.3f) at scale 1 with the default
  // limit of 8 steps uses 0.16, and the remaining 0.14 is cut to 0.02.
  if (steps == config_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, step);
}

void World::StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void World::StepSeconds(double seconds) {
  // Measured in unscaled time, so a time scale of 0 can't keep the loop from ending. The tolerance
  // avoids an extra frame caused by rounding.
  const double end = time_.unscaledTime + seconds - 1e-9;
  while (time_.unscaledTime < end) Step();
}

bool World::StepUntil(const std::function<bool()>& done, int maxFrames) {
  // The predicate is tested before each frame and once more after the last, so maxFrames of 0 only
  // tests it.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

// ---- Time ----------------------------------------------------------------------------------

float Time::deltaTime() {
  auto& t = World::Current().time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return World::Current().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return World::Current().time().fixedDeltaTime; }
double Time::time() { return World::Current().time().time; }
double Time::unscaledTime() { return World::Current().time().unscaledTime; }
double Time::realtimeSinceStartup() { return World::Current().time().realtime; }
float Time::timeScale() { return World::Current().time().timeScale; }
// Negative scales become 0. Step computes deltaTime at its start, so a change made during a frame
// shows from the next one.
void Time::SetTimeScale(float s) { World::Current().time().timeScale = std::max(0.0f, s); }
uint64_t Time::frameCount() { return World::Current().time().frameCount; }

// ---- Scene ---------------------------------------------------------------------------------

GameObject* Scene::FindRoot(std::string_view name) const {
  for (GameObject* r : roots_)
    if (r->name() == name) return r;
  return nullptr;
}

GameObject* Scene::Find(std::string_view path) const {
  // The first segment names a root and Transform::Find follows the rest. Without a slash, substr
  // takes the whole path and the root is the answer. Inactive objects are found too, unlike with
  // World::FindObject.
  const size_t slash = path.find('/');
  GameObject* root = FindRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  Transform* t = root->transform().Find(path.substr(slash + 1));
  return t ? &t->gameObject() : nullptr;
}

}  // namespace np
