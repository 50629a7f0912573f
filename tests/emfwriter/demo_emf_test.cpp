// The demo's EMF document read back: a spool file of three whole metafiles; the
// photograph at 1, 4, 8 and 24 bits looking like the photograph; the elliptic clip and
// the turned drawing; the page in tenths of a millimetre; every object it creates
// deleted again.
#include "demo/demo_emf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "demo/demo_picture.h"
#include "emf_reading.h"
#include "emfwriter/emf_writer.h"
#include "emfwriter/spool_writer.h"

namespace {

using emftest::Bytes;
using emftest::Record;
using emftest::U16;
using emftest::U32;

// Built once and shared by every test; the first test checks that a second build gives the same
// bytes.
const Bytes& Document() {
  static const Bytes document = zktm::DemoEmfDocument();
  return document;
}

// Each page's metafile, from the page records of the spool file.
std::vector<Bytes> Pages() {
  std::vector<Bytes> pages;
  // Each metafile-data record's payload starts after its 8-byte header and is dataSize bytes long;
  // other spool records are skipped.
  for (const auto& r : emftest::SpoolRecords(Document()))
    if (r.id == zkemf::kSpoolMetafileData)
      pages.emplace_back(Document().begin() + static_cast<long>(r.offset + 8),
                         Document().begin() + static_cast<long>(r.offset + 8 + r.dataSize));
  return pages;
}

// Records of one type, in file order.
std::vector<Record> OfType(const Bytes& page, std::uint32_t type) {
  std::vector<Record> found;
  for (const Record& r : emftest::Records(page))
    if (r.type == type) found.push_back(r);
  return found;
}

// Each page must be a self-contained EMF: header first, EOF last, and the header's signature
// (offset 40), byte count (48) and record count (52) matching the metafile itself.
TEST(DemoEmf, ASpoolFileOfThreeWholeMetafilesTheSameEveryTime) {
  EXPECT_EQ(zktm::DemoEmfDocument(), Document());
  const std::vector<Bytes> pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  for (size_t i = 0; i < pages.size(); ++i) {
    const Bytes& page = pages[i];
    const auto records = emftest::Records(page);
    ASSERT_GE(records.size(), 2u) << "page " << i;
    EXPECT_EQ(records.front().type, zkemf::kHeader) << "page " << i;
    EXPECT_EQ(U32(page, 40), zkemf::kEmfSignature) << "page " << i;
    EXPECT_EQ(U32(page, 48), page.size()) << "page " << i << " nBytes";
    EXPECT_EQ(U32(page, 52), records.size()) << "page " << i << " nRecords";
    EXPECT_EQ(records.back().type, zkemf::kEof) << "page " << i;
  }
}

// Objects: every selection names a live object or a stock one, every object created is
// deleted by the end of its page, and the header's table holds every index used.
TEST(DemoEmf, EveryObjectIsSelectedWhileAliveAndDeletedAtTheEnd) {
  const std::vector<Bytes> pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    const Bytes& page = pages[i];
    std::set<std::uint32_t> alive;
    std::uint32_t highest = 0;
    for (const Record& r : emftest::Records(page)) {
      // For the object records handled below, the object index is the first field after the 8-byte
      // type and size; shorter records read as index 0.
      const std::uint32_t index = r.size >= 12 ? U32(page, r.offset + 8) : 0;
      switch (r.type) {
        case zkemf::kCreatePen:
        case zkemf::kExtCreatePen:
        case zkemf::kCreateBrushIndirect:
        case zkemf::kCreateDibPatternBrushPt:
          // insert returns false when the index is still live, that is, created again without a
          // delete in between.
          EXPECT_TRUE(alive.insert(index).second) << "page " << i << ": index " << index << " created twice";
          highest = std::max(highest, index);
          break;
        case zkemf::kSelectObject:
          // Stock objects carry kStockObjectFlag and are never created, so they need not be alive.
          EXPECT_TRUE((index & zkemf::kStockObjectFlag) || alive.count(index))
              << "page " << i << ": selects " << index << " at offset " << r.offset;
          break;
        case zkemf::kDeleteObject:
          EXPECT_EQ(alive.erase(index), 1u) << "page " << i << ": deletes " << index;
          break;
      }
    }
    EXPECT_TRUE(alive.empty()) << "page " << i << ": " << alive.size() << " objects never deleted";
    // EMF's nHandles counts the object table including its reserved entry 0, so it must exceed the
    // highest index created.
    EXPECT_GT(U16(page, 56), highest) << "page " << i << " nHandles";
  }
}

// pixels points into the page's bytes and is only valid while that page lives.
struct CarriedImage {
  std::uint16_t bits;
  std::uint32_t colours;
  std::vector<std::uint32_t> palette;
  const std::uint8_t* pixels;
  std::int32_t width, height;
};

