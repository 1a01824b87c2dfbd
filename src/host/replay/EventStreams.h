// SPDX-License-Identifier: GPL-2.0-or-later
// The events of a replay body: version 1 writes each event whole; version 2 (what is
// written now) writes them in separate streams (heads, times, poll counts, values,
// checks), each far more alike within itself, so that zlib packs them tighter.
#pragma once
#include <vector>

#include "host/replay/ByteCoding.h"
#include "platform/RunEvents.h"

namespace krox::replay {

void EncodeEvents(const std::vector<RunEvent>& events, Writer& out);
// Reads the events of a body of that version; the reader's error says what was wrong.
// `endUs` is the time of the last event.
void DecodeEvents(Reader& in, unsigned version, std::vector<RunEvent>& events, uint64_t& endUs);

}  // namespace krox::replay
