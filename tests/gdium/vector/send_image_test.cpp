// Bitmaps sent as raster images on a hand-built PDEV whose printer writes to a file:
// strips, thinning, grey bytes, the printer-side raster size, and the image-processing
// contract with a processing function of the test's own. The page's palettes are set up
// first, so that the decoder knows each palette's pixel format.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/graphics_state.h"
#include "core/output_stream.h"
#include "gdium/colour/file_printer.h"
#include "gdium/vector/vector_fixture.h"
#include "raster/image_processing.h"
#include "raster/palettes.h"
#include "raster/raster_image.h"
#include "raster/send_image.h"

namespace {

using vectortest::kColourPrint;
using vectortest::kGreyPrint;

// A top-down engine bitmap over the test's own bytes.
struct TestBitmap {
  // The stride rounds each row up to whole 32-bit words, so a 5-pixel 24-bit row takes (120 + 31)
  // / 32 = 4 words, or 16 bytes, and the 12000-pixel rows of the strip test take 36000 bytes.
  TestBitmap(LONG width, LONG height, LONG bits) : stride(((width * bits + 31) / 32) * 4) {
    // Indexed by the bit count: only 1, 4 and 8 have a format here, and any other count up to 8
    // gets 0.
    static constexpr ULONG kFormats[] = {0, BMF_1BPP, 0, 0, BMF_4BPP, 0, 0, 0, BMF_8BPP};
    bytes.assign(static_cast<size_t>(stride * height), 0);
    surface.hsurf = reinterpret_cast<HSURF>(0x5150);
    surface.sizlBitmap = SIZEL{width, height};
    surface.cjBits = static_cast<ULONG>(bytes.size());
    surface.pvBits = surface.pvScan0 = bytes.data();
    surface.lDelta = stride;
    // The image-processing tests raise iUniq to 2 to mark the bits as changed, so a cached result
    // must not match.
    surface.iUniq = 1;
    // Any depth above 8 other than 24 is taken as 32 bits a pixel.
    surface.iBitmapFormat = bits <= 8 ? kFormats[bits] : bits == 24 ? BMF_24BPP : BMF_32BPP;
    surface.iType = STYPE_BITMAP;
    surface.fjBitmap = BMF_TOPDOWN;
  }
  // The bitmap is top-down, so row y starts y strides past the first byte, with no flipping.
  BYTE* Row(LONG y) { return bytes.data() + static_cast<size_t>(y) * stride; }
  // A 24-bit pixel as the engine keeps it: blue, green, red.
  void Put24(LONG x, LONG y, BYTE r, BYTE g, BYTE b) {
    BYTE* pixel = Row(y) + 3 * x;
    pixel[0] = b, pixel[1] = g, pixel[2] = r;
  }
  // What the printer should get for a pixel: red, green, blue.
  std::vector<BYTE> Wire24(LONG x, LONG y) {
    const BYTE* pixel = Row(y) + 3 * x;
    return {pixel[2], pixel[1], pixel[0]};
  }

