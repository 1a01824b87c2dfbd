// SPDX-License-Identifier: GPL-2.0-or-later
// The page picture's change tracking: a frame that changes nothing reports nothing; a
// changed byte reports its tile; a palette change the tiles that show the colour; the
// first frame the whole page;
// the pointer's old and new places when it moves; and the pixels always equal a
// conversion of the whole frame, also when the capture tells the lines unchanged.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/page/PageImage.h"

namespace krox::page {
namespace {

int Area(const std::vector<Span>& spans) {
  int area = 0;
  for (const Span& s : spans) area += (s.x1 - s.x0) * (s.y1 - s.y0);
  return area;
}

bool Covers(const std::vector<Span>& spans, int x, int y) {
  for (const Span& s : spans)
    if (x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1) return true;
  return false;
}

class PageImageTest : public ::testing::Test {
 protected:
  PageImageTest() {
    for (int c = 0; c < 16; ++c) frame->colours[c] = 0x111111u * c;
  }
  std::unique_ptr<PageFrame> frame = std::make_unique<PageFrame>();
  PageImage image;
  std::vector<Span> changed;
};

TEST_F(PageImageTest, ReportsOnlyWhatChanged) {
  image.Update(*frame, changed);
  EXPECT_EQ(Area(changed), Video::kWidth * Video::kHeight) << "the first frame is all new";
  image.Update(*frame, changed);
  EXPECT_TRUE(changed.empty()) << "nothing changed, nothing to send";

  // One star: pixel (203, 150) in plane 2.
  frame->planes[2][150 * Video::kBytesPerLine + 203 / 8] ^= 0x80 >> (203 % 8);
  image.Update(*frame, changed);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(Covers(changed, 203, 150));
  EXPECT_EQ(Area(changed), PageImage::kTileWidth * PageImage::kTileHeight);
  EXPECT_EQ(image.pixels()[150 * Video::kWidth + 203], 0xFF000000u | frame->colours[4]);

  // A palette change repaints where its colour shows: colour 4 only at the star,
  // colour 0 everywhere.
  frame->colours[4] = 0xABCDEF;
  image.Update(*frame, changed);
  EXPECT_EQ(Area(changed), PageImage::kTileWidth * PageImage::kTileHeight);
  EXPECT_TRUE(Covers(changed, 203, 150));
  EXPECT_EQ(image.pixels()[150 * Video::kWidth + 203], 0xFFABCDEFu);
  frame->colours[9] = 0x123456;  // shown nowhere
  image.Update(*frame, changed);
  EXPECT_TRUE(changed.empty());
  frame->colours[0] = 0x010203;
  image.Update(*frame, changed);
  EXPECT_EQ(Area(changed), Video::kWidth * Video::kHeight);
  EXPECT_EQ(image.pixels()[0], 0xFF010203u);
}

TEST_F(PageImageTest, ThePointerRepaintsWhereItWasAndWhereItIs) {
  frame->pointerVisible = true;
  frame->pointerX = 100;
  frame->pointerY = 100;
  image.Update(*frame, changed);
  EXPECT_EQ(image.pixels()[105 * Video::kWidth + 102], 0xFFFFFFFFu) << "inside the arrow";
  frame->pointerX = 300;
  image.Update(*frame, changed);
  EXPECT_TRUE(Covers(changed, 100, 100) && Covers(changed, 110, 116));
  EXPECT_TRUE(Covers(changed, 300, 100) && Covers(changed, 310, 116));
  EXPECT_FALSE(Covers(changed, 200, 100));
  EXPECT_EQ(image.pixels()[105 * Video::kWidth + 102], 0xFF000000u) << "the old arrow is gone";
  // A change under the pointer keeps the pointer drawn over it.
  for (int x = 296; x < 320; x += 8) frame->planes[0][105 * Video::kBytesPerLine + x / 8] = 0xFF;
  image.Update(*frame, changed);
  EXPECT_EQ(image.pixels()[105 * Video::kWidth + 302], 0xFFFFFFFFu);
  EXPECT_EQ(image.pixels()[105 * Video::kWidth + 314], 0xFF000000u | frame->colours[1]);
}

TEST_F(PageImageTest, PixelsEqualAWholeConversionAfterChangesOfEveryKind) {
  image.Update(*frame, changed);
  uint32_t seed = 1;
  for (int round = 0; round < 50; ++round) {
    seed = seed * 1103515245 + 12345;
    const int at = static_cast<int>((seed >> 8) % Video::kPageBytes);
    frame->planes[(seed >> 4) & 3][at] = static_cast<uint8_t>(seed >> 24);
    if (round % 5 == 0) frame->colours[(seed >> 12) & 15] = seed & 0xFFFFFF;  // a fade step
    frame->pointerVisible = round % 7 < 4;
    frame->pointerX = static_cast<int>((seed >> 16) % 660) - 10;
    image.Update(*frame, changed);
  }
  PageImage whole;
  whole.Update(*frame, changed);
  EXPECT_EQ(std::vector<uint32_t>(image.pixels(), image.pixels() + Video::kWidth * Video::kHeight),
            std::vector<uint32_t>(whole.pixels(), whole.pixels() + Video::kWidth * Video::kHeight));
}

// Frames captured with the lines known unchanged, some replaced before they were
// taken, some showing the other page: the picture always equals a conversion of
// the whole page, and a frame that a single line changed compares only that line.
TEST(ChangeCaptureTest, LinesKnownUnchangedKeepThePictureExact) {
  Machine machine;
  ChangeCapture capture;
  auto frame = std::make_unique<PageFrame>();
  PageImage image, whole;
  std::vector<Span> changed;
  capture.Capture(machine, *frame, false);
  EXPECT_FALSE(frame->unchangedRows.any()) << "nothing is known of the first frame";
  image.Update(*frame, changed);

  machine.video.SetPixel(0, 203, 150, 4);
  capture.Capture(machine, *frame, false);
  EXPECT_EQ(frame->unchangedRows.count(), size_t{Video::kHeight - 1});
  EXPECT_FALSE(frame->unchangedRows[150]);
  image.Update(*frame, changed);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(Covers(changed, 203, 150));
  capture.Capture(machine, *frame, false);
  EXPECT_TRUE(frame->unchangedRows.all()) << "nothing drawn since";

  uint32_t seed = 7;
  for (int round = 0; round < 60; ++round) {
    seed = seed * 1103515245 + 12345;
    machine.video.SetPixel(static_cast<int>(seed >> 30), static_cast<int>((seed >> 8) % 640),
                           static_cast<int>((seed >> 18) % 350), static_cast<uint8_t>(seed & 15));
    if (round % 9 == 0) machine.video.visualPage ^= 1;
    // Every third frame is replaced by the next before it is taken.
    const bool taken = round % 3 != 1;
    capture.Capture(machine, *frame, round % 3 == 2);
    if (!taken) continue;
    image.Update(*frame, changed);
    Capture(machine, *frame);
    whole.Invalidate();
    whole.Update(*frame, changed);
    ASSERT_EQ(
        std::vector<uint32_t>(image.pixels(), image.pixels() + Video::kWidth * Video::kHeight),
        std::vector<uint32_t>(whole.pixels(), whole.pixels() + Video::kWidth * Video::kHeight))
        << "round " << round;
  }
}

// Writes of every kind, to the page shown and to the other one, with the page
// flipped between: a frame the capture keeps filling (only changed lines copied) and
// frames handed back and forth as the presenter takes them both always hold the
// whole page, and a line the writes did not reach is told unchanged.
TEST(ChangeCaptureTest, FramesHoldTheWholePageAfterWritesOfEveryKind) {
  // Each write changes its line (40 + its index; the block move 45 and 46) in every
  // round `r`.
  using Write = void (*)(Video&, int page, int r);
  const Write writes[] = {
      [](Video& v, int page, int r) { v.SetPixel(page, 17 + r, 40, 9); },
      [](Video& v, int page, int r) { v.SetRowPixels(page, 100 + 8 * r, 41, 0xA5, 12); },
      [](Video& v, int page, int r) { v.FillSpan(page, 42, 3, 600, static_cast<uint8_t>(5 + r)); },
      [](Video& v, int page, int) {
        const uint8_t bits[4] = {0xFF, 0x0F, 0xF0, 0x3C};
        v.CombineBytes(page, 43, 10, 10, 0xFF, 0xFF, bits, 1, 1);  // XOR
      },
      [](Video& v, int page, int r) {  // the processor's byte write, all planes
        v.CpuWrite(static_cast<uint16_t>(Video::kPageOffset[page] + 44 * 80 + 7 + r), 0x81);
      },
      [](Video& v, int page, int r) {  // a block move in write mode 1 to lines 45-46
        v.OutPort(0x3CE, 5);
        v.OutPort(0x3CF, 1);
        const auto base = Video::kPageOffset[page];
        v.CpuCopy(static_cast<uint16_t>(base + (r < 3 ? 10 + 2 * r : 41) * 80),
                  static_cast<uint16_t>(base + 45 * 80), 160);
        v.ResetRegisters();
      },
  };
  for (const bool keptFrame : {true, false}) {
    Machine machine;
    Video& video = machine.video;
    for (int page = 0; page < 2; ++page)
      for (int y = 0; y < 20; ++y) video.FillSpan(page, y, 0, 639, static_cast<uint8_t>(y));
    ChangeCapture capture;
    std::unique_ptr<PageFrame> frames[2] = {std::make_unique<PageFrame>(),
                                            std::make_unique<PageFrame>()};
    auto whole = std::make_unique<PageFrame>();
    int next = 0;
    capture.Capture(machine, *frames[1], false);  // the first frame is all new
    // Rounds 0 and 2 write the page shown, round 1 the other one, which is then shown,
    // round 3 clears it first.
    for (int round = 0; round < 4; ++round) {
      if (round == 3) video.ClearPage(video.visualPage);
      for (size_t w = 0; w < std::size(writes); ++w) {
        const int page = round == 1 ? 1 - video.visualPage : video.visualPage;
        writes[w](video, page, round);
        if (round == 1 && w + 1 == std::size(writes)) video.visualPage ^= 1;
        PageFrame& frame = *frames[next];
        if (!keptFrame) next ^= 1;
        capture.Capture(machine, frame, false);
        Capture(machine, *whole);
        SCOPED_TRACE(testing::Message() << (keptFrame ? "kept" : "alternating") << " frame, round "
                                        << round << ", write " << w);
        ASSERT_EQ(frame.planes, whole->planes);
        if (round == 1 || (round == 3 && w == 0)) continue;
        const int line = 40 + static_cast<int>(w);
        EXPECT_FALSE(frame.unchangedRows[line]);
        if (w == 5) {
          EXPECT_FALSE(frame.unchangedRows[46]);
        }
        EXPECT_TRUE(frame.unchangedRows[300]) << "a line no write reached";
      }
    }
  }
}

// The same page in each host's pixel format: the window's, the canvas's bytes, the shots'.
TEST_F(PageImageTest, EachFormatHoldsTheSameColours) {
  frame->colours[0] = 0x123456;
  frame->colours[15] = 0xA0B0C0;
  frame->planes[0][0] = frame->planes[1][0] = frame->planes[2][0] = frame->planes[3][0] = 0x80;
  frame->pointerVisible = true;
  frame->pointerX = 100;
  frame->pointerY = 100;  // the tip's outline at (100, 100), its fill at (101, 102)
  struct Case {
    PageImage::Format format;
    uint32_t colour15, colour0, outline, fill;
  };
  const Case cases[] = {
      {PageImage::Format::kArgb, 0xFFA0B0C0, 0xFF123456, 0xFF000000, 0xFFFFFFFF},
      {PageImage::Format::kRgba, 0xFFC0B0A0, 0xFF563412, 0xFF000000, 0xFFFFFFFF},
      {PageImage::Format::kRgb, 0x00A0B0C0, 0x00123456, 0x00000000, 0x00FFFFFF},
  };
  for (const Case& c : cases) {
    PageImage formatted(c.format);
    formatted.Update(*frame, changed);
    const uint32_t* px = formatted.pixels();
    EXPECT_EQ(px[0], c.colour15);
    EXPECT_EQ(px[1], c.colour0);
    EXPECT_EQ(px[100 * Video::kWidth + 100], c.outline);
    EXPECT_EQ(px[102 * Video::kWidth + 101], c.fill);
    if (c.format == PageImage::Format::kRgba) {
      const auto* bytes = reinterpret_cast<const uint8_t*>(px);
      EXPECT_EQ(bytes[0], 0xA0);  // red first, as a canvas's image data has it
      EXPECT_EQ(bytes[3], 0xFF);
    }
  }
}

}  // namespace
}  // namespace krox::page
