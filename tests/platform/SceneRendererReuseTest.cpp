/*
 * Draws one small scene with two renderers and demands identical vertices: one lives through the
 * whole test, the other is made new for each comparison. The fixture builds the scene, and the
 * test applies a list of changes to it, comparing after each one. Changes add up, since the engine
 * is never rebuilt, so their order matters. A projection that the kept renderer failed to refresh
 * would show up as a differing corner or colour.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Engine.h"
#include "platform/camera/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ShapeRenderer.h"

namespace makiru {
namespace {

// A renderer that keeps the shapes' projections from frame to frame must draw exactly what a
// fresh one draws, whatever changed in between.
class SceneRendererReuse : public ::testing::Test {
 protected:
  SceneRendererReuse() {
    GameObject& eye = engine.CreateGameObject("Main Camera");
    eye.GetTransform().SetPosition({0, 8, -7});
    eye.GetTransform().SetEulerAngles({48, 0, 0});
    eye.AddComponent<Camera>().SetMain(true);
    roll = &Add("Roll", Shape::Cylinder, {1, 0.3f, 0});
    roll->SetCastsShadow(true);
    lid = &Add("Lid", Shape::Sphere, {-1, 0.5f, 0.5f});
    Add("Table", Shape::Box, {0, -0.2f, 0}).SetSize({6, 0.2f, 6});
  }

  ShapeRenderer& Add(const std::string& name, Shape shape, Vector3 at) {
    GameObject& object = engine.CreateGameObject(name);
    object.GetTransform().SetPosition(at);
    auto& renderer = object.AddComponent<ShapeRenderer>();
    renderer.SetShape(shape);
    renderer.SetColor({0.8f, 0.3f, 0.2f, 1});
    return renderer;
  }

  // Joins the batches in painting order and leaves text items out. Clips and batch borders are
  // lost in the joining, so the comparison covers positions and colours alone.
  static std::vector<DrawVertex> Vertices(const DrawList& list) {
    std::vector<DrawVertex> all;
    for (const DrawItem& item : list.Items())
      if (const auto* batch = std::get_if<TriangleBatch>(&item))
        all.insert(all.end(), batch->vertices.begin(), batch->vertices.end());
    return all;
  }

  void ExpectSameAsAFreshRenderer(const std::string& after) {
    DrawList kept, fresh;
    reused.BuildFrame(engine, 300, 600, kept);
    SceneRenderer().BuildFrame(engine, 300, 600, fresh);
    const auto a = Vertices(kept), b = Vertices(fresh);
    // A fatal check, because the loop below indexes both lists by the size of the first. It leaves
    // just this helper on failure, and the test goes on to the next change.
    ASSERT_EQ(a.size(), b.size()) << after;
    for (std::size_t i = 0; i < a.size(); ++i) {
      // Positions are compared exactly, without a tolerance: reused results must equal freshly
      // computed ones, not merely come close.
      ASSERT_EQ(a[i].position, b[i].position) << after << ", corner " << i;
      ASSERT_EQ(a[i].color, b[i].color) << after << ", corner " << i;
    }
  }

  Engine engine;
  SceneRenderer reused;
  // Both point to components of objects made in the engine and own nothing. They must not be used
  // after their object is destroyed until they are pointed at a new one.
  ShapeRenderer* roll = nullptr;
  ShapeRenderer* lid = nullptr;
};

TEST_F(SceneRendererReuse, DrawsWhatAFreshRendererDrawsAfterEveryKindOfChange) {
  // The lambdas capture the fixture, so they see the current roll and lid when they run, not when
  // the table is built.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"nothing", [] {}},
      {"a shape moved",
       [&] {
         roll->GetTransform().SetPosition({1.2f, 0.3f, 0.1f});
       }},
      {"a shape turned",
       [&] {
         roll->GetTransform().SetEulerAngles({0, 30, 10});
       }},
      {"a parent scaled",
       [&] {
         GameObject& parent = engine.CreateGameObject("Parent");
         lid->GetTransform().SetParent(&parent.GetTransform());
         // Only the parent is scaled, while the lid's own local values stay as they are, so the
         // renderer has to notice a change that comes from higher up.
         parent.GetTransform().SetLocalScale({2, 1, 1});
       }},
      {"a colour changed",
       [&] {
         lid->SetColor({0.1f, 0.9f, 0.2f, 0.5f});
       }},
      {"a size changed",
       [&] {
         roll->SetSize({0.5f, 1, 0.5f});
       }},
      {"fewer segments", [&] { lid->SetSegments(6); }},
      {"the shadow switched off", [&] { roll->SetCastsShadow(false); }},
      {"a shape hidden", [&] { roll->SetEnabled(false); }},
      {"a shape shown again", [&] { roll->SetEnabled(true); }},
      {"the camera moved",
       [&] {
         engine.MainCamera()->GetTransform().SetPosition({0.5f, 8, -7});
       }},
      {"a shape destroyed and another made",
       [&] {
         engine.Destroy(lid->GetGameObject());
         engine.Step(0.02);
         // Replaces the pointer to the destroyed lid. The new shape takes the same place with
         // another form, so anything kept for the old one would be visible.
         lid = &Add("Other", Shape::Cone, {-1, 0.5f, 0.5f});
       }},
  };
  for (const auto& [change, apply] : changes) {
    apply();
    ExpectSameAsAFreshRenderer(change);
  }
}

}  // namespace
}  // namespace makiru
