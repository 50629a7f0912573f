// The bitmap records of a metafile, written byte by byte and played on a memory context:
// each kind draws its DIB (1, 8 and 24 bits, both row orders) where the record says, the
// source transform and the mask take effect, and a record whose DIB does not fit it
// stops playback with a line naming the record and what is wrong.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gdi/canvas.h"
#include "gdi/metafile/emf_bytes.h"
#include "windows.h"
#include "zk/metafile.h"

namespace {

using zktest::Bytes;
using zktest::Canvas;
using zktest::EmfBytes;
using zktest::FloatBits;

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kGreen = RGB(0, 160, 0),
                   kBlue = RGB(0, 0, 255);
constexpr size_t kRecordAt = zktest::kFirstRecordAt;  // the one record under test
constexpr DWORD kNoSource = 0;

// A DIB as a record carries it: the header with its colours, then the rows.
struct Dib {
  Bytes info, bits;
};

void Put(Bytes& out, DWORD word, size_t bytes = 4) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(word >> (8 * i)));
}

// A DIB of the given depth from its pixels, top row first: colour indices into `table`
// at 1 and 8 bits, colours at 24 bits. Rows are stored bottom-up unless `topDown`.
Dib MakeDib(WORD bits, const std::vector<std::vector<COLORREF>>& pixels, std::vector<COLORREF> table = {},
            bool topDown = false) {
  const LONG width = static_cast<LONG>(pixels[0].size()), height = static_cast<LONG>(pixels.size());
  Dib dib;
  for (DWORD word : {DWORD{40}, static_cast<DWORD>(width), static_cast<DWORD>(topDown ? -height : height)})
    Put(dib.info, word);
  Put(dib.info, 1, 2);
  Put(dib.info, bits, 2);
  for (DWORD word : {DWORD{BI_RGB}, DWORD{0}, DWORD{0}, DWORD{0}, static_cast<DWORD>(table.size()), DWORD{0}})
    Put(dib.info, word);
  for (COLORREF c : table) Put(dib.info, GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16);
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  dib.bits.assign(stride * static_cast<size_t>(height), 0);
  for (LONG y = 0; y < height; ++y) {
    BYTE* row = dib.bits.data() + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
    for (LONG x = 0; x < width; ++x) {
      const COLORREF value = pixels[static_cast<size_t>(y)][static_cast<size_t>(x)];
      if (bits == 1) row[x / 8] |= static_cast<BYTE>((value & 1) << (7 - x % 8));
      if (bits == 8) row[x] = static_cast<BYTE>(value);
      if (bits == 24)
        row[3 * x] = GetBValue(value), row[3 * x + 1] = GetGValue(value), row[3 * x + 2] = GetRValue(value);
    }
  }
  return dib;
}