// EMR_STRETCHDIBITS keeps the BITMAPINFOHEADER offset at record byte 48 and the bits offset at 56;
// in that header, width is at 4, height at 8, bit count at 14, colours used at 32, and the colour
// table follows at 40.
CarriedImage ImageOf(const Bytes& page, const Record& r) {
  const size_t info = r.offset + U32(page, r.offset + 48);
  CarriedImage image{U16(page, info + 14),
                     U32(page, info + 32),
                     {},
                     page.data() + r.offset + U32(page, r.offset + 56),
                     static_cast<std::int32_t>(U32(page, info + 4)),
                     static_cast<std::int32_t>(U32(page, info + 8))};
  // Each table entry is read as a little-endian word, so blue is the low byte and red sits in bits
  // 16-23.
  for (std::uint32_t i = 0; i < image.colours; ++i) image.palette.push_back(U32(page, info + 40 + 4 * i));
  return image;
}

// The photograph at 24, 8, 4 and 1 bits; each lower depth stays close to the photograph
// on average over blocks of 8 × 8 pixels (the dither's own scale), which pixels in the
// wrong place or the wrong colour table would not.
TEST(DemoEmf, ThePhotographAtEachDepthLooksLikeThePhotograph) {
  const Bytes page = Pages().at(0);
  const auto images = OfType(page, zkemf::kStretchDiBits);
  ASSERT_EQ(images.size(), 4u);
  // The same 480 × 320 picture the demo draws, with bytes in blue, green, red order.
  const zktm::DemoPicture photo = zktm::MakeDemoPicture(480, 320);
  // 24-bit rows padded to 4 bytes; 1440 is already a multiple of 4.
  const size_t photoStride = (480 * 3 + 3) & ~size_t{3};
  const struct {
    std::uint16_t bits;
    std::uint32_t colours;
    double largestBlockError;  // mean grey level difference of an 8 × 8 block, 0-255
  } expected[] = {{24, 0, 0.5}, {8, 256, 12}, {4, 16, 40}, {1, 2, 48}};
  for (size_t i = 0; i < images.size(); ++i) {
    const CarriedImage image = ImageOf(page, images[i]);
    ASSERT_EQ(image.bits, expected[i].bits) << "row " << i;
    ASSERT_EQ(image.colours, expected[i].colours) << "row " << i;
    ASSERT_EQ(image.width, 480) << "row " << i;
    ASSERT_EQ(image.height, 320) << "row " << i;
    // DIB rows are padded to 32 bits: 480 pixels at 4 bits are 1920 bits, 240 bytes; at 1 bit, 480
    // bits make 60 bytes.
    const size_t stride = (480 * static_cast<size_t>(image.bits) + 31) / 32 * 4;
    // Luminance weights of 30, 59 and 11 percent on 0-255 components.
    const auto grey = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
      return (30.0 * r + 59.0 * g + 11.0 * b) / 100;
    };
    double worst = 0;
    // Signed differences are summed over each 8 × 8 block so that a dither's overshoots and
    // undershoots cancel; only block means are compared, and the worst of the 60 × 40 blocks must
    // stay under the row's bound.
    for (int by = 0; by < 320; by += 8)
      for (int bx = 0; bx < 480; bx += 8) {
        double difference = 0;
        for (int y = by; y < by + 8; ++y)
          for (int x = bx; x < bx + 8; ++x) {
            const std::uint8_t* source =
                photo.bits.data() + photoStride * static_cast<size_t>(y) + 3 * static_cast<size_t>(x);
            const std::uint8_t* row = image.pixels + stride * static_cast<size_t>(y);
            double printed;
            if (image.bits == 24) {
              // 24-bit DIB pixels are stored blue, green, red.
              printed = grey(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
              const int perByte = 8 / image.bits;
              // Pixels pack most significant bits first: at 4 bits, x = 3 is byte 1 shifted by 8 -
              // 4 × 2 = 0, the low nibble; at 1 bit, x = 0 is bit 7.
              const std::uint32_t index =
                  (row[x / perByte] >> (8 - image.bits * (x % perByte + 1))) & ((1u << image.bits) - 1);
              const std::uint32_t c = image.palette.at(index);
              printed = grey(c >> 16, (c >> 8) & 0xFF, c & 0xFF);
            }
            difference += printed - grey(source[2], source[1], source[0]);
          }
        worst = std::max(worst, std::fabs(difference / 64));
      }
    EXPECT_LE(worst, expected[i].largestBlockError) << "row " << i << " (" << image.bits << " bits)";
  }
}

