// zktm install puts the colour library where the rendering library looks for it: beside
// the rendering libraries in the driver directory.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_program.h"
#include "support/scratch_root.h"

namespace {

TEST(ColourLibraryInstall, LandsBesideTheRenderingLibraries) {
  zktest::ScratchRoot root;
  const auto result = zktest::RunProgram(ZKTM_BINARY, {"--root", root.path(), "install"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto driverDirectory = std::filesystem::path(root.path()) / "drive/c/Windows/System32/spool/drivers/x64/3";
  EXPECT_TRUE(std::filesystem::exists(driverDirectory / "ZKTM_UM.DLL"));
  EXPECT_EQ(std::filesystem::file_size(driverDirectory / "QORCOLOR.DLL"), std::filesystem::file_size(ZK_COLOUR_LIBRARY));
}

}  // namespace
