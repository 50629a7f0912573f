// The position along a line style: which dash or gap a distance along the path falls in.
#pragma once

#include <cstddef>
#include <vector>

namespace zk::raster {

class DashPattern {
 public:
  // lengths alternate dash, gap, dash... (gap first when startsWithGap); offset is the
  // distance into the pattern at the start. Valid() is false unless every length is
  // finite and not negative and their sum positive; an empty list is a solid line.
  DashPattern(const std::vector<double>& lengths, bool startsWithGap, double offset);

  bool Valid() const { return valid_; }
  bool Drawing() const { return solid_ || ((index_ % 2 == 0) != startsWithGap_); }
  // Distance until the next change between dash and gap.
  double LeftInPhase() const;
  void Advance(double distance);

 private:
  void SkipFinishedPhases();

  std::vector<double> lengths_;
  bool startsWithGap_;
  bool solid_;
  bool valid_ = true;
  double cycleLength_ = 0.0;  // dashes and gaps until the pattern repeats in phase
  size_t index_ = 0;
  double into_ = 0.0;
};

}  // namespace zk::raster
