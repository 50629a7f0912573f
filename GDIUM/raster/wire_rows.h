// What a source image's rows become on the wire: 1-bit rows, palette indices, RGB
// triplets or grey bytes, or black-and-white dots on a page without palettes.
#pragma once

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/pdev.h"
#include "raster/colour_substitution.h"
#include "raster/image_processing.h"
#include "raster/source_image.h"
#include "raster/threshold_matrix.h"

inline constexpr BYTE kLowestGrey = 2;  // the printer takes grey bytes from 2 up
inline constexpr SHORT kTonerSaveOn = 1;
inline constexpr BYTE kMiddleGrey = 128;  // the threshold of a page without a threshold matrix

inline LONG GreyOf(COLORREF colour) {
  return (30 * GetRValue(colour) + 59 * GetGValue(colour) + 11 * GetBValue(colour)) / 100;
}

// How a 16- to 32-bit pixel becomes a colour: the PDEV's palette holds red in the high
// byte, so a pixel that needs no translation is read that way; a translation that only
// swaps the first and third bytes is read with red first; any other goes pixel by pixel.
class PixelColours {
 public:
  PixelColours(XLATEOBJ* translation, LONG bitsPerPixel) : translation_(translation), bits_(bitsPerPixel) {
    if (translation == nullptr || (translation->flXlate & XO_TRIVIAL)) {
      order_ = Order::Device;
    } else if (bitsPerPixel != 16 && ReversesByteOrder(translation)) {
      order_ = Order::RedFirst;
    } else {
      order_ = Order::Translated;
    }
  }

  COLORREF Of(const BYTE* pixel) const {
    switch (bits_) {
      case 16: {
        const ULONG value = pixel[0] | (ULONG{pixel[1]} << 8);
        if (order_ != Order::Device) return ColourOfDevice(XLATEOBJ_iXlate(translation_, value));
        // Five bits a component, red highest.
        const auto expand = [](ULONG five) { return static_cast<BYTE>(five * 255 / 31); };
        return RGB(expand((value >> 10) & 31), expand((value >> 5) & 31), expand(value & 31));
      }
      default: {
        ULONG value = pixel[0] | (ULONG{pixel[1]} << 8) | (ULONG{pixel[2]} << 16);
        if (bits_ == 32) value |= ULONG{pixel[3]} << 24;
        switch (order_) {
          case Order::Device: return ColourOfDevice(value & 0xFFFFFF);
          case Order::RedFirst: return RGB(pixel[0], pixel[1], pixel[2]);
          default: return ColourOfDevice(XLATEOBJ_iXlate(translation_, value));
        }
      }
    }
  }

 private:
  enum class Order { Device, RedFirst, Translated };
  XLATEOBJ* translation_;
  LONG bits_;
  Order order_ = Order::Device;
};

// The grey levels of a page without palettes turned into black dots by the page's
// threshold matrix, anchored on the page so that neighbouring images match.
class Halftone {
 public:
  explicit Halftone(const THRESHOLDMATRIX& matrix) : matrix_(matrix) {}
  bool Ink(LONG grey, LONG pageX, LONG pageY) const {
    if (matrix_.width == 0 || matrix_.height == 0) return grey < kMiddleGrey;
    const LONG x = ((pageX % matrix_.width) + matrix_.width) % matrix_.width;
    const LONG y = ((pageY % matrix_.height) + matrix_.height) % matrix_.height;
    return grey < matrix_.cells[y * matrix_.width + x];
  }

 private:
  const THRESHOLDMATRIX& matrix_;
};

// What one strip's rows become on the wire.
class WireRows {
 public:
  WireRows(const PDEV& pdev, const SOURCEIMAGE& image, XLATEOBJ* translation, std::vector<LONG> columns)
      : image_(image),
        devmode_(pdev.devmode),
        colours_(translation, image.bitsPerPixel),
        columns_(std::move(columns)),
        halftone_(pdev.palettes.threshold),
        halftoned_(!pdev.palettes.pagePalettes),
        grey_(!IsColourMode(pdev.devmode) && image.bitsPerPixel >= 16),
        substitute_(image.bitsPerPixel >= 24 && pdev.devmode.TonerSave == kTonerSaveOn) {
    if (halftoned_ && image.bitsPerPixel <= 8) IndexGreys(translation);
  }

