// Placeholder window operations until the window system lands.
#include "game/Program.h"

namespace krox {
void Window::Open() {}
void Window::DrawMenuBar() {}
void Window::Close() {}
}  // namespace krox
