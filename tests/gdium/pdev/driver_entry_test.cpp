// The rendering library's entry: the user-mode query, the hook table and the device glyph
// set, and DrvDrawEscape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/hooks.h"

namespace {

// Every buffer is filled with this byte before a call, so a byte that still holds it afterwards
// shows the call wrote nothing there.
constexpr BYTE kPoison = 0xCC;
// Preset into the last error and into the needed size; finding it again afterwards means the call
// left that value alone.
constexpr DWORD kSentinel = 0xDEADBEEF;

TEST(DriverEntry, QueryDriverInfoAnswersUserModeWhenTheBufferHoldsIt) {
  struct Row {
    DWORD mode;
    DWORD size;
    BOOL result;
    DWORD error;  // kSentinel: left alone
    BYTE first;   // the buffer's first byte afterwards
  };
  // A 3-byte buffer is one short of the 4 bytes the user-mode answer needs, so the call fails and
  // writes nothing. Sizes 4 and 8 succeed and write 1. Mode 2 is refused as an invalid parameter.
  const Row rows[] = {
      {DRVQUERY_USERMODE, 3, FALSE, ERROR_INSUFFICIENT_BUFFER, kPoison},
      {DRVQUERY_USERMODE, 4, TRUE, kSentinel, 1},
      {DRVQUERY_USERMODE, 8, TRUE, kSentinel, 1},
      {2, 8, FALSE, ERROR_INVALID_PARAMETER, kPoison},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    BYTE buffer[8];
    std::memset(buffer, kPoison, sizeof buffer);
    DWORD needed = kSentinel;
    SetLastError(kSentinel);
    EXPECT_EQ(DrvQueryDriverInfo(rows[i].mode, buffer, rows[i].size, &needed), rows[i].result) << "row " << i;
    if (rows[i].mode == DRVQUERY_USERMODE) {
      // The needed size is reported as 4 whether or not the buffer was big enough.
      EXPECT_EQ(needed, 4u) << "row " << i;
    }
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
    EXPECT_EQ(buffer[0], rows[i].first) << "row " << i;
    // With an 8-byte buffer, byte 4 must still be poison, so the answer is exactly 4 bytes long.
    EXPECT_EQ(buffer[4], kPoison) << "row " << i;
  }
}

TEST(DriverEntry, EnableDriverRefusesOldEnginesAndShortRecordsWithoutFillingThem) {
  struct Row {
    ULONG engine;
    ULONG size;
  };
  // The rows are an engine version one below 0x20000, a 15-byte record one short of 16, and both
  // zero; each must be refused.
  const Row rows[] = {{0x1FFFF, 16}, {0x20000, 15}, {0, 0}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    BYTE record[sizeof(DRVENABLEDATA)];
    std::memset(record, kPoison, sizeof record);
    EXPECT_FALSE(DrvEnableDriver(rows[i].engine, rows[i].size, reinterpret_cast<DRVENABLEDATA*>(record))) << "row " << i;
    // Every byte still being poison proves a refused call leaves the caller's record untouched.
    EXPECT_TRUE(std::all_of(std::begin(record), std::end(record), [](BYTE b) { return b == kPoison; })) << "row " << i;
  }
}

TEST(DriverEntry, EnableDriverHandsOutTheHooksInTableOrderAndTheGlyphSet) {
  // The order of the hook table; a library under construction lists a subsequence of it.
  const ULONG order[] = {
      INDEX_DrvEnablePDEV,     INDEX_DrvResetPDEV,    INDEX_DrvCompletePDEV,        INDEX_DrvDisablePDEV,
      INDEX_DrvEnableSurface,  INDEX_DrvDisableSurface, INDEX_DrvDitherColor,       INDEX_DrvStartPage,
      INDEX_DrvStartDoc,       INDEX_DrvSendPage,     INDEX_DrvEndDoc,              INDEX_DrvStartBanding,
      INDEX_DrvNextBand,       INDEX_DrvBitBlt,       INDEX_DrvStretchBlt,          INDEX_DrvStretchBltROP,
      INDEX_DrvRealizeBrush,   INDEX_DrvCopyBits,     INDEX_DrvStrokePath,          INDEX_DrvFillPath,
      INDEX_DrvStrokeAndFillPath, INDEX_DrvTextOut,   INDEX_DrvQueryFont,           INDEX_DrvQueryFontTree,
      INDEX_DrvQueryFontData,  INDEX_DrvEscape,       INDEX_DrvDrawEscape,          INDEX_DrvPaint,
      INDEX_DrvGetGlyphMode,   INDEX_DrvQueryAdvanceWidths,
  };
  static_assert(std::size(order) == 30);
  // The lowest accepted engine version and the NT5.01 SP1 version both get a record whose driver
  // version is 0x20000.
  for (ULONG engine : {ULONG{0x20000}, ULONG{DDI_DRIVER_VERSION_NT5_01_SP1}}) {
    DRVENABLEDATA data{};
    ASSERT_TRUE(DrvEnableDriver(engine, sizeof data, &data));
    EXPECT_EQ(data.iDriverVersion, 0x20000u);
    ASSERT_GE(data.c, 4u);
    ASSERT_LE(data.c, 30u);
    const ULONG* next = std::begin(order);
    for (ULONG i = 0; i < data.c; ++i) {
      // The search starts after the previous match, and `next` then steps past it, so an entry
      // listed out of table order, or listed twice, runs off the end and fails.
      next = std::find(next, std::end(order), data.pdrvfn[i].iFunc);
      ASSERT_NE(next, std::end(order)) << "entry " << i << " (index " << data.pdrvfn[i].iFunc << ") out of order";
      EXPECT_NE(data.pdrvfn[i].pfn, nullptr) << "entry " << i;
      ++next;
    }
    const FD_GLYPHSET* set = DeviceGlyphSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->flAccel, static_cast<FLONG>(GS_8BIT_HANDLES));
    EXPECT_GT(set->cGlyphsSupported, 0u);
  }
  // Disabling the driver releases the glyph set, and DeviceGlyphSet answers null afterwards.
  DrvDisableDriver();
  EXPECT_EQ(DeviceGlyphSet(), nullptr);
}

TEST(DriverEntry, DrawEscapeAnswersOnlyTheSupportQueryForItself) {
  struct Row {
    ULONG escape;
    ULONG asked;
    ULONG inSize;
    ULONG result;
  };
  // Only the support query asked about QUERYESCSUPPORT itself, with a 4-byte input, answers 1. A
  // 2-byte input, a question about another escape, or a different escape all answer 0.
  const Row rows[] = {
      {QUERYESCSUPPORT, QUERYESCSUPPORT, 4, 1},
      {QUERYESCSUPPORT, QUERYESCSUPPORT, 2, 0},
      {QUERYESCSUPPORT, 9, 4, 0},
      {9, QUERYESCSUPPORT, 4, 0},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    ULONG asked = rows[i].asked;
    EXPECT_EQ(DrvDrawEscape(nullptr, rows[i].escape, nullptr, nullptr, rows[i].inSize, &asked), rows[i].result)
        << "row " << i;
  }
}

}  // namespace