  // On a page without palettes every pixel is one black or white bit. Otherwise 1-bit
  // rows stay 1-bit; 4- and 8-bit indices go out as bytes into the 8-bit palette; deeper
  // pixels as three bytes (red, green, blue), or one grey byte in grey jobs.
  LONG Bits() const {
    if (image_.bitsPerPixel == 1 || halftoned_) return 1;
    if (image_.bitsPerPixel <= 8 || grey_) return 8;
    return 24;
  }
  size_t Bytes() const { return (columns_.size() * static_cast<size_t>(Bits()) + 7) / 8; }

  // Source row `sourceRow`, whose first wire pixel lands on page dot `pageStart`.
  void Convert(LONG sourceRow, POINTL pageStart, BYTE* out) const {
    const BYTE* row = image_.scan0 + static_cast<LONG_PTR>(sourceRow) * image_.delta;
    if (halftoned_) {
      ConvertHalftoned(row, pageStart, out);
      return;
    }
    switch (image_.bitsPerPixel) {
      case 1: {
        std::memset(out, 0, Bytes());
        for (size_t i = 0; i < columns_.size(); ++i) {
          const LONG x = columns_[i];
          if ((row[x >> 3] >> (7 - (x & 7))) & 1) out[i >> 3] |= static_cast<BYTE>(0x80 >> (i & 7));
        }
        return;
      }
      case 4:
        for (size_t i = 0; i < columns_.size(); ++i) {
          const LONG x = columns_[i];
          out[i] = static_cast<BYTE>((x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4);
        }
        return;
      case 8:
        for (size_t i = 0; i < columns_.size(); ++i) out[i] = row[columns_[i]];
        return;
      default: {
        const LONG pixelBytes = image_.bitsPerPixel / 8;
        for (size_t i = 0; i < columns_.size(); ++i) {
          COLORREF colour = colours_.Of(row + columns_[i] * pixelBytes);
          if (substitute_) colour = SubstituteColour(devmode_, colour);
          if (grey_) {
            out[i] = static_cast<BYTE>(std::max<LONG>(GreyOf(colour), kLowestGrey));
          } else {
            out[3 * i] = GetRValue(colour);
            out[3 * i + 1] = GetGValue(colour);
            out[3 * i + 2] = GetBValue(colour);
          }
        }
        return;
      }
    }
  }

 private:
  // The grey of every index of an indexed source, from its colour on the device. Without
  // a translation a 1-bit index 1 is black, as a copy without one prints it.
  void IndexGreys(XLATEOBJ* translation) {
    const ULONG count = ULONG{1} << image_.bitsPerPixel;
    for (ULONG index = 0; index < count; ++index) {
      indexGreys_[index] = translation == nullptr && image_.bitsPerPixel == 1
                               ? (index ? 0 : 255)
                               : static_cast<BYTE>(GreyOf(ColourOfDevice(XLATEOBJ_iXlate(translation, index))));
    }
  }

  LONG Index(const BYTE* row, LONG x) const {
    switch (image_.bitsPerPixel) {
      case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
      case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
      default: return row[x];
    }
  }

  void ConvertHalftoned(const BYTE* row, POINTL pageStart, BYTE* out) const {
    std::memset(out, 0, Bytes());
    const LONG pixelBytes = image_.bitsPerPixel / 8;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const LONG x = columns_[i];
      LONG grey = 0;
      if (image_.bitsPerPixel <= 8) {
        grey = indexGreys_[Index(row, x)];
      } else {
        COLORREF colour = colours_.Of(row + x * pixelBytes);
        if (substitute_) colour = SubstituteColour(devmode_, colour);
        grey = GreyOf(colour);
      }
      if (halftone_.Ink(grey, pageStart.x + static_cast<LONG>(i), pageStart.y))
        out[i >> 3] |= static_cast<BYTE>(0x80 >> (i & 7));
    }
  }

  const SOURCEIMAGE& image_;
  const DRVDEVMODE& devmode_;
  PixelColours colours_;
  std::vector<LONG> columns_;
  Halftone halftone_;
  bool halftoned_;
  bool grey_;
  bool substitute_;
  BYTE indexGreys_[256] = {};
};

