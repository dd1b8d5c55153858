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
// Offscreen, the drawer lays texts over the pixels itself where SDL would stretch them straight
// into the picture (StretchedText: the same pixels, stretched and tinted once for as long as
// the size and tint stay); copies SDL clips or does not stretch stay SDL's.
//
// Rendered texts are kept as textures while they stay on screen, and their stretched copies
// while they are shown at that size and tint: whatever a frame did not draw is released at the
// end of that frame.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/FlatRasteriser.h"
#include "platform/render/StretchedText.h"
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
  struct Stretched {
    StretchedText text;
    bool used = true;
  };
  struct TextTexture {
    SdlTexture texture;
    SdlSurface glyphs;  // offscreen only: ARGB8888, what the stretched copies are made from
    std::vector<Stretched> stretched;
    int width = 0;
    int height = 0;
    bool used = false;
  };
  using TextKey = std::tuple<std::string, int, FontStyle, FontOutline>;

  void SetClip(const std::optional<PixelRect>& clip);
  void DrawBatch(const TriangleBatch& batch);
  void DrawText(const TextItem& text);
  TextTexture& Rendered(const TextItem& text, int size, FontOutline outline);
  void Copy(TextTexture& text, const SDL_FRect& rect, TextTint tint);
  bool LaidOver(TextTexture& text, const SDL_Rect& to, TextTint tint);

  SDL_Renderer* _renderer;
  FontSet* _fonts;
  FlatRasteriser* _triangles;
  std::optional<SDL_Rect> _clip;
  std::vector<SDL_Vertex> _vertices;
  std::map<TextKey, TextTexture> _texts;
};

}  // namespace makiru
