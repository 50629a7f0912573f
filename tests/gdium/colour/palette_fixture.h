// A PDEV for the palette and pattern tests: its output buffer is the test's, read back
// through the job decoder before anything reaches a printer, and its model is a blank one
// that each test fills in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/output_stream.h"
#include "core/pdev.h"
#include "decode/item_text.h"
#include "decode/job_decoder.h"
#include "gdium/colour/test_pdev.h"
#include "raster/palettes.h"

namespace zktest {

inline constexpr SHORT kColourPrint = 1;
inline constexpr SHORT kGreyPrint = 8;

class PaletteTest : public ::testing::Test {
 protected:
  PaletteTest() : pdev_(MakeTestPdev()), model_(std::make_unique<MODELINFO>()), buffer_(kOutputBufferSize, 0xCC) {
    pdev_->output.buffer = buffer_.data();
    InitOutputState(pdev_->output);
    ResetPaletteState(pdev_->palettes);
    pdev_->resolution = 600;
    pdev_->devmode.ColorPrint = kColourPrint;
    pdev_->model.info = model_.get();
  }
  ~PaletteTest() override { pdev_->output.buffer = nullptr; }

  PDEV& Pdev() { return *pdev_; }
  MODELINFO& Model() { return *model_; }

  std::span<const std::uint8_t> Bytes() const { return {buffer_.data(), pdev_->output.filled}; }
  // Forgets what was written so far; the printer state stays as it is.
  void ClearOutput() {
    pdev_->output.filled = 0;
    pdev_->output.switchEnd = 0;
  }
  std::vector<zkdecode::Item> Items() const { return zkdecode::Decode(Bytes()); }
  // One line per decoded item, as `zktm inspect` shows it ("ESC&p4S", "PC 1,0,0,0").
  std::vector<std::string> Lines() const { return zkdecode::ItemLines(Items()); }
  size_t Count(const std::string& line) const {
    const std::vector<std::string> lines = Lines();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }

 private:
  TestPdev pdev_;
  std::unique_ptr<MODELINFO> model_;
  std::vector<BYTE> buffer_;
};

}  // namespace zktest
