// What playback does with records it cannot play: a malformed record stops it with a
// line naming the record, a call that merely fails does not, records it does not play
// are skipped with one warning per kind, and no corruption of a file makes it read
// outside the file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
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
using zktest::Point16;

// Red is painted before the record under test and green after it, so the colours left on the
// canvas show how far playback went.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 160, 0);
// The high bit of an object index marks a stock object in the EMF format; it is ORed with a
// stock-object number such as NULL_PEN.
constexpr LONG kStock = static_cast<LONG>(0x80000000U);
// Written to the last error before playback, so a check for ERROR_INVALID_DATA cannot pass on a
// value left by an earlier call.
constexpr DWORD kSentinel = 0xDEADBEEF;

// Loads the bytes as a metafile and plays them into a 40 × 30 rectangle. It returns FALSE with the
// loader's error if the bytes are rejected. Otherwise it returns the playback result, with the
// last error as playback left it.
BOOL Play(const Bytes& bytes, HDC dc) {
  const HENHMETAFILE emf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
  if (emf == nullptr) return FALSE;
  const RECT rect{0, 0, 40, 30};
  // Without this, ERROR_INVALID_DATA from an earlier row would still be there when playback fails
  // without setting an error.
  SetLastError(kSentinel);
  const BOOL played = PlayEnhMetaFile(dc, emf, &rect);
  const DWORD error = GetLastError();
  DeleteEnhMetaFile(emf);
  // DeleteEnhMetaFile may change the last error, so playback's value is put back for the caller to
  // read.
  SetLastError(error);
  return played;
}

// True if any row of the colour's mask has a '#', that is, at least one pixel has exactly that
// colour.
bool Shows(const Canvas& canvas, COLORREF colour) {
  for (const std::string& row : canvas.Mask(colour)) {
    if (row.find('#') != std::string::npos) return true;
  }
  return false;
}

// Records 1 to 5: a red brush selected, no pen, a red rectangle drawn; the record under
// test is record 6, at offset 0xcc; after it a green rectangle.
EmfBytes Before() {
  // The default header declares 4 handles, so slots 1 to 3 are usable. Record sizes are 8 bytes
  // plus 4 per word: 0x6c + 24 + 12 + 12 + 24 + 24 = 0xcc for record 6. The green brush in slot 2
  // is only created here; After selects it.
  EmfBytes emf;
  emf.Add(EMR_CREATEBRUSHINDIRECT, {1, BS_SOLID, static_cast<LONG>(kRed), 0})
      .Add(EMR_SELECTOBJECT, {1})
      .Add(EMR_SELECTOBJECT, {kStock | NULL_PEN})
      .Add(EMR_CREATEBRUSHINDIRECT, {2, BS_SOLID, static_cast<LONG>(kGreen), 0})
      .Add(EMR_RECTANGLE, {0, 0, 20, 30});
  return emf;
}
// Draws the right half green. The green appears only if playback gets past the record under test.
void After(EmfBytes& emf) { emf.Add(EMR_SELECTOBJECT, {2}).Add(EMR_RECTANGLE, {20, 0, 40, 30}); }

