// SPDX-License-Identifier: GPL-2.0-or-later
// The host's message line over the picture.
#include "host/page/HostMessage.h"

#include <algorithm>

#include "platform/CodePage437.h"

namespace krox::page {

void HostMessage::Show(const std::string& utf8, double nowMs) {
  utf8_ = utf8;
  text_ = TypedCp437(utf8);
  dueMs_ = nowMs + kShownMs;
}

bool HostMessage::Expire(double nowMs) {
  if (text_.empty() || nowMs < dueMs_) return false;
  text_.clear();
  utf8_.clear();
  return true;
}

void HostMessage::Draw(Overlay& o, int scale) const {
  if (text_.empty()) return;
  // A long text (a screenshot's path) keeps its end, which names the file.
  const int room = (Video::kWidth - 32) / (8 * scale);
  std::string shown = text_;
  if (static_cast<int>(shown.size()) > room)
    shown = "..." + shown.substr(shown.size() - static_cast<size_t>(room - 3));
  const int w = Overlay::TextWidth(shown, scale) + 28, h = 8 * scale + 24;
  const int x0 = (Video::kWidth - w) / 2, y0 = Video::kHeight - h - 24;
  o.Frame(x0, y0, x0 + w, y0 + h);
  o.Text(x0 + 14, y0 + 12, shown, overlay_colour::kBlack, scale);
}

}  // namespace krox::page
