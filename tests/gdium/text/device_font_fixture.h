// A PDEV whose device fonts come from the font data module the build compiles, with an
// output buffer the tests read, and hand-made font objects and transforms: the engine's
// own font objects are not there yet.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/pdev.h"
#include "support/scratch_root.h"
#include "text/font_metrics.h"
#include "zk/engine.h"

namespace zktest {

inline std::string ReadBuiltFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// ESC shown as "ESC", so that a failing stream reads like its commands.
inline std::string Readable(const std::string& bytes) {
  std::string out;
  for (char c : bytes) out += c == '\x1B' ? std::string("ESC") : std::string(1, c);
  return out;
}

class DeviceFontTest : public ::testing::Test {
 protected:
  static constexpr const char16_t* kModulePath = u"C:\\driver\\ZKTM_F00.DLL";
  static constexpr WORD kResolution = 600;

  void SetUp() override {
    root_.WriteHostFile("drive/c/driver/ZKTM_F00.DLL", ReadBuiltFile(ZK_FONT_MODULE));
    pdev_ = AllocatePdev();
    ASSERT_NE(pdev_, nullptr);
    pdev_->resolution = kResolution;
    pdev_->geometry.scaling = 1000;
    pdev_->model.info = &model_;
    InitOutputState(pdev_->output);
    pdev_->output.buffer = output_.data();
    ASSERT_TRUE(LoadDeviceFonts(*pdev_, kModulePath));
  }
  void TearDown() override {
    if (pdev_) pdev_->output.buffer = nullptr;
    FreePdev(pdev_);
  }

  PDEV& Pdev() { return *pdev_; }
  DHPDEV Handle() { return reinterpret_cast<DHPDEV>(pdev_); }

  std::string Output() const {
    return std::string(reinterpret_cast<const char*>(output_.data()), pdev_->output.filled);
  }
  void ClearOutput() { pdev_->output.filled = 0; }

  // The 0-based directory position of a face.
  DWORD Entry(const std::u16string& face) const {
    const FontList& directory = pdev_->fonts.lists.directory;
    for (DWORD i = 0; i < directory.Count(); ++i)
      if (face == directory.FaceName(i)) return i;
    ADD_FAILURE() << "no face " << std::string(face.begin(), face.end());
    return 0;
  }

  // A transform from notional units (1000 to the em) to dots for a font of `points`.
  static zk::engine::Transform PointSize(double points) {
    const FLOATL scale = static_cast<FLOATL>(points * kResolution / 72 / 1000);
    return zk::engine::Transform(XFORML{scale, 0, 0, scale, 0, 0});
  }

  // A device font object of directory entry `entry` (0-based).
  REALIZEDFONT DeviceFont(DWORD entry, XFORMOBJ* xform, FLONG simulations = 0) {
    object_ = FONTOBJ{};
    object_.flFontType = FO_TYPE_DEVICE | simulations;
    object_.iFace = entry + 1;
    return REALIZEDFONT{&object_, QueriedMetrics(*pdev_, entry), xform};
  }

  ScratchRoot root_;
  MODELINFO model_{};
  PDEV* pdev_ = nullptr;
  std::vector<BYTE> output_ = std::vector<BYTE>(kOutputBufferSize);
  FONTOBJ object_{};
};

}  // namespace zktest