// Each row appends one record whose fields contradict its size or the handle table, and gives the
// exact error line expected.
TEST(MetafilePlaybackErrorsTest, MalformedRecordsStopPlayback) {
  const struct {
    std::function<void(EmfBytes&)> record;
    const char* message;
  } rows[] = {
      {[](EmfBytes& e) { e.Add(EMR_SELECTOBJECT, {9}); },
       "record 6 (EMR_SELECTOBJECT) at offset 0xcc: object index 9 is outside the table of 4"},
      {[](EmfBytes& e) { e.Add(EMR_SELECTOBJECT, {0}); },
       "record 6 (EMR_SELECTOBJECT) at offset 0xcc: object index 0 is outside the table of 4"},
      {[](EmfBytes& e) { e.Add(EMR_CREATEPEN, {4, PS_SOLID, 1, 0, 0}); },
       "record 6 (EMR_CREATEPEN) at offset 0xcc: object index 4 is outside the table of 4"},
      {[](EmfBytes& e) { e.Add(EMR_DELETEOBJECT, {7}); },
       "record 6 (EMR_DELETEOBJECT) at offset 0xcc: object index 7 is outside the table of 4"},
      {[](EmfBytes& e) { e.Add(EMR_RECTANGLE, {1, 2}); },
       "record 6 (EMR_RECTANGLE) at offset 0xcc: 16 bytes, its fields need 24"},
      {[](EmfBytes& e) { e.Add(EMR_POLYGON, {0, 0, 0, 0, 1000, 1, 1, 5, 5}); },
       "record 6 (EMR_POLYGON) at offset 0xcc: 1000 points do not fit the record"},
      {[](EmfBytes& e) { e.AddWords(EMR_POLYLINE16, {0, 0, 0, 0, 3, Point16(1, 1), Point16(2, 2)}); },
       "record 6 (EMR_POLYLINE16) at offset 0xcc: 3 points do not fit the record"},
      {[](EmfBytes& e) { e.Add(EMR_POLYPOLYGON, {0, 0, 0, 0, 2, 5, 3, 3, 1, 1, 9, 1, 5, 9, 1, 1, 9, 1}); },
       "record 6 (EMR_POLYPOLYGON) at offset 0xcc: figure sizes add up to 6, not the 5 points"},
      {[](EmfBytes& e) { e.Add(EMR_POLYPOLYLINE16, {0, 0, 0, 0, 0x40000000, 2, 2}); },
       "record 6 (EMR_POLYPOLYLINE16) at offset 0xcc: 1073741824 figure sizes do not fit the record"},
      {[](EmfBytes& e) { e.Add(EMR_POLYDRAW, {0, 0, 0, 0, 3, 1, 1, 5, 5, 9, 9}); },
       "record 6 (EMR_POLYDRAW) at offset 0xcc: 3 points do not fit the record"},
      {[](EmfBytes& e) { e.Add(EMR_RESTOREDC, {1}); },
       "record 6 (EMR_RESTOREDC) at offset 0xcc: restores state 1; records restore states counted back from the "
       "current one"},
      {[](EmfBytes& e) {
         // The header claims 100 rectangles (nRgnSize 1600 = 100 × 16), but cbRgnData is 48: a
         // 32-byte header and room for one 16-byte rectangle.
         e.Add(EMR_FILLRGN, {0, 0, 0, 0, 48, 1, 32, RDH_RECTANGLES, 100, 1600, 0, 0, 0, 0, 1, 1, 5, 5});
       },
       "record 6 (EMR_FILLRGN) at offset 0xcc: 100 region rectangles do not fit the record"},
      {[](EmfBytes& e) { e.Add(EMR_FILLRGN, {0, 0, 0, 0, 48, 5, 32, RDH_RECTANGLES, 1, 16, 0, 0, 0, 0, 1, 1, 5, 5}); },
       "record 6 (EMR_FILLRGN) at offset 0xcc: object index 5 is outside the table of 4"},
      {[](EmfBytes& e) { e.Add(EMR_INVERTRGN, {0, 0, 0, 0, 16, 32, RDH_RECTANGLES, 1, 16}); },
       "record 6 (EMR_INVERTRGN) at offset 0xcc: region data have no header"},
      {[](EmfBytes& e) { e.Add(EMR_EXTSELECTCLIPRGN, {400, RGN_COPY, 32, RDH_RECTANGLES, 0, 0, 0, 0, 0, 0}); },
       "record 6 (EMR_EXTSELECTCLIPRGN) at offset 0xcc: region data extend past the record"},
      {[](EmfBytes& e) {
         // numStyleEntries is 50, which needs 200 bytes, but only one style entry follows.
         e.Add(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, PS_GEOMETRIC | PS_USERSTYLE, 3, BS_SOLID, 0, 0, 50, 1});
       },
       "record 6 (EMR_EXTCREATEPEN) at offset 0xcc: 50 style entries do not fit the record"},
      {[](EmfBytes& e) { e.Add(EMR_CREATEPALETTE, {3, 0x300 | 300 << 16, 0}); },
       "record 6 (EMR_CREATEPALETTE) at offset 0xcc: 300 palette entries do not fit the record"},
      {[](EmfBytes& e) { e.Add(EMR_CREATEDIBPATTERNBRUSHPT, {3, DIB_RGB_COLORS, 32, 40, 72, 4}); },
       "record 6 (EMR_CREATEDIBPATTERNBRUSHPT) at offset 0xcc: bitmap extends past the record"},
      {[](EmfBytes& e) {
         // A 32-bit DIB of 2 × 2 pixels with the bits of one.
         e.Add(EMR_CREATEDIBPATTERNBRUSHPT, {3, DIB_RGB_COLORS, 32, 40, 72, 4, 40, 2, 2, 1 | 32 << 16, 0, 0, 0, 0, 0,
                                             0, 0});
       },
       "record 6 (EMR_CREATEDIBPATTERNBRUSHPT) at offset 0xcc: bitmap rows extend past its bits"},
      {[](EmfBytes& e) {
         // offBmi 32 is the record's type, size and six fields. The header declares 1 plane at 3
         // bits per pixel, which is no DIB depth.
         e.Add(EMR_CREATEMONOBRUSH, {3, DIB_PAL_COLORS, 32, 40, 72, 0, 40, 8, 8, 1 | 3 << 16, 0, 0, 0, 0, 0, 0, 0});
       },
       "record 6 (EMR_CREATEMONOBRUSH) at offset 0xcc: bitmap header is not a valid DIB header"},
  };
  // A fresh canvas for each row, so red and green are judged on this row's playback alone.
  for (size_t i = 0; i < std::size(rows); ++i) {
    EmfBytes emf = Before();
    rows[i].record(emf);
    After(emf);
    Canvas canvas(40, 30);
    // The record must stop playback and report the exact line; checking the message by equality
    // also proves nothing else was written to it.
    EXPECT_FALSE(Play(emf.Build(), canvas.Dc())) << "row " << i;
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_DATA}) << "row " << i;
    EXPECT_EQ(zk::LastMetafileError(), rows[i].message) << "row " << i;
    // What came before the record was played; nothing after it.
    EXPECT_TRUE(Shows(canvas, kRed)) << "row " << i;
    EXPECT_FALSE(Shows(canvas, kGreen)) << "row " << i;
  }
}

