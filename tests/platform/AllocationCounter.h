#pragma once
// The number of heap allocations this test program has made so far (operator new replaced in
// AllocationCounter.cpp), for tests that show a path allocates nothing.

namespace makiru::test {

long long AllocationCount();

}  // namespace makiru::test
