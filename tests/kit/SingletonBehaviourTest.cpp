/*
 * Checks how a scene component becomes the one shared instance of its class, and what a read of
 * Instance() does before, during and after that component's life. A read without a stored live
 * instance searches the scene, runs OnAwake on what it finds, and reports an error when there is
 * nothing. A second copy removes its own object. Two counters on Spawner, one per class and one
 * per object, show which copy was set up and how often.
 */
#include "kit/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include <string>

#include "kit/ZelLog.h"
#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Prefab.h"

// Named (not anonymous) namespaces, so the missing-instance message has a stable type name.
namespace makiru::singleton_test {

class Spawner : public SingletonBehaviour<Spawner> {
 public:
  // Shared by all Spawner objects, so it also counts set-ups of instances that have since been
  // destroyed.
  static inline int awakeCount = 0;
  int ownAwakes = 0;

 protected:
  void OnAwake() override {
    ++awakeCount;
    ++ownAwakes;
  }
};

class NamedService : public SingletonBehaviour<NamedService> {
 public:
  // Supplies the name shown in the missing-instance message in place of the C++ type name.
  static std::string FullTypeName() { return "Game.Scripts.NamedService"; }

 protected:
  void OnAwake() override {}
};

// Reads the singleton from its own creation hook, as a sibling set up before it would.
class EarlyReader : public Component {
 public:
  Spawner* seen = nullptr;

 protected:
  void Awake() override { seen = Spawner::Instance(); }
};

// Reads the singleton while being torn down, as a component unsubscribing from it would.
class LateReader : public Component {
 public:
  // The result goes into a variable of the test, because the component itself is gone when the
  // result is checked.
  explicit LateReader(bool& sawNothing) : _sawNothing(sawNothing) {}

 protected:
  void OnDestroy() override { _sawNothing = Spawner::Instance() == nullptr; }

 private:
  bool& _sawNothing;
};

const std::string kMissingSpawner =
    "An instance of makiru::singleton_test::Spawner is needed in the scene, but there is none.";

class SingletonBehaviourTest : public ::testing::Test {
 protected:
  // The counter is static and would otherwise carry over from the test before.
  SingletonBehaviourTest() { Spawner::awakeCount = 0; }

  // Declared before the engine, so it is destroyed after it and still captures during the engine's
  // teardown.
  Console::Capture console;
  Engine engine;
};

TEST_F(SingletonBehaviourTest, TheInstanceIsTheSceneComponentSetUpOnce) {
  Spawner& spawner = engine.CreateGameObject("Spawner").AddComponent<Spawner>();
  EXPECT_EQ(spawner.ownAwakes, 1) << "its creation found itself as the instance";
  EXPECT_EQ(Spawner::Instance(), &spawner);
  engine.Step(0.1);
  EXPECT_EQ(Spawner::Instance(), &spawner);
  EXPECT_EQ(Spawner::awakeCount, 1);
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SingletonBehaviourTest, AReadBeforeTheInstancesCreationRunsOnAwakeThenAndOnlyThen) {
  // The reader is added first, so its Awake asks for the instance before the spawner's own
  // creation hook has run. That read already runs OnAwake, and the later hook must not repeat it,
  // hence a count of 1.
  const Prefab scene = Prefab::FromBuilder("Scene", [](GameObject& root) {
    root.AddComponent<EarlyReader>();
    root.AddComponent<Spawner>();
  });
  GameObject* root = engine.Instantiate(scene);
  ASSERT_NE(root, nullptr);
  Spawner* spawner = root->GetComponent<Spawner>();
  EXPECT_EQ(root->GetComponent<EarlyReader>()->seen, spawner);
  EXPECT_EQ(spawner->ownAwakes, 1);
  EXPECT_EQ(Spawner::awakeCount, 1);
}

TEST_F(SingletonBehaviourTest, AMissingInstanceIsReportedOnTheErrorChannelWhateverTheLogSwitch) {
  // The message is expected with the switch off, so it must not depend on ZelLog's filtering.
  ZelLog::IsDebugModeOn = false;
  EXPECT_EQ(Spawner::Instance(), nullptr);
  EXPECT_EQ(console.Lines(), (std::vector<ConsoleLine>{{ConsoleChannel::Error, kMissingSpawner}}));
  EXPECT_EQ(NamedService::Instance(), nullptr);
  EXPECT_TRUE(console.Contains(
      ConsoleChannel::Error,
      "An instance of Game.Scripts.NamedService is needed in the scene, but there is none."));
}

TEST_F(SingletonBehaviourTest, ASecondCopyDestroysItsOwnObjectWithoutSettingUp) {
  Spawner& first = engine.CreateGameObject("Spawner").AddComponent<Spawner>();
  engine.Step(0.1);

  const Prefab nextScene = Prefab::FromBuilder("NextScene", [](GameObject& root) {
    GameObject& child = root.GetEngine().CreateGameObject("Child", &root.GetTransform());
    child.AddComponent<Spawner>();
  });
  // Refs turn false once their target is destroyed, which lets the test ask about the copy after
  // the step. Plain pointers would dangle there.
  Ref<GameObject> loaded = engine.Instantiate(nextScene);
  Ref<Spawner> copy = loaded->GetComponentInChildren<Spawner>();
  Ref<GameObject> copyObject = &copy->GetGameObject();
  // The copy still exists at this point; its object goes during the next step.
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->ownAwakes, 0);
  engine.Step(0.1);

