// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: a portrait info file, read as the start screen reads it and its texts
// drawn in the fonts and places it uses; and read by the portrait tool, whose text
// of a record must parse again.
#include <array>
#include <span>
#include <vector>

#include "../FuzzHost.h"
#include "PortraitText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace krox;
  fuzz::FuzzHost& host = fuzz::FuzzHost::Get();
  Program& program = host.program();
  host.PutFile("KAP.XRI", data, size);
  DosFile file;
  std::array<uint8_t, kPortraitRecordSize> record{};
  if (program.dos().Reset(file, "KAP.XRI", kPortraitRecordSize) == io::kOk &&
      program.dos().Read(file, record.data(), 1) == io::kOk) {
    const PortraitInfo info = DecodePortraitInfo(record);
    program.settextstyle(1, 0, 5);
    program.outtextxy(55, 0, info.name);
    program.settextstyle(1, 0, 2);
    program.outtextxy(265, 60, "Day of Birth: " + info.dayOfBirth);
    for (int i = 0; i < kPortraitSkillLines; ++i) {
      program.outtextxy(66, 200 + 30 * i, "\x07 " + info.skills[i]);
    }
  }

  PortraitInfo info;
  std::string error;
  if (portrait::ReadPortraitRecord(std::vector<uint8_t>(data, data + size), info, error)) {
    const std::string text = portrait::FormatPortraitText(info);
    PortraitInfo again;
    if (!info.name.empty() && !info.dayOfBirth.empty() &&
        !portrait::ParsePortraitText(text, again, error)) {
      fuzz::Broken("the tool's own text of a record does not parse: " + error);
    }
  }
  return 0;
}
