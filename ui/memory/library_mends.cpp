// Faults of the image libraries that only a failed allocation reaches, mended at the link
// with the same --wrap as the allocator hooks: a ledger refuses what the libraries rarely
// see fail, and a refusal must end a decode, never the program.
//
// libwebp 1.2.4 (Debian's, with its Huffman-table security fix): ReadHuffmanCodeLengths
// frees a table set on its stack when allocating its root failed, and
// VP8LHuffmanTablesAllocate leaves the root's `next` unset then: the clean-up follows stack
// garbage. The root's `next` is set before the call.
extern "C" {
// libwebp's private HuffmanTables (src/utils/huffman_utils.h): its root segment comes first.
struct HuffmanTablesSegment {
  void* start;
  void* curr_table;
  HuffmanTablesSegment* next;
  int size;
};
struct HuffmanTables {
  HuffmanTablesSegment root;
  HuffmanTablesSegment* curr_segment;
};

int __real_VP8LHuffmanTablesAllocate(int size, HuffmanTables* tables);
int __wrap_VP8LHuffmanTablesAllocate(int size, HuffmanTables* tables);
}

int __wrap_VP8LHuffmanTablesAllocate(int size, HuffmanTables* tables) {
  tables->root.next = nullptr;
  return __real_VP8LHuffmanTablesAllocate(size, tables);
}
