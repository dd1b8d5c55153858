/*
 * Passes on the running total kept by CountingAllocator, without resetting it.
 */
#include "platform/AllocationCounter.h"

#include "support/CountingAllocator.h"

namespace makiru::test {

long long AllocationCount() {
  return CountingAllocator::Allocations();
}

}  // namespace makiru::test
