// An avatar import on a thread of its own: it opens and reads the dropped file, recognises it
// from its first bytes and decodes it for the avatar box, while the GUI thread goes on with
// its messages. The GUI thread adopts the result once the job says it is done.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "actions/import_outcome.h"
#include "ui/memory/import_ledger.h"
#include "ui/picture/core/draw_target.h"
#include "ui/picture/core/image_limits.h"
#include "ui/picture/core/image.h"
#include "ui/picture/picture.h"
#include "ui/win32_handles.h"

namespace kestrune {

// What an import reads: a file by its UTF-16 path, or bytes another program handed over
// (an image file's, or bitmap data that becomes one on the import's thread).
struct ImportSource {
  enum class Kind { File, ImageFile, Dib, DibV5 };
  Kind kind = Kind::File;
  std::wstring path;  // Kind::File
  ByteSet bytes;      // the others
};

struct ImportResult {
  // Shown when the file was read: `decoded` and `picture` then say what became of it.
  ImportOutcome read = ImportOutcome::Unreadable;
  DecodeError decoded = DecodeError::None;
  Picture picture;
  // What the import's ledger counted: its peak, and what it refused.
  LedgerFigures ledger;
};

class ImportJob {
 public:
  // Starts importing `source` for a box that draws at `target`. `finished` runs on the job's
  // thread when it is done and may only post (it must not touch the GUI). Whatever the
  // import allocates counts against `budget` (ui/memory/import_ledger.h). Imports take turns:
  // a job starts reading only once every earlier job has ended its work (and one called
  // off meanwhile never starts).
  ImportJob(ImportSource source, DrawTarget target, bool play_animation, std::function<void()> finished,
            int64_t budget = kImportBudgetBytes);
  // Stops the job and waits a short while for its thread (unless wait_until() has waited
  // already); a thread that is still busy ends by itself soon and frees what it used.
  ~ImportJob();
  ImportJob(const ImportJob&) = delete;
  ImportJob& operator=(const ImportJob&) = delete;

  // Calls the job off: the reading stops, a decoder waiting for bytes sees their end, and
  // the decoding gives up at its next row, tile or frame. A called-off job's result is
  // empty, whenever it ends.
  void stop();
  // Waits for the job's thread until `deadline` (GetTickCount64) at most: several jobs
  // called off together share one wait.
  void wait_until(ULONGLONG deadline);
  bool done() const;
  // The result, once done().
  ImportResult take_result();

 private:
  struct State;
  static DWORD WINAPI thread_main(void* state);
  std::shared_ptr<State> state_;
  UniqueHandle thread_;
  bool waited_ = false;
};

}  // namespace kestrune