  EXPECT_FALSE(copy);
  EXPECT_FALSE(copyObject);
  EXPECT_TRUE(loaded) << "only the copy's own object goes, not its parent";
  EXPECT_EQ(Spawner::Instance(), &first);
  EXPECT_EQ(Spawner::awakeCount, 1);
}

TEST_F(SingletonBehaviourTest, ADestroyedInstanceIsLookedUpAgain) {
  GameObject& firstObject = engine.CreateGameObject("Spawner");
  firstObject.AddComponent<Spawner>();
  // The old instance must be gone before the read below, so a step follows. The read then finds an
  // empty scene and logs the error.
  engine.Destroy(firstObject);
  engine.Step(0.1);

  EXPECT_EQ(Spawner::Instance(), nullptr);
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error, kMissingSpawner));

  Spawner& second = engine.CreateGameObject("Spawner").AddComponent<Spawner>();
  EXPECT_EQ(second.ownAwakes, 1);
  EXPECT_EQ(Spawner::Instance(), &second);
  EXPECT_EQ(Spawner::awakeCount, 2);
}

TEST_F(SingletonBehaviourTest, ACopyCreatedInTheFrameItsPredecessorIsDestroyedTakesOver) {
  GameObject& oldScene = engine.CreateGameObject("OldScene");
  Spawner& old =
      engine.CreateGameObject("Spawner", &oldScene.GetTransform()).AddComponent<Spawner>();
  engine.Step(0.1);
  ASSERT_EQ(Spawner::Instance(), &old);

  // No step runs between this call and the new spawner's creation. The copy must therefore not
  // take the outgoing instance for a rival and remove itself, and the old one's removal in the
  // next step must not clear the new instance.
  engine.Destroy(oldScene);
  Ref<Spawner> next = engine.CreateGameObject("Spawner").AddComponent<Spawner>();
  EXPECT_EQ(next->ownAwakes, 1) << "the copy set itself up as the instance";
  EXPECT_EQ(Spawner::Instance(), next.Get());
  engine.Step(0.1);
  ASSERT_TRUE(next) << "the copy kept its object";
  EXPECT_EQ(Spawner::Instance(), next.Get());
  EXPECT_EQ(Spawner::awakeCount, 2);
  EXPECT_TRUE(console.Lines().empty());
}

TEST_F(SingletonBehaviourTest, SetInstanceStoresTheValueWithoutAnyCheck) {
  Spawner& spawner = engine.CreateGameObject("Spawner").AddComponent<Spawner>();
  // Clearing the stored instance makes the next read search again, and finding the same component
  // runs its OnAwake a second time: once at creation, once here, which gives 2.
  Spawner::SetInstance(nullptr);
  EXPECT_EQ(Spawner::Instance(), &spawner) << "an empty instance is looked up again";
  EXPECT_EQ(spawner.ownAwakes, 2);
}

TEST_F(SingletonBehaviourTest, ReadingTheInstanceDuringTeardownGivesNothingAfterItIsGone) {
  bool sawNothing = false;
  GameObject& spawnerObject = engine.CreateGameObject("Spawner");
  spawnerObject.AddComponent<Spawner>();
  GameObject& reader = engine.CreateGameObject("Reader");
  reader.AddComponent<LateReader>(sawNothing);
  engine.Step(0.1);

  // The order matters: the spawner is destroyed first, so the reader's OnDestroy finds no instance
  // left.
  engine.Destroy(spawnerObject);
  engine.Destroy(reader);
  engine.Step(0.1);
  EXPECT_TRUE(sawNothing);
  EXPECT_TRUE(console.Contains(ConsoleChannel::Error, kMissingSpawner));
}

}  // namespace makiru::singleton_test