  LONG stride;
  std::vector<BYTE> bytes;
  SURFOBJ surface{};
};

// A pattern every pixel of which differs from its neighbours.
void FillPattern(TestBitmap& bitmap) {
  // Red is y * 7 + 1 and green and blue hold x's high and low bytes, so every x below 65536
  // differs. Pixel 10000 of row 1, for example, is red 8, green 39, blue 16. Put24 makes this fit
  // only 24-bit bitmaps.
  for (LONG y = 0; y < bitmap.surface.sizlBitmap.cy; ++y)
    for (LONG x = 0; x < bitmap.surface.sizlBitmap.cx; ++x)
      bitmap.Put24(x, y, static_cast<BYTE>(y * 7 + 1), static_cast<BYTE>(x >> 8), static_cast<BYTE>(x));
}

// Turns decoded items into their value strings, so a whole sequence of parameters compares in one
// expectation.
std::vector<std::string> Values(const std::vector<const zkdecode::Item*>& items) {
  std::vector<std::string> values;
  for (const zkdecode::Item* item : items) values.push_back(item->value);
  return values;
}

class SendImageTest : public vectortest::VectorTest {
 protected:
  // The fixture's PDEV writes to printer_ in colour, and an ImageThinOut of 100 asks for no
  // reduction. The thinning test lowers it to 50.
  void SetUp() override {
    VectorTest::SetUp();
    ASSERT_NE(printer_.Handle(), nullptr);
    PDEV& pdev = Pdev();
    pdev.printer = printer_.Handle();
    pdev.devmode.ColorPrint = kColourPrint;
    pdev.devmode.ImageThinOut = 100;
    ASSERT_TRUE(SetupColourPage(pdev));
    // SendImage leaves the palette to its caller: the direct palette of deep images.
    ASSERT_TRUE(SelectPalette(pdev, 1));
  }
  // Frees the command and TIFF scratch buffers the image path left in the PDEV. Each pointer is
  // nulled, so a later release does not see a freed buffer. The row writer state is reset before
  // the processing state is released.
  void TearDown() override {
    OUTPUTSTATE& output = Pdev().output;
    for (BYTE** buffer : {&output.command, &output.tiffScratch}) {
      if (*buffer) GlobalFree(*buffer);
      *buffer = nullptr;
    }
    output.rows = RowWriterState{};
    ReleaseImageProcessing(Pdev());
  }

  // The whole stream, decoded.
  std::vector<zkdecode::Item> Finish() {
    // Buffered output reaches the file only after FlushOutput, so it must succeed before the
    // printer's stream is read.
    EXPECT_TRUE(FlushOutput(Pdev()));
    const std::string stream = printer_.Finish();
    return zkdecode::Decode(std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()));
  }

  // Both the collector's own error and the decoder's first error must be empty, so every test that
  // takes rows also checks that the stream decodes cleanly.
  static zkdecode::RasterImage Raster(const std::vector<zkdecode::Item>& items) {
    zkdecode::RasterImage raster = zkdecode::CollectRaster(items);
    EXPECT_EQ(raster.error, "");
    EXPECT_EQ(zkdecode::FirstError(items), nullptr);
    return raster;
  }

 private:
  zktest::FilePrinter printer_;
};

// 12000 pixels are more than one strip holds here: the first strip carries 10000 and the second
// the remaining 2000. Each strip has its own raster start, width and cursor.
TEST_F(SendImageTest, AWideSourceGoesOutAsStripsEachWithItsCursorAndStart) {
  TestBitmap bitmap(12000, 2, 24);
  FillPattern(bitmap);
  const RECTL whole{0, 0, 12000, 2};
  ASSERT_TRUE(SendImage(Pdev(), bitmap.surface, nullptr, RECTL{100, 50, 12100, 52}, whole, kStartAtCursor));
  const std::vector<zkdecode::Item> items = Finish();

  EXPECT_EQ(zkdecode::FindEscapes(items, "*r", 'A').size(), 2u);
  EXPECT_EQ(Values(zkdecode::FindEscapes(items, "*r", 'S')), (std::vector<std::string>{"10000", "2000"}));
  // The second strip starts 10000 dots right of the first: 100 + 10000 = 10100.
  EXPECT_EQ(Values(zkdecode::FindEscapes(items, "*p", 'X')), (std::vector<std::string>{"100", "10100"}));
  // Both strips are scaled to their own width: 10000 and 2000 dots at 600 dpi.
  EXPECT_EQ(Values(zkdecode::FindEscapes(items, "*t", 'H')), (std::vector<std::string>{"12000.0", "2400.0"}));

  const zkdecode::RasterImage raster = Raster(items);
  ASSERT_EQ(raster.rows.size(), 4u);
  for (size_t i = 0; i < raster.rows.size(); ++i) {
    // Rows come strip by strip, two rows each, so rows 0 and 1 start at source x 0 and rows 2 and
    // 3 at source x 10000.
    const LONG x0 = i < 2 ? 0 : 10000;
    const LONG y = static_cast<LONG>(raster.rows[i].row);
    const std::vector<BYTE>& row = raster.rows[i].bytes;
    ASSERT_EQ(row.size(), (i < 2 ? 30000u : 6000u)) << "row " << i;
    // Sampling every 997th pixel covers the row without comparing all 10000.
    for (LONG x = 0; x < static_cast<LONG>(row.size() / 3); x += 997)
      EXPECT_EQ(std::vector<BYTE>(row.begin() + 3 * x, row.begin() + 3 * x + 3), bitmap.Wire24(x0 + x, y))
          << "row " << i << " pixel " << x;
  }
}

