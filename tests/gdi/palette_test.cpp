// Logical palettes and what GetObjectW tells of fonts and palettes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi/canvas.h"
#include "windows.h"

namespace {

using zktest::Canvas;

// LOGPALETTE already holds one entry, so the block adds room for two more to make three. 0x300 is
// the version the palette is created with.
HPALETTE ThreeColours() {
  std::vector<BYTE> block(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
  auto* palette = reinterpret_cast<LOGPALETTE*>(block.data());
  palette->palVersion = 0x300;
  palette->palNumEntries = 3;
  palette->palPalEntry[0] = {255, 0, 0, 0};
  palette->palPalEntry[1] = {0, 255, 0, 0};
  palette->palPalEntry[2] = {0, 0, 255, PC_NOCOLLAPSE};
  return CreatePalette(palette);
}

TEST(PaletteTest, HoldsItsEntriesAndSelectsOnlyThroughSelectPalette) {
  const HPALETTE palette = ThreeColours();
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
  PALETTEENTRY entries[4];
  std::memset(entries, 0xCC, sizeof(entries));
  // Asking for 4 entries from index 1 gives only entries 1 and 2. entries[2] keeps its 0xCC
  // filler, showing nothing was written past them.
  EXPECT_EQ(GetPaletteEntries(palette, 1, 4, entries), 2u);
  EXPECT_EQ(entries[0].peGreen, 255);
  EXPECT_EQ(entries[1].peFlags, PC_NOCOLLAPSE);
  EXPECT_EQ(entries[2].peRed, 0xCC);
  // A start index equal to the entry count gives 0 entries.
  EXPECT_EQ(GetPaletteEntries(palette, 3, 1, entries), 0u);
  // RGB(10, 20, 200) is closest to the blue entry, index 2.
  EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(10, 20, 200)), 2u);
  WORD count = 0;
  // For a palette, GetObjectW writes only the entry count, as a WORD.
  EXPECT_EQ(GetObjectW(palette, sizeof(count), &count), static_cast<int>(sizeof(WORD)));
  EXPECT_EQ(count, 3);

  Canvas canvas(2, 2);
  SetLastError(0xDEADBEEF);
  // SelectObject refuses a palette and returns null. SelectPalette returns the palette it
  // replaced, which here is the stock default.
  EXPECT_EQ(SelectObject(canvas.Dc(), palette), nullptr);
  EXPECT_EQ(SelectPalette(canvas.Dc(), palette, FALSE), GetStockObject(DEFAULT_PALETTE));
  EXPECT_EQ(RealizePalette(canvas.Dc()), 0u);  // a true-colour context maps nothing
  EXPECT_EQ(SelectPalette(canvas.Dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE), palette);
  // The stock default palette has 20 entries.
  EXPECT_EQ(GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 0, nullptr), 20u);
  EXPECT_TRUE(DeleteObject(palette));
}

TEST(PaletteTest, RefusesBadPalettes) {
  LOGPALETTE empty{0x300, 0, {}};
  LOGPALETTE oldVersion{0x200, 1, {}};
  // A null pointer, zero entries and version 0x200 are each refused with ERROR_INVALID_PARAMETER.
  const LOGPALETTE* bads[] = {nullptr, &empty, &oldVersion};
  for (const LOGPALETTE* bad : bads) {
    SetLastError(0xDEADBEEF);
    EXPECT_EQ(CreatePalette(bad), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  const HBRUSH brush = CreateSolidBrush(0);
  // A brush handle passed as a palette gives CLR_INVALID.
  EXPECT_EQ(GetNearestPaletteIndex(reinterpret_cast<HPALETTE>(brush), 0), CLR_INVALID);
  DeleteObject(brush);
}

TEST(PaletteTest, GetObjectDescribesAFont) {
  LOGFONTW font{};
  font.lfHeight = -13;
  font.lfWeight = 700;
  std::memcpy(font.lfFaceName, u"Arial", sizeof(u"Arial"));
  const HFONT handle = CreateFontIndirectW(&font);
  ASSERT_NE(handle, nullptr);
  // A null buffer of size 0 asks for the size of LOGFONTW.
  EXPECT_EQ(GetObjectW(handle, 0, nullptr), static_cast<int>(sizeof(LOGFONTW)));
  LOGFONTW back{};
  EXPECT_EQ(GetObjectW(handle, sizeof(back), &back), static_cast<int>(sizeof(LOGFONTW)));
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(back.lfWeight, 700);
  EXPECT_EQ(std::u16string(back.lfFaceName), u"Arial");
  // A buffer one byte short of LOGFONTW fails with 0.
  EXPECT_EQ(GetObjectW(handle, sizeof(back) - 1, &back), 0);
  DeleteObject(handle);
}

}  // namespace
