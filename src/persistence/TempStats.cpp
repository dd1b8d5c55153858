/*
 * Holds a non-owning pointer to the adopted table; after a class-wide reset, Initialize must be
 * called again.
 */
#include "persistence/TempStats.h"

#include <stdexcept>

namespace makiru {

StatTable* TempStats::_stats = nullptr;
const ClassWideReset TempStats::_reset([] { _stats = nullptr; });

StatTable& TempStats::Table() {
  if (_stats == nullptr) throw std::logic_error("TempStats used before TempStats::Initialize");
  return *_stats;
}

}  // namespace makiru
