// The row writer's stream over a PDEV: its escapes and bytes go through the PDEV's output
// primitives, so they are combined, buffered and stopped after a failure like all others.
#pragma once

#include "raster/image_block.h"

struct PDEV;

class PdevRasterSink final : public RasterSink {
 public:
  explicit PdevRasterSink(PDEV& pdev) : pdev_(pdev) {}

  bool EnterPclMode() override;
  bool WritePclCommand(std::string_view prefix, char letter, std::int32_t value, bool final) override;
  bool WriteOutput(std::span<const std::uint8_t> bytes) override;

 private:
  PDEV& pdev_;
};
