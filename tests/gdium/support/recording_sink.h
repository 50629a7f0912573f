// A stream the row writer sends its blocks to: escapes written as the printer sees them
// (no combining needed, every transfer escape is final), and a write that fails on demand.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "raster/image_block.h"

namespace gdiumtest {

class RecordingSink final : public RasterSink {
 public:
  std::vector<std::uint8_t> stream;
  int pclModeSwitches = 0;
  int writesLeft = -1;  // primitives that still succeed; -1: all

  bool EnterPclMode() override {
    ++pclModeSwitches;
    return Use();
  }
  bool WritePclCommand(std::string_view prefix, char letter, std::int32_t value, bool final) override {
    if (!Use()) return false;
    const std::string text =
        std::string(prefix) + std::to_string(value) + static_cast<char>(final ? letter - 32 : letter);
    stream.insert(stream.end(), text.begin(), text.end());
    return true;
  }
  bool WriteOutput(std::span<const std::uint8_t> bytes) override {
    if (!Use()) return false;
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    return true;
  }

 private:
  bool Use() {
    if (writesLeft == 0) return false;
    if (writesLeft > 0) --writesLeft;
    return true;
  }
};

}  // namespace gdiumtest
