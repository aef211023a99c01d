// Whether a drop handler is reading the drag source's data now. Its calls into the source
// (GetData, a stream's Read) may run COM's modal loop, which dispatches the window's posted
// messages meanwhile: a result box opened from one of them would open inside the drop, with
// the source still waiting. Work of that kind waits until the reading has ended. GUI thread
// only; portable.
#pragma once

namespace kestrune {

bool drop_data_being_read();

// `hook` runs each time a drop's reading has ended (before the drop handler returns): work
// held back meanwhile resumes from there, from the message loop.
void when_drop_reading_ends(void (*hook)());

// Marks one scope of a drop handler as reading the source's data.
class DropReading {
 public:
  DropReading();
  ~DropReading();
  DropReading(const DropReading&) = delete;
  DropReading& operator=(const DropReading&) = delete;
};

}  // namespace kestrune
