// BGI drawing primitives on the active page.
#include "platform/Graphics.h"

namespace krox {

// Placeholder bodies: replaced by the real primitives.
void Graphics::detectgraph(int& driver, int& mode) const {
  driver = installedAdapter;
  mode = 1;
}
void Graphics::initgraph(int driver, int) {
  video_.adapter = driver == kEga ? Adapter::Ega : Adapter::Vga;
  video_.textMode = false;
  video_.ClearPage(0);
  video_.ClearPage(1);
}
void Graphics::restorecrtmode() { video_.textMode = true; }
void Graphics::cleardevice() { video_.ClearPage(activePage_); }
void Graphics::setrgbpalette(int reg, int r, int g, int b) {
  if (video_.adapter == Adapter::Vga) video_.SetDacRegister(reg, r, g, b);
}
void Graphics::line(int, int, int, int) {}
void Graphics::rectangle(int, int, int, int) {}
void Graphics::circle(int, int, int) {}
void Graphics::bar(int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) HorizontalLine(x1, x2, y, fillPattern_ == 0 ? 0 : fillColour_);
}
void Graphics::HorizontalLine(int x1, int x2, int y, uint8_t c) {
  for (int x = x1; x <= x2; ++x) video_.SetPixel(activePage_, x, y, c);
}
void Graphics::bar3d(int, int, int, int, int, int) {}
void Graphics::floodfill(int, int, int) {}
unsigned Graphics::imagesize(int, int, int, int) const { return 4; }
void Graphics::getimage(int, int, int, int, std::span<uint8_t>) const {}
void Graphics::putimage(int, int, std::span<const uint8_t>, int) {}

}  // namespace krox