// Every record here fits its size and the handle table but asks for something GDI refuses or
// cannot do. Playback has to carry on past each one and leave no error line.
TEST(MetafilePlaybackErrorsTest, CallsThatFailDoNotStopPlayback) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EmfBytes emf = Before();
  emf.Add(EMR_SELECTOBJECT, {3})                       // an empty slot
      .Add(EMR_CREATEPEN, {3, 99, 1, 0, 0})            // a style there is not
      .Add(EMR_SELECTOBJECT, {kStock | 77})            // a stock object there is not
      .Add(EMR_DELETEOBJECT, {kStock | WHITE_BRUSH})   // stock objects stay
      .Add(EMR_SETMAPMODE, {0})
      .Add(EMR_SETWINDOWEXTEX, {0, 0})
      .Add(EMR_SCALEVIEWPORTEXTEX, {1, 0, 1, 0})
      .Add(EMR_EXTSELECTCLIPRGN, {0, 9})
      .Add(EMR_RESTOREDC, {-5})                        // more states than were saved
      .Add(EMR_MODIFYWORLDTRANSFORM, {0, 0, 0, 0, 0, 0, 9})
      .AddWords(EMR_SETWORLDTRANSFORM, {FloatBits(nan), 0, 0, FloatBits(1), 0, 0})
      .AddWords(EMR_SETWORLDTRANSFORM, {0, 0, 0, 0, FloatBits(3), FloatBits(3)})
      .AddWords(EMR_ANGLEARC, {5, 5, 3, FloatBits(nan), FloatBits(90)})
      .AddWords(EMR_SETMITERLIMIT, {FloatBits(std::numeric_limits<float>::infinity())})
      .Add(EMR_POLYGON, {0, 0, 0, 0, 0})
      .Add(EMR_RECTANGLE, {0x7FFFFFF0, 0, 0x7FFFFFFF, 5});
  After(emf);
  Canvas canvas(40, 30);
  EXPECT_TRUE(Play(emf.Build(), canvas.Dc())) << zk::LastMetafileError();
  // A failed call must leave the error line empty, not just return TRUE.
  EXPECT_EQ(zk::LastMetafileError(), "");
  // The green rectangle lands where it would without the failed calls.
  Canvas expected(40, 30);
  // The reference is drawn with direct GDI calls using the same colours and rectangles, with none
  // of the failing calls.
  const HBRUSH red = CreateSolidBrush(kRed), green = CreateSolidBrush(kGreen);
  // The masks match only if playback's rectangles cover the same edge pixels as rectangles drawn
  // in GM_ADVANCED.
  SetGraphicsMode(expected.Dc(), GM_ADVANCED);
  SelectObject(expected.Dc(), GetStockObject(NULL_PEN));
  SelectObject(expected.Dc(), red);
  Rectangle(expected.Dc(), 0, 0, 20, 30);
  SelectObject(expected.Dc(), green);
  Rectangle(expected.Dc(), 20, 0, 40, 30);
  // The stock brush is selected first so that neither red nor green is still selected when
  // DeleteObject runs on it.
  SelectObject(expected.Dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
  DeleteObject(green);
  EXPECT_EQ(canvas.Mask(kGreen), expected.Mask(kGreen));
  EXPECT_EQ(canvas.Mask(kRed), expected.Mask(kRed));
}