// 600 × 600 is 360000 pixels, copied into a recorded destination of 300 at 50 percent. That is the
// table's first case, keep 1 and skip 3, so 600 pixels become 150 and kept row i is source row 4i.
TEST_F(SendImageTest, HalfTheDestinationWidthKeepsOneRowAndPixelInFour) {
  TestBitmap bitmap(600, 600, 24);
  FillPattern(bitmap);
  Pdev().devmode.ImageThinOut = 50;
  Pdev().blit.recordedDestination = SIZEL{300, 300};
  ASSERT_TRUE(
      SendImage(Pdev(), bitmap.surface, nullptr, RECTL{0, 0, 300, 300}, RECTL{0, 0, 600, 600}, kStartScaled));
  const std::vector<zkdecode::Item> items = Finish();

  // The announced size is the size of the rows that follow.
  EXPECT_EQ(Values(zkdecode::FindEscapes(items, "*r", 'T')), (std::vector<std::string>{"150"}));
  EXPECT_EQ(Values(zkdecode::FindEscapes(items, "*r", 'S')), (std::vector<std::string>{"150"}));
  const zkdecode::RasterImage raster = Raster(items);
  ASSERT_EQ(raster.rows.size(), 150u);
  for (size_t i = 0; i < raster.rows.size(); i += 7) {
    const std::vector<BYTE>& row = raster.rows[i].bytes;
    // 150 kept pixels of 3 bytes each give 450 bytes a row.
    ASSERT_EQ(row.size(), 450u);
    for (LONG x = 0; x < 150; x += 13)
      EXPECT_EQ(std::vector<BYTE>(row.begin() + 3 * x, row.begin() + 3 * x + 3),
                bitmap.Wire24(4 * x, 4 * static_cast<LONG>(i)))
          << "row " << i << " pixel " << x;
  }
}

TEST(ImageThinningTest, KeepAndSkipFollowTheKeptShare) {
  struct Case {
    LONGLONG pixels;
    LONG percent, copied, destination;
    THINNING expected;
  };
  const Case cases[] = {
      {360000, 50, 600, 300, {1, 3}},   // k 25, u 75
      {360000, 40, 100, 100, {1, 2}},   // k 40, u 60: 1.5 rounds up
      {360000, 30, 100, 100, {1, 2}},   // k 30, u 70: 2.33 stays
      {360000, 80, 500, 500, {4, 1}},   // k 80, u 20
      {360000, 50, 100, 130, {2, 1}},   // k 65, u 35: 1.86 rounds up
      {360000, 50, 700, 1000, {2, 1}},  // k 71, u 29: 2.45 stays
      {360000, 50, 150, 300, {1, 0}},   // the copy is not wider than half the destination
      {360000, 100, 600, 300, {1, 0}},  // no reduction asked
      {10000, 50, 600, 300, {1, 0}},    // too small a source
      {360000, 1, 100000, 10, {1, 0}},  // nothing would be kept
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The arguments are the source's pixel count, the percentage to keep, the copied width and the
    // destination width.
    const THINNING got = ImageThinning(c.pixels, c.percent, c.copied, c.destination);
    EXPECT_EQ(got.keep, c.expected.keep) << "row " << i;
    EXPECT_EQ(got.skip, c.expected.skip) << "row " << i;
  }
  // Keeping 1 in each run of 4 leaves 600 / 4 = 150.
  EXPECT_EQ(KeptCount(600, THINNING{1, 3}), 150);
  EXPECT_EQ(KeptCount(10, THINNING{1, 3}), 3);  // 0, 4, 8
  EXPECT_EQ(KeptCount(7, THINNING{2, 1}), 5);   // 0 1, 3 4, 6
}

