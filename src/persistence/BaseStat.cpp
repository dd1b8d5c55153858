/*
 * Marks a stat dirty before raising Changed, so handlers already see IsDirty() as true, and
 * refuses mismatched types by throwing.
 */
#include "persistence/BaseStat.h"

namespace makiru {

void BaseStat::SetIsDirty(bool isDirty) {
  _isDirty = isDirty;
  if (isDirty) Changed.Raise();
}

void BaseStat::ValidateType(const StatType& type) const {
  if (!(type == GetStatType())) throw InvalidCastException();
}

bool BaseStat::SetValue(const StatType& /*type*/, const void* /*value*/) {
  SetIsDirty(true);
  return true;
}

}  // namespace makiru
