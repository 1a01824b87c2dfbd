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
}

void Capture(const Machine& machine, PageFrame& frame) {
  Capture(machine.video, frame);
  // After ShutDown's text mode the graphics and the arrow are gone.
  frame.pointerVisible = machine.mouse.PointerVisible() && !machine.video.textMode;
  frame.pointerX = machine.mouse.x();
  frame.pointerY = machine.mouse.y();
}

}  // namespace krox::page
