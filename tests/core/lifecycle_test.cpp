/*
 * Checks the order in which a World calls component hooks, resumes routines and destroys objects,
 * and how events treat changes to their subscribers. Probe components write their hook calls
 * through gTrace into the trace of the running LifecycleTest, whose tests step the inherited world
 * and compare that list. The event and routine tests use components that keep their own records.
 * The table of waits works without the fixture: each row builds its own World, starts one routine
 * after frame 1 and looks for a run of entries in the Waiter's trace. The last test covers seeded
 * random ranges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/world.hpp"
#include "support/test_world.hpp"

namespace np {
namespace {

std::vector<std::string>* gTrace = nullptr;

class Probe : public Component {
 public:
  std::string label = "p";
  std::function<void(Probe&)> onAwake;
  void Awake() override {
    // Noted before onAwake runs, so whatever the callback sets off comes later in the trace.
    Note("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); ++updates; }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* hook) {
    if (gTrace) gTrace->push_back(label + "." + hook);
  }
  int updates = 0;
};

class LifecycleTest : public test::WorldTest {
 protected:
  LifecycleTest() { gTrace = &trace; }
  // The derived part, trace included, is destroyed before the base class that holds the world.
  // Clearing the pointer here means a Probe hook that runs after this point finds null and records
  // nothing instead of writing to a dead vector.
  ~LifecycleTest() override { gTrace = nullptr; }
  // The label is set only after the component is added, so a hook that runs inside AddComponent is
  // traced under the default "p". Tests that compare other labels from the first Awake on
  // therefore create their probes under an inactive parent.
  Probe* Make(const std::string& label, Transform* parent = nullptr) {
    auto* g = world.CreateObject(label, parent);
    auto* p = g->AddComponent<Probe>();
    p->label = label;
    return p;
  }
  std::vector<std::string> trace;
};

TEST_F(LifecycleTest, ObjectUnderInactiveParentWakesOnlyWhenActivated) {
  auto* parent = world.CreateObject("parent");
  parent->SetActive(false);
  auto* child = world.CreateObject("child", &parent->transform());
  auto* probe = child->AddComponent<Probe>();
  probe->label = "child";
  world.StepFrames(2);
  EXPECT_TRUE(trace.empty());
  parent->SetActive(true);
  // Compared before the next Step: Awake and OnEnable run inside SetActive itself, while Start
  // waits for the following frame and comes just before the first Update.
  EXPECT_EQ(trace, (std::vector<std::string>{"child.Awake", "child.OnEnable"}));
  world.Step();
  EXPECT_EQ(trace.back(), "child.Update");
  EXPECT_EQ(trace[2], "child.Start");
}

TEST_F(LifecycleTest, StartComesAfterEveryAwakeOfABatch) {
  auto* root = world.CreateObject("root");
  root->SetActive(false);
  for (const char* name : {"a", "b", "c"}) Make(name, &root->transform());
  root->SetActive(true);
  world.Step();
  // Awake and OnEnable come in pairs, object by object, while root is activated. The first frame
  // then runs the Starts as a group before any Update, so a Start can rely on the Awake of its
  // siblings.
  const std::vector<std::string> expected{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable",
                                          "a.Start", "b.Start",    "c.Start", "a.Update",   "b.Update",  "c.Update"};
  EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, ObjectDeactivatedByAnEarlierAwakeIsSkipped) {
  auto* root = world.CreateObject("root");
  root->SetActive(false);
  auto* first = Make("first", &root->transform());
  auto* second = Make("second", &root->transform());
  // Switches second off when the activation of root has begun but has not reached it yet. Since
  // second was never enabled it gets no OnDisable either, and it still wakes when it is activated
  // later on its own.
  first->onAwake = [&](Probe&) { second->gameObject().SetActive(false); };
  root->SetActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"first.Awake", "first.OnEnable"}));
  second->gameObject().SetActive(true);
  EXPECT_EQ(trace.back(), "second.OnEnable");
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  auto* p = Make("p");
  Ref<Probe> ref = p;
  world.Step();
  Destroy(&p->gameObject());
  EXPECT_TRUE(ref);  // still usable after the call
  // Changing the label after Destroy shows that the component is still alive and in use: its
  // OnDestroy, at the end of the next frame, is traced under the new name.
  p->label = "still-here";
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(trace.back(), "still-here.OnDestroy");
}

TEST_F(LifecycleTest, DelayedDestroyTakesEffectAfterTheDelay) {
  auto* p = Make("p");
  Ref<Probe> ref = p;
  // Given the component, not its object, with a delay. The steps below look at 0.4 s, before the
  // delay is over, and at 0.6 s, after it.
  Destroy(p, 0.5f);
  world.StepSeconds(0.4);
  EXPECT_TRUE(ref);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.OnDestroy"), 0);
  world.StepSeconds(0.2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "p.OnDestroy"), 1);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdate) {
  auto* p = Make("p");
  world.Step();
  p->SetEnabled(false);
  world.StepFrames(3);
  EXPECT_EQ(p->updates, 1);
  EXPECT_EQ(trace.back(), "p.OnDisable");
}

TEST_F(LifecycleTest, LookupsByTypeAndInterface) {
  // ITalker does not derive from Component, so the lookups have to find it through a component
  // that also implements it.
  struct ITalker {
    virtual ~ITalker() = default;
    virtual int Talk() = 0;
  };
  struct Talker : Component, ITalker {
    int Talk() override { return 7; }
  };
  auto* root = world.CreateObject("root");
  auto* mid = world.CreateObject("mid", &root->transform());
  auto* leaf = world.CreateObject("leaf", &mid->transform());
  leaf->AddComponent<Talker>();
  EXPECT_EQ(root->GetComponentInChildren<ITalker>()->Talk(), 7);
  EXPECT_EQ(root->GetComponent<ITalker>(), nullptr);
  auto* rootProbe = root->AddComponent<Probe>();
  EXPECT_EQ(leaf->GetComponentInParent<Probe>(), rootProbe);
  leaf->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<ITalker>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<ITalker>(true), nullptr);
}

// ---- Events ------------------------------------------------------------------------------

class Listener : public Component {
 public:
  void OnValue(int v) { seen.push_back(v); }
  // Stores the value negated, so that seen tells which of the two handlers ran.
  void Other(int v) { seen.push_back(-v); }
  std::vector<int> seen;
};

TEST_F(LifecycleTest, EventHandlersOfDestroyedComponentsAreSkipped) {
  Event<int> e;
  auto* a = world.CreateObject("a")->AddComponent<Listener>();
  auto* b = world.CreateObject("b")->AddComponent<Listener>();
  e.Subscribe(a, &Listener::OnValue);
  e.Subscribe(b, &Listener::OnValue);
  Destroy(&b->gameObject());
  world.Step();
  e.Raise(3);
  EXPECT_EQ(a->seen, std::vector<int>{3});
  EXPECT_EQ(e.Count(), 1u);
}

TEST_F(LifecycleTest, UnsubscribingDuringARaiseKeepsTheSnapshot) {
  Event<int> e;
  auto* a = world.CreateObject("a")->AddComponent<Listener>();
  std::vector<std::string> order;
  e.Subscribe([&](int) {
    order.push_back("first");
    e.Unsubscribe(a, &Listener::OnValue);
    e.Subscribe([&](int) { order.push_back("late"); });
  });
  e.Subscribe(a, &Listener::OnValue);
  e.Raise(1);
  EXPECT_EQ(order, std::vector<std::string>{"first"});
  EXPECT_EQ(a->seen, std::vector<int>{1});  // still in the snapshot
  // The list now holds the first handler and one "late", since the first raise removed a and added
  // "late" behind it. The first handler runs again, finds no entry of a to remove and adds a
  // second "late", which again has to wait for a later raise.
  e.Raise(2);
  EXPECT_EQ(a->seen, std::vector<int>{1});
  EXPECT_EQ(order.back(), "late");
}

TEST_F(LifecycleTest, UnsubscribeRemovesExactlyOneMatchingEntry) {
  Event<int> e;
  auto* a = world.CreateObject("a")->AddComponent<Listener>();
  e.Subscribe(a, &Listener::OnValue);
  e.Subscribe(a, &Listener::OnValue);
  e.Subscribe(a, &Listener::Other);
  // OnValue is subscribed twice and loses one entry, so raising 5 gives 5 once from OnValue and -5
  // from Other.
  e.Unsubscribe(a, &Listener::OnValue);
  e.Raise(5);
  EXPECT_EQ(a->seen, (std::vector<int>{5, -5}));
}

// ---- Routines ----------------------------------------------------------------------------

class Runner : public Component {
 public:
  Routine ZeroWait() {
    log.push_back("begin@" + std::to_string(Time::frameCount()));
    co_await Seconds(0);
    log.push_back("after@" + std::to_string(Time::frameCount()));
  }
  Routine Forever() {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
  Routine Inner() {
    co_await Seconds(0.1);
    log.push_back("inner");
  }
  Routine Outer() {
    co_await Inner();
    log.push_back("outer");
  }
  Routine Thrower() {
    co_await Seconds(0.1);
    throw std::runtime_error("the lamp broke");
  }
  Routine OuterOfThrower() {
    co_await Thrower();
    log.push_back("outer");
  }
  Routine OuterCatchingThrower() {
    try {
      co_await Thrower();
    } catch (const std::runtime_error& e) {
      log.push_back(std::string("caught ") + e.what());
    }
    // Waiting once more after the catch shows that the outer routine can still be suspended and
    // resumed once it has handled the exception.
    co_await NextFrame();
    log.push_back("outer");
  }
  std::vector<std::string> log;
  int ticks = 0;
};

TEST_F(LifecycleTest, ZeroSecondWaitResumesOnTheNextFrame) {
  auto* r = world.CreateObject("r")->AddComponent<Runner>();
  world.Step();
  r->StartRoutine(r->ZeroWait());
  // No step lies between StartRoutine and this check: the body runs at once up to its first wait,
  // still in frame 1.
  EXPECT_EQ(r->log, std::vector<std::string>{"begin@1"});
  world.Step();
  EXPECT_EQ(r->log.back(), "after@2");
}

TEST_F(LifecycleTest, RoutineStopsOnDestroyButNotOnDeactivation) {
  auto* r = world.CreateObject("r")->AddComponent<Runner>();
  r->StartRoutine(r->Forever());
  world.StepFrames(3);
  r->gameObject().SetActive(false);
  world.StepFrames(3);
  // One tick comes from StartRoutine itself, three from the active frames and three from the
  // inactive ones: 1 + 3 + 3 = 7.
  EXPECT_EQ(r->ticks, 7);
  Destroy(&r->gameObject());
  world.StepFrames(3);
  EXPECT_EQ(world.RoutineCount(), 0u);
}

TEST_F(LifecycleTest, AwaitingARoutineRunsItFirst) {
  auto* r = world.CreateObject("r")->AddComponent<Runner>();
  r->StartRoutine(r->Outer());
  world.StepSeconds(0.2);
  EXPECT_EQ(r->log, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(LifecycleTest, ExceptionOfANestedRoutineGoesOnInTheAwaitingOne) {
  struct Case {
    const char* name;
    Routine (Runner::*routine)();
    std::vector<std::string> log;
    int errors;
  };
  const Case cases[] = {
      {"uncaught: the whole routine stops", &Runner::OuterOfThrower, {}, 1},
      {"caught by the awaiting routine", &Runner::OuterCatchingThrower, {"caught the lamp broke", "outer"}, 0},
  };
  for (const Case& c : cases) {
    Log::Clear();
    auto* r = world.CreateObject("r")->AddComponent<Runner>();
    r->StartRoutine((r->*c.routine)());
    // Long enough for the 0.1 s wait in Thrower and the extra frame that the catching routine
    // waits for.
    world.StepSeconds(0.3);
    EXPECT_EQ(r->log, c.log) << c.name;
    EXPECT_EQ(world.RoutineCount(), 0u) << c.name;
    EXPECT_EQ(Log::CountErrors(), c.errors) << c.name;
    EXPECT_EQ(Log::Contains("Routine stopped by an exception: the lamp broke", LogLevel::Error), c.errors > 0) << c.name;
    Destroy(&r->gameObject());
    world.Step();
  }
}

// ---- Waits against the frame order -------------------------------------------------------

class Waiter : public Component {
 public:
  void FixedUpdate() override { Note("fixed"); }
  void Update() override {
    Note("update");
    // Frames count from 1 here, so 0 in readyAt or stopAt never matches and means "not in this
    // row". Both act after "update" is noted, so a stop comes before the end-of-frame waits of the
    // same frame.
    if (Time::frameCount() == readyAt) ready = true;
    if (Time::frameCount() == stopAt) StopRoutine(handle);
  }
  void LateUpdate() override { Note("late"); }
  void Note(const std::string& what) { trace.push_back(what + "@" + std::to_string(Time::frameCount())); }

  Routine Once(WaitAwaiter wait) {
    co_await wait;
    Note("resume");
  }
  Routine TwoFixedSteps() {
    co_await NextFixedStep();
    Note("resume");
    co_await NextFixedStep();
    Note("resume");
  }

  std::vector<std::string> trace;
  uint64_t readyAt = 0, stopAt = 0;
  bool ready = false;
  RoutineHandle handle;
};

class Mortal : public Component {
 public:
  // Writes into the Waiter's trace rather than one of its own, so that the moment of destruction
  // can be placed among the hooks and resumes. The waiter has to be set before the object is
  // destroyed.
  void OnDestroy() override { waiter->Note("destroyed"); }
  Waiter* waiter = nullptr;
};

TEST(RoutineWaits, EachWaitResumesAtItsPlaceInTheFrame) {
  Log::SetEcho(false);
  struct Case {
    const char* name;
    std::function<Routine(Waiter&)> routine;
    float timeScale;
    uint64_t readyAt;  // frame whose Update makes the condition hold
    uint64_t stopAt;   // frame whose Update stops the routine by its handle
    bool resumes;
    std::vector<std::string> expected;  // a run of the trace
  };
  // Takes the function that makes the wait, not a finished wait, so each wait is created when its
  // row starts the routine and not when the table is filled.
  const auto once = [](WaitAwaiter (*wait)()) { return [wait](Waiter& w) { return w.Once(wait()); }; };
  // A frame is two physics steps of 1/120 s, or 1/60 s. Started after frame 1, the wait has seen
  // 0.033 s at frame 3 and 0.05 s at frame 4, so it resumes in frame 4. At half speed a frame
  // counts 1/120 s, and 0.04 s is first passed at frame 6.
  const auto seconds = [](Waiter& w) { return w.Once(Seconds(0.04)); };
  const auto until = [](Waiter& w) {
    // The condition notes "check" each time it is tested, which makes visible how often and at
    // which place in the frame that happens. It reads ready through a reference, so it sees the
    // change made in Update.
    return w.Once(WaitUntil([&w] {
      w.Note("check");
      return w.ready;
    }));
  };
  const Case cases[] = {
      {"NextFrame", once(NextFrame), 1, 0, 0, true, {"update@2", "resume@2", "late@2"}},
      {"Seconds", seconds, 1, 0, 0, true, {"late@3", "fixed@4", "fixed@4", "update@4", "resume@4", "late@4"}},
      {"Seconds at half speed", seconds, 0.5f, 0, 0, true, {"late@5", "fixed@6", "update@6", "resume@6", "late@6"}},
      {"Seconds when paused", seconds, 0, 0, 0, false, {"late@6"}},
      {"RealSeconds when paused", [](Waiter& w) { return w.Once(RealSeconds(0.04)); }, 0, 0, 0, true,
       {"late@3", "update@4", "resume@4", "late@4"}},
      {"WaitUntil: tested once a frame, after Update", until, 1, 3, 0, true,
       {"late@1", "fixed@2", "fixed@2", "update@2", "check@2", "late@2", "destroyed@2", "fixed@3", "fixed@3", "update@3", "check@3",
        "resume@3", "late@3"}},
      {"EndOfFrame: after LateUpdate, before pending destroys", once(EndOfFrame), 1, 0, 0, true,
       {"late@2", "resume@2", "destroyed@2", "fixed@3"}},
      {"NextFixedStep: each physics step", [](Waiter& w) { return w.TwoFixedSteps(); }, 1, 0, 0, true,
       {"late@1", "fixed@2", "resume@2", "fixed@2", "resume@2", "update@2"}},
      {"StopRoutine in the frame it would resume", once(EndOfFrame), 1, 0, 2, false, {"late@2", "destroyed@2"}},
      {"StopRoutine: the condition is no longer tested", until, 1, 4, 3, false,
       {"update@2", "check@2", "late@2", "destroyed@2", "fixed@3", "fixed@3", "update@3", "late@3", "fixed@4"}},
  };
  for (const Case& c : cases) {
    // A fresh World for each row starts the frame count over; the frame numbers in the expected
    // runs depend on it.
    World world(test::DeterministicConfig());
    world.SetFixedDelta(1.0f / 120.0f);  // two physics steps a frame
    auto* w = world.CreateObject("w")->AddComponent<Waiter>();
    auto* victim = world.CreateObject("victim")->AddComponent<Mortal>();
    victim->waiter = w;
    w->readyAt = c.readyAt;
    w->stopAt = c.stopAt;
    // Frame 1 passes before the routine starts, so the first frame in which a wait can resume is
    // frame 2.
    world.Step();
    Time::SetTimeScale(c.timeScale);
    Destroy(&victim->gameObject());  // takes effect at the end of frame 2
    w->handle = w->StartRoutine(c.routine(*w));
    // Runs frames 2 to 6. Frame 6 is just enough for the half-speed row, and its "late@6" is the
    // last hook the paused row can show.
    world.StepFrames(5);
    const auto& trace = w->trace;
    // The expected entries have to stand next to each other in the trace, so an extra hook or
    // check between them fails the row; what comes before and after the run is free.
    EXPECT_TRUE(std::search(trace.begin(), trace.end(), c.expected.begin(), c.expected.end()) != trace.end())
        << c.name << ": " << ::testing::PrintToString(trace);
    const auto resumed = std::count_if(trace.begin(), trace.end(), [](const std::string& e) { return e.starts_with("resume"); });
    EXPECT_EQ(resumed > 0, c.resumes) << c.name;
    // Reads as (resumes or stopAt) ? 0 : 1. Only the row that waits for Seconds while paused
    // neither resumes nor is stopped, so it alone still has a routine here.
    EXPECT_EQ(world.RoutineCount(), c.resumes || c.stopAt ? 0u : 1u) << c.name;
    w->StopRoutine(w->handle);  // stops the one still waiting; a stopped or finished one is left as it is
    // An empty handle has to be accepted too, without any effect.
    w->StopRoutine({});
    world.Step();
    EXPECT_EQ(world.RoutineCount(), 0u) << c.name;
  }
  Log::SetEcho(true);
}

TEST_F(LifecycleTest, SeededRandomRepeatsAndHandlesEmptyRanges) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
  // The upper bound is exclusive, so Range(0, 3) gives 0, 1 or 2. An empty or reversed range
  // returns the lower bound: both (5, 5) and (5, 2) give 5.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    const int v = a.Range(0, 3);
    ASSERT_TRUE(v >= 0 && v < 3);
  }
}

}  // namespace
}  // namespace np
