/*
 * Tests the connection monitor against a reachability the test can switch. Initialize reports an
 * existing connection at once and starts polling; later changes are noticed when a poll runs, so
 * tests switch the network and then advance the engine. The recorded changes hold true for a
 * connection gained and false for one lost.
 */
#include "kit/InternetConnectionController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/Engine.h"

namespace makiru {
namespace {

class ConnectivityMonitor : public ::testing::Test {
 protected:
  // The handler writes into changes, so the subscription is declared last in the class: it is made
  // after the list and released before it.
  ConnectivityMonitor()
      : _subscription(InternetConnectionController::StatusChanged.Add(
            [this](bool connected) { changes.push_back(connected); })) {}

  // The engine and the test share one reachability object, so a later Set on network is what the
  // next poll sees.
  static EngineOptions Services(std::shared_ptr<FixedReachability> reachability) {
    EngineOptions options;
    options.reachability = std::move(reachability);
    return options;
  }
  void Run(double seconds) { engine.Advance(seconds, 0.1); }

  // Must stay ahead of engine, whose initializer reads it; members are built in the order they are
  // declared.
  std::shared_ptr<FixedReachability> network = std::make_shared<FixedReachability>();
  std::vector<bool> changes;
  Engine engine{Services(network)};

 private:
  ScopedConnection _subscription;
};

TEST_F(ConnectivityMonitor, OnlineAtStartRaisesOnceInsideInitialize) {
  network->Set(NetworkReachability::ReachableViaLocalAreaNetwork);
  InternetConnectionController::Initialize();
  EXPECT_EQ(changes, std::vector<bool>{true});
  EXPECT_TRUE(InternetConnectionController::HasConnection());
  InternetConnectionController::Initialize();
  // Moving from one kind of network to another leaves the state at connected, so no event follows.
  network->Set(NetworkReachability::ReachableViaCarrierDataNetwork);
  Run(3);
  EXPECT_EQ(changes, std::vector<bool>{true}) << "carrier data and local network are both online";
}

TEST_F(ConnectivityMonitor, OfflineAtStartRaisesAtTheFirstPollThatSeesAConnection) {
  InternetConnectionController::Initialize();
  EXPECT_TRUE(changes.empty());
  Run(2);
  EXPECT_TRUE(changes.empty());
  network->Set(NetworkReachability::ReachableViaLocalAreaNetwork);
  // The run is long enough to include a poll after the switch; the same length is used after each
  // change in these tests.
  Run(1.05);
  EXPECT_EQ(changes, std::vector<bool>{true});
  network->Set(NetworkReachability::NotReachable);
  Run(1.05);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(ConnectivityMonitor, AWaitingActionRunsOnceAtTheNextConnection) {
  InternetConnectionController::Initialize();
  int ran = 0;
  InternetConnectionController::DoAfterConnectionAvailable([&] { ++ran; });
  Run(2);
  EXPECT_EQ(ran, 0);
  // The second round brings another connection, which would run the action again if it were kept
  // after its first use.
  for (int round = 0; round < 2; ++round) {
    network->Set(NetworkReachability::ReachableViaLocalAreaNetwork);
    Run(1.05);
    network->Set(NetworkReachability::NotReachable);
    Run(1.05);
  }
  EXPECT_EQ(ran, 1);
  network->Set(NetworkReachability::ReachableViaLocalAreaNetwork);
  Run(1.05);
  InternetConnectionController::DoAfterConnectionAvailable([&] { ++ran; });
  EXPECT_EQ(ran, 2) << "with a connection it runs at once";
}

TEST_F(ConnectivityMonitor, TwoInitializeCallsStartOnePollingRoutine) {
  // Taken before Initialize, so routines the engine already had do not affect the comparison.
  const std::size_t before = engine.Routines().Count();
  InternetConnectionController::Initialize();
  InternetConnectionController::Initialize();
  Run(0.2);
  EXPECT_EQ(engine.Routines().Count(), before + 1);
}

}  // namespace
}  // namespace makiru
