/*
 * Reads the starting value from template data, offering the current one as default.
 */
#include "game/FloatVariable.h"

#include "game/TemplateFields.h"

namespace makiru {

void FloatVariable::Configure(const Json& fields) {
  _value = TemplateFields::Float(fields, "value", _value);
}

}  // namespace makiru