TEST_F(SendImageTest, GreyJobsSendOneByteAPixelAndNeverBelowTwo) {
  Pdev().devmode.ColorPrint = kGreyPrint;
  // A grey job selects palette 4 so that the decoder reads one byte a pixel.
  ASSERT_TRUE(SelectPalette(Pdev(), 4));
  TestBitmap bitmap(5, 1, 24);
  bitmap.Put24(0, 0, 0, 0, 0);
  bitmap.Put24(1, 0, 1, 1, 1);
  bitmap.Put24(2, 0, 2, 2, 2);
  bitmap.Put24(3, 0, 255, 255, 255);
  bitmap.Put24(4, 0, 100, 50, 200);
  ASSERT_TRUE(SendImage(Pdev(), bitmap.surface, nullptr, RECTL{0, 0, 5, 1}, RECTL{0, 0, 5, 1}, kStartAtCursor));
  const zkdecode::RasterImage raster = Raster(Finish());
  ASSERT_EQ(raster.rows.size(), 1u);
  // Black and 1 come out as 2, and white stays 255. The last pixel is weighted as (3000 + 2950 +
  // 2200) / 100 = 81.
  EXPECT_EQ(raster.rows[0].bytes, (std::vector<BYTE>{2, 2, 2, 255, (30 * 100 + 59 * 50 + 11 * 200) / 100}));
}

TEST_F(SendImageTest, TheRasterSizeGoesOutOnlyWhenItChanges) {
  TestBitmap bitmap(8, 2, 24);
  FillPattern(bitmap);
  const RECTL source{0, 0, 8, 2};
  ASSERT_TRUE(SendImage(Pdev(), bitmap.surface, nullptr, RECTL{0, 0, 8, 2}, source, kStartAtCursor));
  ASSERT_TRUE(SendImage(Pdev(), bitmap.surface, nullptr, RECTL{0, 10, 8, 12}, source, kStartAtCursor));
  ResetGraphicsState(Pdev());  // the printer's state is unknown again
  // After the state reset, the third image has to announce its size again, though it equals the
  // last one.
  ASSERT_TRUE(SendImage(Pdev(), bitmap.surface, nullptr, RECTL{0, 20, 8, 22}, source, kStartAtCursor));
  const std::vector<zkdecode::Item> items = Finish();
  // Each of the three images starts its own raster, but the size and resolution go out only for
  // the first image and after the reset. Each image adds 2 rows, 6 in all.
  EXPECT_EQ(zkdecode::FindEscapes(items, "*r", 'A').size(), 3u);
  EXPECT_EQ(Values(zkdecode::FindEscapes(items, "*r", 'T')), (std::vector<std::string>{"2", "2"}));
  EXPECT_EQ(Values(zkdecode::FindEscapes(items, "*r", 'S')), (std::vector<std::string>{"8", "8"}));
  EXPECT_EQ(zkdecode::FindEscapes(items, "*t", 'V').size(), 2u);
  EXPECT_EQ(Raster(items).rows.size(), 6u);
}

