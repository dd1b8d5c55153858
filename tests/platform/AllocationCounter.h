#pragma once
// The number of heap allocations this test program has made so far, for tests that show a
// path allocates nothing: AllocationCounter.cpp brings in the counting allocator of
// support/CountingAllocator.h, the one the benchmarks and the steady-frame tests use.

namespace makiru::test {

long long AllocationCount();

}  // namespace makiru::test
