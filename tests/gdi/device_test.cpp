// What a printer device context tells and passes on: GetDeviceCaps from the PDEV's
// GDIINFO, escapes answered by GDI or routed to DrvEscape, and the state it keeps.
#include <gtest/gtest.h>

#include <cstring>

#include "gdi/gdi_support.h"

namespace {

using zktest::GdiTest;
using zktest::kSentinel;
using zktest::Lines;

// Each row sets a capability against what the test driver's EnablePDEV writes into GDIINFO, so the
// two must change together. An index GDI does not know, such as 1234, reads as 0.
TEST_F(GdiTest, DeviceCapsComeFromThePdev) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  const struct {
    int index;
    int expected;
  } rows[] = {
      {DRIVERVERSION, 0x500},
      {TECHNOLOGY, DT_RASPRINTER},
      {HORZSIZE, 17},
      {VERTSIZE, 8},
      {HORZRES, kGdiTestPageWidth},
      {VERTRES, kGdiTestPageHeight},
      {BITSPIXEL, 24},
      {PLANES, 1},
      {NUMCOLORS, -1},  // more than 8 bits per pixel
      {LOGPIXELSX, 300},
      {LOGPIXELSY, 300},
      {ASPECTX, 500},
      {ASPECTXY, 707},
      {PHYSICALWIDTH, kGdiTestPhysicalWidth},
      {PHYSICALHEIGHT, kGdiTestPhysicalHeight},
      {PHYSICALOFFSETX, kGdiTestOffset},
      {PHYSICALOFFSETY, kGdiTestOffset},
      {CLIPCAPS, CP_RECTANGLE},
      {RASTERCAPS, RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB},
      {1234, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(GetDeviceCaps(dc, rows[i].index), rows[i].expected) << "row " << i;
  }
  EXPECT_TRUE(DeleteDC(dc));
  // The sentinel shows that ERROR_INVALID_HANDLE comes from this call on the deleted handle and
  // not from earlier state.
  SetLastError(kSentinel);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// GDI answers QUERYESCSUPPORT itself for the escapes it handles, with no driver call. Any other
// code goes to DrvEscape as escape 8 with the caller's input size, and the driver's reply comes
// back unchanged: 1 for PASSTHROUGH or the reversing escape, 0 otherwise.
TEST_F(GdiTest, QueryEscSupportAsksTheDriverForWhatGdiDoesNotAnswer) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  // Draining the log drops what creating the context logged, so each row sees only its own driver
  // calls.
  Log();
  const struct {
    DWORD code;
    int size;  // of the input: 4, or 2 for a 16-bit code
    int expected;
    bool asksDriver;
  } rows[] = {
      {PASSTHROUGH, 4, 1, true},      {kGdiTestReverseEscape, 2, 1, true}, {999, 4, 0, true},
      {GETPHYSPAGESIZE, 4, 1, false}, {QUERYESCSUPPORT, 4, 1, false},      {GETPRINTINGOFFSET, 2, 1, false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const DWORD code = rows[i].code;
    // A size of 2 passes only the first two bytes of the DWORD, the form a 16-bit code takes.
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, rows[i].size, reinterpret_cast<LPCSTR>(&code), 0, nullptr),
              rows[i].expected)
        << "row " << i;
    const Lines expected =
        rows[i].asksDriver ? Lines{"Escape 8 in " + std::to_string(rows[i].size) + " out 0"} : Lines{};
    EXPECT_EQ(Log(), expected) << "row " << i;
  }
  EXPECT_TRUE(DeleteDC(dc));
}

// Both geometry escapes are answered from the PDEV's physical size and offset without a driver
// call. The point starts at -1 so that an untouched one would show. An output of 4 bytes is
// smaller than a POINT, so GETPHYSPAGESIZE fails with SP_ERROR and ERROR_INSUFFICIENT_BUFFER.
TEST_F(GdiTest, PageGeometryEscapesAnswerPoints) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  Log();
  POINT point{-1, -1};
  EXPECT_EQ(ExtEscape(dc, GETPHYSPAGESIZE, 0, nullptr, sizeof point, reinterpret_cast<LPSTR>(&point)), 1);
  EXPECT_EQ(point.x, kGdiTestPhysicalWidth);
  EXPECT_EQ(point.y, kGdiTestPhysicalHeight);
  point = POINT{-1, -1};
  EXPECT_EQ(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &point), 1);
  EXPECT_EQ(point.x, kGdiTestOffset);
  EXPECT_EQ(point.y, kGdiTestOffset);
  SetLastError(kSentinel);
  EXPECT_EQ(ExtEscape(dc, GETPHYSPAGESIZE, 0, nullptr, 4, reinterpret_cast<LPSTR>(&point)), SP_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(Log(), Lines{});
  EXPECT_TRUE(DeleteDC(dc));
}

