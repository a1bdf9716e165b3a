/*
 * Checks what an event does when its listeners change: in the middle of an invoke, by removal
 * through object and method, and when a listening object has ended. Listeners write to a log or
 * counter owned by the test, so order and values can be compared afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"

using namespace engine;

namespace {

struct Listener {
  std::vector<int>* log;
  int id;
  // Packs the listener and the value into one number: listener 1 called with 5 logs 105.
  void On(int v) { log->push_back(id * 100 + v); }
};

TEST(Events, ListenersAddedOrRemovedDuringAnInvokeAreSafe) {
  EventList<int> ev;
  std::vector<int> log;
  // Declared ahead of the first lambda, which captures it by reference; it is filled in before
  // Invoke runs.
  ListenerId second;
  ListenerId first = ev.AddListener([&](int v) {
    log.push_back(v);
    ev.RemoveListener(second);                       // removed before it runs
    ev.AddListener([&](int w) { log.push_back(-w); });  // runs from the next invoke
  });
  second = ev.AddListener([&](int v) { log.push_back(v * 10); });
  ev.Invoke(1);
  EXPECT_EQ(log, (std::vector<int>{1}));
  log.clear();
  ev.RemoveListener(first);
  ev.Invoke(2);
  // The first listener is gone, so only the one it added during Invoke(1) runs, and it logs -2.
  EXPECT_EQ(log, (std::vector<int>{-2}));
}

TEST(Events, MemberListenersRemoveThemselvesByIdentity) {
  StaticEvent<int> ev;
  std::vector<int> log;
  Listener a{&log, 1}, b{&log, 2};
  ev.AddListener(&a, &Listener::On);
  ev.AddListener(&b, &Listener::On);
  ev.Invoke(5);
  ev.RemoveListener(&a, &Listener::On);
  ev.Invoke(6);
  EXPECT_EQ(log, (std::vector<int>{105, 205, 206}));
  EXPECT_EQ(ev.ListenerCount(), 1u);
  ev.RemoveListener(&a, &Listener::On);  // removing twice is harmless
  EXPECT_EQ(ev.ListenerCount(), 1u);
}

class Counter : public Behaviour {
  COMPONENT(Counter, Behaviour)
public:
  // Points at a variable of the test, so the count can still be read after the component has
  // ended.
  int* calls = nullptr;
  void On(int) { ++*calls; }
};

}  // namespace

REGISTER_COMPONENT(Counter)

namespace {

TEST(Events, ASceneObjectGoneWithoutRemovingItselfIsNotCalled) {
  Engine::Reset();
  StaticEvent<int> ev;  // outlives scenes, like the game's global events
  int calls = 0;
  auto* c = GameObject::Create("Listener")->AddComponent<Counter>();
  c->calls = &calls;
  ev.AddListener(c, &Counter::On);
  ev.Invoke(1);
  Engine::Reset();  // ends every object without their OnDisable
  // The event still holds a listener for the ended component and must skip it, leaving the count
  // at 1.
  ev.Invoke(2);
  EXPECT_EQ(calls, 1);
}

}  // namespace
