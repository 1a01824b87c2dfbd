// SPDX-License-Identifier: GPL-2.0-or-later
// ALSA's error handler replaced by one that says nothing.
#include "host/desktop/QuietAlsa.h"

#include <dlfcn.h>

namespace krox::desktop {

namespace {

// The shape of ALSA's snd_lib_error_handler_t.
using ErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                              const char* fmt, ...);
using SetHandler = int (*)(ErrorHandler);

void Nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAlsaErrors() {
  // The library stays loaded: SDL opens the same one and keeps the handler.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(&Nothing);
}

}  // namespace krox::desktop
