// Bytes that a decoder may start on while they still arrive (a file being read on another
// thread): the first available() of them are there now, and data() does not move.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ui/byte_set.h"

namespace kestrune {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  virtual const uint8_t* data() const = 0;
  virtual size_t available() const = 0;
  // Blocks until more than `have` bytes are there or no more will come; returns how many
  // are there then (`have` itself when the stream has ended).
  virtual size_t wait_for_more(size_t have) = 0;
  // Waits for the end and hands over all the bytes; false when they could not all be read.
  // After stop() it does not wait for the rest, and says only whether reading failed.
  virtual bool finish(ByteSet& bytes) = 0;
  // No more bytes are wanted (the decoder has failed, or the work was called off): the
  // source may stop, and waits for more end at once.
  virtual void stop() {}
};

// A stream whose bytes are all there already.
class CompleteBytes final : public ByteStream {
 public:
  CompleteBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  const uint8_t* data() const override { return data_; }
  size_t available() const override { return size_; }
  size_t wait_for_more(size_t) override { return size_; }
  bool finish(ByteSet&) override { return true; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace kestrune
