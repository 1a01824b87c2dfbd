// SPDX-License-Identifier: GPL-2.0-or-later
// EGA colours and the picture file format.
#include "Picture.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace krox::pictures {

namespace {
// Joins a channel's two bits into a level 0-3, the high bit counting 2 and the low bit 1. Times 85
// this gives the channel's intensity.
int ChannelLevel(uint8_t value, int highBit, int lowBit) {
  return ((value >> highBit) & 1) * 2 + ((value >> lowBit) & 1);
}
}  // namespace

// For example value 20 has bits 2 and 4 set: red is level 2 (170), green level 1 (85) and blue 0,
// which gives 0xAA5500.
Rgb EgaRgb(uint8_t value) {
  const Rgb r = 85u * ChannelLevel(value, 2, 5);
  const Rgb g = 85u * ChannelLevel(value, 1, 4);
  const Rgb b = 85u * ChannelLevel(value, 0, 3);
  return (r << 16) | (g << 8) | b;
}

// The inverse of ChannelLevel for three channels: levels 2, 1, 0 set bit 2 for red and bit 4 for
// green, which is 20. Only the low two bits of a level count, so callers must keep to 0-3.
uint8_t EgaValue(int red, int green, int blue) {
  auto bits = [](int level, int highBit, int lowBit) {
    return (((level >> 1) & 1) << highBit) | ((level & 1) << lowBit);
  };
  return static_cast<uint8_t>(bits(red, 2, 5) | bits(green, 1, 4) | bits(blue, 0, 3));
}

int ExactEgaValue(Rgb rgb) {
  const int channels[3] = {static_cast<int>(rgb >> 16) & 255, static_cast<int>(rgb >> 8) & 255,
                           static_cast<int>(rgb) & 255};
  int levels[3];
  for (int c = 0; c < 3; ++c) {
    // The multiples of 85 up to 255 are exactly the four possible intensities, so a single channel
    // off by one, as in 0xAA5501, makes the colour inexact.
    if (channels[c] % 85 != 0) return -1;
    levels[c] = channels[c] / 85;
  }
  return EgaValue(levels[0], levels[1], levels[2]);
}

std::vector<uint8_t> EncodeXrp(const Picture& picture) {
  const int w = picture.width / 8;
  std::vector<uint8_t> bytes;
  bytes.reserve(kHeaderBytes + static_cast<size_t>(4) * w * picture.height);
  bytes.push_back(kSignature);
  bytes.insert(bytes.end(), picture.palette.begin(), picture.palette.end());
  bytes.push_back(static_cast<uint8_t>(w & 255));
  bytes.push_back(static_cast<uint8_t>(w >> 8));
  bytes.push_back(static_cast<uint8_t>(picture.height & 255));
  bytes.push_back(static_cast<uint8_t>(picture.height >> 8));
  // The loops follow the file's order: row, then plane, then byte. Index 5 (binary 0101) at x = 10
  // sets 20h in byte 1 of planes 0 and 2.
  for (int y = 0; y < picture.height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      for (int i = 0; i < w; ++i) {
        uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          if ((picture.At(8 * i + bit, y) >> plane) & 1) byte |= static_cast<uint8_t>(0x80 >> bit);
        }
        bytes.push_back(byte);
      }
    }
  }
  return bytes;
}

bool DecodeXrp(const std::vector<uint8_t>& bytes, Picture& picture, std::string& error) {
  if (bytes.empty()) {
    error = "empty file, not a picture";
    return false;
  }
  // Tested before the length, so that a short file of another kind is reported as no picture
  // rather than as a cut-off one.
  if (bytes[0] != kSignature) {
    char text[64];
    std::snprintf(text, sizeof text, "wrong signature %02Xh (a picture starts with 4Bh)", bytes[0]);
    error = text;
    return false;
  }
  if (bytes.size() < kHeaderBytes) {
    error = "file ends inside the header (" + std::to_string(bytes.size()) + " of " +
            std::to_string(kHeaderBytes) + " bytes)";
    return false;
  }
  for (int k = 0; k < 16; ++k) {
    if (bytes[1 + k] > 63) {
      error = "palette entry " + std::to_string(k) + " is " + std::to_string(bytes[1 + k]) +
              ", not an EGA colour value 0-63";
      return false;
    }
  }
  const int w = bytes[17] | (bytes[18] << 8);
  const int h = bytes[19] | (bytes[20] << 8);
  // Bounds the sizes before anything is allocated from them: W = 80 passes and 81 (648 pixels)
  // does not. A size of 0 passes.
  if (8 * w > kMaxWidth || h > kMaxHeight) {
    error = "picture is " + std::to_string(8 * w) + " x " + std::to_string(h) +
            " pixels, larger than the screen (640 x 350)";
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(4) * w;
  const size_t available = bytes.size() - kHeaderBytes;
  // Only too few bytes are a fault; extra ones are ignored. With W = 80 a row takes 320 bytes, so
  // 700 available bytes hold 2 complete rows and the message names row 3.
  if (rowBytes * h > available) {
    const size_t completeRows = rowBytes ? available / rowBytes : 0;
    error = "file ends inside row " + std::to_string(completeRows + 1) + " of " +
            std::to_string(h) + " (" + std::to_string(bytes.size()) + " bytes, " +
            std::to_string(kHeaderBytes + rowBytes * h) + " needed)";
    return false;
  }
  // The picture is first changed here, after the last check, so a refused file leaves the caller's
  // picture as it was.
  std::memcpy(picture.palette.data(), &bytes[1], 16);
  picture.width = 8 * w;
  picture.height = h;
  // The pixels must start at 0 because each plane only ORs its own bit into them.
  picture.pixels.assign(static_cast<size_t>(picture.width) * h, 0);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = &bytes[kHeaderBytes + rowBytes * y];
    for (int plane = 0; plane < 4; ++plane) {
      for (int x = 0; x < picture.width; ++x) {
        // Pixel x lies in byte x / 8 of the plane's block, leftmost pixel in the top bit: x = 10
        // is byte 1, shifted right by 5.
        if ((row[plane * w + x / 8] >> (7 - x % 8)) & 1) {
          picture.pixels[static_cast<size_t>(y) * picture.width + x] |=
              static_cast<uint8_t>(1 << plane);
        }
      }
    }
  }
  return true;
}

namespace {
using File = std::unique_ptr<FILE, int (*)(FILE*)>;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  // The File closes itself on each return below; unique_ptr does not call fclose for a null
  // handle.
  File file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  bytes.clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    bytes.insert(bytes.end(), buffer, buffer + n);
    // Checked after each block, so a huge or endless input stops soon after 64 MiB instead of
    // filling memory.
    if (bytes.size() > (64u << 20)) {
      error = "file too large for a picture";
      return false;
    }
  }
  // fread returns 0 both at the end and on an error; only ferror tells a cut-off read from a
  // complete one.
  if (std::ferror(file.get())) {
    error = std::string("cannot read: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string& error) {
  File file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  // The flush brings out errors of data still in the buffer; the File's deleter discards what
  // fclose returns. Opening has already emptied an existing file, so a failure here may leave it
  // incomplete.
  if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() ||
      std::fflush(file.get()) != 0) {
    error = std::string("cannot write: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace krox::pictures
