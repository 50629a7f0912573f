// The raster colour path: the colour library is found beside the rendering library only,
// refused when an export is missing, and turns band rows into cyan, magenta and yellow
// planes with an ordered dither.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <numeric>
#include <vector>

#include "gdium/colour/test_pdev.h"
#include "support/scratch_root.h"
#include "zk/platform.h"

namespace {

// The program path stands in for the rendering library's own path in a test binary, so
// the colour library is looked for in its folder.
constexpr char kProgramPath[] = "C:\\Drivers\\ZKTM\\TESTS.EXE";
constexpr char16_t kColourLibraryPath[] = u"C:\\Drivers\\ZKTM\\QORCOLOR.DLL";
constexpr LONG kWidth = 64;  // eight matrix columns of whole bytes
constexpr DWORD kPlaneBytes = kWidth / 8;
constexpr BYTE kPoison = 0xCC;

struct Bgr {
  BYTE blue, green, red;
};

class RasterColourTest : public ::testing::Test {
 protected:
  RasterColourTest() { zk::SetMachineSetting("program_path", kProgramPath); }

  // Places a library in the driver's folder as QORCOLOR.DLL.
  void InstallColourLibrary(const char* builtLibrary) {
    std::string host;
    ASSERT_TRUE(zk::MapPath(kColourLibraryPath, host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::filesystem::copy_file(builtLibrary, host, std::filesystem::copy_options::overwrite_existing);
  }

  zktest::TestPdev Pdev(LONG width = kWidth) {
    auto pdev = zktest::MakeTestPdev();
    pdev->geometry.logicalPage = SIZEL{width, 100};
    return pdev;
  }

  // The planes of consecutive rows of one colour: rows x 3 planes x kPlaneBytes.
  std::vector<std::vector<BYTE>> ConvertRows(PDEV& pdev, Bgr colour, int rows) {
    const std::vector<Bgr> row(kWidth, colour);
    std::vector<std::vector<BYTE>> planes;
    for (int r = 0; r < rows; ++r) {
      std::vector<BYTE> cyan(kPlaneBytes, kPoison), magenta(kPlaneBytes, kPoison), yellow(kPlaneBytes, kPoison);
      BYTE* out[3] = {cyan.data(), magenta.data(), yellow.data()};
      EXPECT_TRUE(ConvertBandRow(pdev, reinterpret_cast<const BYTE*>(row.data()), out));
      planes.push_back(cyan);
      planes.push_back(magenta);
      planes.push_back(yellow);
    }
    return planes;
  }

  zktest::ScratchRoot root_;
};

bool HoldsNothing(const RASTERCOLOUR& colour) { return !colour.library && !colour.workArea && !colour.makeDDBitmap; }

TEST_F(RasterColourTest, SolidColoursGiveFullOrEmptyPlanes) {
  InstallColourLibrary(ZK_COLOUR_LIBRARY);
  struct Row {
    Bgr colour;
    bool cyan, magenta, yellow;
  };
  const Row rows[] = {
      {{255, 255, 255}, false, false, false},  // white
      {{0, 0, 0}, true, true, true},           // black
      {{0, 0, 255}, false, true, true},        // red
      {{0, 255, 0}, true, false, true},        // green
      {{255, 0, 0}, true, true, false},        // blue
      {{255, 255, 0}, true, false, false},     // cyan
      {{255, 0, 255}, false, true, false},     // magenta
      {{0, 255, 255}, false, false, true},     // yellow
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto pdev = Pdev();
    ASSERT_TRUE(InitRasterColour(*pdev)) << "row " << i;
    // A whole matrix height of rows: every cell's threshold is met or missed alike.
    const auto planes = ConvertRows(*pdev, rows[i].colour, 8);
    const bool expected[3] = {rows[i].cyan, rows[i].magenta, rows[i].yellow};
    for (size_t p = 0; p < planes.size(); ++p)
      EXPECT_EQ(planes[p], std::vector<BYTE>(kPlaneBytes, expected[p % 3] ? 0xFF : 0x00))
          << "row " << i << ", band row " << p / 3 << ", plane " << p % 3;
  }
}

TEST_F(RasterColourTest, HalfGreyInksHalfTheDotsOverConsecutiveMatrixRows) {
  InstallColourLibrary(ZK_COLOUR_LIBRARY);
  for (const BYTE level : {BYTE{0x7F}, BYTE{0x80}}) {
    auto pdev = Pdev();
    ASSERT_TRUE(InitRasterColour(*pdev));
    const auto planes = ConvertRows(*pdev, Bgr{level, level, level}, 16);
    for (int plane = 0; plane < 3; ++plane) {
      int inked = 0;
      for (int row = 0; row < 8; ++row)
        for (const BYTE byte : planes[row * 3 + plane]) inked += std::popcount(byte);
      EXPECT_EQ(inked, 8 * kWidth / 2) << "level " << int{level} << ", plane " << plane;
    }
    // Consecutive rows take consecutive matrix rows, and the matrix repeats after eight.
    EXPECT_NE(planes[0], planes[3]) << "level " << int{level};
    for (int row = 0; row < 8; ++row) EXPECT_EQ(planes[row * 3], planes[(row + 8) * 3]) << "row " << row;
  }
}

TEST_F(RasterColourTest, PlanesHoldWholeBytesOfTheRowOnly) {
  InstallColourLibrary(ZK_COLOUR_LIBRARY);
  struct Row {
    LONG width;
    DWORD planeBytes;
  };
  const Row rows[] = {{8, 1}, {15, 1}, {16, 2}, {70, 8}, {4961, 620}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto pdev = Pdev(rows[i].width);
    ASSERT_TRUE(InitRasterColour(*pdev)) << "row " << i;
    EXPECT_EQ(RasterPlaneBytes(*pdev), rows[i].planeBytes) << "row " << i;
    const std::vector<Bgr> black(rows[i].width, Bgr{0, 0, 0});
    std::vector<BYTE> planes[3];
    BYTE* out[3];
    for (int p = 0; p < 3; ++p) {
      planes[p].assign(rows[i].planeBytes + 4, kPoison);
      out[p] = planes[p].data();
    }
    ASSERT_TRUE(ConvertBandRow(*pdev, reinterpret_cast<const BYTE*>(black.data()), out)) << "row " << i;
    for (int p = 0; p < 3; ++p) {
      const auto end = planes[p].begin() + rows[i].planeBytes;
      EXPECT_TRUE(std::all_of(planes[p].begin(), end, [](BYTE b) { return b == 0xFF; })) << "row " << i;
      EXPECT_TRUE(std::all_of(end, planes[p].end(), [](BYTE b) { return b == kPoison; })) << "row " << i;
    }
  }
}

TEST_F(RasterColourTest, TheBandBitmapWidthWinsOverThePage) {
  InstallColourLibrary(ZK_COLOUR_LIBRARY);
  auto pdev = Pdev(4800);
  pdev->document.bands.bitmap = SIZEL{1200, 40};
  ASSERT_TRUE(InitRasterColour(*pdev));
  EXPECT_EQ(RasterPlaneBytes(*pdev), 150u);
}

TEST_F(RasterColourTest, InitialisationFailsAndHoldsNothing) {
  struct Row {
    const char* library;  // installed as QORCOLOR.DLL; nullptr: none
    LONG width;
  };
  const Row rows[] = {
      {nullptr, kWidth},                         // no colour library in the driver's folder
      {ZK_INCOMPLETE_COLOUR_LIBRARY, kWidth},    // ExtractBlackPlane missing
      {ZK_COLOUR_LIBRARY, 0},                    // nothing to convert
      {ZK_COLOUR_LIBRARY, 70000},                // wider than the parameter block can say
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    zktest::ScratchRoot root;
    zk::SetMachineSetting("program_path", kProgramPath);
    if (rows[i].library) InstallColourLibrary(rows[i].library);
    auto pdev = Pdev(rows[i].width);
    EXPECT_FALSE(InitRasterColour(*pdev)) << "row " << i;
    EXPECT_TRUE(HoldsNothing(pdev->rasterColour)) << "row " << i;
    EXPECT_EQ(GetModuleHandleW(kColourLibraryPath), nullptr) << "row " << i;
    BYTE plane[kPlaneBytes];
    BYTE* out[3] = {plane, plane, plane};
    const std::vector<Bgr> row(kWidth, Bgr{0, 0, 0});
    EXPECT_FALSE(ConvertBandRow(*pdev, reinterpret_cast<const BYTE*>(row.data()), out)) << "row " << i;
  }
}

TEST_F(RasterColourTest, OnlyTheDriversFolderIsSearched) {
  // A library of that name in the system folder and the current folder is not taken.
  for (const char16_t* elsewhere : {u"C:\\Windows\\System32\\QORCOLOR.DLL", u"C:\\QORCOLOR.DLL"}) {
    std::string host;
    ASSERT_TRUE(zk::MapPath(elsewhere, host));
    std::filesystem::create_directories(std::filesystem::path(host).parent_path());
    std::filesystem::copy_file(ZK_COLOUR_LIBRARY, host, std::filesystem::copy_options::overwrite_existing);
  }
  auto pdev = Pdev();
  EXPECT_FALSE(InitRasterColour(*pdev));
  EXPECT_TRUE(HoldsNothing(pdev->rasterColour));
}

TEST_F(RasterColourTest, WorkAreaAllocationFailureFailsInitialisation) {
  InstallColourLibrary(ZK_COLOUR_LIBRARY);
  auto pdev = Pdev();
  zk::SetAllocationFailureCountdown(1);
  EXPECT_FALSE(InitRasterColour(*pdev));
  zk::SetAllocationFailureCountdown(0);
  EXPECT_TRUE(HoldsNothing(pdev->rasterColour));
  EXPECT_EQ(GetModuleHandleW(kColourLibraryPath), nullptr);
}

TEST_F(RasterColourTest, ReinitialisingAndReleasingKeepOneReference) {
  InstallColourLibrary(ZK_COLOUR_LIBRARY);
  auto pdev = Pdev();
  ASSERT_TRUE(InitRasterColour(*pdev));
  ASSERT_TRUE(InitRasterColour(*pdev));
  EXPECT_NE(GetModuleHandleW(kColourLibraryPath), nullptr);
  ReleaseRasterColour(*pdev);
  EXPECT_TRUE(HoldsNothing(pdev->rasterColour));
  EXPECT_EQ(GetModuleHandleW(kColourLibraryPath), nullptr);
  ReleaseRasterColour(*pdev);  // a second release is harmless
}

}  // namespace
