// Calling off a decode from another thread. The thread that decodes names the flag that
// calls it off (a CancelScope); the decoders look at it before they start and between rows,
// tiles and frames, and give up with DecodeError::Unreadable: nobody wants that result.
#pragma once
#include <atomic>

namespace kestrune {

class CancelScope {
 public:
  explicit CancelScope(const std::atomic<bool>& called_off);
  ~CancelScope();
  CancelScope(const CancelScope&) = delete;
  CancelScope& operator=(const CancelScope&) = delete;

 private:
  const std::atomic<bool>* previous_;
};

// Whether the decode on this thread has been called off (false outside a CancelScope).
bool decode_called_off();

// The flag of this thread's decode, taken along to the threads a library decodes on.
class CancelWatch {
 public:
  CancelWatch();  // the flag of this thread's CancelScope; none outside one
  bool called_off() const { return flag_ && flag_->load(std::memory_order_relaxed); }

 private:
  const std::atomic<bool>* flag_;
};

}  // namespace kestrune