// An open document gives PASSTHROUGH a job to write into. Each escape first raises event 11 naming
// its code, then reaches DrvEscape. The reversing escape returns its 3 bytes backwards.
// PASSTHROUGH's first two bytes, 5 and 0, are a little-endian count of the 5 bytes after them. 999
// gets the driver's default 0.
TEST_F(GdiTest, OtherEscapesGoThroughTheEventToTheDriver) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = u"Escapes";
  info.lpszOutput = u"C:\\Jobs\\escapes.prn";
  ASSERT_GT(StartDocW(dc, &info), 0);
  Log();
  char reversed[3] = {};
  EXPECT_EQ(ExtEscape(dc, static_cast<int>(kGdiTestReverseEscape), 3, "abc", 3, reversed), 3);
  EXPECT_EQ(std::string(reversed, 3), "cba");
  // PASSTHROUGH puts its bytes into the job where the document stands.
  const char passthrough[] = {5, 0, 'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(Escape(dc, PASSTHROUGH, sizeof passthrough, passthrough, nullptr), 1);
  EXPECT_EQ(ExtEscape(dc, 999, 0, nullptr, 0, nullptr), 0);
  EXPECT_EQ(Log(), (Lines{"Event 11 dc 4242", "Escape 4242 in 3 out 3", "Event 11 dc 19", "Escape 19 in 7 out 0",
                          "Event 11 dc 999", "Escape 999 in 0 out 0"}));
  ASSERT_GT(EndDoc(dc), 0);
  // The job holds the driver's StartDoc line, the passed-through bytes with no newline of their
  // own, and its EndDoc line.
  EXPECT_EQ(ReadJob("drive/c/jobs/escapes.prn"), "BEGIN Escapes\nhelloEND\n");
  Log();

  // Negative sizes, or a positive size with no buffer, fail with ERROR_INVALID_PARAMETER before
  // any event or driver call, as the empty log afterwards shows.
  const struct {
    int inSize;
    int outSize;
    bool input, output;
  } bad[] = {{-1, 0, true, false}, {0, -1, false, true}, {2, 0, false, false}, {0, 2, false, false}};
  for (size_t i = 0; i < std::size(bad); ++i) {
    char buffer[4] = {};
    SetLastError(kSentinel);
    EXPECT_EQ(ExtEscape(dc, 4242, bad[i].inSize, bad[i].input ? buffer : nullptr, bad[i].outSize,
                        bad[i].output ? buffer : nullptr),
              SP_ERROR)
        << "row " << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "row " << i;
  }
  EXPECT_EQ(Log(), Lines{});
  EXPECT_TRUE(DeleteDC(dc));
}

// GDI answers QUERYESCSUPPORT for ABORTDOC alone. ABORTDOC raises event 9 and calls the driver's
// EndDoc with ED_ABORTDOC, which writes no END line. The document is then gone, so a later EndDoc
// fails with SP_ERROR.
TEST_F(GdiTest, AbortDocEscapeAbandonsTheDocument) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = u"Escaped";
  info.lpszOutput = u"C:\\Jobs\\escaped.prn";
  ASSERT_GT(StartDocW(dc, &info), 0);
  Log();
  const DWORD code = ABORTDOC;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof code, reinterpret_cast<LPCSTR>(&code), nullptr), 1);
  EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
  EXPECT_EQ(Log(), (Lines{"Event 9 dc", "EndDoc 1"}));
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_TRUE(DeleteDC(dc));
}

// A new context has black text, a white background, ALTERNATE filling and BLACKONWHITE stretching,
// and each setter returns the old value. Out-of-range modes return 0 with ERROR_INVALID_PARAMETER
// and leave the mode as it was, as the final OPAQUE shows.
TEST_F(GdiTest, ContextKeepsColoursAndModes) {
  const HDC dc = Create();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(SetTextColor(dc, RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(SetBkColor(dc, RGB(4, 5, 6)), RGB(255, 255, 255));
  EXPECT_EQ(GetBkColor(dc), RGB(4, 5, 6));
  EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);
  EXPECT_EQ(GetStretchBltMode(dc), BLACKONWHITE);
  const struct {
    const char* name;
    int (*set)(HDC, int);
    int bad;
  } modes[] = {{"SetBkMode", SetBkMode, 3},
               {"SetPolyFillMode", SetPolyFillMode, 0},
               {"SetStretchBltMode", SetStretchBltMode, 5}};
  for (const auto& mode : modes) {
    SetLastError(kSentinel);
    EXPECT_EQ(mode.set(dc, mode.bad), 0) << mode.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << mode.name;
  }
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_TRUE(DeleteDC(dc));
  SetLastError(kSentinel);
  EXPECT_EQ(SetTextColor(dc, 0), CLR_INVALID);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