// Offsets are 0x6c plus the record sizes: 16, 36, 12, 16, 12 and 36 bytes bring record 7 to 0xec,
// and 8 more bytes bring record 8 to 0xf4. Records 3 and 6 repeat a kind already warned about, so
// they add nothing. Types 200 and 201 are distinct kinds, so each warns once.
TEST(MetafilePlaybackErrorsTest, SkippedRecordsWarnOncePerKind) {
  std::vector<std::string> warnings;
  zk::SetMetafileWarnings([&](const std::string& warning) { warnings.push_back(warning); });
  EmfBytes emf;
  emf.Add(200, {1, 2})                             // record 1, at 0x6c
      .Add(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0})  // record 2, at 0x7c
      .Add(200, {3})
      .Add(EMR_GDICOMMENT, {4, 0x12345678})          // comments and colour management: silent
      .Add(EMR_SETICMMODE, {1})
      .Add(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0})
      .Add(201, {})                                 // record 7, at 0xec
      .Add(EMR_SMALLTEXTOUT, {0, 0, 0});            // record 8, at 0xf4
  const Bytes bytes = emf.Build();
  Canvas canvas(40, 30);
  // The same bytes are played twice and must give all four warnings again. This shows that the
  // once-per-kind memory lasts one playback, not the process.
  for (int pass = 0; pass < 2; ++pass) {
    warnings.clear();
    EXPECT_TRUE(Play(bytes, canvas.Dc())) << zk::LastMetafileError();
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "record 1 (record type 0xc8) at offset 0x6c: skipped: unknown record type",
                            "record 2 (EMR_EXTTEXTOUTW) at offset 0x7c: skipped: text is not played yet",
                            "record 7 (record type 0xc9) at offset 0xec: skipped: unknown record type",
                            "record 8 (EMR_SMALLTEXTOUT) at offset 0xf4: skipped: text is not played yet"}))
        << "pass " << pass;
  }
  // The sink captures the local vector by reference, so it is cleared before that vector goes out
  // of scope.
  zk::SetMetafileWarnings({});
}