TEST_F(SendImageTest, AOneBitStripFromTheMiddleOfAByteStartsWithItsFirstPixel) {
  ASSERT_TRUE(SelectPalette(Pdev(), 2));
  TestBitmap bitmap(16, 1, 1);
  bitmap.Row(0)[0] = 0b00010110;  // pixels 3, 5 and 6 set
  bitmap.Row(0)[1] = 0b10000001;  // pixels 8 and 15
  // The source starts at pixel 3, inside the first byte, and takes 13 pixels. The output is packed
  // again from bit 7 of its first byte, and the second byte is padded with zeros after pixel 15.
  ASSERT_TRUE(SendImage(Pdev(), bitmap.surface, nullptr, RECTL{0, 0, 13, 1}, RECTL{3, 0, 16, 1}, kStartAtCursor));
  const zkdecode::RasterImage raster = Raster(Finish());
  ASSERT_EQ(raster.rows.size(), 1u);
  // Pixels 3..15: 1 0 1 1 0 1 0 0 0 0 0 0 1.
  EXPECT_EQ(raster.rows[0].bytes, (std::vector<BYTE>{0b10110100, 0b00001000}));
}

// The processing function the tests give the PDEV: the rectangle's colour bytes inverted.
struct ProcessorRecord {
  // A global, reset by each ImageProcessingTest SetUp, so InvertingProcessor, a plain function,
  // can report to the test.
  int calls = 0;
  int behaviour = 0;  // 0 process, 1 refuse, 2 report an output larger than the buffer
  // A copy of the last input header the processor saw.
  BYTE header[kImageHeaderBytes] = {};
  RECTL rectangle{};
} processor;

template <typename T>
T HeaderField(const BYTE* header, size_t offset) {
  T value;
  // memcpy reads a field at any offset, without an aligned or type-punned load.
  std::memcpy(&value, header + offset, sizeof value);
  return value;
}

// Returns 0 to refuse. Otherwise it writes the rectangle's bytes inverted, packed from the
// output's first row and column, and returns 1. The header offsets follow the bitmap information
// header: width at 4, height at 8 and image size at 20.
int InvertingProcessor(BYTE* inputHeader, BYTE* inputBits, RECTL* rectangle, BYTE* outputHeader, BYTE* outputBits) {
  ++processor.calls;
  std::memcpy(processor.header, inputHeader, kImageHeaderBytes);
  processor.rectangle = *rectangle;
  if (processor.behaviour == 1) return 0;
  const LONG width = HeaderField<LONG>(inputHeader, 4);
  const LONG outWidth = rectangle->right - rectangle->left;
  // For the test's 6-pixel input the stride is 20 bytes, and a 4-pixel output row takes 12.
  const LONG inStride = ((width * 24 + 31) / 32) * 4, outStride = ((outWidth * 24 + 31) / 32) * 4;
  for (LONG y = rectangle->top; y < rectangle->bottom; ++y)
    for (LONG i = 0; i < outWidth * 3; ++i)
      outputBits[(y - rectangle->top) * outStride + i] =
          static_cast<BYTE>(255 - inputBits[y * inStride + rectangle->left * 3 + i]);
  std::memcpy(outputHeader, inputHeader, kImageHeaderBytes);
  std::memcpy(outputHeader + 4, &outWidth, sizeof outWidth);
  // A negative height keeps the result top-down, as the input's -4 is.
  const LONG rows = -(rectangle->bottom - rectangle->top);
  std::memcpy(outputHeader + 8, &rows, sizeof rows);
  // Rectangle 1, 1, 5, 3, for example, gives 12 bytes × 2 rows = 24.
  const DWORD size = static_cast<DWORD>(outStride * -rows);
  std::memcpy(outputHeader + 20, &size, sizeof size);
  if (processor.behaviour == 2) {
    // A width 100 times too large makes the reported output bigger than the buffer it was written
    // to.
    const LONG wide = outWidth * 100;
    std::memcpy(outputHeader + 4, &wide, sizeof wide);
  }
  return 1;
}

class ImageProcessingTest : public SendImageTest {
 protected:
  void SetUp() override {
    SendImageTest::SetUp();
    // Clears counts and behaviour left by an earlier test. SetUp then turns SuperColor on and
    // installs InvertingProcessor as the PDEV's processing function.
    processor = ProcessorRecord{};
    Pdev().devmode.SuperColor = 1;
    Pdev().blit.processing.process = &InvertingProcessor;
    FillPattern(bitmap_);
  }
  BOOL Send(const RECTL& source) {
    // The processing rectangle is the source part sent, and the destination has the same size at
    // the origin, so no scaling enters.
    Pdev().blit.processingRectangle = source;
    return SendImage(Pdev(), bitmap_.surface, nullptr, RECTL{0, 0, source.right - source.left, source.bottom - source.top},
                     source, kStartAtCursor);
  }
  TestBitmap bitmap_{6, 4, 24};
};

