#include "platform/WeakBind.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/Engine.h"

namespace makiru {
namespace {

// Counts into a number that outlives it, so calls after its destruction can be seen.
class Counter : public Component {
 public:
  void Hit() { ++*hits; }
  void Add(int n) { *hits += n; }
  int* hits = nullptr;
};

TEST(BindWeak, ACallbackOfADestroyedComponentDoesNothing) {
  Engine engine;
  int hits = 0;
  auto& counter = engine.CreateGameObject("Counter").AddComponent<Counter>();
  counter.hits = &hits;
  std::function<void()> hit = BindWeak<&Counter::Hit>(&counter);
  std::function<void(int)> add = BindWeak(&counter, [](Counter& c, int n) { c.Add(n); });
  hit();
  add(10);
  EXPECT_EQ(hits, 11);

  engine.Destroy(counter.GetGameObject());
  engine.Step(0.1);  // destruction happens at the end of the frame
  hit();             // would touch freed memory if it were not weak (ASan)
  add(10);
  EXPECT_EQ(hits, 11);
}

TEST(BindWeak, ASharedReceiverIsKeptForTheCallAndForgottenOnceReleased) {
  struct Session {
    int finished = 0;
  };
  auto session = std::make_shared<Session>();
  int calls = 0;
  auto finish = BindWeak(session, [&calls](Session& s, int status) {
    s.finished = status;
    ++calls;
  });
  finish(200);
  EXPECT_EQ(session->finished, 200);
  session.reset();
  finish(500);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace makiru
