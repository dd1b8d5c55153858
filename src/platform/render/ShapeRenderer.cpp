/*
 * Turns template data into renderer settings: Configure reads the fields with the present values
 * as fallbacks, so a field left out keeps what was set before, and ShapeFromName maps the shape's
 * text to the enum by exact, case-sensitive match.
 */
#include "platform/render/ShapeRenderer.h"

#include <array>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Json.h"
#include "platform/render/RenderFields.h"

namespace makiru {

makiru::Shape ShapeRenderer::ShapeFromName(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, makiru::Shape>, 6> kNames{{
      {"Box", makiru::Shape::Box},
      {"Cylinder", makiru::Shape::Cylinder},
      {"Cone", makiru::Shape::Cone},
      {"Sphere", makiru::Shape::Sphere},
      {"Quad", makiru::Shape::Quad},
      {"Disc", makiru::Shape::Disc},
  }};
  for (const auto& [text, shape] : kNames)
    if (text == name) return shape;
  throw ShapeNameError("ShapeRenderer: unknown shape \"" + std::string(name) +
                       "\" (Box, Cylinder, Cone, Sphere, Quad or Disc)");
}

void ShapeRenderer::Configure(const Json& fields) {
  // Comes first, so an unknown shape throws before any other setting has changed.
  if (fields.contains("shape")) _shape = ShapeFromName(fields.at("shape").get<std::string>());
  _size = template_data::ReadVector3(fields, "size", _size);
  _center = template_data::ReadVector3(fields, "center", _center);
  _color = template_data::ReadColor(fields, "color", _color);
  // Goes through the setter so that template values meet its minimum too: 2 becomes 3.
  SetSegments(fields.value("segments", _segments));
  _unlit = fields.value("unlit", _unlit);
  _shadow = fields.value("shadow", _shadow);
  _depthBias = fields.value("depthBias", _depthBias);
}

}  // namespace makiru
