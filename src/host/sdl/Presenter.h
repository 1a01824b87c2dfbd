// The window: shows the visual page at 4:3 with crisp pixels and letterboxing,
// draws the mouse pointer, switches fullscreen and maps the mouse back to the page.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/sdl/DesktopPacer.h"

namespace krox::desktop {

class Presenter {
 public:
  Presenter() = default;
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Opens the window; false (and `error` set) when it cannot.
  bool Open(std::string& error);

  // Converts a frame to RGB, uploads it and presents it.
  void Show(const Frame& frame);
  // Presents the last picture again (after an expose or a resize).
  void Redraw();
  void ToggleFullscreen();
  // The page pixel under a point of the window, clamped to the page.
  SDL_Point PagePosition(int windowX, int windowY) const;
  // The display's refresh period.
  uint64_t RefreshIntervalUs() const;
  uint64_t presentedFrames() const { return presented_; }
  uint64_t convertedFrames() const { return converted_; }

 private:
  SDL_Rect PictureRect() const;  // in renderer output pixels

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint32_t> pixels_ = std::vector<uint32_t>(Video::kWidth * Video::kHeight);
  uint64_t presented_ = 0, converted_ = 0;
};

// Converts the planes of a frame to 0xAARRGGBB pixels, the pointer drawn over them.
void ConvertFrame(const Frame& frame, uint32_t* pixels);

}  // namespace krox::desktop
