#include "platform/render/SceneRenderer.h"

#include "platform/Engine.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Trail.h"
#include "platform/render/EffectPass.h"
#include "platform/render/ShapePass.h"
#include "platform/render/SkyPalette.h"
#include "platform/render/UiPass.h"
#include "platform/render/WorldTextPass.h"

namespace makiru {
namespace {

void AddSky(const Engine& engine, int width, int height, DrawList& list) {
  const SkyGradient sky = SkyFor(engine.SkyMaterial());
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  list.AddVerticalGradient({0, 0, w, h * 0.55f}, sky.top, sky.middle);
  list.AddVerticalGradient({0, h * 0.55f, w, h * 0.45f}, sky.middle, sky.bottom);
}

}  // namespace

SceneView SceneRenderer::ViewOf(const Engine& /*engine*/, int width, int height) {
  return SceneView::Looking({0, 9, -9}, {0, 0, 0}, width, height);
}

void SceneRenderer::BuildFrame(Engine& engine, int width, int height, DrawList& list) {
  list.Clear();
  list.SetClip(std::nullopt);
  AddSky(engine, width, height, list);

  const SceneView view = ViewOf(engine, width, height);
  // Shadows go straight into the list: over the sky, under every solid.
  AddShapes(engine.FindObjectsOfType<ShapeRenderer>(), view, _meshes, list, _world);
  AddTrails(engine.FindObjectsOfType<Trail>(), view, _world);
  AddParticles(engine.FindObjectsOfType<ParticleEffect>(), view, _world);
  _world.WriteTo(list);
  AddWorldTexts(engine.FindObjectsOfType<TextRenderer>(), view, list);

  const TargetScale scale{static_cast<float>(width) / static_cast<float>(engine.ScreenWidth()),
                          static_cast<float>(height) / static_cast<float>(engine.ScreenHeight()),
                          static_cast<float>(height)};
  AddInterface(engine, scale, list);
}

}  // namespace makiru
