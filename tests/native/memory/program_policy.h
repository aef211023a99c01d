// What the memory tests share: the address-space limit of the process they run in.
#pragma once
#include <cstdint>

namespace kestrune::test {

constexpr uint64_t kThirtyTwoBitAddressSpace = uint64_t{2} << 30;

// Holds this process's address space (virtual memory) to `bytes`, as far as allowed.
void limit_address_space(uint64_t bytes);
// The address space in use now.
uint64_t address_space_in_use();

}  // namespace kestrune::test
