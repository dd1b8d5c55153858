/*
 * Applies template data over the text's present settings: an absent field keeps its value, and
 * SetHeight turns a negative height into 0.
 */
#include "platform/render/TextRenderer.h"

#include "platform/Json.h"
#include "platform/render/RenderFields.h"

namespace makiru {

void TextRenderer::Configure(const Json& fields) {
  _text = fields.value("text", _text);
  SetHeight(fields.value("height", _height));
  _color = template_data::ReadColor(fields, "color", _color);
  _outline = fields.value("outline", _outline);
  _bold = fields.value("bold", _bold);
}

}  // namespace makiru
