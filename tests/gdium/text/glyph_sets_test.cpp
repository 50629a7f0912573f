// The device fonts' glyph sets: which set a face uses, the double-byte sets this library
// carries, and glyph-set resources that do not hold together.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device_font_fixture.h"
#include "text/glyph_sets.h"

namespace zktest {
namespace {

// A non-zero entry code picks the set for most rows; the character set decides only when the code
// does not. Code 7 sends sub-code 14 to the simplified-Chinese set and sub-code 15 to the Korean
// one. Code 10 is Korean only with sub-code 13.
TEST(GlyphSetSlotTest, EntryCodesAndCharacterSetsChooseTheSet) {
  struct Case {
    WORD code;
    WORD subCode;
    BYTE charSet;
    GlyphSetSlot slot;
  };
  const Case cases[] = {
      {6, 12, ANSI_CHARSET, kJapaneseGlyphSet},
      {6, 99, ANSI_CHARSET, kJapaneseGlyphSet},  // any sub-code
      {9, 0, ANSI_CHARSET, kTraditionalChineseGlyphSet},
      {10, 13, ANSI_CHARSET, kKoreanGlyphSet},
      {10, 12, ANSI_CHARSET, kSingleByteGlyphSet},  // the Korean slot is sub-code 13 only
      {7, 14, ANSI_CHARSET, kSimplifiedChineseGlyphSet},
      {7, 15, ANSI_CHARSET, kKoreanGlyphSet},  // redirected to 10/13
      {7, 12, ANSI_CHARSET, kSingleByteGlyphSet},
      {0, 0, SHIFTJIS_CHARSET, kJapaneseGlyphSet},
      {0, 0, HANGUL_CHARSET, kKoreanGlyphSet},
      {0, 0, GB2312_CHARSET, kSimplifiedChineseGlyphSet},
      {0, 0, CHINESEBIG5_CHARSET, kTraditionalChineseGlyphSet},
      {0, 0, ANSI_CHARSET, kSingleByteGlyphSet},
      {0, 0, SYMBOL_CHARSET, kSingleByteGlyphSet},
      {3, 0, ANSI_CHARSET, kSingleByteGlyphSet},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(GlyphSetSlotOf(cases[i].code, cases[i].subCode, cases[i].charSet), cases[i].slot) << "row " << i;
}

// A glyph-set resource from its runs (first character, glyph count) and handles.
std::vector<BYTE> GlyphSetImage(const std::vector<std::pair<WORD, WORD>>& runs, const std::vector<DWORD>& handles) {
  // The header has four DWORDs: the total size, a zero, the handle count and the run count. Each
  // run then takes 8 bytes, and each handle 4. Two runs and three handles make 16 + 16 + 12 = 44
  // bytes.
  std::vector<BYTE> image;
  const auto put = [&](const void* bytes, size_t size) {
    image.insert(image.end(), static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
  };
  const DWORD header[4] = {static_cast<DWORD>(16 + 8 * runs.size() + 4 * handles.size()), 0,
                           static_cast<DWORD>(handles.size()), static_cast<DWORD>(runs.size())};
  put(header, sizeof header);
  for (const auto& [first, count] : runs) {
    const WORD words[2] = {first, count};
    // A zero DWORD after each run's two WORDs keeps every run entry at 8 bytes, as the size in the
    // header assumes.
    const DWORD placeholder = 0;
    put(words, sizeof words);
    put(&placeholder, sizeof placeholder);
  }
  put(handles.data(), handles.size() * sizeof(DWORD));
  return image;
}

TEST(GlyphSetConversionTest, RunsPointIntoTheHandles) {
  const std::vector<BYTE> image = GlyphSetImage({{0x20, 2}, {0x3042, 1}}, {0x20, 0x21, 0x82A0});
  std::vector<ULONGLONG> storage;
  // The converted set is written into storage, whose ULONGLONG elements keep the FD_GLYPHSET
  // aligned.
  ASSERT_TRUE(ConvertGlyphSet(image.data(), static_cast<DWORD>(image.size()), storage));
  const auto* set = reinterpret_cast<const FD_GLYPHSET*>(storage.data());
  EXPECT_EQ(set->cGlyphsSupported, 3u);
  ASSERT_EQ(set->cRuns, 2u);
  EXPECT_LE(set->cjThis, storage.size() * sizeof(ULONGLONG));
  const WCRUN* runs = set->awcrun;
  EXPECT_EQ(runs[0].wcLow, 0x20);
  EXPECT_EQ(runs[0].cGlyphs, 2);
  EXPECT_EQ(runs[0].phg[1], 0x21u);
  EXPECT_EQ(runs[1].wcLow, 0x3042);
  EXPECT_EQ(runs[1].phg[0], 0x82A0u);
  // The handle arrays of the runs lie one after another in run order. Run 1's handles start two
  // past run 0's, because run 0 has 2 glyphs.
  EXPECT_EQ(runs[1].phg, runs[0].phg + 2);
}

TEST(GlyphSetConversionTest, ResourcesThatDoNotHoldTogetherAreRefused) {
  const std::vector<BYTE> good = GlyphSetImage({{0x20, 2}, {0x40, 1}}, {1, 2, 3});
  struct Case {
    const char* what;
    std::vector<BYTE> image;
  };
  // Each image breaks one rule that the good image keeps: run order, non-empty runs, or glyph
  // counts that add up to the handle count.
  std::vector<Case> cases = {
      {"shorter than its header", std::vector<BYTE>(good.begin(), good.begin() + 12)},
      {"runs overlap", GlyphSetImage({{0x20, 2}, {0x21, 1}}, {1, 2, 3})},
      {"runs out of order", GlyphSetImage({{0x40, 1}, {0x20, 2}}, {1, 2, 3})},
      {"an empty run", GlyphSetImage({{0x20, 0}, {0x40, 3}}, {1, 2, 3})},
      {"runs count more glyphs than there are", GlyphSetImage({{0x20, 2}, {0x40, 2}}, {1, 2, 3})},
      {"runs count fewer glyphs than there are", GlyphSetImage({{0x20, 1}, {0x40, 1}}, {1, 2, 3})},
      {"a run past U+FFFF", GlyphSetImage({{0xFFFF, 2}}, {1, 2})},
  };
  Case bigSize{"its size beyond the resource", good};
  // Adds 4 to the low byte of the little-endian size field, so the good image's 44 becomes 48,
  // more than the bytes provided.
  bigSize.image[0] += 4;
  cases.push_back(bigSize);
  Case runCount{"a run count beyond the resource", good};
  // Offset 12 holds the run count, and setting all four bytes to 0xFF makes it 0xFFFFFFFF.
  std::memset(runCount.image.data() + 12, 0xFF, 4);
  cases.push_back(runCount);
  Case glyphCount{"a glyph count beyond the resource", good};
  // Offset 8 holds the handle count.
  std::memset(glyphCount.image.data() + 8, 0xFF, 4);
  cases.push_back(glyphCount);

  for (size_t i = 0; i < cases.size(); ++i) {
    // The storage is filled first so that the check below shows a refusal empties it rather than
    // leaving it as it was.
    std::vector<ULONGLONG> storage(4, 0xCCCCCCCCCCCCCCCCull);
    EXPECT_FALSE(ConvertGlyphSet(cases[i].image.data(), static_cast<DWORD>(cases[i].image.size()), storage))
        << "row " << i << ": " << cases[i].what;
    EXPECT_TRUE(storage.empty()) << "row " << i;
  }
  std::vector<ULONGLONG> storage;
  // A null resource of size 0 is refused as well.
  EXPECT_FALSE(ConvertGlyphSet(nullptr, 0, storage));
}

// The handle of a character, or 0 when the set has none.
HGLYPH HandleOf(const FD_GLYPHSET& set, WCHAR character) {
  // Searches run by run. wcLow + cGlyphs is computed in int after promotion, so a run reaching
  // U+FFFF does not wrap to 0.
  const WCRUN* runs = set.awcrun;
  for (ULONG i = 0; i < set.cRuns; ++i)
    if (character >= runs[i].wcLow && character < runs[i].wcLow + runs[i].cGlyphs)
      return runs[i].phg[character - runs[i].wcLow];
  return 0;
}

TEST(GlyphSetResourceTest, TheLibraryCarriesTheFourDoubleByteSets) {
  ScratchRoot root;
  // Copies the built library into the scratch root at the path that C:\driver\ZKTM_UM.DLL resolves
  // to, so it can be loaded as a data file.
  root.WriteHostFile("drive/c/driver/ZKTM_UM.DLL", ReadBuiltFile(ZK_RENDERING_LIBRARY));
  const HMODULE module = LoadLibraryExW(u"C:\\driver\\ZKTM_UM.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  struct Case {
    GlyphSetSlot slot;
    ULONG glyphs;
    ULONG runs;
    WCHAR character;
    HGLYPH code;
  };
  // The counts are those the generator reports for its code pages.
  const Case cases[] = {
      {kJapaneseGlyphSet, 9301, 4247, 0x3042, 0x82A0},             // HIRAGANA LETTER A
      {kTraditionalChineseGlyphSet, 13837, 3815, 0x4E00, 0xA440},  // CJK "one"
      {kKoreanGlyphSet, 17143, 3388, 0xAC00, 0xB0A1},              // HANGUL SYLLABLE GA
      {kSimplifiedChineseGlyphSet, 21886, 139, 0x4E00, 0xD2BB},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const FD_GLYPHSET* set = DoubleByteGlyphSet(cases[i].slot, module);
    ASSERT_NE(set, nullptr) << "row " << i;
    EXPECT_EQ(set->cGlyphsSupported, cases[i].glyphs) << "row " << i;
    EXPECT_EQ(set->cRuns, cases[i].runs) << "row " << i;
    EXPECT_EQ(HandleOf(*set, u' '), 0x20u) << "row " << i;
    EXPECT_EQ(HandleOf(*set, cases[i].character), cases[i].code) << "row " << i;
    // With a null module the same pointer comes back, so a set stays held after its first load
    // from the module.
    EXPECT_EQ(DoubleByteGlyphSet(cases[i].slot, nullptr), set) << "row " << i << ": kept once loaded";
  }
  // The single-byte slot has no double-byte set, even when a module is given.
  EXPECT_EQ(DoubleByteGlyphSet(kSingleByteGlyphSet, module), nullptr);
  FreeLibrary(module);
}


}  // namespace
}  // namespace zktest
