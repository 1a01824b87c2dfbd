// SPDX-License-Identifier: GPL-2.0-or-later
// The port menu's choices carried out on the page.
#include "host/web/WebPort.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace krox::web {

namespace {

// A screenshot is the page as a 4:3 monitor shows it, at twice its size, as the
// desktop's are.
constexpr int kShotWidth = 1280, kShotHeight = 960;

// The page's storage of the menu's choices: a number under `key`, or `fallback`.
// clang-format off
EM_JS(int, krox_port_load, (const char* key, int fallback), {
  try {
    var v = localStorage.getItem(UTF8ToString(key));
    // Only a whole decimal number counts: "80" gives 80, while "80%", an empty string or a missing
    // key gives the fallback. A browser that throws on access to the storage ends there too.
    if (v !== null && /^-?\d+$/.test(v)) return parseInt(v, 10);
  } catch (e) {}
  return fallback;
});
// False when the browser keeps nothing (a private window, storage full).
EM_JS(int, krox_port_store, (const char* key, const char* value), {
  try { localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; } catch (e) { return 0; }
});
// The language of the next start: a stored "en" gives 1 and "de" gives 0. Anything else, or a
// storage that cannot be read, leaves it at the running language.
EM_JS(int, krox_port_next_english, (int running), {
  var kept = null;
  try { kept = localStorage.getItem('krox-language'); } catch (e) {}
  return kept === 'en' ? 1 : kept === 'de' ? 0 : running;
});
EM_JS(int, krox_port_touch, (), { return window.KroxInput && KroxInput.touchDevice ? 1 : 0; });
EM_JS(int, krox_port_fullscreen, (), { return document.fullscreenElement ? 1 : 0; });
EM_JS(void, krox_port_toggle_fullscreen, (), { if (Module.kroxToggleFullscreen) Module.kroxToggleFullscreen(); });
EM_JS(void, krox_port_menu_open, (int open), { if (Module.kroxMenuOpen) Module.kroxMenuOpen(open !== 0); });
// Offers the RGBA picture as a PNG download named `name`.
EM_JS(void, krox_port_save_shot, (const uint8_t* rgba, int w, int h, const char* name), {
  var file = UTF8ToString(name);
  var canvas = document.createElement('canvas');
  canvas.width = w;
  canvas.height = h;
  var data = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4).slice(), w, h);
  canvas.getContext('2d').putImageData(data, 0, 0);
  canvas.toBlob(function (blob) {
    // This runs after the C++ caller has returned, so the name was decoded and the pixels copied
    // before toBlob. The blob is null when the browser cannot encode the picture.
    if (!blob) return;
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    // The download reads the URL after click() has returned, so it is kept for ten seconds.
    // Without revoking it the page would hold the PNG in memory until it closes.
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }, 'image/png');
});
// clang-format on

std::string Formatted(const std::string& format, const std::string& text) {
  std::string s = format;
  // Only the first %s is replaced, and a format without one comes back unchanged. The text is
  // inserted as it is, so a percent sign in it has no effect.
  const size_t at = s.find("%s");
  if (at != std::string::npos) s.replace(at, 2, text);
  return s;
}

}  // namespace

bool StartScreenWanted() { return krox_port_load("krox-start-screen", 1) != 0; }

WebPort::WebPort(Machine& machine, WebScreen& screen)
    : machine_(machine),
      screen_(screen),
      volume_(std::clamp(krox_port_load("krox-volume", 100), 0, 100)),
      muted_(krox_port_load("krox-muted", 0) != 0),
      controls_({[](int x, int y) {
                   // SDL gives the canvas's points as page pixels.
                   return SDL_Point{std::clamp(x, 0, Video::kWidth - 1),
                                    std::clamp(y, 0, Video::kHeight - 1)};
                 },
                 [this](page::PortAction a) { Act(a); },
                 [this](bool open) {
                   // The menu took every key while it was open: none waits to be dropped.
                   menuOpen_ = open;
                   // Closing the menu does not wake a machine that the page still holds: with
                   // pageHalted_ set it stays halted until SetPageHalted(false).
                   machine_.SetHalted(menuOpen_ || pageHalted_);
                   krox_port_menu_open(open ? 1 : 0);
                 },
                 {}},
                page::PortState{}) {
  // The screen keeps this pointer into controls_, so this object has to live as long as pictures
  // are presented.
  screen_.SetOverlay(&controls_.overlay());
  screen_.SetScaleMode(krox_port_load("krox-scale-nearest", 0) ? page::ScaleMode::Nearest
                                                               : page::ScaleMode::Sharp);
  // StateNow reads the scaling back from the screen, so the stored mode has to be set first.
  controls_.SetState(StateNow());
}

// The audio comes after construction, so the stored volume reaches it only here. The state is sent
// again because hasSound depends on the pointer.
void WebPort::SetAudio(WebAudio* audio) {
  audio_ = audio;
  ApplyVolume();
  controls_.SetState(StateNow());
}

