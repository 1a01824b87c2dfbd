// SPDX-License-Identifier: GPL-2.0-or-later
// PNG reading and writing through libpng.
#include "PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace krox::pictures {

namespace {

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// libpng reports errors through these; the message is kept for the caller.
struct PngErrors {
  // Set by OnPngError before it jumps, so the setjmp branch can still read the reason afterwards.
  std::string message;
};
// libpng requires an error handler that does not return. This one finds the caller's PngErrors
// through the error pointer given at creation, stores the text there, and then resumes at the
// setjmp in WritePng or ReadPng.
void OnPngError(png_structp png, png_const_charp text) {
  auto* errors = static_cast<PngErrors*>(png_get_error_ptr(png));
  errors->message = text ? text : "damaged PNG";
  png_longjmp(png, 1);
}
// Takes the place of libpng's default handler, which prints to stderr; after a warning the read or
// write simply goes on.
void OnPngWarning(png_structp, png_const_charp) {}

// Shared by WritePicturePng and WriteRgbPng. The rows lie top down without padding, one byte a
// pixel when indexed and three (red, green, blue) otherwise; the palette is read only when
// indexed.
bool WritePng(const std::string& path, int width, int height, bool indexed,
              const std::array<uint8_t, 16>& palette, const std::vector<png_byte>& rows,
              std::string& error) {
  File file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) {
    error = std::string("cannot create: ") + std::strerror(errno);
    return false;
  }
  PngErrors errors;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // png_destroy_write_struct accepts a null png or info, so one branch serves both failed
  // allocations.
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    error = "out of memory";
    return false;
  }
  // Returns 0 at first and non-zero when OnPngError jumps back. It must stand before the libpng
  // calls below, since an error in them lands here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write: " + errors.message;
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  if (indexed) {
    for (int k = 0; k < 16; ++k) {
      const Rgb rgb = EgaRgb(palette[k]);
      // The casts keep the low eight bits: 0xAA5500 becomes AA, 55, 00.
      colours[k] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                    static_cast<png_byte>(rgb)};
    }
    png_set_PLTE(png, info, colours, 16);
  }
  png_write_info(png, info);
  // Must match the layout of rows: a width of 640 gives 640 bytes indexed and 1920 in full colour.
  const size_t stride = static_cast<size_t>(width) * (indexed ? 1 : 3);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(&rows[stride * y]));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // stdio buffers its writes, so a full disk may show only at this flush; the fclose in File's
  // deleter has its result dropped.
  if (std::fflush(file.get()) != 0) {
    error = std::string("cannot write: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, PngContents& contents, std::string& error) {
  File file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  png_byte signature[8] = {};
  const size_t got = std::fread(signature, 1, 8, file.get());
  // A read error is told apart from a short file, which sets no error flag and gets the signature
  // message below.
  if (std::ferror(file.get())) {
    error = std::string("cannot read: ") + std::strerror(errno);
    return false;
  }
  if (got < 8 || png_sig_cmp(signature, 0, 8) != 0) {
    error = "not a PNG file (wrong signature)";
    return false;
  }
  PngErrors errors;
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &errors, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_byte> raw, rgb;
  std::vector<png_bytep> rowPointers;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "damaged PNG: " + errors.message;
    return false;
  }
  png_init_io(png, file.get());
  // The signature has already been read from the file; without this libpng would look for it again
  // at byte 8.
  png_set_sig_bytes(png, 8);
  // Anything larger than the screen is refused below; this only keeps a hostile
  // header from asking for a huge buffer first.
  png_set_user_limits(png, 4096, 4096);
  png_read_info(png, info);
  // The limits above cap both sides at 4096, so the casts to int cannot overflow.
  const int width = static_cast<int>(png_get_image_width(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  const int colourType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (width > kMaxWidth || height > kMaxHeight) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "picture is " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels, larger than the screen (640 x 350)";
    return false;
  }

  // An indexed PNG of EGA colours keeps its indices.
  contents.indexed = false;
  png_colorp plte = nullptr;
  int plteCount = 0;
  // The order of the tests matters: png_get_PLTE fills plteCount before it is compared.
  // Transparency rules out the indexed form, because blending with black can change a colour.
  if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &plte, &plteCount) &&
      plteCount <= 16 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    contents.indexed = true;
    contents.palette.fill(0);
    for (int k = 0; k < plteCount; ++k) {
      // Packs the entry as 0xRRGGBB. One entry that is no EGA colour turns off the indexed form
      // for the whole file, even if no pixel uses it.
      const int value =
          ExactEgaValue((Rgb(plte[k].red) << 16) | (Rgb(plte[k].green) << 8) | plte[k].blue);
      if (value < 0) contents.indexed = false;
      else contents.palette[k] = static_cast<uint8_t>(value);
    }
  }
  std::array<Rgb, 256> plteRgb{};
  for (int k = 0; k < plteCount && k < 256; ++k) {
    plteRgb[k] = (Rgb(plte[k].red) << 16) | (Rgb(plte[k].green) << 8) | plte[k].blue;
  }

  if (contents.indexed) {
    // Spreads 1, 2 or 4 bit pixels to one byte each and leaves the index values as they are, so
    // the copy loop can read one byte a pixel.
    if (bitDepth < 8) png_set_packing(png);
  } else {
    // Together these steps bring the other formats to 8-bit red, green, blue: palettes and low
    // grey depths are expanded, 16-bit channels cut, grey tripled, and alpha blended away. The
    // loop that reads three bytes a pixel depends on it.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    if (colourType & PNG_COLOR_MASK_ALPHA || png_get_valid(png, info, PNG_INFO_tRNS)) {
      png_color_16 black = {};
      png_set_background(png, &black, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
  }
  png_set_interlace_handling(png);
  // Applies the transformations requested above; the row size asked for next is right only after
  // this call.
  png_read_update_info(png, info);
  const size_t stride = png_get_rowbytes(png, info);
  raw.assign(stride * height, 0);
  rowPointers.resize(height);
  // The pointers lead into raw, so raw must keep its size until the image has been read.
  for (int y = 0; y < height; ++y) rowPointers[y] = &raw[stride * y];
  png_read_image(png, rowPointers.data());
  png_read_end(png, nullptr);
  // libpng is finished here, so the early return for a bad index below has nothing left to free.
  png_destroy_read_struct(&png, &info, nullptr);

  contents.image.width = width;
  contents.image.height = height;
  contents.image.pixels.assign(static_cast<size_t>(width) * height, 0);
  contents.indices.clear();
  if (contents.indexed) {
    contents.indices.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t index = raw[stride * y + x];
        // A 4-bit pixel can hold 15 while the palette has, say, 10 entries; such an index has no
        // colour.
        if (index >= plteCount) {
          error = "damaged PNG: pixel index " + std::to_string(index) + " outside the palette";
          return false;
        }
        contents.indices[static_cast<size_t>(y) * width + x] = index;
        contents.image.pixels[static_cast<size_t>(y) * width + x] = plteRgb[index];
      }
    }
  } else {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const png_byte* p = &raw[stride * y + 3 * static_cast<size_t>(x)];
        contents.image.pixels[static_cast<size_t>(y) * width + x] =
            (Rgb(p[0]) << 16) | (Rgb(p[1]) << 8) | p[2];
      }
    }
  }
  return true;
}

bool WritePicturePng(const std::string& path, const Picture& picture, std::string& error) {
  // PNG does not allow a zero width or height, so the case is reported here, before the file is
  // created.
  if (picture.width == 0 || picture.height == 0) {
    error = "picture has no pixels (" + std::to_string(picture.width) + " x " +
            std::to_string(picture.height) + "); a PNG cannot hold it";
    return false;
  }
  std::vector<png_byte> rows(picture.pixels.begin(), picture.pixels.end());
  return WritePng(path, picture.width, picture.height, true, picture.palette, rows, error);
}

bool WriteRgbPng(const std::string& path, const RgbImage& image, std::string& error) {
  std::vector<png_byte> rows;
  rows.reserve(image.pixels.size() * 3);
  for (Rgb p : image.pixels) {
    rows.push_back(static_cast<png_byte>(p >> 16));
    rows.push_back(static_cast<png_byte>(p >> 8));
    rows.push_back(static_cast<png_byte>(p));
  }
  // The empty palette goes unread because indexed is false.
  return WritePng(path, image.width, image.height, false, {}, rows, error);
}

}  // namespace krox::pictures