// A record's fields: `words` after its type and size, then the DIBs, whose four place
// words (offBmi, cbBmi, offBits, cbBits) go into the slots given.
Bytes RecordFields(std::vector<DWORD> words, std::vector<std::pair<size_t, const Dib*>> dibs = {}) {
  size_t at = 8 + 4 * words.size();
  Bytes tail;
  for (const auto& [slot, dib] : dibs) {
    words[slot] = static_cast<DWORD>(at + tail.size());
    words[slot + 1] = static_cast<DWORD>(dib->info.size());
    tail.insert(tail.end(), dib->info.begin(), dib->info.end());
    words[slot + 2] = static_cast<DWORD>(at + tail.size());
    words[slot + 3] = static_cast<DWORD>(dib->bits.size());
    tail.insert(tail.end(), dib->bits.begin(), dib->bits.end());
    while (tail.size() % 4 != 0) tail.push_back(0);
  }
  Bytes out;
  for (DWORD word : words) Put(out, word);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

const std::vector<DWORD> kIdentity = {FloatBits(1), 0, 0, FloatBits(1), 0, 0};

// The fields of the blits that share EMR_BITBLT's front: destination, operation (or
// blend, or transparent colour), source origin and transform, background colour, usage.
std::vector<DWORD> BlitFront(RECT dest, DWORD rop, POINT source, const std::vector<DWORD>& xform = kIdentity) {
  std::vector<DWORD> words = {0, 0, 0, 0};  // bounds
  for (LONG v : {dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top})
    words.push_back(static_cast<DWORD>(v));
  words.push_back(rop);
  words.push_back(static_cast<DWORD>(source.x));
  words.push_back(static_cast<DWORD>(source.y));
  words.insert(words.end(), xform.begin(), xform.end());
  words.push_back(kWhite);          // background colour of the source
  words.push_back(DIB_RGB_COLORS);  // usage
  words.insert(words.end(), 4, 0);  // the source's place
  return words;
}
constexpr size_t kBlitSource = 19;  // the source's place among BlitFront's words

// EMR_STRETCHDIBITS of `dib` at (x, y), unscaled unless a size is given.
Bytes StretchDIBitsFields(const Dib& dib, POINT at, SIZE source, std::optional<SIZE> dest = std::nullopt,
                          DWORD rop = SRCCOPY) {
  const SIZE size = dest.value_or(source);
  return RecordFields({0, 0, 0, 0, static_cast<DWORD>(at.x), static_cast<DWORD>(at.y), 0, 0,
                       static_cast<DWORD>(source.cx), static_cast<DWORD>(source.cy), 0, 0, 0, 0, DIB_RGB_COLORS, rop,
                       static_cast<DWORD>(size.cx), static_cast<DWORD>(size.cy)},
                      {{10, &dib}});
}
constexpr size_t kStretchDibSource = 10;

struct Played {
  BOOL ok;
  DWORD lastError;
  std::string error;
  std::vector<std::string> warnings;
};

// Plays a metafile of `records` on `canvas`, its frame on the canvas's top left 40 × 30
// pixels one to one.
Played Play(Canvas& canvas, const EmfBytes& records) {
  const Bytes bytes = records.Build();
  Played played{FALSE, 0, {}, {}};
  zk::SetMetafileWarnings([&](const std::string& warning) { played.warnings.push_back(warning); });
  HENHMETAFILE metafile = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  EXPECT_NE(metafile, nullptr) << zk::LastMetafileError();
  const RECT frame{0, 0, 40, 30};
  played.ok = PlayEnhMetaFile(canvas.Dc(), metafile, &frame);
  played.lastError = GetLastError();
  played.error = zk::LastMetafileError();
  DeleteEnhMetaFile(metafile);
  zk::SetMetafileWarnings({});
  return played;
}

// The canvas's pixels in [x, x + w) × [y, y + h), top row first.
std::vector<std::vector<COLORREF>> PixelsAt(const Canvas& canvas, int x, int y, int w, int h) {
  std::vector<std::vector<COLORREF>> rows(static_cast<size_t>(h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) rows[static_cast<size_t>(j)].push_back(canvas.At(x + i, y + j));
  return rows;
}

const std::vector<std::vector<COLORREF>> kPicture = {{kRed, kGreen, kBlue}, {kBlack, kWhite, kRed}};

// The picture at each depth and row order, as indices or colours.
struct DepthCase {
  WORD bits;
  bool topDown;
};

Dib PictureDib(const DepthCase& depth) {
  if (depth.bits == 24) return MakeDib(24, kPicture, {}, depth.topDown);
  const std::vector<COLORREF> table = {kRed, kGreen, kBlue, kBlack, kWhite};
  std::vector<std::vector<COLORREF>> indices = {{0, 1, 2}, {3, 4, 0}};
  return MakeDib(8, indices, table, depth.topDown);
}

// A one-bit DIB: 1 bits black, 0 bits white.
Dib MonoDib(const std::vector<std::vector<COLORREF>>& bits, bool topDown = false) {
  return MakeDib(1, bits, {kWhite, kBlack}, topDown);
}

TEST(BitmapRecords, StretchDIBitsDrawsEachDepthWhereTheRecordSays) {
  const DepthCase depths[] = {{8, false}, {8, true}, {24, false}, {24, true}};
  for (size_t i = 0; i < std::size(depths); ++i) {
    Canvas canvas(40, 30);
    const Dib dib = PictureDib(depths[i]);
    const Played played =
        Play(canvas, EmfBytes().AddBytes(EMR_STRETCHDIBITS, StretchDIBitsFields(dib, {5, 7}, {3, 2})));
    ASSERT_TRUE(played.ok) << "row " << i << ": " << played.error;
    EXPECT_EQ(PixelsAt(canvas, 5, 7, 3, 2), kPicture) << "row " << i;
    EXPECT_EQ(canvas.At(4, 7), kWhite) << "row " << i;
    EXPECT_EQ(canvas.At(8, 8), kWhite) << "row " << i;
  }
  // One bit per pixel through its colour table, doubled in size.
  Canvas canvas(40, 30);
  const Dib mono = MonoDib({{1, 0}, {0, 1}});
  ASSERT_TRUE(
      Play(canvas, EmfBytes().AddBytes(EMR_STRETCHDIBITS, StretchDIBitsFields(mono, {1, 1}, {2, 2}, SIZE{4, 4}))).ok);
  EXPECT_EQ(canvas.Mask(kBlack)[1].substr(0, 6), ".##...");
  EXPECT_EQ(canvas.Mask(kBlack)[2].substr(0, 6), ".##...");
  EXPECT_EQ(canvas.Mask(kBlack)[3].substr(0, 6), "...##.");
}

TEST(BitmapRecords, BitBltTakesItsSourceThroughTheSourceTransform) {
  struct Row {
    const char* what;
    std::vector<DWORD> xform;
    POINT source;
    std::vector<std::vector<COLORREF>> expected;  // the 2 × 2 pixels drawn at (10, 10)
  };
  const Row rows[] = {
      {"identity", kIdentity, {1, 0}, {{kGreen, kBlue}, {kWhite, kRed}}},
      {"moved by one pixel",
       {FloatBits(1), 0, 0, FloatBits(1), FloatBits(1), 0},
       {0, 0},
       {{kGreen, kBlue}, {kWhite, kRed}}},
      {"source at half scale: a one-pixel source stretched",
       {FloatBits(0.5f), 0, 0, FloatBits(0.5f), 0, 0},
       {0, 0},
       {{kRed, kRed}, {kRed, kRed}}},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    for (const DepthCase depth : {DepthCase{8, false}, DepthCase{24, true}}) {
      Canvas canvas(40, 30);
      const Dib dib = PictureDib(depth);
      const Played played =
          Play(canvas, EmfBytes().AddBytes(
                           EMR_BITBLT, RecordFields(BlitFront({10, 10, 12, 12}, SRCCOPY, rows[i].source, rows[i].xform),
                                                    {{kBlitSource, &dib}})));
      ASSERT_TRUE(played.ok) << "row " << i << ": " << played.error;
      EXPECT_EQ(PixelsAt(canvas, 10, 10, 2, 2), rows[i].expected)
          << "row " << i << " (" << rows[i].what << "), " << depth.bits << " bits";
    }
  }
}

// A source transform that turns the source fails that drawing only, as the blit calls
// fail for such a source context; the record after it still draws.
TEST(BitmapRecords, TurningSourceTransformSkipsOnlyItsRecord) {
  Canvas canvas(40, 30);
  const Dib dib = PictureDib({24, false});
  const std::vector<DWORD> turned = {0, FloatBits(1), FloatBits(-1), 0, 0, 0};
  const Played played = Play(
      canvas,
      EmfBytes()
          .AddBytes(EMR_BITBLT, RecordFields(BlitFront({0, 0, 3, 2}, SRCCOPY, {0, 0}, turned), {{kBlitSource, &dib}}))
          .AddBytes(EMR_BITBLT, RecordFields(BlitFront({5, 5, 8, 7}, SRCCOPY, {0, 0}), {{kBlitSource, &dib}})));
  ASSERT_TRUE(played.ok) << played.error;
  EXPECT_EQ(PixelsAt(canvas, 0, 0, 3, 2), std::vector<std::vector<COLORREF>>(2, {kWhite, kWhite, kWhite}));
  EXPECT_EQ(PixelsAt(canvas, 5, 5, 3, 2), kPicture);
}

TEST(BitmapRecords, BlitWithoutSourcePaintsItsPattern) {
  for (const DWORD type : {DWORD{EMR_BITBLT}, DWORD{EMR_STRETCHBLT}, DWORD{EMR_STRETCHDIBITS}}) {
    Canvas canvas(40, 30);
    Bytes fields = type == EMR_STRETCHDIBITS
                       ? RecordFields({0, 0, 0, 0, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, BLACKNESS, 4, 2})
                       : RecordFields(BlitFront({2, 3, 6, 5}, BLACKNESS, {0, 0}));
    if (type == EMR_STRETCHBLT) fields.insert(fields.end(), 8, 0);  // cxSrc, cySrc
    ASSERT_TRUE(Play(canvas, EmfBytes().AddBytes(type, fields)).ok) << "type " << type;
    EXPECT_EQ(canvas.Mask(kBlack)[2].substr(0, 8), "........") << "type " << type;
    EXPECT_EQ(canvas.Mask(kBlack)[3].substr(0, 8), "..####..") << "type " << type;
    EXPECT_EQ(canvas.Mask(kBlack)[4].substr(0, 8), "..####..") << "type " << type;
    EXPECT_EQ(canvas.Mask(kBlack)[5].substr(0, 8), "........") << "type " << type;
  }
}

TEST(BitmapRecords, StretchBltScalesTheSource) {
  Canvas canvas(40, 30);
  const Dib dib = MonoDib({{1, 0}, {0, 1}}, true);
  std::vector<DWORD> words = BlitFront({4, 4, 8, 8}, SRCCOPY, {0, 0});
  words.push_back(2);  // cxSrc
  words.push_back(2);  // cySrc
  ASSERT_TRUE(Play(canvas, EmfBytes().AddBytes(EMR_STRETCHBLT, RecordFields(words, {{kBlitSource, &dib}}))).ok);
  const auto mask = canvas.Mask(kBlack);
  EXPECT_EQ(mask[4].substr(3, 6), ".##...");
  EXPECT_EQ(mask[5].substr(3, 6), ".##...");
  EXPECT_EQ(mask[6].substr(3, 6), "...##.");
  EXPECT_EQ(mask[7].substr(3, 6), "...##.");
}

TEST(BitmapRecords, MaskBltCopiesTheSourceWhereTheMaskSaysSo) {
  Canvas canvas(40, 30, kBlue);
  const Dib source = MakeDib(24, {{kRed, kRed, kRed}, {kRed, kRed, kRed}});
  const Dib mask = MonoDib({{0, 1, 0}, {1, 0, 1}});  // black (bit 1) copies: the mask is dark there
  std::vector<DWORD> words = BlitFront({2, 2, 5, 4}, MAKEROP4(0xAA0029 /* keep */, SRCCOPY), {0, 0});
  for (DWORD word : {DWORD{0}, DWORD{0}, DWORD{DIB_RGB_COLORS}, DWORD{0}, DWORD{0}, DWORD{0}, DWORD{0}})
    words.push_back(word);
  const Played played =
      Play(canvas, EmfBytes().AddBytes(EMR_MASKBLT, RecordFields(words, {{kBlitSource, &source}, {26, &mask}})));
  ASSERT_TRUE(played.ok) << played.error;
  // A light mask bit (white, made 1) keeps the target; a dark one copies the source.
  EXPECT_EQ(PixelsAt(canvas, 2, 2, 3, 2),
            (std::vector<std::vector<COLORREF>>{{kBlue, kRed, kBlue}, {kRed, kBlue, kRed}}));
}

TEST(BitmapRecords, AlphaBlendAndTransparentBltDrawOverTheTarget) {
  // Half-transparent black over white, and a red picture whose green pixel is transparent.
  Canvas canvas(40, 30);
  const Dib black = MakeDib(24, {{kBlack, kBlack}});
  std::vector<DWORD> blend = BlitFront({1, 1, 3, 2}, 0x00800000 /* constant alpha 128 */, {0, 0});
  blend.push_back(2), blend.push_back(1);
  const Dib picture = MakeDib(24, {{kRed, kGreen, kRed}});
  std::vector<DWORD> transparent = BlitFront({1, 5, 4, 6}, kGreen, {0, 0});
  transparent.push_back(3), transparent.push_back(1);
  const Played played =
      Play(canvas, EmfBytes()
                       .AddBytes(EMR_ALPHABLEND, RecordFields(blend, {{kBlitSource, &black}}))
                       .AddBytes(EMR_TRANSPARENTBLT, RecordFields(transparent, {{kBlitSource, &picture}})));
  ASSERT_TRUE(played.ok) << played.error;
  const COLORREF grey = canvas.At(1, 1);
  EXPECT_NEAR(GetRValue(grey), 127, 2);
  EXPECT_EQ(canvas.At(0, 1), kWhite);
  EXPECT_EQ(PixelsAt(canvas, 1, 5, 3, 1), (std::vector<std::vector<COLORREF>>{{kRed, kWhite, kRed}}));
}

TEST(BitmapRecords, SetDIBitsToDeviceAndSetPixelV) {
  Canvas canvas(40, 30);
  const Dib dib = PictureDib({24, false});
  const Bytes setBits = RecordFields({0, 0, 0, 0, 6, 8, 0, 0, 3, 2, 0, 0, 0, 0, DIB_RGB_COLORS, 0, 2}, {{10, &dib}});
  const Played played =
      Play(canvas, EmfBytes().AddBytes(EMR_SETDIBITSTODEVICE, setBits).Add(EMR_SETPIXELV, {20, 20, LONG{kBlue}}));
  ASSERT_TRUE(played.ok) << played.error;
  EXPECT_EQ(PixelsAt(canvas, 6, 8, 3, 2), kPicture);
  EXPECT_EQ(canvas.At(20, 20), kBlue);
  EXPECT_EQ(canvas.At(21, 20), kWhite);
}

TEST(BitmapRecords, PlgBltTurnsTheSourceOntoItsParallelogram) {
  Canvas canvas(40, 30);
  const Dib dib = MakeDib(24, {{kRed, kBlue}});
  // Top-left at (10, 10), top-right below it: the row becomes a column.
  std::vector<DWORD> words = {0, 0, 0, 0, 10, 10, 10, 12, 9, 10, 0, 0, 2, 1};
  words.insert(words.end(), kIdentity.begin(), kIdentity.end());
  for (DWORD word : {DWORD{kWhite}, DWORD{DIB_RGB_COLORS}, DWORD{0}, DWORD{0}, DWORD{0}, DWORD{0}, DWORD{0}, DWORD{0},
                     DWORD{DIB_RGB_COLORS}, DWORD{0}, DWORD{0}, DWORD{0}, DWORD{0}})
    words.push_back(word);
  const Played played = Play(canvas, EmfBytes().AddBytes(EMR_PLGBLT, RecordFields(words, {{22, &dib}})));
  ASSERT_TRUE(played.ok) << played.error;
  EXPECT_EQ(canvas.At(9, 10), kRed);
  EXPECT_EQ(canvas.At(9, 11), kBlue);
}

// Bitmap forms this client does not draw are skipped with one warning; playback goes on.
TEST(BitmapRecords, JpegBitmapIsSkippedWithAWarning) {
  Canvas canvas(40, 30);
  Dib jpeg = PictureDib({24, false});
  jpeg.info[16] = 4;  // biCompression BI_JPEG
  jpeg.info[14] = 0;  // biBitCount 0
  const Bytes fields = StretchDIBitsFields(jpeg, {0, 0}, {3, 2});
  const Played played =
      Play(canvas, EmfBytes().AddBytes(EMR_STRETCHDIBITS, fields).AddBytes(EMR_STRETCHDIBITS, fields));
  ASSERT_TRUE(played.ok) << played.error;
  ASSERT_EQ(played.warnings.size(), 1u);
  EXPECT_NE(played.warnings[0].find("JPEG and PNG bitmaps are not drawn"), std::string::npos) << played.warnings[0];
  EXPECT_EQ(canvas.At(0, 0), kWhite);
}

// A DIB whose fields do not fit its record stops playback with one line: the record, its
// offset and what is wrong; nothing is read outside the record.
TEST(BitmapRecords, MalformedBitmapsStopPlayback) {
  const Dib good = PictureDib({8, false});
  struct Row {
    DWORD type;
    std::function<void(Bytes&)> corrupt;  // on the record's fields (after type and size)
    const char* problem;
  };
  const auto word = [](Bytes& fields, size_t index, DWORD value) { std::memcpy(&fields[4 * index], &value, 4); };
  const size_t info = 4 * 18;  // where the DIB header starts among EMR_STRETCHDIBITS's fields
  const auto header = [&](Bytes& fields, size_t at, DWORD value) { std::memcpy(&fields[info + at], &value, 4); };
  const Row rows[] = {
      {EMR_STRETCHDIBITS, [&](Bytes& f) { word(f, kStretchDibSource, 0x1000); },
       "the bitmap header (offBmiSrc 0x1000, cbBmiSrc 60) extends past the record"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { word(f, kStretchDibSource + 1, 2); }, "cbBmiSrc 2 holds no bitmap header"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { header(f, 0, 20); }, "bitmap header size 20 is too small"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { header(f, 0, 2000); }, "bitmap header size 2000 exceeds cbBmiSrc 60"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { header(f, 32, 0x10000); }, "65536 colours in a 8-bit bitmap"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { word(f, kStretchDibSource + 1, 40 + 4 * 2); },
       "the colour table (5 colours) runs past cbBmiSrc 48"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { word(f, kStretchDibSource + 3, 0x7FFFFFF0); },
       "the bitmap bits (offBitsSrc 0x"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { word(f, kStretchDibSource + 3, 4); },
       "cbBitsSrc 4 is too small for 2 rows of 3 pixels at 8 bits"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { header(f, 4, 0x7FFFFFFF), header(f, 8, 0x7FFFFFFF); },
       "is too small for 2147483647 rows of 2147483647 pixels at 8 bits"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { header(f, 8, 0); }, "bitmap size 3 x 0"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { header(f, 12, 2 | 8 << 16); }, "bitmap has 2 planes"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { header(f, 16, BI_BITFIELDS); }, "8 bits per pixel with compression 3"},
      {EMR_STRETCHDIBITS, [&](Bytes& f) { word(f, 14, 7); }, "colour usage 7"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas canvas(40, 30);
    Bytes fields = StretchDIBitsFields(good, {0, 0}, {3, 2});
    rows[i].corrupt(fields);
    const Played played = Play(canvas, EmfBytes().AddBytes(rows[i].type, fields));
    EXPECT_FALSE(played.ok) << "row " << i;
    EXPECT_EQ(played.lastError, static_cast<DWORD>(ERROR_INVALID_DATA)) << "row " << i;
    EXPECT_EQ(played.error.rfind("record 1 (EMR_STRETCHDIBITS) at offset 0x6c: ", 0), 0u)
        << "row " << i << ": " << played.error;
    EXPECT_NE(played.error.find(rows[i].problem), std::string::npos) << "row " << i << ": " << played.error;
  }
}

// Every bitmap record checks the places of its source and mask the same way.
TEST(BitmapRecords, EachRecordChecksItsBitmapPlaces) {
  const Dib dib = PictureDib({24, false});
  const Dib mask = MonoDib({{1, 0, 1}, {0, 1, 0}});
  std::vector<DWORD> stretch = BlitFront({0, 0, 3, 2}, SRCCOPY, {0, 0});
  stretch.push_back(3), stretch.push_back(2);
  std::vector<DWORD> masked = BlitFront({0, 0, 3, 2}, SRCCOPY, {0, 0});
  masked.insert(masked.end(), {0, 0, DIB_RGB_COLORS, 0, 0, 0, 0});
  struct Row {
    DWORD type;
    Bytes fields;
    size_t slot;  // the cb word made too large
    const char* problem;
  };
  const Row rows[] = {
      {EMR_BITBLT, RecordFields(BlitFront({0, 0, 3, 2}, SRCCOPY, {0, 0}), {{kBlitSource, &dib}}), kBlitSource + 3,
       "offBitsSrc"},
      {EMR_STRETCHBLT, RecordFields(stretch, {{kBlitSource, &dib}}), kBlitSource + 1, "cbBmiSrc"},
      {EMR_MASKBLT, RecordFields(masked, {{kBlitSource, &dib}, {26, &mask}}), 26 + 3, "offBitsMask"},
      {EMR_MASKBLT, RecordFields(masked, {{kBlitSource, &dib}, {26, &mask}}), 26 + 1, "cbBmiMask"},
      {EMR_ALPHABLEND, RecordFields(stretch, {{kBlitSource, &dib}}), kBlitSource + 3, "offBitsSrc"},
      {EMR_TRANSPARENTBLT, RecordFields(stretch, {{kBlitSource, &dib}}), kBlitSource + 3, "offBitsSrc"},
      {EMR_SETDIBITSTODEVICE,
       RecordFields({0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 0, 0, 0, 0, DIB_RGB_COLORS, 0, 2}, {{10, &dib}}), 13, "offBitsSrc"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    Canvas canvas(40, 30);
    Bytes fields = rows[i].fields;
    const DWORD tooLarge = 0x10000;
    std::memcpy(&fields[4 * rows[i].slot], &tooLarge, 4);
    const Played played = Play(canvas, EmfBytes().AddBytes(rows[i].type, fields));
    EXPECT_FALSE(played.ok) << "row " << i;
    EXPECT_NE(played.error.find("record 1 (EMR_"), std::string::npos) << "row " << i << ": " << played.error;
    EXPECT_NE(played.error.find(rows[i].problem), std::string::npos) << "row " << i << ": " << played.error;
  }
  // SetDIBitsToDevice's bits hold the scan lines it names, not the whole image.
  Canvas canvas(40, 30);
  const Bytes fields = RecordFields({0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 0, 0, 0, 0, DIB_RGB_COLORS, 0, 3000}, {{10, &dib}});
  const Played played = Play(canvas, EmfBytes().AddBytes(EMR_SETDIBITSTODEVICE, fields));
  EXPECT_FALSE(played.ok);
  EXPECT_NE(played.error.find("is too small for 3000 rows"), std::string::npos) << played.error;
}

}  // namespace
