/*
 * Composes a frame by appending to one draw list in painting order, so that later entries cover
 * earlier ones. ViewOf turns the main camera into a view, and one projector made from it serves
 * shapes, trails, particles and world texts. Solids, trails and particles gather in a shared
 * depth-sorted set, which is written out before the texts and the interface go on top.
 */
#include "platform/render/SceneRenderer.h"

#include "platform/Engine.h"
#include "platform/camera/Camera.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Trail.h"
#include "platform/render/EffectPass.h"
#include "platform/render/ShapePass.h"
#include "platform/render/SkyPalette.h"
#include "platform/render/UiPass.h"
#include "platform/render/WorldTextPass.h"

namespace makiru {
namespace {

// Both bands use the middle colour where they meet, so no seam shows. At a height of 1000 the
// upper band covers 0 to 550 and the lower one the remaining 450.
void AddSky(const Engine& engine, int width, int height, DrawList& list) {
  const SkyGradient sky = SkyFor(engine.SkyMaterial());
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  list.AddVerticalGradient({0, 0, w, h * 0.55f}, sky.top, sky.middle);
  list.AddVerticalGradient({0, h * 0.55f, w, h * 0.45f}, sky.middle, sky.bottom);
}

}  // namespace

SceneView SceneRenderer::ViewOf(const Engine& engine, int width, int height) {
  const Camera* camera = engine.MainCamera();
  // Looking sets only pose and size, so this view keeps the default lens of SceneView:
  // perspective, 60 degrees.
  if (!camera) return SceneView::Looking({0, 9, -9}, {0, 0, 0}, width, height);
  // The camera's pose is where the brain has put it this frame, blends included.
  SceneView view;
  view.position = camera->GetTransform().Position();
  view.rotation = camera->GetTransform().Rotation();
  view.orthographic = camera->Projection() == CameraProjection::Orthographic;
  view.fieldOfView = camera->FieldOfView();
  view.orthographicSize = camera->OrthographicSize();
  view.nearClip = camera->NearClipPlane();
  view.farClip = camera->FarClipPlane();
  view.width = width;
  view.height = height;
  return view;
}

void SceneRenderer::BuildFrame(Engine& engine, int width, int height, DrawList& list) {
  list.Clear();
  // A clip left from the list's last use would otherwise cut the sky and the world.
  list.SetClip(std::nullopt);
  AddSky(engine, width, height, list);

  const ViewProjector view(ViewOf(engine, width, height));
  // Shadows go straight into the list: over the sky, under every solid.
  _shapes.Add(engine.FindObjectsOfType<ShapeRenderer>(), view, list, _world);
  AddTrails(engine.FindObjectsOfType<Trail>(), view, _world);
  AddParticles(engine.FindObjectsOfType<ParticleEffect>(), view, _world);
  // Has to follow every pass that adds to the set, since only here do their triangles reach the
  // list, sorted against each other.
  _world.WriteTo(list);
  AddWorldTexts(engine.FindObjectsOfType<TextRenderer>(), view, list);

  // The ratio of target pixels to the engine's screen units: a target 2250 wide for a screen of
  // 1125 gives 2 across. The two axes may differ.
  const TargetScale scale{static_cast<float>(width) / static_cast<float>(engine.ScreenWidth()),
                          static_cast<float>(height) / static_cast<float>(engine.ScreenHeight()),
                          static_cast<float>(height)};
  if (!_sprites) _sprites = SpriteBook::Load(engine.GetResources());
  AddInterface(engine, *_sprites, scale, list);
}

}  // namespace makiru
