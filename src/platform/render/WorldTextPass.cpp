/*
 * Projects the position of each visible text, sorts the results by depth and adds them to the draw
 * list with their heights in pixels.
 */
#include "platform/render/WorldTextPass.h"

#include <algorithm>

#include "platform/Transform.h"

namespace makiru {

void AddWorldTexts(const std::vector<TextRenderer*>& texts, const ViewProjector& view,
                   DrawList& list) {
  struct Placed {
    const TextRenderer* text;
    ProjectedPoint at;
  };
  std::vector<Placed> placed;
  for (const TextRenderer* text : texts) {
    if (!text->IsActiveAndEnabled() || text->GetText().empty() || text->Color().a <= 0) continue;
    if (const auto at = view.Project(text->GetTransform().Position()))
      placed.push_back({text, *at});
  }
  // Stable, so texts at equal depth keep the order of the given list.
  std::stable_sort(placed.begin(), placed.end(),
                   [](const Placed& a, const Placed& b) { return a.at.depth > b.at.depth; });
  for (const auto& [text, at] : placed) {
    const float scale = text->GetTransform().LossyScale().y;
    // A height of 0.5 under scale 2 at 40 pixels per unit gives 40 pixels; anything below one
    // pixel is left out.
    const float pixels = text->Height() * scale * view.PixelsPerUnit(at.depth);
    if (pixels < 1) continue;
    TextItem item;
    item.text = text->GetText();
    item.box = {at.pixel.x, at.pixel.y, 0, 0};
    item.pixelHeight = pixels;
    item.color = text->Color();
    item.bold = text->Bold();
    item.outline = text->Outline();
    list.AddText(std::move(item));
  }
}

}  // namespace makiru
