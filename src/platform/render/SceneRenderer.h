#pragma once
// Builds the picture of a frame: the sky, the world as the main camera sees it (shapes with
// their shadows, trails, particles, world texts) and the interface on top, as a DrawList that
// a backend paints. Holds only caches; the scene is read, never changed.
//
//   SceneRenderer renderer;
//   DrawList list;
//   renderer.BuildFrame(engine, 1125, 2436, list);   // after engine.Step(...)
//
// Without a main camera the world is seen from a default eye above and in front of the origin.

#include <optional>

#include "platform/render/DepthSortedTriangles.h"
#include "platform/render/DrawList.h"
#include "platform/render/SceneView.h"
#include "platform/render/ShapePass.h"
#include "platform/render/SpriteBook.h"

namespace makiru {

class Engine;

class SceneRenderer {
 public:
  // The view of the world for a target of that size.
  static SceneView ViewOf(const Engine& engine, int width, int height);

  // Replaces the list's content with the frame.
  void BuildFrame(Engine& engine, int width, int height, DrawList& list);

 private:
  ShapePass _shapes;
  DepthSortedTriangles _world;
  // Read from the resources on the first frame.
  std::optional<SpriteBook> _sprites;
};

}  // namespace makiru
