// SPDX-License-Identifier: GPL-2.0-or-later
// Picture files (".XRP") read straight into display memory, and the two ways the
// program stops when a start-screen file is missing or cannot be read.
#include <array>

#include "game/Program.h"

namespace krox {

// Picture file, little-endian:
//   0        signature 4Bh ("K")
//   1..16    palette: byte k is the EGA colour value (0-63) of colour index k
//   17..18   W, bytes per row and plane (the picture is 8 W pixels wide)
//   19..20   H, rows
//   21..     H rows from the top, each four plane blocks of W bytes (plane 0 first);
//            bit 7 of a byte is its leftmost pixel. Bytes after the last row are
//            not read.
namespace {
constexpr uint8_t kSignature = 0x4B;
constexpr int kHeaderSize = 21;
constexpr uint16_t kSequencerIndex = 0x3C4, kSequencerData = 0x3C5;
constexpr uint8_t kMapMaskRegister = 2, kAllPlanes = 0x0F;
constexpr uint8_t kDirectoryOrVolume = attr::kDirectory | attr::kVolumeLabel;
}  // namespace

bool Program::LoadPicture(uint16_t x, uint16_t y, std::string_view fileName, uint8_t page) {
  const int bytesPerLine = (getmaxx() + 1) / 8;
  const int linesPerPage = getmaxy() + 1;
  if (page > 1) return false;
  DosFile file;
  if (dos().Reset(file, fileName, 1) != io::kOk) return false;
  std::array<uint8_t, kHeaderSize> header{};
  if (dos().Read(file, header.data(), 1) != io::kOk || header[0] != kSignature) return false;
  // A header cut short is a read failure too (it would otherwise pass for H = 0).
  if (dos().Read(file, header.data() + 1, kHeaderSize - 1) != io::kOk) return false;
  const int width = header[17] | header[18] << 8;
  const int height = header[19] | header[20] << 8;
  // A picture that does not fit its page is refused before anything is written, so
  // that no row can reach past the page.
  if (x / 8 + width > bytesPerLine || y + height > linesPerPage) return false;

  // The rows go through the map mask, one plane at a time, into the page's bytes.
  struct AllPlanesAgain {
    Program& p;
    ~AllPlanesAgain() { p.outportb(kSequencerData, kAllPlanes); }
  };
  const uint16_t pageStart = Video::kPageOffset[page];
  unsigned offset = x / 8 + bytesPerLine * y;
  std::array<uint8_t, 256> row{};  // W is at most 80 here
  outportb(kSequencerIndex, kMapMaskRegister);
  {
    AllPlanesAgain allPlanes{*this};
    for (int r = 0; r < height; ++r) {
      for (int plane = 0; plane < 4; ++plane) {
        outportb(kSequencerData, static_cast<uint8_t>(1 << plane));
        uint32_t done = 0;
        dos().BlockRead(file, row.data(), static_cast<uint32_t>(width), &done);
        // What came before the end of the file stays in display memory.
        for (uint32_t i = 0; i < done; ++i)
          WriteDisplayMemory(static_cast<uint16_t>(pageStart + offset + i), row[i]);
        if (done < static_cast<uint32_t>(width)) return false;
      }
      offset += bytesPerLine;
    }
  }
  dos().Close(file);
  for (int k = 0; k < 16; ++k) setpalette(k, header[1 + k]);
  return true;
}

// A missing file ends the program with the DOS code for it (2), never as a success.
void Program::RequireFile(std::string_view fileName) {
  SearchRec found;
  if (dos().FindFirst(fileName, attr::kAnyFile, found) != io::kOk) {
    ConsoleLine("File " + std::string(fileName) + " not found. Program terminated");
    Halt(io::kFileNotFound);
  }
  if (found.attr & kDirectoryOrVolume) {
    ConsoleLine("File \"" + std::string(fileName) + "\" not found. Program terminated");
    Halt(io::kFileNotFound);
  }
}

void Program::StopOnReadError() {
  restorecrtmode();
  ConsoleLine(Texts.pictureReadError);
  Halt(0);
}

}  // namespace krox
