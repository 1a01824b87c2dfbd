// SPDX-License-Identifier: GPL-2.0-or-later
// The window's own keys: screenshots, the Pause halt, the volume.
#include "host/desktop/HostKeys.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "host/desktop/Screenshot.h"
#include "host/headless/OutputFile.h"
#include "host/headless/Png.h"
#include "host/page/PortTexts.h"

namespace krox::desktop {

namespace {

// Both masks cover the left and the right key, so either side will do, and further modifiers such
// as Shift do not matter.
bool CtrlAlt(const SDL_Keysym& k) { return (k.mod & KMOD_CTRL) && (k.mod & KMOD_ALT); }

// `format` with its one "%s" replaced by `text`.
std::string Formatted(const std::string& format, const std::string& text) {
  std::string s = format;
  const size_t at = s.find("%s");
  // Replaced as plain text, not by printf, so percent signs in a path or an error message stay as
  // they are. A format without "%s" comes back unchanged.
  if (at != std::string::npos) s.replace(at, 2, text);
  return s;
}

bool IsModifier(SDL_Scancode s) {
  // The range relies on SDL numbering the left and right Ctrl, Shift, Alt and GUI keys in one
  // unbroken run.
  return (s >= SDL_SCANCODE_LCTRL && s <= SDL_SCANCODE_RGUI) || s == SDL_SCANCODE_MODE ||
         s == SDL_SCANCODE_CAPSLOCK || s == SDL_SCANCODE_NUMLOCKCLEAR ||
         s == SDL_SCANCODE_SCROLLLOCK;
}

}  // namespace

HostKeys::HostKeys(Machine& machine, Presenter& presenter, sdl::AudioOut* audio,
                   std::string shotFolder, const HostSettings& settings)
    : machine_(machine),
      presenter_(presenter),
      audio_(audio),
      shotFolder_(std::move(shotFolder)),
      volume_(settings.volume),
      muted_(settings.muted) {
  if (audio_) audio_->SetVolume(muted_ ? 0 : volume_);
}

// The host's own keys come first, so the volume and screenshots work during a pause without ending
// it. After them a pause swallows whatever is left, and only then can Pause start a new one.
bool HostKeys::Handle(const SDL_KeyboardEvent& key) {
  const SDL_Keysym& k = key.keysym;
  switch (k.scancode) {
    case SDL_SCANCODE_PRINTSCREEN:
      if (!key.repeat) WriteShot();
      return true;
    case SDL_SCANCODE_VOLUMEUP: ChangeVolume(kVolumeStep); return true;
    case SDL_SCANCODE_VOLUMEDOWN: ChangeVolume(-kVolumeStep); return true;
    case SDL_SCANCODE_MUTE:
    case SDL_SCANCODE_AUDIOMUTE:
      if (!key.repeat) ToggleMute();
      return true;
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_DOWN:
      // A plain arrow leaves only the switch: it can still end a pause below, or go to the game.
      if (!CtrlAlt(k)) break;
      ChangeVolume(k.scancode == SDL_SCANCODE_UP ? kVolumeStep : -kVolumeStep);
      return true;
    case SDL_SCANCODE_M:
      if (!CtrlAlt(k)) break;
      if (!key.repeat) ToggleMute();
      return true;
    default: break;
  }
  if (paused_) {
    // The key that ends the pause does nothing else, as on a PC; the Pause key held
    // down and the modifiers alone (the start of Ctrl+Alt+M) do not end it.
    if (!key.repeat && !IsModifier(k.scancode)) {
      paused_ = false;
      UpdateHalt();
      if (say_) say_(page::PortTextsOf(machine_.config.language).goingOn);
    }
    return true;
  }
  // Ctrl+Pause is Ctrl-Break, the game's.
  if (k.scancode == SDL_SCANCODE_PAUSE && !(k.mod & KMOD_CTRL)) {
    // A repeat gets here when the Pause key that ended a pause is still held; without this test it
    // would pause again at once.
    if (!key.repeat) {
      paused_ = true;
      UpdateHalt();
      if (say_) say_(page::PortTextsOf(machine_.config.language).paused);
    }
    return true;
  }
  return false;
}

void HostKeys::Minimised(bool minimised) {
  minimised_ = minimised;
  UpdateHalt();
}

void HostKeys::Release() {
  // All three reasons have to go, since UpdateHalt keeps the machine halted while one is left.
  paused_ = minimised_ = menuOpen_ = false;
  UpdateHalt();
}

void HostKeys::Pause() {
  if (paused_) return;
  paused_ = true;
  UpdateHalt();
}

void HostKeys::SetMenuOpen(bool open) {
  menuOpen_ = open;
  UpdateHalt();
}

void HostKeys::UpdateHalt() {
  // The reasons are independent: restoring the window does not wake a machine that the player
  // paused. The picture shows only the pause itself.
  machine_.SetHalted(paused_ || minimised_ || menuOpen_);
  presenter_.ShowPaused(paused_);
}

void HostKeys::ChangeVolume(int step) {
  // The step starts from the kept volume even when muted: muted at 40, one step up is heard at 50.
  // At 95 a step up stops at 100.
  volume_ = std::clamp(volume_ + step, 0, 100);
  muted_ = false;
  if (audio_) audio_->SetVolume(volume_);
  SayVolume();
}

void HostKeys::ToggleMute() {
  muted_ = !muted_;
  if (audio_) audio_->SetVolume(muted_ ? 0 : volume_);
  SayVolume();
}

void HostKeys::SayVolume() {
  if (!say_) return;
  const page::PortTexts& t = page::PortTextsOf(machine_.config.language);
  if (muted_) {
    say_(t.muted);
    return;
  }
  char line[64];
  // The translated text is itself the printf format, so it must hold exactly one int conversion; a
  // line over 63 characters is cut.
  std::snprintf(line, sizeof line, t.volumeIs.c_str(), volume_);
  say_(line);
}

void HostKeys::Remember(HostSettings& settings) const {
  // The volume is stored even when muted, so unmuting in the next run brings it back.
  settings.volume = volume_;
  settings.muted = muted_;
}

void HostKeys::WriteShot() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Two shots within a second get names of their own; a name is only ever made new
  // (O_EXCL, no link followed), so nothing planted at it is written through.
  std::optional<OutputFile> file;
  // Only a name already taken leads to the next number; another error ends the search, as a new
  // name would not help. The first round always fills `file`, so it can be dereferenced below even
  // if no open succeeded.
  for (int nth = 1; nth < 100; ++nth) {
    file.emplace((std::filesystem::path(shotFolder_) / ShotName(local, nth)).string(),
                 OutputFile::Create::NewName);
    if (file->get() || file->openErrno() != EEXIST) break;
  }
  std::string error;
  if (WritePng(*file, presenter_.Shot(kShotWidth, kShotHeight), kShotWidth, kShotHeight, &error)) {
    std::printf("krox: screenshot %s\n", file->path().c_str());
    std::fflush(stdout);
    if (say_) say_(Formatted(page::PortTextsOf(machine_.config.language).shotSaved, file->path()));
  } else {
    std::fprintf(stderr, "krox: no screenshot: %s\n", error.c_str());
    if (say_) say_(Formatted(page::PortTextsOf(machine_.config.language).shotFailed, error));
  }
}

}  // namespace krox::desktop
