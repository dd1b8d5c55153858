#pragma once
// Paints a DrawList with an SDL_Renderer: triangle batches through SDL_RenderGeometry, texts
// through SDL_ttf, clip rectangles through the renderer's clip. The window paints this way.
//
//   SdlDrawer drawer(renderer, fonts);
//   drawer.Draw(list);          // then SDL_RenderPresent
//
// Offscreen pictures give the drawer a FlatRasteriser on the software renderer's own surface:
// it clears and paints the triangles straight into the pixels, the drawer only the texts, each
// finished before the next triangles (SDL's software renderer would otherwise make a surface
// for every blended triangle).
//
//   SdlDrawer drawer(renderer, fonts, &rasteriser);
//
// Rendered texts are kept as textures while they stay on screen: a text not drawn in a frame
// is released at the end of that frame.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/FlatRasteriser.h"
#include "platform/window/FontSet.h"
#include "platform/window/SdlHandles.h"

namespace makiru {

class SdlDrawer {
 public:
  // `triangles`, if given, paints the triangles into the renderer's target and must outlive
  // the drawer.
  SdlDrawer(SDL_Renderer& renderer, FontSet& fonts, FlatRasteriser* triangles = nullptr)
      : _renderer(&renderer), _fonts(&fonts), _triangles(triangles) {}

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
  FlatRasteriser* _triangles;
  std::vector<SDL_Vertex> _vertices;
  std::map<TextKey, TextTexture> _texts;
};

}  // namespace makiru
