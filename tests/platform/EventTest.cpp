/*
 * Exercises Event from subscription to removal: Add returns a connection that ends the
 * subscription when destroyed or disconnected, Raise calls the handlers in order, and Remove finds
 * a binding by receiver and member. The harder tests change the list from inside a raise, destroy
 * the event there, or end one subscription through another. Two tests measure with the allocation
 * counter that raising and subscribing again do not touch the heap.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/AllocationCounter.h"

namespace makiru {
namespace {

// Removing by identity needs a binding; a lambda, however alike, is refused at compile time.
template <typename E, typename H>
concept Removable = requires(E& event, const H& handler) {
  event.Remove(handler);
};
using Lambda = decltype([] {});
static_assert(!Removable<Event<>, Lambda>, "a lambda must not be removable by look-alike");
static_assert(!Removable<Event<>, EventHandler<>>, "only a binding has an identity");
static_assert(Removable<Event<>, BoundHandler<>>);

struct Receiver {
  std::vector<std::string>* log;
  std::string name;
  void OnRaised() { log->push_back(name); }
};

TEST(Event, HandlersRunInOrderAndEndWithTheirConnection) {
  Event<int> changed;
  std::vector<int> seen;
  ScopedConnection first = changed.Add([&](int v) { seen.push_back(v); });
  {
    // Lives only for this block, so 10 is logged by the first raise and 20 never appears.
    const ScopedConnection second = changed.Add([&](int v) { seen.push_back(v * 10); });
    changed.Raise(1);
  }
  changed.Raise(2);
  first.Disconnect();
  changed.Raise(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
  EXPECT_EQ(changed.Count(), 0u);
}

TEST(Event, BindingsAreRemovedExactlyByReceiverAndMember) {
  std::vector<std::string> log;
  // Both receivers use the same member function, so only the pointer tells their bindings apart.
  Receiver a{&log, "a"}, b{&log, "b"};
  Event<> raised;
  ScopedConnections subscriptions;
  subscriptions += raised.Add(EventHandler<>::Bind<&Receiver::OnRaised>(&a));
  subscriptions += raised.Add(EventHandler<>::Bind<&Receiver::OnRaised>(&b));
  EXPECT_TRUE(raised.Contains(EventHandler<>::Bind<&Receiver::OnRaised>(&a)));
  // A newly made binding matches the stored one, since receiver and member are compared, not the
  // handler object.
  raised.Remove(EventHandler<>::Bind<&Receiver::OnRaised>(&a));
  raised.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"b"}));
  EXPECT_FALSE(raised.Contains(EventHandler<>::Bind<&Receiver::OnRaised>(&a)));
}

TEST(Event, ARaiseSeesTheListAsItWasAndSkipsWhatWasRemovedMeanwhile) {
  Event<> raised;
  std::vector<std::string> log;
  ScopedConnection late, victim;
  // Declared apart from its assignment because the handler captures it by reference to end itself.
  ScopedConnection self;
  self = raised.Add([&] {
    log.push_back("self");
    self.Disconnect();                                  // removes itself while running
    victim.Disconnect();                                // and a later handler
    late = raised.Add([&] { log.push_back("late"); });  // added: first heard next time
  });
  victim = raised.Add([&] { log.push_back("victim"); });
  const ScopedConnection last = raised.Add([&] { log.push_back("last"); });
  raised.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"self", "last"}));
  log.clear();
  raised.Raise();
  // The late handler was added once, by the first raise; self is gone and cannot add another.
  EXPECT_EQ(log, (std::vector<std::string>{"last", "late"}));
}

TEST(Event, NestedRaisesCompactOnlyAfterTheOutermost) {
  Event<int> raised;
  std::vector<int> log;
  ScopedConnection inner;
  const ScopedConnection outer = raised.Add([&](int depth) {
    log.push_back(depth);
    if (depth == 0) {
      raised.Raise(1);
      // The inner raise is over, but the outer one is still walking the list. It must skip the
      // handler removed here, so 100 is never logged, only 0, 1 and 101.
      inner.Disconnect();
    }
  });
  inner = raised.Add([&](int depth) { log.push_back(100 + depth); });
  raised.Raise(0);
  EXPECT_EQ(log, (std::vector<int>{0, 1, 101}));
  EXPECT_EQ(raised.Count(), 1u);
}

TEST(Event, AConnectionOutlivingItsEventDoesNothing) {
  ScopedConnection kept;
  {
    Event<> shortLived;
    kept = shortLived.Add([] {});
    EXPECT_TRUE(kept.Connected());
  }
  EXPECT_FALSE(kept.Connected());
  kept.Disconnect();  // harmless
}

TEST(Event, AnEventDestroyedByItsOwnHandlerFinishesTheRaiseSafely) {
  auto owned = std::make_unique<Event<>>();
  int after = 0;
  ScopedConnections subscriptions;
  // The event dies while its Raise is still on the stack, so Raise must not touch the event's
  // members after this handler returns.
  subscriptions += owned->Add([&] { owned.reset(); });
  subscriptions += owned->Add([&] { ++after; });
  owned->Raise();
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(after, 0) << "the event's end ended the rest of its handlers";
}

TEST(Event, CopiesAndAssignmentsDoNotCarrySubscriptions) {
  Event<> original;
  int raised = 0;
  const ScopedConnection subscription = original.Add([&] { ++raised; });
  Event<> copy(original);
  copy.Raise();
  EXPECT_EQ(raised, 0);
  // The connection stays valid for the new event: the same subscription now hangs on moved, and
  // assigning an empty event further down ends it.
  Event<> moved(std::move(original));
  moved.Raise();
  EXPECT_EQ(raised, 1) << "a move takes the subscription along";
  moved = Event<>();
  moved.Raise();
  EXPECT_EQ(raised, 1) << "assigning ends the subscriptions of the assigned event";
  EXPECT_FALSE(subscription.Connected());
}

TEST(Event, AHandlerWhoseEndEndsAnotherSubscriptionLeavesTheListWhole) {
  Event<> raised;
  int calls = 0;
  // The shared pointer is moved into the next handler, which becomes its only owner.
  auto other = std::make_shared<ScopedConnection>(raised.Add([&] { ++calls; }));
  // The first handler owns the second's connection; ending the first ends the second.
  ScopedConnection first = raised.Add([owned = std::move(other)] {});
  // Removing the first handler destroys its closure and with it the other connection, so a second
  // removal runs in the middle of the first.
  first.Disconnect();
  raised.Raise();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(raised.Count(), 0u);
}

TEST(Event, ARaiseOfAnUnchangedListAllocatesNothing) {
  Event<int> raised;
  int sum = 0;
  ScopedConnections subscriptions;
  for (int i = 0; i < 8; ++i) subscriptions += raised.Add([&sum](int v) { sum += v; });
  raised.Raise(1);  // warm
  const long long before = test::AllocationCount();
  for (int i = 0; i < 100; ++i) raised.Raise(1);
  EXPECT_EQ(test::AllocationCount() - before, 0);
  const auto probe = std::make_unique<int>(0);
  EXPECT_GT(test::AllocationCount(), before) << "the counter sees allocations";
  // Eight handlers each add 1 in 101 raises, the warming one included, which makes 808.
  EXPECT_EQ(sum, 8 * 101);
}

// A handler added after others ended goes to the end of the list, wherever the ended ones
// were and whether they ended between raises or during one; its box comes from an ended
// handler, so the subscription allocates nothing.
TEST(Event, ASubscriptionMadeAgainGoesLastAndAllocatesNothing) {
  struct Case {
    int ended;         // which of the four handlers ends
    bool duringRaise;  // ended by the first handler while the event is raised
    std::vector<int> order;
  };
  const Case cases[] = {
      {0, false, {1, 2, 3, 4}}, {1, false, {0, 2, 3, 4}}, {3, false, {0, 1, 2, 4}},
      {1, true, {0, 2, 3, 4}},  {2, true, {0, 1, 3, 4}},  {3, true, {0, 1, 2, 4}},
  };
  for (const Case& c : cases) {
    Event<> raised;
    std::vector<int> log;
    // Reserved so that the handlers' own logging cannot allocate within the measured stretch.
    log.reserve(64);
    ScopedConnection connections[5];
    bool endNow = false;
    for (int i = 0; i < 4; ++i)
      connections[i] = raised.Add([&log, &endNow, &connections, i, c] {
        log.push_back(i);
        if (i == 0 && endNow) {
          // Reset first, so that the removal happens in a single raise only.
          endNow = false;
          connections[c.ended].Disconnect();
        }
      });
    // One round first, so that the event holds a spare box and the list its full capacity.
    connections[4] = raised.Add([&log] { log.push_back(4); });
    connections[4].Disconnect();
    raised.Raise();
    log.clear();

    const long long before = test::AllocationCount();
    if (c.duringRaise) {
      endNow = true;
      raised.Raise();
    } else {
      connections[c.ended].Disconnect();
    }
    // With handler 1 ended during the raise, for example, 0, 2 and 3 remain, and the new handler
    // must join behind them instead of in the gap, giving 0, 2, 3, 4 on the next raise.
    connections[4] = raised.Add([&log] { log.push_back(4); });
    // Taken before the checks, which may allocate.
    const long long made = test::AllocationCount() - before;
    log.clear();
    raised.Raise();
    EXPECT_EQ(log, c.order) << "handler " << c.ended << (c.duringRaise ? " during" : " between");
    EXPECT_EQ(made, 0) << "handler " << c.ended << (c.duringRaise ? " during" : " between");
    EXPECT_FALSE(connections[c.ended].Connected());
    EXPECT_EQ(raised.Count(), 4u);
  }
}

}  // namespace
}  // namespace makiru
