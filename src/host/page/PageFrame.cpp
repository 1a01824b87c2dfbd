// SPDX-License-Identifier: GPL-2.0-or-later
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
  const unsigned offset = Video::kPageOffset[video.visualPage & 1];
  // Lines not written since the last capture, on the page captured then, are as they
  // were; the first capture knows none.
  std::bitset<Video::kHeight> written;
  video.TakeWrittenLines(video.visualPage, written);
  const bool first = !valid_;
  if (first || video.visualPage != page_) written.set();
  valid_ = true;
  page_ = video.visualPage;
  // A frame that holds the last capture gets only the changed lines.
  const bool holdsLast = captures_ > 0 && frame.captureNumber == captures_;
  std::bitset<Video::kHeight> unchanged;
  unchanged.set();
  for (int y = 0; y < Video::kHeight; ++y) {
    if (!written[static_cast<size_t>(y)]) continue;
    const unsigned at = static_cast<unsigned>(y) * Video::kBytesPerLine;
    // The line's four planes as words, compared in one pass (a call of memcmp a
    // plane's line costs more than the comparison).
    uint64_t diff = first ? 1 : 0;
    for (int p = 0; p < 4; ++p) {
      const uint8_t* line = video.Plane(p) + offset + at;
      for (int w = 0; w < Video::kBytesPerLine; w += 8) {
        uint64_t a = 0, b = 0;
        std::memcpy(&a, line + w, 8);
        std::memcpy(&b, &last_[p][at + w], 8);
        diff |= a ^ b;
      }
    }
    if (diff == 0) continue;
    unchanged[static_cast<size_t>(y)] = false;
    for (int p = 0; p < 4; ++p) {
      std::memcpy(&last_[p][at], video.Plane(p) + offset + at, Video::kBytesPerLine);
      if (holdsLast) std::memcpy(&frame.planes[p][at], &last_[p][at], Video::kBytesPerLine);
    }
  }
  // What the consumer is told: an untaken frame's changes count too.
  const std::bitset<Video::kHeight> told = untaken ? unchanged & frame.unchangedRows : unchanged;
  if (holdsLast) {
    CaptureColours(video, frame);
    CapturePointer(machine, frame);
  } else {
    page::Capture(machine, frame);
  }
  frame.captureNumber = ++captures_;
  frame.unchangedRows = told;
}

}  // namespace krox::page
