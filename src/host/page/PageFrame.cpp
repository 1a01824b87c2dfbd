// Copying what the monitor shows out of the machine.
#include "host/page/PageFrame.h"

#include <cstring>

namespace krox::page {

PageMark MarkOf(const Machine& machine) {
  const Video& video = machine.video;
  return {video.generation(), video.visualPage, video.textMode, machine.mouse.PointerVisible(),
          machine.mouse.x(),  machine.mouse.y()};
}

void Capture(const Video& video, PageFrame& frame) {
  const unsigned offset = Video::kPageOffset[video.visualPage & 1];
  for (int p = 0; p < 4; ++p)
    std::memcpy(frame.planes[p].data(), video.Plane(p) + offset, Video::kPageBytes);
  for (int c = 0; c < 16; ++c) frame.colours[c] = video.Rgb(c);
  frame.textMode = video.textMode;
  frame.pointerVisible = false;
  frame.unchangedRows.reset();
}

void Capture(const Machine& machine, PageFrame& frame) {
  Capture(machine.video, frame);
  // After ShutDown's text mode the graphics and the arrow are gone.
  frame.pointerVisible = machine.mouse.PointerVisible() && !machine.video.textMode;
  frame.pointerX = machine.mouse.x();
  frame.pointerY = machine.mouse.y();
}

void ChangeCapture::Capture(const Machine& machine, PageFrame& frame, bool untaken) {
  const Video& video = machine.video;
  std::bitset<Video::kHeight> unchanged;
  // Nothing was drawn since the last capture: every line is as it was.
  if (valid_ && video.generation() == generation_ && video.visualPage == page_) {
    unchanged.set();
  } else {
    const unsigned offset = Video::kPageOffset[video.visualPage & 1];
    for (int y = 0; y < Video::kHeight; ++y) {
      const unsigned at = static_cast<unsigned>(y) * Video::kBytesPerLine;
      // The line's four planes as words, compared in one pass (a call of memcmp a
      // plane's line costs more than the comparison).
      uint64_t diff = valid_ ? 0 : 1;
      for (int p = 0; p < 4; ++p) {
        const uint8_t* line = video.Plane(p) + offset + at;
        for (int w = 0; w < Video::kBytesPerLine; w += 8) {
          uint64_t a = 0, b = 0;
          std::memcpy(&a, line + w, 8);
          std::memcpy(&b, &last_[p][at + w], 8);
          diff |= a ^ b;
        }
      }
      unchanged[static_cast<size_t>(y)] = diff == 0;
      if (diff == 0) continue;
      for (int p = 0; p < 4; ++p)
        std::memcpy(&last_[p][at], video.Plane(p) + offset + at, Video::kBytesPerLine);
    }
    valid_ = true;
    generation_ = video.generation();
    page_ = video.visualPage;
  }
  if (untaken) unchanged &= frame.unchangedRows;
  page::Capture(machine, frame);
  frame.unchangedRows = unchanged;
}

}  // namespace krox::page
