#pragma once
// Turns the scene's TextRenderers into texts of the draw list, facing the screen at their
// objects' projected positions, the farthest first.

#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/SceneView.h"
#include "platform/render/TextRenderer.h"

namespace makiru {

void AddWorldTexts(const std::vector<TextRenderer*>& texts, const ViewProjector& view,
                   DrawList& list);

}  // namespace makiru
