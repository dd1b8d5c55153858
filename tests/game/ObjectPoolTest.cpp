/*
 * Exercises keyed pools of reusable game objects, from the copies prepared up front to their
 * return by hand or through the game-ended event. The first fixture builds its pools from prefabs
 * made in code, and a probe component counts what the pool tells each copy. The second writes JSON
 * pool lists into a temporary folder and loads them through the engine's resources. In both, the
 * list of pools has to be set before Initialize, because that step makes the holders and the ready
 * copies.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/GameComponents.h"
#include "game/InGameController.h"
#include "game/ObjectPool.h"
#include "game/ReturnToPool.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"

namespace makiru {
namespace {

// A pooled kind that records what the pool tells it.
class PooledProbe : public Component, public IPooledObject {
 public:
  // The pool stores its key here when it makes the copy. ReturnToPool can then take the probe
  // alone and still find the right queue.
  const std::string& Key() const override { return _key; }
  void SetKey(std::string key) override { _key = std::move(key); }
  GameObject& GO() override { return GetGameObject(); }
  void OnSpawnFromPool() override { ++spawns; }
  void OnReturnToPool() override { ++returns; }

  // Spawns and returns count calls from the pool, while enables counts activations by the engine,
  // so a test can tell a hand-out from a mere change of active state.
  int spawns = 0, returns = 0, enables = 0;

 protected:
  void OnEnable() override { ++enables; }

 private:
  std::string _key;
};

class ObjectPoolTest : public ::testing::Test {
 protected:
  ObjectPoolTest() {
    coin = Prefab::FromBuilder("Coin", [](GameObject& o) { o.AddComponent<PooledProbe>(); });
    plain = Prefab::FromBuilder("Plain", [](GameObject&) {});
    pool = &engine.CreateGameObject("ObjectPool").AddComponent<ObjectPool>();
  }

  // The order matters: Initialize works from the list that SetPools stored. The pools refer to the
  // fixture's prefabs by address, so the prefabs must stay in place while the pool is in use.
  void Build(std::vector<Pool> pools) {
    pool->SetPools(std::move(pools));
    pool->Initialize();
  }

  Engine engine;
  // Placeholders that the constructor body replaces before any pool takes their address.
  Prefab coin = Prefab::FromBuilder("", {});
  Prefab plain = Prefab::FromBuilder("", {});
  ObjectPool* pool = nullptr;
};

TEST_F(ObjectPoolTest, HandsOutThePreparedCopiesThenGrowsAndTakesAllBack) {
  Build({{"coin", &coin, 3}});
  Transform* holder = pool->PoolParent("coin");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetGameObject().Name(), "coin Parent");
  EXPECT_EQ(holder->Parent(), &pool->GetTransform());
  ASSERT_EQ(holder->ChildCount(), 3u);
  std::vector<GameObject*> prepared;
  for (std::size_t i = 0; i < 3; ++i) {
    prepared.push_back(&holder->GetChild(i).GetGameObject());
    EXPECT_FALSE(prepared.back()->ActiveSelf());
    EXPECT_EQ(prepared.back()->GetComponent<PooledProbe>()->Key(), "coin");
    // The prefab's builder adds only the probe, so this component on the copy was put there by the
    // pool.
    EXPECT_EQ(prepared.back()->GetComponent<ReturnToPool>()->Key(), "coin");
  }

  std::vector<GameObject*> spawned;
  // Three copies are ready, so the fourth spawn finds the queue empty and has to make a new one
  // instead of failing.
  for (int i = 0; i < 4; ++i) spawned.push_back(pool->SpawnFromPool("coin"));
  EXPECT_EQ(std::vector<GameObject*>(spawned.begin(), spawned.begin() + 3), prepared);
  ASSERT_NE(spawned[3], nullptr);
  EXPECT_EQ(std::count(prepared.begin(), prepared.end(), spawned[3]), 0);
  EXPECT_EQ(spawned[3]->GetTransform().Parent(), holder);
  EXPECT_EQ(spawned[3]->GetComponent<PooledProbe>()->Key(), "coin");
  EXPECT_EQ(pool->ReadyCount("coin"), 0u);
  for (GameObject* copy : spawned) {
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->GetComponent<PooledProbe>()->spawns, 1);
  }

  for (GameObject* copy : spawned) pool->ReturnToPool(*copy->GetComponent<PooledProbe>());
  // The copy made on demand joins the queue as well: 3 prepared plus 1 grown gives 4.
  EXPECT_EQ(pool->ReadyCount("coin"), 4u);
  // Oldest first: the next spawn hands out the first one returned.
  EXPECT_EQ(pool->SpawnFromPool("coin"), spawned[0]);
}

TEST_F(ObjectPoolTest, SpawnsAtTheGivenPoseAndReturnsToTheHolderAtLocalZero) {
  Build({{"plain", &plain, 1}});
  // The angle is compared with a tolerance because it passes through a quaternion and back.
  const Quaternion turn = Quaternion::Euler({0, 90, 0});
  GameObject* copy = pool->SpawnFromPool("plain", {1, 2, 3}, turn);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTransform().Position(), (Vector3{1, 2, 3}));
  EXPECT_NEAR(copy->GetTransform().EulerAngles().y, 90, 1e-3);
  // The pool holds a single copy, which is still in use, so this one is newly made and shows that
  // a grown copy takes the given position too.
  GameObject* placed = pool->SpawnFromPool("plain", {4, 5, 6});
  EXPECT_EQ(placed->GetTransform().Position(), (Vector3{4, 5, 6}));

  // The copy is moved under a parent away from the origin, so a return that forgot to reparent it
  // or to clear its local position would show.
  GameObject& elsewhere = engine.CreateGameObject("Slot");
  elsewhere.GetTransform().SetPosition({10, 0, 0});
  copy->GetTransform().SetParent(&elsewhere.GetTransform());
  pool->ReturnToPool("plain", *copy);
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(copy->GetTransform().Parent(), pool->PoolParent("plain"));
  EXPECT_EQ(copy->GetTransform().LocalPosition(), Vector3::Zero());
}

TEST_F(ObjectPoolTest, ReturningTwiceQueuesOnceButTellsTheObjectBothTimes) {
  Build({{"coin", &coin, 1}});
  GameObject* copy = pool->SpawnFromPool("coin");
  auto* probe = copy->GetComponent<PooledProbe>();
  pool->ReturnToPool(*probe);
  // The second return uses the other overload on a copy that is already queued. Were it queued
  // twice, two later spawns would hand the same object to two users.
  pool->ReturnToPool("coin", *copy);
  EXPECT_EQ(pool->ReadyCount("coin"), 1u);
  EXPECT_EQ(probe->returns, 2);
}

TEST_F(ObjectPoolTest, EveryCopyInUseReturnsWhenTheLevelEndsEvenFromInsideTheDoomedLevel) {
  Build({{"coin", &coin, 2}, {"plain", &plain, 1}});
  GameObject& level = engine.CreateGameObject("Level");
  GameObject* inLevel = pool->SpawnFromPool("coin");
  inLevel->GetTransform().SetParent(&level.GetTransform());
  GameObject* loose = pool->SpawnFromPool("plain");
  // This pointer is read again after the level is gone, which works only because the copy is moved
  // out of the level in time.
  auto* probe = inLevel->GetComponent<PooledProbe>();

  // The game destroys the level before the copies hear the end of the game.
  engine.Destroy(level);
  // Destruction is completed by the Step below, so the event still reaches the copy here and the
  // pool can take it back under its own holder.
  InGameController::GameEnded.Raise(true);
  engine.Step(0.1);

  EXPECT_EQ(probe->returns, 1);
  EXPECT_EQ(pool->ReadyCount("coin"), 2u);
  EXPECT_EQ(pool->ReadyCount("plain"), 1u);
  EXPECT_FALSE(loose->ActiveSelf());
  // The copy outlived its old parent and works when handed out again.
  const int enables = probe->enables;
  // The copy never used so far stood in the queue before the returned one, so it comes out first
  // and counts its first spawn. The next spawn then yields the copy that had been in the level.
  EXPECT_EQ(pool->SpawnFromPool("coin")->GetComponent<PooledProbe>()->spawns, 1);
  GameObject* again = pool->SpawnFromPool("coin");
  ASSERT_EQ(again, inLevel);
  EXPECT_TRUE(again->ActiveInHierarchy());
  EXPECT_EQ(probe->enables, enables + 1);

  // Returned copies listen no more; ready copies never did.
  InGameController::GameEnded.Raise(true);
  // The copy is in use again and so listens again, which takes its count from 1 to 2. The second
  // raise finds it returned and leaves the count at 2.
  EXPECT_EQ(probe->returns, 2);
  InGameController::GameEnded.Raise(true);
  EXPECT_EQ(probe->returns, 2);
}

TEST_F(ObjectPoolTest, AKeyThatIsNotAPoolIsReportedAndYieldsNothing) {
  Build({{"coin", &coin, 1}});
  Console::Capture capture;
  EXPECT_EQ(pool->SpawnFromPool("sushi9"), nullptr);
  EXPECT_EQ(pool->SpawnFromPool("sushi9", {1, 0, 0}), nullptr);
  EXPECT_EQ(pool->SpawnFromPool("sushi9", {1, 0, 0}, Quaternion::Identity()), nullptr);
  EXPECT_EQ(pool->GetTemplate("sushi9"), nullptr);
  EXPECT_EQ(pool->GetPool("sushi9"), nullptr);
  const ConsoleLine line{ConsoleChannel::Error, "Pool with tag sushi9 does not exist"};
  // Five lookups fail but exactly four equal lines are expected, so an added or lost report breaks
  // this comparison.
  EXPECT_EQ(capture.Lines(), (std::vector<ConsoleLine>(4, line)));
  EXPECT_EQ(pool->GetTemplate("coin"), &coin);
  EXPECT_EQ(pool->GetPool("coin")->Size, 1);
}

TEST_F(ObjectPoolTest, ADestroyedReadyCopyIsReplacedAndTheRestOfTheQueueStillServes) {
  Build({{"plain", &plain, 2}});
  GameObject& first = pool->PoolParent("plain")->GetChild(0).GetGameObject();
  GameObject* second = &pool->PoolParent("plain")->GetChild(1).GetGameObject();
  // The copy is destroyed while it waits at the front of the queue, leaving a dead entry that the
  // next spawn must skip to reach the second copy.
  engine.Destroy(first);
  engine.Step(0.1);
  EXPECT_EQ(pool->SpawnFromPool("plain"), second);
  // With the dead entry gone and the second copy in use, nothing is left to hand out, so a new
  // copy is made.
  GameObject* fresh = pool->SpawnFromPool("plain");
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh, second);
  pool->ReturnToPool("plain", *second);
  EXPECT_EQ(pool->SpawnFromPool("plain"), second);
}

TEST_F(ObjectPoolTest, DisablePoolsDeactivatesTheReadyCopiesOnly) {
  Build({{"plain", &plain, 2}});
  GameObject* inUse = pool->SpawnFromPool("plain");
  GameObject& ready = pool->PoolParent("plain")->GetChild(1).GetGameObject();
  // Ready copies are already inactive, so this one is switched on by hand to make the effect of
  // DisablePools visible.
  ready.SetActive(true);
  pool->DisablePools();
  EXPECT_FALSE(ready.ActiveSelf());
  EXPECT_TRUE(inUse->ActiveSelf());
}

TEST_F(ObjectPoolTest, AKeyListedTwiceIsReportedAndTheFirstPoolKept) {
  // Capturing starts before Build because the duplicate is reported while the pools are being set
  // up.
  Console::Capture capture;
  Build({{"coin", &coin, 1}, {"coin", &plain, 2}});
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "Pool with tag coin is listed twice; the later one is left out"));
  // The two entries differ in size, so a count of 1 rather than 2 or 3 shows that the first was
  // kept and nothing was merged.
  EXPECT_EQ(pool->ReadyCount("coin"), 1u);
  EXPECT_EQ(pool->PoolParent("coin")->ChildCount(), 1u);
}

// Pool lists are data files; a scratch resource folder holds one per case.
class PoolListTest : public ::testing::Test {
 protected:
  // The test name and process id keep cases that run at the same time out of each other's folders.
  PoolListTest()
      : root(std::filesystem::temp_directory_path() /
             ("makiru-pools-" +
              std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
              std::to_string(::getpid()))) {
    std::filesystem::create_directories(root / "Pools");
    Write("Pools/Coin.json", R"({ "name": "Coin", "position": [0, 1, 0] })");
  }
  ~PoolListTest() override { std::filesystem::remove_all(root); }

  EngineOptions Options() const {
    EngineOptions options;
    options.resourceRoot = root;
    return options;
  }
  void Write(const std::string& path, const std::string& text) const {
    // The temporary stream closes at the end of the statement, so the text is on disk before an
    // engine reads it. It creates no folders, hence the create_directories call in the
    // constructor.
    std::ofstream(root / path) << text;
  }

  std::filesystem::path root;
};

TEST_F(PoolListTest, TheScenePoolIsBuiltFromTheListLeavingOutBadEntries) {
  Write("Pools.json", R"([
    { "key": "floatingCoin", "template": "Pools/Coin", "size": 2 },
    { "key": "sushi1", "template": "Pools/Missing", "size": 2 },
    { "key": 5, "template": "Pools/Coin" },
    { "key": "late", "template": "Pools/Coin" }
  ])");
  Engine engine(Options());
  RegisterGameComponents(engine.Registry());
  Console::Capture capture;
  const Prefab scene =
      Prefab::FromJson({{"name", "Game"},
                        {"children",
                         {{{"name", "ObjectPool"},
                           {"components", {{{"type", "ObjectPool"}, {"poolList", "Pools"}}}}}}}});
  ASSERT_NE(engine.Instantiate(scene), nullptr);
  ObjectPool* pool = ObjectPool::Instance();
  ASSERT_NE(pool, nullptr);
  // Four entries go in and two stay. Reports number entries from zero as they stand in the file,
  // while the kept ones close up, so file entry 3 becomes Pools()[1]. Its absent size reads as 0.
  ASSERT_EQ(pool->Pools().size(), 2u);
  EXPECT_EQ(pool->Pools()[1].Key, "late");
  EXPECT_EQ(pool->Pools()[1].Size, 0);
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "Pools \"Pools\" entry 1: the template \"Pools/Missing\" cannot "
                               "be loaded"));
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "Pools \"Pools\" entry 2: needs a string \"key\", a string "
                               "\"template\" and an integer \"size\""));

  pool->Initialize();
  EXPECT_EQ(pool->ReadyCount("floatingCoin"), 2u);
  GameObject* coin = pool->SpawnFromPool("floatingCoin");
  ASSERT_NE(coin, nullptr);
  // The template's placement is kept as a world placement under the holder.
  EXPECT_EQ(coin->GetTransform().Position(), (Vector3{0, 1, 0}));
  // A pool of size 0 is still usable: its first spawn makes the copy.
  EXPECT_NE(pool->SpawnFromPool("late"), nullptr);
}

TEST_F(PoolListTest, AListThatIsNotAnArrayIsReported) {
  // The text is valid JSON but an object, so it is the shape of the list that gets reported, and
  // loading yields an empty list.
  Write("Pools.json", R"({ "key": "floatingCoin" })");
  Engine engine(Options());
  Console::Capture capture;
  EXPECT_TRUE(Pool::LoadList(engine.GetResources(), "Pools").empty());
  EXPECT_TRUE(capture.Contains(ConsoleChannel::Error,
                               "Pools \"Pools\": the pool list must be a JSON array"));
}

}  // namespace
}  // namespace makiru
