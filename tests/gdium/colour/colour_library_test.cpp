// The stand-in colour library's exports beyond the band conversion, called as another
// module would call them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>

#include "raster/colour_library.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

// Casts the FARPROC from GetProcAddress through a plain function-pointer type before the target
// type. A name the library does not export gives null, which SetUp checks.
template <typename Fn>
Fn Export(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Each test gets its own scratch root and a fresh copy of the colour library, loaded by its guest
// path. root_ is declared first, so it is constructed before SetUp runs.
class ColourLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string host;
    // MapPath gives the host location of the guest path. Copying the library there lets
    // LoadLibraryW find it under the C:\Colour name.
    ASSERT_TRUE(zk::MapPath(u"C:\\Colour\\QORCOLOR.DLL", host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::filesystem::copy_file(ZK_COLOUR_LIBRARY, host);
    library_ = LoadLibraryW(u"C:\\Colour\\QORCOLOR.DLL");
    ASSERT_NE(library_, nullptr);
    init_ = Export<PFN_InitDitherMode>(library_, COLOURLIB_INITDITHERMODE);
    table_ = Export<PFN_MakeDitherPatternTable>(library_, COLOURLIB_MAKEDITHERPATTERNTABLE);
    convert_ = Export<PFN_MakeDDBitmap>(library_, COLOURLIB_MAKEDDBITMAP);
    black_ = Export<PFN_ExtractBlackPlane>(library_, COLOURLIB_EXTRACTBLACKPLANE);
    // An ASSERT that fails in SetUp stops the test body from running, so the tests can call the
    // four pointers unchecked.
    ASSERT_TRUE(init_ && table_ && convert_ && black_);
  }
  // SetUp can stop before the library loads, so it is freed only when loaded.
  void TearDown() override {
    if (library_) FreeLibrary(library_);
  }

  // Builds the same fourteen values for every call and changes only the plane count and page
  // width. The tests treat 1 plane or width 0 as refused and 3 planes with a nonzero width as
  // accepted.
  static DITHERPARAMS Parameters(WORD planes, WORD width) {
    DITHERPARAMS parameters = {{3, 1, 1, 1, 300, 300, 1, 2, 0, 2, 0, 0, 0, 3}};
    parameters.value[kDitherParamPlanes] = planes;
    parameters.value[kDitherParamPageWidth] = width;
    return parameters;
  }

  zktest::ScratchRoot root_;
  HMODULE library_ = nullptr;
  PFN_InitDitherMode init_ = nullptr;
  PFN_MakeDitherPatternTable table_ = nullptr;
  PFN_MakeDDBitmap convert_ = nullptr;
  PFN_ExtractBlackPlane black_ = nullptr;
};

// A null area asks InitDitherMode for the size it needs. Filling the area returns the same size.
// The conversion then accepts rows up to the width the area was made for (16) and refuses 17,
// width 0, 8 bits per pixel, and more than one row.
TEST_F(ColourLibraryTest, WorkAreaServesTheWidthItWasMadeFor) {
  const DITHERPARAMS noPlanes = Parameters(1, 64), noWidth = Parameters(3, 0), good = Parameters(3, 16);
  EXPECT_EQ(init_(nullptr, nullptr), 0u);
  EXPECT_EQ(init_(nullptr, &noPlanes), 0u);
  EXPECT_EQ(init_(nullptr, &noWidth), 0u);
  const DWORD size = init_(nullptr, &good);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> area(size, 0);
  EXPECT_EQ(init_(area.data(), &good), size);

  // 17 zeroed 24-bit pixels cover the widest row tried.
  const BYTE pixels[17 * 3] = {};
  // Each plane has 3 bytes: 16 pixels need 2, and the third is a guard.
  BYTE planes[3][3];
  struct Row {
    LONG width, bitsPerPixel, rows;
    bool converted;
  };
  const Row rows[] = {{16, 24, 1, true}, {9, 24, 1, true}, {17, 24, 1, false},
                      {0, 24, 1, false}, {16, 8, 1, false}, {16, 24, 2, false}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::fill(&planes[0][0], &planes[0][0] + sizeof planes, 0xCC);
    const LONG result = convert_(planes[2], planes[1], planes[0], nullptr, 0, 0, pixels, nullptr, rows[i].width,
                                 rows[i].bitsPerPixel, rows[i].rows, 0, area.data());
    EXPECT_EQ(result != 0, rows[i].converted) << "row " << i;
    if (rows[i].converted) {
      // The byte just past ceil(width / 8) must keep its 0xCC fill. For both width 16 and width 9,
      // that is index (w + 7) / 8 = 2.
      EXPECT_EQ(planes[0][(rows[i].width + 7) / 8], 0xCC) << "row " << i;
    }
  }
  std::vector<BYTE> blank(size, 0);  // never filled by InitDitherMode
  EXPECT_EQ(convert_(planes[2], planes[1], planes[0], nullptr, 0, 0, pixels, nullptr, 8, 24, 1, 0, blank.data()), 0);
}

// A 63-byte buffer gets the needed size 64 back and is left untouched. A 64-byte buffer receives
// 64 distinct thresholds from 1 to 253. A null area answers 0.
TEST_F(ColourLibraryTest, PatternTableHoldsEveryThresholdOnce) {
  const DITHERPARAMS good = Parameters(3, 8);
  std::vector<BYTE> area(init_(nullptr, &good), 0);
  init_(area.data(), &good);
  BYTE small[63];
  std::fill(std::begin(small), std::end(small), 0xCC);
  EXPECT_EQ(table_(area.data(), small, sizeof small), 64u);
  EXPECT_TRUE(std::all_of(std::begin(small), std::end(small), [](BYTE b) { return b == 0xCC; }));
  BYTE table[64];
  ASSERT_EQ(table_(area.data(), table, sizeof table), 64u);
  EXPECT_EQ(std::set<BYTE>(std::begin(table), std::end(table)).size(), 64u);
  EXPECT_EQ(*std::min_element(std::begin(table), std::end(table)), 1);
  EXPECT_EQ(*std::max_element(std::begin(table), std::end(table)), 253);
  EXPECT_EQ(table_(nullptr, table, sizeof table), 0u);
}

TEST_F(ColourLibraryTest, BlackPlaneTakesWhereAllThreeInksMeet) {
  // Black takes the bits set in all three inks, and each ink then loses them. For the first byte,
  // 0xF0 & 0xCC & 0xAA = 0x80, so cyan becomes 0x70, magenta 0x4C and yellow 0x2A. For the second
  // byte, 0xFF & 0xFF & 0x0F = 0x0F, so cyan becomes 0xF0.
  BYTE cyan[2] = {0xF0, 0xFF}, magenta[2] = {0xCC, 0xFF}, yellow[2] = {0xAA, 0x0F}, black[2] = {};
  ASSERT_TRUE(black_(cyan, magenta, yellow, black, 2));
  EXPECT_EQ(black[0], 0x80);
  EXPECT_EQ(black[1], 0x0F);
  EXPECT_EQ(cyan[0], 0x70);
  EXPECT_EQ(magenta[0], 0x4C);
  EXPECT_EQ(yellow[0], 0x2A);
  EXPECT_EQ(cyan[1], 0xF0);
  EXPECT_FALSE(black_(cyan, magenta, yellow, nullptr, 2));
}

}  // namespace
