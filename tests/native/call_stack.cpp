/*
 * Captures the calling thread's return addresses with the unwinder and names them from the symbol
 * table of this program's own file, read from /proc/self/exe. take_frame is the unwinder's
 * callback, filling a CallStack frame by frame. Symbols is built on the first call to function_at.
 * It keeps function symbols that have a size, sorted by start, plus the load address of the first
 * loaded object. function_at subtracts that load address from a captured address before searching,
 * since symbol values are link-time addresses.
 */
#include "tests/native/call_stack.h"

#include <elf.h>
#include <link.h>
#include <unwind.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace kestrune::test {
namespace {

_Unwind_Reason_Code take_frame(_Unwind_Context* context, void* state) {
  auto& stack = *static_cast<CallStack*>(state);
  // Ending the walk once kMost frames are stored keeps the fixed array from overflowing; deeper
  // frames are dropped.
  if (stack.count == CallStack::kMost) return _URC_END_OF_STACK;
  stack.frames[stack.count++] = reinterpret_cast<const void*>(_Unwind_GetIP(context));
  return _URC_NO_REASON;
}

struct Function {
  uintptr_t start = 0, size = 0;
  std::string name;
};

// The functions of the program file, by address (as linked), and where it was loaded.
struct Symbols {
  std::vector<Function> functions;
  uintptr_t load_bias = 0;

  Symbols() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* bias) {
          *static_cast<uintptr_t*>(bias) = info->dlpi_addr;  // the first object is the program
          return 1;
        },
        &load_bias);
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable or truncated file leaves functions empty, so function_at then answers "" for
    // every address.
    if (file.size() < sizeof(Elf64_Ehdr)) return;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    if (header->e_shoff + uint64_t{header->e_shnum} * sizeof(Elf64_Shdr) > file.size()) return;
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
      if (sections[i].sh_type != SHT_SYMTAB || sections[i].sh_link >= header->e_shnum) continue;
      const Elf64_Shdr& names = sections[sections[i].sh_link];
      if (sections[i].sh_offset + sections[i].sh_size > file.size() || names.sh_offset + names.sh_size > file.size())
        return;
      const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
      for (size_t s = 0; s < sections[i].sh_size / sizeof(Elf64_Sym); ++s)
        if (ELF64_ST_TYPE(symbols[s].st_info) == STT_FUNC && symbols[s].st_size && symbols[s].st_name < names.sh_size)
          functions.push_back({symbols[s].st_value, symbols[s].st_size, file.data() + names.sh_offset + symbols[s].st_name});
    }
    // Sorting by start is what lets function_at binary-search; aliases that share a start stay
    // side by side.
    std::sort(functions.begin(), functions.end(), [](const Function& a, const Function& b) { return a.start < b.start; });
  }
};

}  // namespace

void capture_call_stack(CallStack& stack) {
  stack.count = 0;
  _Unwind_Backtrace(take_frame, &stack);
}

std::string function_at(const void* address) {
  static const Symbols symbols;
  // A return address points just past its call: look one byte back.
  const uintptr_t at = reinterpret_cast<uintptr_t>(address) - 1 - symbols.load_bias;
  auto it = std::upper_bound(symbols.functions.begin(), symbols.functions.end(), at,
                             [](uintptr_t a, const Function& f) { return a < f.start; });
  // upper_bound gives the first function starting after `at`, so the one before it is the last
  // that starts at or before `at`. If there is none, no function can hold the address.
  if (it == symbols.functions.begin()) return "";
  --it;
  // An address past that function's end lies in a gap between symbols and is not named.
  return at < it->start + it->size ? it->name : "";
}

}  // namespace kestrune::test
