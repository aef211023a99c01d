/*
 * Keeps each thread's cancel flag in a thread-local pointer; a scope saves the previous pointer
 * and restores it when it ends, so scopes nest.
 */
#include "ui/picture/core/decode_cancel.h"

namespace kestrune {
namespace {
thread_local const std::atomic<bool>* t_called_off = nullptr;
}  // namespace

CancelScope::CancelScope(const std::atomic<bool>& called_off) : previous_(t_called_off) {
  t_called_off = &called_off;
}

CancelScope::~CancelScope() { t_called_off = previous_; }

CancelWatch::CancelWatch() : flag_(t_called_off) {}

bool decode_called_off() { return t_called_off && t_called_off->load(std::memory_order_relaxed); }

}  // namespace kestrune
