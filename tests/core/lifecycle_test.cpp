#include <gtest/gtest.h>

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
  ~LifecycleTest() override { gTrace = nullptr; }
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
  const std::vector<std::string> expected{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable",
                                          "a.Start", "b.Start",    "c.Start", "a.Update",   "b.Update",  "c.Update"};
  EXPECT_EQ(trace, expected);
}

TEST_F(LifecycleTest, ObjectDeactivatedByAnEarlierAwakeIsSkipped) {
  auto* root = world.CreateObject("root");
  root->SetActive(false);
  auto* first = Make("first", &root->transform());
  auto* second = Make("second", &root->transform());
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
  p->label = "still-here";
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(trace.back(), "still-here.OnDestroy");
}

TEST_F(LifecycleTest, DelayedDestroyTakesEffectAfterTheDelay) {
  auto* p = Make("p");
  Ref<Probe> ref = p;
  Destroy(p, 0.5f);
  world.StepSeconds(0.4);
  EXPECT_TRUE(ref);
  world.StepSeconds(0.2);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(p == nullptr || !ref);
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
  std::vector<std::string> log;
  int ticks = 0;
};

TEST_F(LifecycleTest, ZeroSecondWaitResumesOnTheNextFrame) {
  auto* r = world.CreateObject("r")->AddComponent<Runner>();
  world.Step();
  r->StartRoutine(r->ZeroWait());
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

TEST_F(LifecycleTest, SeededRandomRepeatsAndHandlesEmptyRanges) {
  Random a(42), b(42);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    const int v = a.Range(0, 3);
    ASSERT_TRUE(v >= 0 && v < 3);
  }
}

}  // namespace
}  // namespace np
