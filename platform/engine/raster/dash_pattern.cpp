/*
 * Tracks the position along a style as an entry index and a distance into that entry. The
 * constructor places the start offset and Advance moves it, both wrapping through the full cycle
 * and then stepping past every entry already used up.
 */
#include "raster/dash_pattern.h"

#include <cmath>
#include <limits>

namespace zk::raster {

DashPattern::DashPattern(const std::vector<double>& lengths, bool startsWithGap, double offset)
    : lengths_(lengths), startsWithGap_(startsWithGap), solid_(lengths.empty()) {
  if (solid_) return;
  double total = 0.0;
  for (double length : lengths_) {
    if (!std::isfinite(length) || length < 0.0) valid_ = false;
    total += length;
  }
  if (!valid_ || !(total > 0.0) || !std::isfinite(offset)) {
    valid_ = false;
    return;
  }
  // An odd count repeats with dashes and gaps swapped, so the full cycle is twice as long.
  cycleLength_ = lengths_.size() % 2 == 0 ? total : 2.0 * total;
  // Negative offsets wrap forwards: offset -1 in a cycle of 6 gives 5.
  into_ = std::fmod(std::fmod(offset, cycleLength_) + cycleLength_, cycleLength_);
  SkipFinishedPhases();
}

double DashPattern::LeftInPhase() const {
  return solid_ ? std::numeric_limits<double>::infinity() : lengths_[index_ % lengths_.size()] - into_;
}

void DashPattern::Advance(double distance) {
  if (solid_) return;
  into_ += std::fmod(distance, cycleLength_);  // whole cycles change nothing
  SkipFinishedPhases();
}

void DashPattern::SkipFinishedPhases() {
  const size_t cycle = lengths_.size() % 2 == 0 ? lengths_.size() : 2 * lengths_.size();
  // Zero-length entries are stepped over. For an odd count the index runs over twice the count, so
  // on the second pass the even/odd test in Drawing flips.
  while (into_ >= lengths_[index_ % lengths_.size()]) {
    into_ -= lengths_[index_ % lengths_.size()];
    index_ = (index_ + 1) % cycle;
  }
}

}  // namespace zk::raster
