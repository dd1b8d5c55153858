/*
 * Checks that shape and text renderers take their settings from template data, and how a shape
 * answers bad input. Most tests pass a JSON component list to Build, which wraps it in a prefab
 * and has an engine instantiate it, then read the component back through its getters. A bad field
 * shows as a null object plus a console line. The segment limit is tested on a component added
 * directly, without a template.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Console.h"
#include "platform/Engine.h"
#include "platform/Json.h"
#include "platform/render/ShapeRenderer.h"
#include "platform/render/TextRenderer.h"

namespace makiru {
namespace {

// The engine knows the render components from the start, as it knows the interface's.
GameObject* Build(Engine& engine, Json components) {
  // Gives null when a component's data is refused, so callers check the pointer before use. The
  // object is reached through the engine passed in, which has to outlive the checks.
  return engine.Instantiate(
      Prefab::FromJson({{"name", "Thing"}, {"components", std::move(components)}}));
}

TEST(ShapeRenderer, TakesEveryFieldFromTemplateData) {
  Engine engine;
  GameObject* object = Build(engine, {{{"type", "ShapeRenderer"},
                                       {"shape", "Cylinder"},
                                       {"size", {0.6, 0.4, 0.5}},
                                       {"center", {0, 0.2, 0}},
                                       {"color", {0.2, 0.3, 0.4}},
                                       {"segments", 12},
                                       {"unlit", true},
                                       {"shadow", true},
                                       {"depthBias", 0.05}}});
  ASSERT_NE(object, nullptr);
  const auto* shape = object->GetComponent<ShapeRenderer>();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Shape(), Shape::Cylinder);
  EXPECT_EQ(shape->Size(), (Vector3{0.6f, 0.4f, 0.5f}));
  EXPECT_EQ(shape->Center(), (Vector3{0, 0.2f, 0}));
  // The template gives three colour numbers, and the fourth, alpha, comes out as 1.
  EXPECT_EQ(shape->Color(), (Color{0.2f, 0.3f, 0.4f, 1}));
  EXPECT_EQ(shape->Segments(), 12);
  EXPECT_TRUE(shape->Unlit());
  EXPECT_TRUE(shape->CastsShadow());
  EXPECT_FLOAT_EQ(shape->DepthBias(), 0.05f);
}

TEST(ShapeRenderer, KnowsEveryShapeByName) {
  const std::pair<const char*, Shape> cases[] = {
      {"Box", Shape::Box},       {"Cylinder", Shape::Cylinder}, {"Cone", Shape::Cone},
      {"Sphere", Shape::Sphere}, {"Quad", Shape::Quad},         {"Disc", Shape::Disc}};
  for (const auto& [name, shape] : cases) EXPECT_EQ(ShapeRenderer::ShapeFromName(name), shape);
}

TEST(ShapeRenderer, AnUnknownShapeFailsTheTemplateWithItsName) {
  Engine engine;
  // Capturing has to begin before Build, since the message is written while the template is being
  // read.
  Console::Capture capture;
  EXPECT_EQ(Build(engine, {{{"type", "ShapeRenderer"}, {"shape", "Torus"}}}), nullptr);
  ASSERT_FALSE(capture.Lines().empty());
  EXPECT_NE(capture.Lines().back().text.find("\"Torus\""), std::string::npos);
}

TEST(ShapeRenderer, RaisesTooFewSegmentsToATriangle) {
  Engine engine;
  auto& shape = engine.CreateGameObject("Disc").AddComponent<ShapeRenderer>();
  // One segment cannot enclose an area, so the setter stores 3 instead of refusing the value.
  shape.SetSegments(1);
  EXPECT_EQ(shape.Segments(), 3);
}

TEST(TextRenderer, TakesItsFieldsFromTemplateData) {
  Engine engine;
  GameObject* object = Build(engine, {{{"type", "TextRenderer"},
                                       {"text", "+$12"},
                                       {"height", 0.3},
                                       {"color", {1, 0.8, 0.2, 0.5}},
                                       {"outline", false}}});
  ASSERT_NE(object, nullptr);
  const auto* text = object->GetComponent<TextRenderer>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetText(), "+$12");
  EXPECT_FLOAT_EQ(text->Height(), 0.3f);
  // A fourth number in the template sets the alpha, here 0.5.
  EXPECT_EQ(text->Color(), (Color{1, 0.8f, 0.2f, 0.5f}));
  EXPECT_FALSE(text->Outline());
  // The template says nothing of bold, so this reads the default, while outline shows that a given
  // false is kept.
  EXPECT_TRUE(text->Bold());
}

}  // namespace
}  // namespace makiru
