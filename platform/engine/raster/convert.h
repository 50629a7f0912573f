// Translation of one format's device values into another's.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "raster/pixel_view.h"

namespace zk::raster {

// Maps source device values to destination device values. An indexed source maps through
// a table: the caller's translation (a colour translation object's vector) when given,
// else its palette matched to the destination. A direct source goes through its colour.
class PixelConverter {
 public:
  PixelConverter(const PixelView& source, const PixelView& dest,
                 std::span<const DeviceValue> translation = {});

  // True when every value maps to itself, so rows can be copied as bytes.
  bool Identity() const { return identity_; }

  DeviceValue operator()(DeviceValue value) {
    if (!table_.empty()) return value < table_.size() ? table_[value] : 0;
    return Direct(value);
  }

 private:
  DeviceValue Direct(DeviceValue value);

  PixelView source_;
  PixelView dest_;
  std::vector<DeviceValue> table_;
  bool identity_ = false;
  // Nearest-palette searches are slow; recent answers are kept by value.
  struct CacheEntry {
    DeviceValue key = 0;
    DeviceValue value = 0;
    bool used = false;
  };
  std::array<CacheEntry, 256> cache_{};
};

}  // namespace zk::raster
