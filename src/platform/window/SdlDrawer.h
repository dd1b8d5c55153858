#pragma once
// Paints a DrawList with an SDL_Renderer: triangle batches through SDL_RenderGeometry, texts
// through SDL_ttf, clip rectangles through the renderer's clip. The same code paints the
// window and offscreen pictures (a software renderer on a surface).
//
//   SdlDrawer drawer(renderer, fonts);
//   drawer.Draw(list);          // then SDL_RenderPresent, or read the surface
//
// Rendered texts are kept as textures while they stay on screen: a text not drawn in a frame
// is released at the end of that frame.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/window/FontSet.h"
#include "platform/window/SdlHandles.h"

namespace makiru {

class SdlDrawer {
 public:
  SdlDrawer(SDL_Renderer& renderer, FontSet& fonts) : _renderer(&renderer), _fonts(&fonts) {}

  // Clears the target to black and paints the list; throws SdlError if SDL fails to.
  void Draw(const DrawList& list);

 private:
  struct TextTexture {
    SdlTexture texture;
    int width = 0;
    int height = 0;
    bool used = false;
  };
  using TextKey = std::tuple<std::string, int, FontStyle, FontOutline>;

  void SetClip(const std::optional<PixelRect>& clip);
  void DrawBatch(const TriangleBatch& batch);
  void DrawText(const TextItem& text);
  TextTexture& Rendered(const TextItem& text, int size, FontOutline outline);

  SDL_Renderer* _renderer;
  FontSet* _fonts;
  std::vector<SDL_Vertex> _vertices;
  std::map<TextKey, TextTexture> _texts;
};

}  // namespace makiru
