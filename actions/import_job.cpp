// The import's thread: FileReader reads on a thread of its own beneath it, so a JPEG decodes
// from the bytes already there; everything here is bounded by the reader's limits and stop().
#include "actions/import_job.h"

#include <windows.h>

#include <atomic>
#include <new>
#include <utility>
#include <vector>

#include "actions/bitmap_data.h"
#include "actions/file_io.h"
#include "ui/memory/import_ledger.h"
#include "ui/picture/core/decode_cancel.h"

namespace kestrune {

struct ImportJob::State {
  ImportSource source;
  DrawTarget target;
  bool play_animation = true;
  int64_t budget = kImportBudgetBytes;
  std::function<void()> finished;

  std::atomic<bool> called_off{false};  // the decoders look at it between rows and tiles
  SRWLOCK lock = SRWLOCK_INIT;
  // Guarded by lock:
  bool stopped = false;
  bool done = false;
  FileReader* reader = nullptr;  // while the file is being read
  ImportResult result;

  void run();
  void decode_counted(ImportResult& outcome);
  void read_and_decode(ImportResult& outcome);
};

namespace {

// Held by the import that is allocating; the others wait for it, looking between waits
// whether they were called off meanwhile.
SRWLOCK g_allocating = SRWLOCK_INIT;
constexpr DWORD kTurnPollMs = 5;

class OneImportAtATime {
 public:
  explicit OneImportAtATime(const std::atomic<bool>& called_off) {
    while (!(taken_ = TryAcquireSRWLockExclusive(&g_allocating) != FALSE)) {
      if (called_off) return;
      Sleep(kTurnPollMs);
    }
  }
  ~OneImportAtATime() {
    if (taken_) ReleaseSRWLockExclusive(&g_allocating);
  }
  OneImportAtATime(const OneImportAtATime&) = delete;
  OneImportAtATime& operator=(const OneImportAtATime&) = delete;
  bool taken() const { return taken_; }

 private:
  bool taken_ = false;
};

ImportOutcome read_outcome(ReadFailure failure) {
  switch (failure) {
    case ReadFailure::None: return ImportOutcome::Shown;
    case ReadFailure::Unreadable: return ImportOutcome::Unreadable;
    case ReadFailure::TooLarge: return ImportOutcome::FileTooLarge;
    case ReadFailure::OutOfMemory: return ImportOutcome::PictureTooLarge;
  }
  return ImportOutcome::Unreadable;
}

// Bytes handed over by another program: bitmap data becomes an image file first (a PNG
// where a DIBV5's alpha must survive), so the box holds an image file as for any picture.
DecodeError decode_handed_over(ImportSource source, bool play_animation, const DrawTarget& target, Picture& out) {
  if (source.kind == ImportSource::Kind::Dib || source.kind == ImportSource::Kind::DibV5) {
    std::vector<uint8_t> file;
    const DecodeError e = bitmap_data_to_file(source.bytes.data(), source.bytes.size(),
                                              source.kind == ImportSource::Kind::DibV5, file);
    source.bytes = ByteSet();
    if (e != DecodeError::None) return e;
    source.bytes.assign(file.begin(), file.end());
  }
  return make_picture(std::move(source.bytes), play_animation, target, out);
}

}  // namespace

void ImportJob::State::run() {
  ImportResult outcome;
  {
    // One import allocates at a time: a newer one waits here until the import it called
    // off has given its memory back, or until it is called off itself.
    OneImportAtATime turn(called_off);
    if (turn.taken()) decode_counted(outcome);
    source = ImportSource();
    // A called-off import keeps nothing, not even a picture it finished just in time.
    if (called_off) outcome = ImportResult();
  }
  {
    SrwExclusive hold(lock);
    result = std::move(outcome);
    done = true;
  }
  if (finished) finished();
}

// Everything the import allocates, on this thread and on those it starts (the file's
// reader, the libraries' decoding threads), counts against one ledger; past the budget the
// import ends with the memory message. Only the result outlives the ledger.
void ImportJob::State::decode_counted(ImportResult& outcome) {
  ImportLedger ledger(budget);
  CancelScope cancel(called_off);
  try {
    read_and_decode(outcome);
  } catch (const std::bad_alloc&) {  // a plain allocation of ours the ledger refused
    outcome = ImportResult();
    outcome.read = ImportOutcome::PictureTooLarge;
  }
  outcome.ledger = ledger.figures();
  if (outcome.ledger.refused && outcome.read == ImportOutcome::Shown && outcome.decoded != DecodeError::None)
    outcome.decoded = DecodeError::OutOfMemory;
}

void ImportJob::State::read_and_decode(ImportResult& outcome) {
  if (source.kind != ImportSource::Kind::File) {
    outcome.read = ImportOutcome::Shown;
    outcome.decoded = decode_handed_over(std::move(source), play_animation, target, outcome.picture);
    return;
  }
  FileReader file(source.path);
  // stop() reaches the reader while it is alive, however the reading ends.
  struct Registered {
    State& state;
    Registered(State& s, FileReader& file) : state(s) {
      SrwExclusive hold(state.lock);
      state.reader = &file;
      if (state.stopped) file.stop();
    }
    ~Registered() {
      SrwExclusive hold(state.lock);
      state.reader = nullptr;
    }
  } registered(*this, file);
  outcome.read = read_outcome(file.failure());
  if (outcome.read == ImportOutcome::Shown) outcome.decoded = make_picture(file, play_animation, target, outcome.picture);
}  // the reader ends here (at once when stopped)

// The job's thread: takes over the reference it was handed.
DWORD WINAPI ImportJob::thread_main(void* state) {
  std::shared_ptr<State> own = std::move(*static_cast<std::shared_ptr<State>*>(state));
  delete static_cast<std::shared_ptr<State>*>(state);
  own->run();
  return 0;
}

ImportJob::ImportJob(ImportSource source, DrawTarget target, bool play_animation, std::function<void()> finished,
                     int64_t budget)
    : state_(std::make_shared<State>()) {
  state_->source = std::move(source);
  state_->budget = budget;
  state_->target = target;
  state_->play_animation = play_animation;
  state_->finished = std::move(finished);
  // The thread holds a reference of its own to what it uses.
  auto* for_thread = new std::shared_ptr<State>(state_);
  thread_.reset(CreateThread(nullptr, 0, thread_main, for_thread, 0, nullptr));
  if (!thread_) {  // no thread to spare: import here and now
    delete for_thread;
    state_->run();
  }
}

ImportJob::~ImportJob() {
  stop();
  if (thread_ && !waited_) WaitForSingleObject(thread_.get(), 500);
}

void ImportJob::wait_until(ULONGLONG deadline) {
  waited_ = true;
  if (!thread_) return;
  const ULONGLONG now = GetTickCount64();
  WaitForSingleObject(thread_.get(), deadline > now ? static_cast<DWORD>(deadline - now) : 0);
}

void ImportJob::stop() {
  state_->called_off = true;
  SrwExclusive hold(state_->lock);
  state_->stopped = true;
  if (state_->reader) state_->reader->stop();
}

bool ImportJob::done() const {
  SrwExclusive hold(state_->lock);
  return state_->done;
}

ImportResult ImportJob::take_result() {
  SrwExclusive hold(state_->lock);
  return std::move(state_->result);
}

}  // namespace kestrune
