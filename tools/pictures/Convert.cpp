// SPDX-License-Identifier: GPL-2.0-or-later
// krox-picture: converts PNG to .XRP (16 EGA colours chosen for the image) and
// .XRP to PNG.
#include "Convert.h"

#include <algorithm>
#include <cctype>

#include "Picture.h"
#include "PngFile.h"
#include "Reduce.h"

namespace krox::pictures {

namespace {

constexpr const char* kUsage =
    "usage: krox-picture [--dither] [--all-colours] [--game-colours] [--pin I=V,...]\n"
    "                    [--unmapped I,...] IN OUT\n"
    "Converts by the names' extensions:\n"
    "  IN.png -> OUT.xrp  16 colours: the EGA palette (of 64 values) that fits the image\n"
    "                     best; an indexed PNG of at most 16 EGA colours keeps its palette\n"
    "  IN.xrp -> OUT.png  an indexed PNG with the picture's 16 colours\n"
    "  --dither       ordered dithering on smooth gradients (PNG -> XRP)\n"
    "  --all-colours  also use the six colour values that the start screen shows as\n"
    "                 greys on a VGA (1-5 and 20); left out by default\n"
    "  --pin I=V,...  fixes palette entry I (0-15) at EGA value V (0-63)\n"
    "  --unmapped I,...  no pixel takes entry I (it keeps its colour for the frame)\n"
    "  --game-colours the palette that the start screen's pictures share, the game's\n"
    "                 own colours with 2 light orange (1 and 3-6 unmapped), so that a\n"
    "                 start-screen picture leaves the game's colours as they are\n";

// "A=B,C=D" or "A,C" into pairs (B -1 without '='); false on anything else.
bool ParseList(const std::string& text, bool withValues, std::vector<std::pair<int, int>>& items) {
  // The test is <= so that an empty last item is still looked at: in "1," the second round starts
  // at pos 2, finds an empty item and refuses the list. After a proper last item pos is size + 1
  // and the loop ends.
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t comma = std::min(text.find(',', pos), text.size());
    const std::string item = text.substr(pos, comma - pos);
    const size_t eq = item.find('=');
    // Each item must have the form the option asks for: "3" is refused for --pin and "3=20" for
    // --unmapped.
    if (withValues != (eq != std::string::npos)) return false;
    // At most two characters, all digits, reach std::stoi, so it can neither throw nor overflow,
    // and a sign is refused. That leaves only the upper bound to test.
    auto number = [](const std::string& digits, int max, int& value) {
      if (digits.empty() || digits.size() > 2 ||
          digits.find_first_not_of("0123456789") != std::string::npos) {
        return false;
      }
      value = std::stoi(digits);
      return value <= max;
    };
    int index = 0, value = -1;
    if (!number(item.substr(0, eq), 15, index)) return false;
    if (withValues && !number(item.substr(eq + 1), 63, value)) return false;
    items.push_back({index, value});
    pos = comma + 1;
  }
  return !items.empty();
}

std::string Extension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  const size_t slash = name.find_last_of('/');
  // A dot before the last slash belongs to a directory: "a.d/pic" has no extension, while
  // "a.d/pic.PNG" gives "png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = name.substr(dot + 1);
  // std::tolower is undefined for negative values other than EOF, which a plain char above 127 may
  // be, hence the cast to unsigned char.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Widens a picture to a multiple of 8 pixels with black (or index 0).
void PadToBytes(Picture& picture) {
  // Rounds up to whole bytes: 13 becomes 20 / 8 * 8 = 16, and 16 stays 16.
  const int width = (picture.width + 7) / 8 * 8;
  if (width == picture.width) return;
  // Searches for the EGA value 0, which is black; its position in the palette, not the value, is
  // what the new pixels must hold.
  const auto black = std::find(picture.palette.begin(), picture.palette.end(), 0);
  const uint8_t fill =
      black == picture.palette.end() ? 0 : static_cast<uint8_t>(black - picture.palette.begin());
  // A wider row moves the start of each row after the first, so the rows are copied into a new
  // buffer. picture.width must keep the old width until the copy is done, because it is the step
  // between the source rows.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * picture.height, fill);
  for (int y = 0; y < picture.height; ++y) {
    std::copy_n(&picture.pixels[static_cast<size_t>(y) * picture.width], picture.width,
                &pixels[static_cast<size_t>(y) * width]);
  }
  picture.pixels = std::move(pixels);
  picture.width = width;
}

}  // namespace

int RunPictureTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ReduceOptions options;
  bool allColours = false, gameColours = false;
  std::vector<std::string> names;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--dither") options.dither = true;
    else if (arg == "--all-colours") allColours = true;
    else if (arg == "--game-colours") gameColours = true;
    else if (arg == "--pin" || arg == "--unmapped") {
      const bool pin = arg == "--pin";
      std::vector<std::pair<int, int>> items;
      // The list is the next argument, whatever it looks like; ParseList refuses one that is
      // really another option. Items collected before a fault are dropped with the local vector,
      // so `options` takes nothing from a bad list.
      if (i + 1 == args.size() || !ParseList(args[i + 1], pin, items)) {
        err << "krox-picture: " << arg << " needs "
            << (pin ? "ENTRY=VALUE,... (entries 0-15, values 0-63)" : "ENTRY,... (0-15)") << "\n";
        return 1;
      }
      ++i;
      for (auto [index, value] : items) {
        // A later --pin for the same entry replaces the earlier one, while --unmapped entries add
        // up.
        if (pin) options.pinned[index] = value;
        else options.unmapped[index] = true;
      }
    } else if (arg == "--help" || arg == "-h") {
      out << kUsage;
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" does not come here; it is taken as a file name.
      err << "krox-picture: unknown option " << arg << "\n" << kUsage;
      return 1;
    } else names.push_back(arg);
  }
  if (names.size() != 2) {
    err << kUsage;
    return 1;
  }
  const std::string& in = names[0];
  const std::string& outName = names[1];
  const std::string from = Extension(in), to = Extension(outName);
  auto fail = [&](const std::string& file, const std::string& fault) {
    err << "krox-picture: " << file << ": " << fault << "\n";
    return 1;
  };
  std::string error;
  if (from == "png" && to == "xrp") {
    PngContents contents;
    if (!ReadPng(in, contents, error)) return fail(in, error);
    if (contents.image.width == 0 || contents.image.height == 0)
      return fail(in, "picture has no pixels");
    Picture picture;
    // An indexed image brings its own palette and indices and bypasses Reduce, so the colour and
    // dithering options have no effect on it.
    if (contents.indexed) {
      picture.palette = contents.palette;
      picture.width = contents.image.width;
      picture.height = contents.image.height;
      picture.pixels = contents.indices;
    } else {
      if (!allColours) options.excluded.assign(kStartScreenGreys.begin(), kStartScreenGreys.end());
      // Runs after all arguments are read, so the place of --game-colours among them, before or
      // after --pin, makes no difference.
      if (gameColours) UseGameColours(options);
      picture = Reduce(contents.image, options);
    }
    // EncodeXrp stores width / 8 bytes per row and plane, so without padding a width of 13 would
    // lose its last 5 columns. The message is written first, while picture.width is still the
    // image's own; padding is no failure and the exit code stays 0.
    if (picture.width % 8 != 0) {
      err << "krox-picture: " << in << ": width " << picture.width
          << " is not a multiple of 8; padded with black to " << (picture.width + 7) / 8 * 8
          << "\n";
      PadToBytes(picture);
    }
    if (!WriteFileBytes(outName, EncodeXrp(picture), error)) return fail(outName, error);
    return 0;
  }
  if (from == "xrp" && to == "png") {
    std::vector<uint8_t> bytes;
    Picture picture;
    // Decoding runs only when the file was read, so `error` holds the message of the step that
    // failed.
    if (!ReadFileBytes(in, bytes, error) || !DecodeXrp(bytes, picture, error))
      return fail(in, error);
    // DecodeXrp accepts a width or height of 0, so a failure here with such a picture is reported
    // against the input rather than the output file.
    if (!WritePicturePng(outName, picture, error))
      return fail(picture.height == 0 || picture.width == 0 ? in : outName, error);
    return 0;
  }
  err << "krox-picture: cannot convert " << in << " to " << outName
      << " (PNG to .xrp or .xrp to PNG, by the names' extensions)\n";
  return 1;
}

}  // namespace krox::pictures