TEST_F(ImageProcessingTest, TheLibraryGetsTheContractHeaderAndItsResultIsPrinted) {
  ASSERT_TRUE(Send(RECTL{1, 1, 5, 3}));
  const BYTE* header = processor.header;
  // Size 40, width 6, height -4, one plane, 24 bits, compression 0, and an image size of 4 rows ×
  // 20 bytes.
  EXPECT_EQ(HeaderField<DWORD>(header, 0), 40u);
  EXPECT_EQ(HeaderField<LONG>(header, 4), 6);
  EXPECT_EQ(HeaderField<LONG>(header, 8), -4);  // top-down
  EXPECT_EQ(HeaderField<WORD>(header, 12), 1);
  EXPECT_EQ(HeaderField<WORD>(header, 14), 24);
  EXPECT_EQ(HeaderField<DWORD>(header, 16), 0u);
  EXPECT_EQ(HeaderField<DWORD>(header, 20), 80u);  // 4 rows of 20 bytes
  EXPECT_EQ(processor.rectangle.left, 1);
  EXPECT_EQ(processor.rectangle.bottom, 3);

  // Rectangle rows 1 and 2 come out as raster rows 0 and 1, and output pixel x is source pixel x +
  // 1, inverted.
  const zkdecode::RasterImage raster = Raster(Finish());
  ASSERT_EQ(raster.rows.size(), 2u);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 4; ++x) {
      std::vector<BYTE> inverted = bitmap_.Wire24(1 + x, 1 + y);
      for (BYTE& c : inverted) c = static_cast<BYTE>(255 - c);
      EXPECT_EQ(std::vector<BYTE>(raster.rows[y].bytes.begin() + 3 * x, raster.rows[y].bytes.begin() + 3 * x + 3),
                inverted)
          << "row " << y << " pixel " << x;
    }
}

TEST_F(ImageProcessingTest, AResultIsReusedOnlyForTheSameBitsAndRectangle) {
  ASSERT_TRUE(Send(RECTL{0, 0, 4, 2}));
  ASSERT_TRUE(Send(RECTL{0, 0, 4, 2}));
  // The second identical send reuses the first result without calling the processor again.
  EXPECT_EQ(processor.calls, 1);
  bitmap_.surface.iUniq = 2;  // the bits changed
  ASSERT_TRUE(Send(RECTL{0, 0, 4, 2}));
  EXPECT_EQ(processor.calls, 2);
  // Unchanged bits but a moved rectangle still count as a new request.
  ASSERT_TRUE(Send(RECTL{1, 0, 5, 2}));  // same bits, another part
  EXPECT_EQ(processor.calls, 3);
}

TEST_F(ImageProcessingTest, ARefusedOrImplausibleResultLeavesTheImageUnprocessed) {
  for (int behaviour : {1, 2}) {
    processor.behaviour = behaviour;
    ASSERT_TRUE(Send(RECTL{0, 0, 6, 4})) << "behaviour " << behaviour;
  }
  const zkdecode::RasterImage raster = Raster(Finish());
  // Two full sends of 4 rows each. Every row must hold the source's own pixels, so both a refusal
  // and an oversized result print the image unprocessed.
  ASSERT_EQ(raster.rows.size(), 8u);
  for (size_t i = 0; i < raster.rows.size(); ++i)
    EXPECT_EQ(std::vector<BYTE>(raster.rows[i].bytes.begin(), raster.rows[i].bytes.begin() + 3),
              bitmap_.Wire24(0, static_cast<LONG>(raster.rows[i].row)))
        << "row " << i;
}

}  // namespace
