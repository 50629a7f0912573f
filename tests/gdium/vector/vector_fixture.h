// A PDEV built by hand for the HP-GL/2 and sheet pieces: a US-letter-sized page at 600
// dots per inch, grey, portrait, simplex, every cache unknown, its output kept in a buffer
// of the test's (nothing here fills the 4096 bytes, so nothing reaches a printer).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/graphics_state.h"
#include "core/pdev.h"
#include "decode/item_lookup.h"
#include "decode/job_decoder.h"
#include "gdium/colour/test_pdev.h"

namespace vectortest {

inline constexpr SHORT kGreyPrint = 8;
inline constexpr SHORT kColourPrint = 1;
inline constexpr LONG kResolution = 600;
inline constexpr SIZEL kPage{4800, 6600};

class VectorTest : public testing::Test {
 protected:
  void SetUp() override {
    pdev_ = zktest::MakeTestPdev();
    ASSERT_NE(pdev_, nullptr);
    buffer_.assign(kOutputBufferSize, 0xCC);
    PDEV& pdev = *pdev_;
    pdev.output.buffer = buffer_.data();
    InitOutputState(pdev.output);
    pdev.resolution = kResolution;
    pdev.geometry.logicalPage = kPage;
    pdev.geometry.sheet = kPage;
    pdev.geometry.cell = kPage;
    pdev.geometry.nupColumns = 1;
    pdev.geometry.nupRows = 1;
    pdev.geometry.scaling = 1000;
    pdev.devmode.dm.dmOrientation = DMORIENT_PORTRAIT;
    pdev.devmode.dm.dmDuplex = DMDUP_SIMPLEX;
    pdev.devmode.NupShort = 1;
    pdev.devmode.NupLong = 1;
    pdev.devmode.ColorPrint = kGreyPrint;
    ResetGraphicsState(pdev);
  }

  // Public for the table tests' set-up functions.
 public:
  PDEV& Pdev() { return *pdev_; }

 protected:

  // Everything written so far, and the output emptied (in PCL, nothing to cancel).
  std::string Take() {
    std::string written(reinterpret_cast<const char*>(buffer_.data()), pdev_->output.filled);
    pdev_->output.filled = 0;
    pdev_->output.switchEnd = 0;
    return written;
  }
  static std::vector<zkdecode::Item> Decoded(const std::string& stream) {
    return zkdecode::Decode(std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size()));
  }
  static std::span<const std::uint8_t> Bytes(const std::string& stream) {
    return std::span(reinterpret_cast<const std::uint8_t*>(stream.data()), stream.size());
  }

 private:
  zktest::TestPdev pdev_;
  std::vector<BYTE> buffer_;
};

}  // namespace vectortest