void WebPort::SetPageHalted(bool halted) {
  pageHalted_ = halted;
  // The machine goes on only when both reasons for a halt are gone. If the page's halt ends while
  // the menu is open, the menu's own callback releases the machine later.
  if (halted || menuOpen_) {
    machine_.SetHalted(true);
  } else if (endHalt_) {
    endHalt_();
  } else {
    machine_.SetHalted(false);
  }
}

void WebPort::SayPaused(bool paused) {
  const page::PortTexts& t = page::PortTextsOf(machine_.config.language);
  controls_.Say(paused ? t.pausedPage : t.goingOn, emscripten_get_now());
}

void WebPort::Refresh() { controls_.SetState(StateNow()); }

page::PortState WebPort::StateNow() const {
  page::PortState s;
  s.language = machine_.config.language;
  // This can differ from the running language: a German run with "en" stored shows German now and
  // English for the next start.
  s.nextLanguage = krox_port_next_english(s.language == Language::English ? 1 : 0)
                       ? Language::English
                       : Language::German;
  s.nextStartScreen = krox_port_load("krox-start-screen", 1) != 0;
  s.fullscreen = krox_port_fullscreen() != 0;
  s.nearest = screen_.scaleMode() == page::ScaleMode::Nearest;
  s.volume = volume_;
  s.muted = muted_;
  s.touch = krox_port_touch() != 0;
  s.hasSound = audio_ != nullptr;
  return s;
}

void WebPort::ApplyVolume() {
  // Muting sends 0 but leaves volume_ alone, so unmuting brings the old level back.
  if (audio_) audio_->SetVolume(muted_ ? 0 : volume_);
}

void WebPort::Act(page::PortAction action) {
  using page::PortAction;
  const page::PortTexts& t = page::PortTextsOf(machine_.config.language);
  const double now = emscripten_get_now();
  bool stored = true;
  switch (action) {
    case PortAction::Screenshot: Shot(); break;
    case PortAction::ToggleFullscreen: krox_port_toggle_fullscreen(); break;
    case PortAction::ToggleScaling: {
      // True when the mode being switched to is Nearest, that is, when the screen is Sharp now.
      const bool nearest = screen_.scaleMode() == page::ScaleMode::Sharp;
      screen_.SetScaleMode(nearest ? page::ScaleMode::Nearest : page::ScaleMode::Sharp);
      stored = krox_port_store("krox-scale-nearest", nearest ? "1" : "0");
      break;
    }
    case PortAction::VolumeDown:
    case PortAction::VolumeUp:
    case PortAction::ToggleMute: {
      if (action == PortAction::ToggleMute) {
        muted_ = !muted_;
      } else {
        // Steps stop at the ends: 95 and a step up gives 100, not 105. A step also ends a mute, so
        // 50 while muted goes to an audible 60.
        volume_ = std::clamp(
            volume_ + (action == PortAction::VolumeUp ? kVolumeStep : -kVolumeStep), 0, 100);
        muted_ = false;
      }
      ApplyVolume();
      // Both values are written each time, since a volume step can change the mute as well. If the
      // first write fails, the second is not tried.
      stored = krox_port_store("krox-volume", std::to_string(volume_).c_str()) &&
               krox_port_store("krox-muted", muted_ ? "1" : "0");
      char line[64];
      // The translated text is itself the printf format, so it must take exactly one int.
      std::snprintf(line, sizeof line, t.volumeIs.c_str(), volume_);
      controls_.Say(muted_ ? t.muted : line, now);
      break;
    }
    case PortAction::ToggleLanguage: {
      // This flips the stored choice, not the running language, so a second press takes the first
      // one back: a German run stores "en", then "de".
      const bool english = StateNow().nextLanguage == Language::English;
      stored = krox_port_store("krox-language", english ? "de" : "en");
      break;
    }
    case PortAction::ToggleStartScreen:
      stored = krox_port_store("krox-start-screen", StateNow().nextStartScreen ? "0" : "1");
      break;
    case PortAction::Quit: {
      // The game's own quit question, as Alt-X asks it.
      InputEvent altX;
      altX.kind = InputEvent::Kind::Key;
      altX.key = {0, 45};
      machine_.Post(altX);
      break;
    }
    case PortAction::None:
    case PortAction::Close: break;
  }
  if (!stored) controls_.Say(Formatted(t.settingsFailed, "localStorage"), now);
  // The state is read again from the storage, so after a failed write the menu shows the language
  // and start screen that are really kept.
  controls_.SetState(StateNow());
}

void WebPort::Shot() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[40];
  // The name takes 24 characters with a four-digit year, for example krox-20300102-030405.png,
  // which fits the 40 bytes. Two shots within one second get the same name.
  std::strftime(name, sizeof name, "krox-%Y%m%d-%H%M%S.png", &local);
  const std::vector<uint32_t> pixels = screen_.Shot(kShotWidth, kShotHeight);
  // The page reads width times height times 4 bytes from this pointer, here 4,915,200, so the
  // vector must have exactly the size passed and live through the call.
  krox_port_save_shot(reinterpret_cast<const uint8_t*>(pixels.data()), kShotWidth, kShotHeight,
                      name);
  controls_.Say(Formatted(page::PortTextsOf(machine_.config.language).shotSaved, name),
                emscripten_get_now());
}

}  // namespace krox::web
