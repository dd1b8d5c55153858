#pragma once
// Dimming a graphic without touching its hue: only the alpha of its colour changes. An absent
// graphic (an unfilled template field) is left alone.

#include "platform/ui/Graphic.h"

namespace makiru {

inline void SetGraphicAlpha(Graphic* graphic, float alpha) {
  if (!graphic) return;
  Color color = graphic->Color();
  color.a = alpha;
  graphic->SetColor(color);
}

}  // namespace makiru
