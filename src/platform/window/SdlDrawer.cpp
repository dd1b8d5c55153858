#include "platform/window/SdlDrawer.h"

#include <algorithm>
#include <cmath>

namespace makiru {
namespace {

float Aligned(TextAlign align, float start, float span, float size) {
  switch (align) {
    case TextAlign::Start:
      return start;
    case TextAlign::Center:
      return start + (span - size) * 0.5f;
    case TextAlign::End:
      return start + span - size;
  }
  return start;
}

}  // namespace

void SdlDrawer::Draw(const DrawList& list) {
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderSetClipRect(_renderer, nullptr);
  if (_triangles) {
    _triangles->Fill(FlatRasteriser::kOpaqueBlack);
  } else {
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
  }
  for (auto& [key, text] : _texts) text.used = false;
  for (const DrawItem& item : list.Items()) {
    if (const auto* batch = std::get_if<TriangleBatch>(&item)) {
      if (_triangles)
        _triangles->Paint(*batch);
      else
        DrawBatch(*batch);
    } else {
      DrawText(std::get<TextItem>(item));
      // The next triangles go straight into the pixels, so the text must be there first.
      if (_triangles && SDL_RenderFlush(_renderer) != 0) throw SdlError("cannot draw a text");
    }
  }
  std::erase_if(_texts, [](const auto& entry) { return !entry.second.used; });
  SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlDrawer::SetClip(const std::optional<PixelRect>& clip) {
  if (!clip) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    return;
  }
  const int x0 = static_cast<int>(std::floor(clip->x));
  const int y0 = static_cast<int>(std::floor(clip->y));
  const int x1 = static_cast<int>(std::ceil(clip->x + clip->width));
  const int y1 = static_cast<int>(std::ceil(clip->y + clip->height));
  const SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(_renderer, &rect);
}

void SdlDrawer::DrawBatch(const TriangleBatch& batch) {
  if (batch.vertices.empty()) return;
  if (batch.clip && (batch.clip->width <= 0 || batch.clip->height <= 0)) return;
  SetClip(batch.clip);
  _vertices.clear();
  _vertices.reserve(batch.vertices.size());
  for (const DrawVertex& v : batch.vertices)
    _vertices.push_back(
        {{v.position.x, v.position.y},
         {ColorByte(v.color.r), ColorByte(v.color.g), ColorByte(v.color.b), ColorByte(v.color.a)},
         {0, 0}});
  if (SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()),
                         nullptr, 0) != 0)
    throw SdlError("cannot draw triangles");
}

namespace {

SDL_Surface* RenderLines(TTF_Font& font, const TextItem& text) {
  TTF_SetFontWrappedAlign(&font, text.horizontal == TextAlign::Start ? TTF_WRAPPED_ALIGN_LEFT
                                 : text.horizontal == TextAlign::End ? TTF_WRAPPED_ALIGN_RIGHT
                                                                     : TTF_WRAPPED_ALIGN_CENTER);
  return TTF_RenderUTF8_Blended_Wrapped(&font, text.text.c_str(), {255, 255, 255, 255}, 0);
}

}  // namespace

SdlDrawer::TextTexture& SdlDrawer::Rendered(const TextItem& text, int size, FontOutline outline) {
  const FontStyle style = text.bold ? FontStyle::Bold : FontStyle::Regular;
  TextKey key{text.text, size, style, outline};
  auto it = _texts.find(key);
  if (it == _texts.end()) {
    TTF_Font& font = _fonts->Get(style, size, outline);
    // White glyphs, tinted per draw, so that colour tweens reuse the texture.
    // Line breaks start new lines, each aligned as the text is; nothing else wraps.
    SdlSurface surface{text.text.find('\n') == std::string::npos
                           ? TTF_RenderUTF8_Blended(&font, text.text.c_str(), {255, 255, 255, 255})
                           : RenderLines(font, text)};
    if (!surface) throw SdlError("cannot lay out the text \"" + text.text + "\"");
    TextTexture rendered;
    rendered.texture.reset(SDL_CreateTextureFromSurface(_renderer, surface.get()));
    if (!rendered.texture) throw SdlError("cannot make a texture of a text");
    rendered.width = surface->w;
    rendered.height = surface->h;
    it = _texts.emplace(std::move(key), std::move(rendered)).first;
  }
  it->second.used = true;
  return it->second;
}

void SdlDrawer::DrawText(const TextItem& text) {
  if (text.text.empty() || text.color.a <= 0 || text.pixelHeight < 1) return;
  if (text.clip && (text.clip->width <= 0 || text.clip->height <= 0)) return;
  SetClip(text.clip);
  // pixelHeight is the em size; the font is opened at a nearby step and scaled to it.
  const int size = FontSet::StepSize(text.pixelHeight);
  const float scale = text.pixelHeight / static_cast<float>(size);
  TextTexture& body = Rendered(text, size, FontOutline::None);
  const float w = static_cast<float>(body.width) * scale;
  const float h = static_cast<float>(body.height) * scale;
  const float x = Aligned(text.horizontal, text.box.x, text.box.width, w);
  const float y = Aligned(text.vertical, text.box.y, text.box.height, h);
  if (text.outline) {
    TextTexture& rim = Rendered(text, size, FontOutline::Rim);
    const float inset = static_cast<float>(FontSet::OutlineWidth(size)) * scale;
    const SDL_FRect rimRect{x - inset, y - inset, static_cast<float>(rim.width) * scale,
                            static_cast<float>(rim.height) * scale};
    SDL_SetTextureColorMod(rim.texture.get(), 40, 28, 36);
    SDL_SetTextureAlphaMod(rim.texture.get(), ColorByte(text.color.a * 0.85f));
    SDL_RenderCopyF(_renderer, rim.texture.get(), nullptr, &rimRect);
  }
  const SDL_FRect rect{x, y, w, h};
  SDL_SetTextureColorMod(body.texture.get(), ColorByte(text.color.r), ColorByte(text.color.g),
                         ColorByte(text.color.b));
  SDL_SetTextureAlphaMod(body.texture.get(), ColorByte(text.color.a));
  SDL_RenderCopyF(_renderer, body.texture.get(), nullptr, &rect);
}

}  // namespace makiru
