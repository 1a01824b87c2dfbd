// Copying what the monitor shows out of the machine.
#include "host/page/PageFrame.h"

#include <cstring>

namespace krox::page {

PageMark MarkOf(const Machine& machine) {
  const Video& video = machine.video;
  return {video.generation(), video.visualPage, video.textMode, machine.mouse.PointerVisible(),
          machine.mouse.x(),  machine.mouse.y()};
}

namespace {

// Everything but the planes.
void CaptureColours(const Video& video, PageFrame& frame) {
  for (int c = 0; c < 16; ++c) frame.colours[c] = video.Rgb(c);
  frame.textMode = video.textMode;
  frame.pointerVisible = false;
}
void CapturePointer(const Machine& machine, PageFrame& frame) {
  // After ShutDown's text mode the graphics and the arrow are gone.
  frame.pointerVisible = machine.mouse.PointerVisible() && !machine.video.textMode;
  frame.pointerX = machine.mouse.x();
  frame.pointerY = machine.mouse.y();
}

}  // namespace

void Capture(const Video& video, PageFrame& frame) {
  const unsigned offset = Video::kPageOffset[video.visualPage & 1];
  for (int p = 0; p < 4; ++p)
    std::memcpy(frame.planes[p].data(), video.Plane(p) + offset, Video::kPageBytes);
  CaptureColours(video, frame);
  frame.unchangedRows.reset();
}

void Capture(const Machine& machine, PageFrame& frame) {
  Capture(machine.video, frame);
  CapturePointer(machine, frame);
}

void ChangeCapture::Capture(Machine& machine, PageFrame& frame, bool untaken) {
  Video& video = machine.video;
  std::bitset<Video::kHeight> unchanged;
  const unsigned offset = Video::kPageOffset[video.visualPage & 1];
  // Nothing was drawn since the last capture: every line is as it was.
  if (valid_ && video.generation() == generation_ && video.visualPage == page_) {
    unchanged.set();
  } else {
    // Lines not written since, on the page captured then, are as they were.
    std::bitset<Video::kHeight> written;
    video.TakeWrittenLines(video.visualPage, written);
    if (!valid_ || video.visualPage != page_) written.set();
    for (int y = 0; y < Video::kHeight; ++y) {
      if (!written[static_cast<size_t>(y)]) {
        unchanged[static_cast<size_t>(y)] = true;
        continue;
      }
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
  // What the consumer is told: an untaken frame's changes count too.
  const std::bitset<Video::kHeight> told = untaken ? unchanged & frame.unchangedRows : unchanged;
  if (captures_ > 0 && frame.captureNumber == captures_) {
    // The frame holds the last capture: the changed lines bring it up to date.
    for (int y = 0; y < Video::kHeight; ++y) {
      if (unchanged[static_cast<size_t>(y)]) continue;
      const unsigned at = static_cast<unsigned>(y) * Video::kBytesPerLine;
      for (int p = 0; p < 4; ++p)
        std::memcpy(&frame.planes[p][at], video.Plane(p) + offset + at, Video::kBytesPerLine);
    }
    CaptureColours(video, frame);
    CapturePointer(machine, frame);
  } else {
    page::Capture(machine, frame);
  }
  frame.captureNumber = ++captures_;
  frame.unchangedRows = told;
}

}  // namespace krox::page
