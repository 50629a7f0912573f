// The printer's data values a PDEV reads: ranges, types, sizes and defaults.
#include <cstring>
#include <iterator>

#include "core/printer_data.h"
#include "gdium/pdev/pdev_fixture.h"

namespace zktest {
namespace {

// Stores `value` as four bytes under `name` with the given registry type, so the REG_BINARY row
// below also writes a four-byte value.
void SetDword(HANDLE printer, const char16_t* name, DWORD type, DWORD value) {
  ASSERT_EQ(SetPrinterDataW(printer, const_cast<LPWSTR>(name), type, reinterpret_cast<LPBYTE>(&value), sizeof value),
            static_cast<DWORD>(ERROR_SUCCESS));
}

// Each row writes all three values with one type and reads them back. An in-range DWORD is kept,
// an out-of-range one falls back to the default checked before the loop, and a REG_BINARY value is
// ignored whatever it holds. Example: Banding 31 and Division 0x10000 survive in row 0, but
// Banding 32 becomes 0 and Division 0xFFFF becomes 0x80000 in row 1. So the banding limit lies
// between 31 and 32, and the division range between 0x10000 and 0x100000 inclusive.
TEST_F(PdevTest, PrinterDataOutOfRangeOrOfAnotherTypeTakesItsDefault) {
  struct Row {
    DWORD type;
    DWORD banding, division, rotate;
    DWORD expectBanding, expectDivision, expectRotate;
  };
  const Row rows[] = {
      {REG_DWORD, 31, 0x10000, 5, 31, 0x10000, 5},
      {REG_DWORD, 32, 0xFFFF, 0xFFFFFFFF, 0, 0x80000, 0xFFFFFFFF},
      {REG_DWORD, 0, 0x100000, 0, 0, 0x100000, 0},
      {REG_DWORD, 7, 0x100001, 1, 7, 0x80000, 1},
      {REG_BINARY, 3, 0x20000, 2, 0, 0x80000, 0},
  };
  const HANDLE printer = Printer(kDataPrinter);
  // Read before any value is written, so these are the defaults for absent data, and no default
  // font is reported.
  const PRINTERDATA missing = ReadPrinterData(printer);
  EXPECT_EQ(missing.banding, 0u);
  EXPECT_EQ(missing.division, 0x80000u);
  EXPECT_EQ(missing.charRotate, 0u);
  EXPECT_FALSE(missing.hasDefaultFont);
  // Every row writes all three names, so no value carries over from the previous row into the
  // expectations.
  for (size_t i = 0; i < std::size(rows); ++i) {
    SetDword(printer, u"Banding", rows[i].type, rows[i].banding);
    SetDword(printer, u"Division", rows[i].type, rows[i].division);
    SetDword(printer, u"CharRotate", rows[i].type, rows[i].rotate);
    const PRINTERDATA data = ReadPrinterData(printer);
    EXPECT_EQ(data.banding, rows[i].expectBanding) << "row " << i;
    EXPECT_EQ(data.division, rows[i].expectDivision) << "row " << i;
    EXPECT_EQ(data.charRotate, rows[i].expectRotate) << "row " << i;
  }
}

// The DefaultFont value must be exactly sizeof(LOGFONTW) bytes long to be accepted, and the reader
// terminates the face name itself. The font it returns is then what the enabled PDEV reports to
// the engine.
TEST_F(PdevTest, DefaultFontIsTakenOnlyAtItsExactSizeAndTerminated) {
  const HANDLE printer = Printer(kDataPrinter);
  LOGFONTW font{};
  font.lfHeight = -50;
  // Every face-name character is filled, so the stored bytes hold no terminating zero.
  for (WCHAR& c : font.lfFaceName) c = u'A';  // no terminator
  // One spare byte lets the same buffer be written one byte too long.
  std::vector<BYTE> bytes(sizeof font + 1);
  std::memcpy(bytes.data(), &font, sizeof font);
  LPWSTR name = const_cast<LPWSTR>(u"DefaultFont");
  // One byte over and one byte under the structure size are both rejected.
  for (DWORD size : {DWORD{sizeof font + 1}, DWORD{sizeof font - 1}}) {
    ASSERT_EQ(SetPrinterDataW(printer, name, REG_BINARY, bytes.data(), size), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(ReadPrinterData(printer).hasDefaultFont) << size << " bytes";
  }
  ASSERT_EQ(SetPrinterDataW(printer, name, REG_BINARY, bytes.data(), sizeof font), static_cast<DWORD>(ERROR_SUCCESS));
  const PRINTERDATA data = ReadPrinterData(printer);
  ASSERT_TRUE(data.hasDefaultFont);
  EXPECT_EQ(data.defaultFont.lfHeight, -50);
  EXPECT_EQ(data.defaultFont.lfFaceName[0], u'A');
  // The last face-name character comes back as zero, although the stored bytes had 'A' there.
  EXPECT_EQ(data.defaultFont.lfFaceName[LF_FACESIZE - 1], 0);

  // The PDEV hands it to the engine as its default font.
  const EnabledPdev enabled = Enable(kDataPrinter, nullptr);
  ASSERT_NE(enabled.handle, nullptr);
  // Compared byte for byte with the font ReadPrinterData returned, face name terminator included.
  EXPECT_EQ(std::memcmp(&enabled.info.lfDefaultFont, &data.defaultFont, sizeof data.defaultFont), 0);
}

}  // namespace
}  // namespace zktest
