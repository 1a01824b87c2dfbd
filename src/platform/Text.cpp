// Text output of the graphics service: text styles, outtextxy and text sizes.
#include "platform/Graphics.h"

namespace krox {

// Placeholder bodies: replaced by the real font code.
int Graphics::registerbgifont(int font) {
  registeredFonts_ |= 1u << font;
  return font;
}
void Graphics::settextstyle(int font, int direction, int size) {
  textStyle_ = {font, direction, size};
}
void Graphics::outtextxy(int, int, std::string_view) {}
int Graphics::textwidth(std::string_view text) const { return 8 * static_cast<int>(text.size()); }
int Graphics::textheight(std::string_view) const { return 8; }

}  // namespace krox