// Each 32-bit word from the first record to the end of EMR_EOF is replaced in turn. Whatever the
// result, a load failure or a playback failure must carry ERROR_INVALID_DATA, and a playback
// failure must also leave a record line.
TEST(MetafilePlaybackErrorsTest, CorruptedWordsEndCleanly) {
  // Every kind of list, object and region record, each word in turn spoiled.
  EmfBytes emf = Before();
  // Two figures of 3 points each, 6 points in all, as 16-bit pairs.
  emf.AddWords(EMR_POLYPOLYGON16, {0, 0, 0, 0, 2, 6, 3, 3, Point16(1, 1), Point16(9, 1), Point16(5, 9), Point16(1, 1),
                               Point16(9, 1), Point16(5, 9)})
      .AddWords(EMR_POLYDRAW16, {0, 0, 0, 0, 2, Point16(1, 1), Point16(9, 9), PT_MOVETO | PT_LINETO << 8})
      .Add(EMR_EXTCREATEPEN, {3, 0, 0, 0, 0, PS_GEOMETRIC | PS_USERSTYLE, 3, BS_SOLID, 0, 0, 2, 4, 2})
      .Add(EMR_FRAMERGN, {0, 0, 0, 0, 48, 2, 1, 1, 32, RDH_RECTANGLES, 1, 16, 0, 0, 0, 0, 1, 1, 5, 5})
      .Add(EMR_EXTSELECTCLIPRGN, {48, RGN_AND, 32, RDH_RECTANGLES, 1, 16, 0, 0, 0, 0, 0, 0, 30, 20})
      .Add(EMR_CREATEDIBPATTERNBRUSHPT, {3, DIB_RGB_COLORS, 32, 40, 72, 4, 40, 1, 1, 1 | 32 << 16, 0, 0, 0, 0, 0,
                                         0, 0, 0x00FF00})
      .Add(EMR_SAVEDC, {})
      .Add(EMR_SETMAPMODE, {MM_ISOTROPIC})
      .Add(EMR_SETWINDOWEXTEX, {100, 100})
      .Add(EMR_SETVIEWPORTEXTEX, {40, 30})
      .Add(EMR_RESTOREDC, {-1});
  After(emf);
  const Bytes good = emf.Build();
  // Zero, one, both ends of the signed range, all bits set, and 65536.
  const DWORD spoilers[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0x00010000};
  // One canvas is reused, because only errors are checked, never pixels.
  Canvas canvas(40, 30);
  // Starting at the first record leaves the header intact; at + 4 <= size also reaches the last
  // word of EMR_EOF.
  for (size_t at = zktest::kFirstRecordAt; at + 4 <= good.size(); at += 4) {
    for (const DWORD spoiler : spoilers) {
      Bytes bytes = good;
      std::memcpy(bytes.data() + at, &spoiler, sizeof spoiler);
      const HENHMETAFILE emfHandle = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
      if (emfHandle == nullptr) {
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_DATA}) << at;
        continue;
      }
      const RECT rect{0, 0, 40, 30};
      SetLastError(kSentinel);
      // A playback that succeeds is accepted; only failures must be reported with a line.
      if (!PlayEnhMetaFile(canvas.Dc(), emfHandle, &rect)) {
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_DATA}) << at << " " << spoiler;
        // rfind at position 0 checks that the message starts with "record ".
        EXPECT_EQ(zk::LastMetafileError().rfind("record ", 0), 0u) << at << " " << spoiler;
      }
      DeleteEnhMetaFile(emfHandle);
    }
  }
}

}  // namespace
