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
  for (auto& [key, text] : _texts) {
    std::erase_if(text.stretched, [](const Stretched& copy) { return !copy.used; });
    for (Stretched& copy : text.stretched) copy.used = false;
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlDrawer::SetClip(const std::optional<PixelRect>& clip) {
  _clip.reset();
  if (!clip) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    return;
  }
  const int x0 = static_cast<int>(std::floor(clip->x));
  const int y0 = static_cast<int>(std::floor(clip->y));
  const int x1 = static_cast<int>(std::ceil(clip->x + clip->width));
  const int y1 = static_cast<int>(std::ceil(clip->y + clip->height));
  const SDL_Rect rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  _clip = rect;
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
    if (_triangles) {
      rendered.glyphs =
          surface->format->format == SDL_PIXELFORMAT_ARGB8888
              ? std::move(surface)
              : SdlSurface{SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0)};
      if (!rendered.glyphs) throw SdlError("cannot keep the pixels of a text");
    }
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
    Copy(rim, rimRect, {40, 28, 36, ColorByte(text.color.a * 0.85f)});
  }
  const SDL_FRect rect{x, y, w, h};
  Copy(body, rect,
       {ColorByte(text.color.r), ColorByte(text.color.g), ColorByte(text.color.b),
        ColorByte(text.color.a)});
}

void SdlDrawer::Copy(TextTexture& text, const SDL_FRect& rect, TextTint tint) {
  // The software renderer cuts a copy's place to whole pixels towards zero; places beyond a
  // billion pixels (or not numbers at all) stay SDL's.
  auto near = [](float v) { return v > -1e9f && v < 1e9f; };
  if (_triangles && near(rect.x) && near(rect.y) && near(rect.w) && near(rect.h)) {
    const SDL_Rect to{static_cast<int>(rect.x), static_cast<int>(rect.y), static_cast<int>(rect.w),
                      static_cast<int>(rect.h)};
    if (LaidOver(text, to, tint)) return;
  }
  SDL_SetTextureColorMod(text.texture.get(), tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(text.texture.get(), tint.a);
  SDL_RenderCopyF(_renderer, text.texture.get(), nullptr, &rect);
  // Offscreen the next copy may go straight into the pixels: this one must be there first.
  if (_triangles && SDL_RenderFlush(_renderer) != 0) throw SdlError("cannot draw a text");
}

bool SdlDrawer::LaidOver(TextTexture& text, const SDL_Rect& to, TextTint tint) {
  SDL_ScaleMode scaling = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(text.texture.get(), &scaling);
  if (scaling != SDL_ScaleModeNearest) return false;
  const PixelTarget& target = _triangles->Target();
  SDL_Rect bounds{0, 0, target.width, target.height};
  if (_clip && !SDL_IntersectRect(&bounds, &*_clip, &bounds)) bounds = {0, 0, 0, 0};
  if (to.w <= 0 || to.h <= 0) return true;  // SDL draws nothing of it either
  // Texts too wide for SDL's 16.16 stretching, and copies many times the picture's size (the
  // stretched copy is kept while shown, though little of it can show), stay SDL's.
  if (text.width >= 1 << 15 || text.height >= 1 << 15) return false;
  if (std::int64_t{to.w} * to.h > 4 * std::int64_t{target.width} * target.height) return false;
  // The software renderer stretches a copy that lies inside the picture straight into it, with
  // the weighed blend, and works out a part of the glyphs of its own where the clip cuts it:
  // that one stays SDL's. Copies that do not stretch, or that cross the picture's edges (SDL
  // stretches those apart first), are blended as they are, with the blend their tint asks for.
  const bool stretched = to.w != text.width || to.h != text.height;
  const bool inside =
      to.x >= 0 && to.y >= 0 && to.x + to.w <= target.width && to.y + to.h <= target.height;
  CopyBlend blend = tint == TextTint{} ? CopyBlend::Moved : CopyBlend::Weighed;
  if (stretched && inside) {
    if (to.x < bounds.x || to.y < bounds.y || to.x + to.w > bounds.x + bounds.w ||
        to.y + to.h > bounds.y + bounds.h)
      return false;
    blend = CopyBlend::Weighed;
  }
  auto it = std::find_if(text.stretched.begin(), text.stretched.end(), [&](const Stretched& s) {
    return s.text.Width() == to.w && s.text.Height() == to.h && s.text.Tint() == tint &&
           s.text.Blend() == blend;
  });
  if (it == text.stretched.end()) {
    const SDL_Surface& glyphs = *text.glyphs;
    const GlyphImage image{static_cast<const std::uint32_t*>(glyphs.pixels), glyphs.w, glyphs.h,
                           glyphs.pitch / 4};
    it = text.stretched.insert(text.stretched.end(),
                               {StretchedText(image, to.w, to.h, tint, blend)});
  }
  it->used = true;
  it->text.LayOver(target, to.x, to.y,
                   {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h});
  return true;
}

}  // namespace makiru
