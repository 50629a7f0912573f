// A small renderer of the printer language the driver writes, for tests that compare what a
// page prints with what the engine draws: PCL cursor, picture frame, palettes and raster
// images, and the HP-GL/2 instructions of the vector pipeline, painted as ink or no ink on
// a one-bit page. It renders exactly what the driver sends: any command it does not know
// stops the rendering with an error naming the command, so that nothing is skipped quietly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/job_items.h"

namespace zkrender {

// One bit per pixel (kept as a byte): ink or no ink.
class InkPage {
 public:
  InkPage() = default;
  InkPage(int width, int height) : width_(width), height_(height), ink_(std::size_t(width) * height, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool At(int x, int y) const { return ink_[std::size_t(y) * width_ + x] != 0; }
  void Set(int x, int y, bool ink) { ink_[std::size_t(y) * width_ + x] = ink ? 1 : 0; }
  // Sets the pixels [x0, x1) of row y, clipped to the page.
  void SetSpan(int y, int x0, int x1, bool ink);
  // Inked pixels inside [x0, x1) × [y0, y1), clipped to the page.
  std::size_t CountInk(int x0, int y0, int x1, int y1) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> ink_;
};

// `factor` × `factor` pixels become one cell, inked when at least half its pixels are.
InkPage ReduceToCells(const InkPage& page, int factor);

struct RenderOptions {
  // Pixels per inch of the rendered pages: the printer's resolution for jobs that place
  // HP-GL/2 points at pixel centres (PP1), which move by half a pixel.
  double resolution = 300;
  int width = 0;  // pixels; the PCL logical page's origin is the pixel (0, 0)
  int height = 0;
};

struct RenderedJob {
  std::vector<InkPage> pages;  // one per form feed (and a last one left with ink on it)
  std::string error;           // empty, or "offset N: what" for the command that stopped it
};

RenderedJob RenderJob(const std::vector<zkdecode::Item>& items, const RenderOptions& options);

}  // namespace zkrender
