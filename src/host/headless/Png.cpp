// SPDX-License-Identifier: GPL-2.0-or-later
// PNG output through libpng.
#include "host/headless/Png.h"

#include "host/headless/OutputFile.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

namespace krox {

namespace {

// What went wrong inside libpng: the host's reason for a failed write, else
// libpng's own message.
struct PngFailure {
  FILE* file = nullptr;
  // Stays 0 when the failure did not come from fwrite; the message from libpng is reported then.
  int writeErrno = 0;
  std::string message;
};

// libpng requires that an error handler does not return, so this jumps back to the setjmp in
// WriteWithLibpng. The first message is kept.
void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  if (failure->message.empty()) failure->message = message;
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// Clearing errno first keeps an older error from being reported as the reason for this one; a
// short write that sets none counts as EIO. png_error ends in OnPngError and does not come back
// here.
void WritePngData(png_structp png, png_bytep data, size_t length) {
  auto* failure = static_cast<PngFailure*>(png_get_io_ptr(png));
  errno = 0;
  if (std::fwrite(data, 1, length, failure->file) != length) {
    failure->writeErrno = errno ? errno : EIO;
    png_error(png, "write error");
  }
}
// The result is not checked here: a failed flush sets the stream's error flag, which
// OutputFile::Finish looks at.
void FlushPngData(png_structp png) {
  std::fflush(static_cast<PngFailure*>(png_get_io_ptr(png))->file);
}

// Runs libpng over the open `file`: `header` sets the image header, `rows` writes
// the rows. Every failure becomes false and a message in `error`.
bool WriteWithLibpng(OutputFile& file, std::string* error,
                     const std::function<void(png_structp, png_infop)>& header,
                     const std::function<void(png_structp)>& rows) {
  if (!file.get()) {
    if (error) *error = file.OpenError();
    return false;
  }
  PngFailure failure;
  failure.file = file.get();
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Returning without Finish leaves the removal of the begun file to the destructor of OutputFile.
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    if (error) *error = "out of memory";
    return false;
  }
  // setjmp gives 0 when first called and non-zero when OnPngError jumps back, possibly from deep
  // inside `header` or `rows`. The jump runs no destructors, so those callbacks must not hold
  // objects that need one across a libpng call. `png` and `info` are not changed after this point,
  // so both still hold their values for the clean-up.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (error) {
      *error = "cannot write " + file.path() + ": " +
               (failure.writeErrno ? std::strerror(failure.writeErrno) : failure.message);
    }
    return false;
  }
  png_set_write_fn(png, &failure, WritePngData, FlushPngData);
  header(png, info);
  png_write_info(png, info);
  rows(png);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  // Only now can the file count as whole: bytes still in the stream's buffer may fail to reach the
  // disk at the flush or the close.
  return file.Finish(error);
}

}  // namespace

bool WritePng(const std::string& path, const std::vector<uint32_t>& pixels, int width, int height,
              std::string* error) {
  OutputFile file(path);
  return WritePng(file, pixels, width, height, error);
}

bool WritePng(OutputFile& file, const std::vector<uint32_t>& pixels, int width, int height,
              std::string* error) {
  // The cast makes the product a size_t, so large sizes do not overflow int. A 640 x 350 picture
  // needs 224000 entries; surplus ones are ignored.
  if (pixels.size() < static_cast<size_t>(width) * height) {
    if (error) *error = "picture too small";
    return false;
  }
  // Allocated out here and not in the row callback, where an error jump would skip its destructor
  // and leak it.
  std::vector<png_byte> row(static_cast<size_t>(width) * 3);
  return WriteWithLibpng(
      file, error,
      [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      },
      [&](png_structp png) {
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) {
            const uint32_t c = pixels[static_cast<size_t>(y) * width + x];
            // 0x112233 becomes the bytes 11, 22, 33. The casts keep the low 8 bits, so whatever
            // stands above the red byte is dropped.
            row[x * 3] = static_cast<png_byte>(c >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(c >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(c);
          }
          png_write_row(png, row.data());
        }
      });
}

bool WriteIndexedPng(const std::string& path, const std::vector<uint8_t>& nibbles,
                     const std::array<uint32_t, 16>& palette, int width, int height,
                     std::string* error) {
  // Rounded up for odd widths: 640 pixels take 320 bytes, 5 pixels take 3, with the last low
  // nibble unused.
  const size_t rowBytes = (static_cast<size_t>(width) + 1) / 2;
  if (nibbles.size() < rowBytes * height) {
    if (error) *error = "picture too small";
    return false;
  }
  // Opened only after the size check, so a picture that is too small leaves an existing file at
  // `path` untouched.
  OutputFile file(path);
  return WriteWithLibpng(
      file, error,
      [&](png_structp png, png_infop info) {
        // At 4 bits a pixel PNG also puts the left pixel in the high nibble, so the rows go out
        // below without repacking.
        png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color colours[16];
        for (int i = 0; i < 16; ++i) {
          colours[i] = {static_cast<png_byte>(palette[i] >> 16),
                        static_cast<png_byte>(palette[i] >> 8), static_cast<png_byte>(palette[i])};
        }
        png_set_PLTE(png, info, colours, 16);
        // Rows of a palette image gain nothing from filters; level 1 keeps the
        // deflate pass short (the page's long runs of one colour still pack well).
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
      },
      [&](png_structp png) {
        for (int y = 0; y < height; ++y) png_write_row(png, nibbles.data() + y * rowBytes);
      });
}

}  // namespace krox
