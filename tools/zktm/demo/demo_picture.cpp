/*
 * Renders a fixed landscape into a 24-bit bottom-up DIB: a sky with a sun over two ridges of
 * hills, reflected in water. MakeDemoPicture maps each pixel centre to fractions u and v and asks
 * Scene for its colour. It then darkens that colour by a vignette, adds per-pixel grain and clamps
 * each channel to a byte. Scene uses Land above the horizon and a rippled, dimmed mirror of Land
 * below it. Every step is a pure function of position and size.
 */
#include "demo/demo_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zktm {
namespace {

struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  // Clamping lets callers pass any ramp position: at t = 1.5 the result is b, so the sun disc and
  // hill shading saturate rather than overshoot.
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Add(Rgb a, Rgb b, double k) { return {a.r + b.r * k, a.g + b.g * k, a.b + b.b * k}; }
Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }
// A Gaussian-shaped falloff: 1 at d = 0, about 0.37 at d = width.
double Bell(double d, double width) { return std::exp(-(d * d) / (width * width)); }

// The scene in fractions of the picture: u across, v down; `aspect` is width / height.
constexpr double kHorizon = 0.60;
constexpr double kSunU = 0.68, kSunV = 0.47, kSunRadius = 0.055;
constexpr Rgb kZenith{0.10, 0.17, 0.42}, kMidSky{0.58, 0.44, 0.62}, kHorizonSky{1.00, 0.63, 0.32};
constexpr Rgb kSunDisc{1.00, 0.95, 0.78}, kSunGlow{1.00, 0.72, 0.38};
constexpr Rgb kFarHillTop{0.40, 0.33, 0.52}, kFarHillFoot{0.62, 0.48, 0.58};
constexpr Rgb kNearHill{0.10, 0.20, 0.14}, kNearHillLit{0.30, 0.34, 0.20};
constexpr Rgb kWaterTint{0.02, 0.05, 0.10};

double FarRidge(double u) { return 0.50 - 0.05 * std::sin(u * 6.0 + 1.0) - 0.025 * std::sin(u * 13.0 + 0.5) - 0.012 * std::sin(u * 29.0); }
double NearRidge(double u) {
  return 0.585 - 0.12 * Bell(u - 0.20, 0.17) - 0.05 * Bell(u - 0.95, 0.12) - 0.01 * std::sin(u * 37.0);
}

// Sky, sun and hills: everything above the water line.
Rgb Land(double u, double v, double aspect) {
  const double t = v / kHorizon;
  // The sky ramps from zenith to mid-sky over the top 60% of the sky band, then to the horizon
  // glow; v = 0.30 gives t = 0.5, five sixths of the way to mid-sky.
  Rgb colour = t < 0.6 ? Mix(kZenith, kMidSky, t / 0.6) : Mix(kMidSky, kHorizonSky, (t - 0.6) / 0.4);
  // Scaling the horizontal distance by the aspect keeps the sun round in pixels rather than in
  // fractions.
  const double du = (u - kSunU) * aspect, dv = v - kSunV;
  const double sun = std::sqrt(du * du + dv * dv);
  colour = Add(colour, kSunGlow, 0.55 * Bell(sun, 0.16));
  // The disc blends in over the outer 0.006 of its radius, giving a soft edge; further in, Mix
  // clamps to the full disc colour.
  if (sun < kSunRadius) colour = Mix(colour, kSunDisc, (kSunRadius - sun) / 0.006);
  // Later steps paint over earlier ones: far hills cover the sky, and near hills cover both.
  if (const double far = FarRidge(u); v > far) colour = Mix(kFarHillTop, kFarHillFoot, (v - far) / (kHorizon - far));
  if (const double near = NearRidge(u); v > near) {
    const double slope = (NearRidge(u + 0.002) - near) / 0.002;  // hills facing the sun catch its light
    // The lit share grows with the ridge's local slope and drops by 6 per unit below the crest, so
    // hill feet are darkest.
    colour = Mix(kNearHill, kNearHillLit, 0.5 + slope * 0.8 - (v - near) * 6.0);
  }
  return colour;
}

Rgb Scene(double u, double v, double aspect) {
  if (v < kHorizon) return Land(u, v, aspect);
  const double depth = (v - kHorizon) / (1.0 - kHorizon);
  const double ripple = 0.006 * std::sin(v * 170.0 + 2.0 * std::sin(u * 40.0)) * (0.3 + depth);
  // Water samples the land at the mirrored height 2 × 0.60 − v, so v = 0.70 reflects v = 0.50, and
  // dims it from 0.72 to 0.47 as depth goes from 0 to 1.
  Rgb colour = Add(Scale(Land(u + ripple, 2.0 * kHorizon - v, aspect), 0.72 - 0.25 * depth), kWaterTint, 1.0);
  // A column around the sun's u that widens with depth, cut into streaks by the clipped sine.
  const double glitter = Bell(u - kSunU, 0.03 + 0.08 * depth) * std::max(0.0, std::sin(v * 420.0 + u * 90.0));
  return Add(colour, kSunDisc, 0.45 * glitter * (1.0 - depth));
}

// A small fixed noise per pixel, as film grain.
double Grain(int x, int y) {
  // A fixed integer hash of x and y; its low byte maps to an offset of −0.02 to +0.02, added
  // equally to each channel.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return (static_cast<double>(h & 0xFF) / 255.0 - 0.5) * 0.04;
}

BYTE Channel(double value) { return static_cast<BYTE>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0)); }

}  // namespace

DemoPicture MakeDemoPicture(int width, int height) {
  DemoPicture picture{};
  BITMAPINFOHEADER& header = picture.info.bmiHeader;
  header.biSize = sizeof header;
  header.biWidth = width;
  header.biHeight = height;  // bottom-up
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // DIB rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  picture.bits.assign(stride * static_cast<size_t>(height), 0);
  const double aspect = static_cast<double>(width) / height;
  for (int y = 0; y < height; ++y) {
    // The positive height makes the first stored row the bottom one, so image row y goes to stored
    // row height − 1 − y.
    BYTE* row = picture.bits.data() + stride * static_cast<size_t>(height - 1 - y);
    const double v = (y + 0.5) / height;
    for (int x = 0; x < width; ++x) {
      const double u = (x + 0.5) / width;
      const double vignette = 1.0 - 0.5 * ((u - 0.5) * (u - 0.5) + (v - 0.5) * (v - 0.5));
      const Rgb colour = Scale(Scene(u, v, aspect), vignette);
      const double grain = Grain(x, y);
      // DIB pixels are stored blue, green, red.
      row[3 * x + 0] = Channel(colour.b + grain);
      row[3 * x + 1] = Channel(colour.g + grain);
      row[3 * x + 2] = Channel(colour.r + grain);
    }
  }
  return picture;
}

}  // namespace zktm
