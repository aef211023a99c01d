// The hooks of the C runtime's aligned allocator and of thread creation on Windows. dav1d
// allocates its frames with _aligned_malloc and starts its threads with _beginthreadex; our
// own code uses CreateThread (std::thread comes through pthread_create, hooked with malloc).
// The libraries call these through the import table, so the link renames the import slots
// (--wrap=__imp_NAME): the "function" wrapped is a pointer, and ours points at our hook.
// A thread started by a thread with a ledger counts against the same ledger.
//
// MinGW emulates thread_local: a thread's first use of one allocates its storage, which is
// the thread's and is freed when the thread ends, not the import's: allocated with no ledger.
#include <windows.h>

#include <malloc.h>
#include <process.h>

#include "ui/memory/allocation_hooks.h"

// The import slots' names as the link sees them: x86-64 C names are undecorated, i686 ones
// take a leading underscore (and stdcall ones their argument bytes).
#if defined(_WIN64)
#define KESTRUNE_IMPORT_SLOT(kind, name) "__" #kind "___imp_" name
#define KESTRUNE_CREATE_THREAD "CreateThread"
#else
#define KESTRUNE_IMPORT_SLOT(kind, name) "___" #kind "__imp__" name
#define KESTRUNE_CREATE_THREAD "CreateThread@24"
#endif

namespace {
using AlignedMalloc = void*(__cdecl*)(size_t bytes, size_t alignment);
using AlignedFree = void(__cdecl*)(void* block);
using BeginThread = uintptr_t(__cdecl*)(void* security, unsigned stack, unsigned(__stdcall* routine)(void*),
                                        void* argument, unsigned flags, unsigned* id);
using CreateThreadFn = decltype(&CreateThread);
}  // namespace

extern "C" {
extern AlignedMalloc real_aligned_malloc __asm__(KESTRUNE_IMPORT_SLOT(real, "_aligned_malloc"));
extern AlignedFree real_aligned_free __asm__(KESTRUNE_IMPORT_SLOT(real, "_aligned_free"));
extern BeginThread real_beginthreadex __asm__(KESTRUNE_IMPORT_SLOT(real, "_beginthreadex"));
extern CreateThreadFn real_create_thread __asm__(KESTRUNE_IMPORT_SLOT(real, KESTRUNE_CREATE_THREAD));
void* __real___emutls_get_address(void* control);
void* __wrap___emutls_get_address(void* control);
}

namespace hooks = kestrune::allocation_hooks;
namespace book = kestrune::ledger_book;
namespace platform = kestrune::ledger_platform;

namespace {

void* __cdecl counted_aligned_malloc(size_t bytes, size_t alignment) {
  return hooks::counted(bytes, [=] { return real_aligned_malloc(bytes, alignment); }, real_aligned_free);
}

void __cdecl counted_aligned_free(void* block) {
  book::forget(block);
  real_aligned_free(block);
}

// A new thread's routine and argument, and the ledger it counts against.
template <typename Routine>
struct Start {
  Routine routine;
  void* argument;
  uint32_t ledger;
};

template <typename Result, typename Routine>
Result __stdcall start_in_ledger(void* start) {
  const Start<Routine> s = *static_cast<Start<Routine>*>(start);
  __real_free(start);  // before the routine, which may end the thread without returning
  platform::set_thread_ledger(s.ledger);
  return s.routine(s.argument);
}

// Calls `create` with the routine itself, or, for a thread with a ledger, with one that
// takes that ledger first.
template <typename Result, typename Routine, typename Create>
auto started(Routine routine, void* argument, Create create) -> decltype(create(routine, argument)) {
  const uint32_t ledger = platform::thread_ledger();
  if (!ledger) return create(routine, argument);
  auto* start = static_cast<Start<Routine>*>(__real_malloc(sizeof(Start<Routine>)));
  if (!start) return {};
  *start = Start<Routine>{routine, argument, ledger};
  const auto thread = create(&start_in_ledger<Result, Routine>, start);
  if (!thread) __real_free(start);
  return thread;
}

uintptr_t __cdecl counted_beginthreadex(void* security, unsigned stack, unsigned(__stdcall* routine)(void*),
                                        void* argument, unsigned flags, unsigned* id) {
  return started<unsigned>(routine, argument, [&](unsigned(__stdcall * r)(void*), void* a) {
    return real_beginthreadex(security, stack, r, a, flags, id);
  });
}

HANDLE WINAPI counted_create_thread(LPSECURITY_ATTRIBUTES security, SIZE_T stack, LPTHREAD_START_ROUTINE routine,
                                    LPVOID argument, DWORD flags, LPDWORD id) {
  return started<DWORD>(routine, argument, [&](LPTHREAD_START_ROUTINE r, void* a) {
    return real_create_thread(security, stack, r, a, flags, id);
  });
}

}  // namespace

void* __wrap___emutls_get_address(void* control) {
  const uint32_t ledger = platform::thread_ledger();
  if (!ledger) return __real___emutls_get_address(control);
  platform::set_thread_ledger(0);
  void* storage = __real___emutls_get_address(control);
  platform::set_thread_ledger(ledger);
  return storage;
}

// The import slots the libraries' calls now read.
extern "C" {
AlignedMalloc wrap_aligned_malloc __asm__(KESTRUNE_IMPORT_SLOT(wrap, "_aligned_malloc")) = counted_aligned_malloc;
AlignedFree wrap_aligned_free __asm__(KESTRUNE_IMPORT_SLOT(wrap, "_aligned_free")) = counted_aligned_free;
BeginThread wrap_beginthreadex __asm__(KESTRUNE_IMPORT_SLOT(wrap, "_beginthreadex")) = counted_beginthreadex;
CreateThreadFn wrap_create_thread __asm__(KESTRUNE_IMPORT_SLOT(wrap, KESTRUNE_CREATE_THREAD)) = counted_create_thread;
}