// Page 2: a region of many bands, every band inside the ellipse's box and each band
// under the previous one, chosen before the clipped drawing and given up by RestoreDC;
// then a 30-degree world transform inside a saved state.
TEST(DemoEmf, AnEllipticClipAndADrawingTurnedThirtyDegrees) {
  const Bytes page = Pages().at(1);
  const auto records = emftest::Records(page);
  // EMR_EXTSELECTCLIPRGN has the mode at 12, then a region header from 16 with the rectangle count
  // at 24 and the bounds at 32, and then the band rectangles (left, top, right, bottom) from 48,
  // 16 bytes each.
  const auto regions = OfType(page, zkemf::kExtSelectClipRgn);
  ASSERT_EQ(regions.size(), 1u);
  const Record& region = regions[0];
  EXPECT_EQ(U32(page, region.offset + 12), 5u) << "RGN_COPY";
  const std::uint32_t bands = U32(page, region.offset + 24);
  EXPECT_GT(bands, 100u);
  const auto word = [&](size_t at) { return static_cast<std::int32_t>(U32(page, at)); };
  const size_t bound = region.offset + 32, first = region.offset + 48;
  std::int32_t widest = 0;
  for (std::uint32_t i = 0; i < bands; ++i) {
    const size_t at = first + 16 * i;
    // Each band lies within the bounds' left and right edges and is not empty.
    EXPECT_GE(word(at), word(bound)) << "band " << i;
    EXPECT_LE(word(at + 8), word(bound + 8)) << "band " << i;
    EXPECT_LT(word(at), word(at + 8)) << "band " << i;
    // A band's top equals the bottom of the band before it (at - 16 + 12), so the bands stack
    // without gaps.
    if (i > 0) {
      EXPECT_EQ(word(at + 4), word(at - 16 + 12)) << "band " << i << " follows the one above";
    }
    widest = std::max(widest, word(at + 8) - word(at));
  }
  EXPECT_GT(widest, 3900) << "the ellipse is widest at its middle";
  // The first band is the ellipse's top, narrower than a quarter of the widest band.
  EXPECT_LT(word(first + 8) - word(first), widest / 4) << "and narrow at its top";

  std::vector<std::uint32_t> order;
  for (const Record& r : records) order.push_back(r.type);
  // Index of the first record of the given type at or after from, or order.size() when there is
  // none.
  const auto position = [&](std::uint32_t type, size_t from = 0) {
    return std::find(order.begin() + static_cast<long>(from), order.end(), type) - order.begin();
  };
  const size_t clip = position(zkemf::kExtSelectClipRgn);
  // The clip is set inside a saved state, and a StretchDIBits after the clip comes before the
  // RestoreDC that drops it.
  EXPECT_LT(position(zkemf::kSaveDc), clip);
  EXPECT_LT(position(zkemf::kStretchDiBits, clip), position(zkemf::kRestoreDc, clip)) << "the picture is clipped";

  const auto turns = OfType(page, zkemf::kSetWorldTransform);
  ASSERT_EQ(turns.size(), 1u);
  // The XFORM starts right after the 8-byte record header, with eM11, eM12 and eM21 at 0, 4 and 8,
  // making a rotation by 30 degrees.
  const size_t m = turns[0].offset + 8;
  EXPECT_NEAR(emftest::F32(page, m), std::cos(30 * M_PI / 180), 1e-6);
  EXPECT_NEAR(emftest::F32(page, m + 4), std::sin(30 * M_PI / 180), 1e-6);
  EXPECT_NEAR(emftest::F32(page, m + 8), -std::sin(30 * M_PI / 180), 1e-6);
  const size_t turn = position(zkemf::kSetWorldTransform);
  // The transform is set straight after its own SaveDC.
  EXPECT_EQ(order[turn - 1], zkemf::kSaveDc);
  EXPECT_LT(position(zkemf::kStretchDiBits, turn), position(zkemf::kRestoreDc, turn)) << "the picture is turned";
}

TEST(DemoEmf, TheMetricPageSetsItsMapModeFirstAndUsesEveryFigure) {
  const Bytes page = Pages().at(2);
  const auto records = emftest::Records(page);
  ASSERT_GE(records.size(), 3u);
  // Right after the header and before any drawing; MM_LOMETRIC is mode 2, 0.1 mm per logical unit.
  EXPECT_EQ(records[1].type, zkemf::kSetMapMode);
  EXPECT_EQ(U32(page, records[1].offset + 8), 2u) << "MM_LOMETRIC";
  std::set<std::uint32_t> types;
  for (const Record& r : records) types.insert(r.type);
  // Every figure and object record type the page is meant to use appears at least once.
  for (std::uint32_t type : {zkemf::kRectangle, zkemf::kEllipse, zkemf::kRoundRect, zkemf::kArc, zkemf::kChord,
                             zkemf::kPie, zkemf::kPolyBezier16, zkemf::kPolyPolygon16, zkemf::kPolygon16,
                             zkemf::kExtCreatePen, zkemf::kCreateDibPatternBrushPt, zkemf::kMoveToEx, zkemf::kLineTo})
    EXPECT_TRUE(types.count(type)) << "record type " << type;
}

}  // namespace
