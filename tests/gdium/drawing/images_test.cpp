// Images printed through the whole path: device-independent bitmaps of every depth drawn
// with StretchDIBits and BitBlt, read back from the job as decoded raster rows and palette
// entries and compared with the source pixels, whole and clipped; stretching up by the
// printer, down by the engine; an image through a mask; thinning; grey pages, which have no
// palettes; the image-processing library beside the driver, and without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gdium/support/printed_job.h"
#include "raster/image_processing.h"
#include "support/page_render.h"
#include "zk/platform.h"

namespace {

using zktest::PrintedJobTest;

// A top-down DIB with its header, colours and bits.
struct Dib {
  Dib(LONG pixelWidth, LONG pixelHeight, WORD bitCount) : width(pixelWidth), height(pixelHeight), bits(bitCount) {
    stride = ((width * bits + 31) / 32) * 4;
    const size_t colours = bits <= 8 ? (size_t{1} << bits) : 0;
    info.assign(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER& header = *reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = -height;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = BI_RGB;
    for (size_t i = 0; i < colours; ++i) {
      RGBQUAD& quad = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER))[i];
      quad.rgbRed = static_cast<BYTE>(i * 37 + 11);
      quad.rgbGreen = static_cast<BYTE>(i * 91 + 3);
      quad.rgbBlue = static_cast<BYTE>(255 - i);
    }
    pixels.assign(static_cast<size_t>(stride * height), 0);
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  BYTE* Row(LONG y) { return pixels.data() + static_cast<size_t>(y) * stride; }
  COLORREF PaletteColour(size_t i) const {
    const RGBQUAD& quad = reinterpret_cast<const RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER))[i];
    return RGB(quad.rgbRed, quad.rgbGreen, quad.rgbBlue);
  }

  LONG width, height;
  WORD bits;
  LONG stride;
  std::vector<BYTE> info, pixels;
};

// Every byte of the rows a different pattern; 16-bit pixels use only full or empty
// five-bit components, whose 8-bit value is not open to rounding.
Dib PatternDib(LONG width, LONG height, WORD bits) {
  Dib dib(width, height, bits);
  for (LONG y = 0; y < height; ++y)
    for (LONG i = 0; i < dib.stride; ++i) dib.Row(y)[i] = static_cast<BYTE>(y * 31 + i * 7 + 5);
  if (bits == 16)
    for (LONG y = 0; y < height; ++y)
      for (LONG x = 0; x < width; ++x) {
        const WORD value = static_cast<WORD>(((x + y) & 1 ? 0x7C00 : 0) | (x & 2 ? 0x03E0 : 0) | (y & 1 ? 0x001F : 0));
        std::memcpy(dib.Row(y) + 2 * x, &value, 2);
      }
  return dib;
}

// The row the printer should get for a source row: 1-bit rows as they are (bits past the
// width clear), 4- and 8-bit indices one byte each, deeper pixels red, green, blue.
std::vector<BYTE> ExpectedRow(Dib& dib, LONG y) {
  const BYTE* row = dib.Row(y);
  std::vector<BYTE> out;
  switch (dib.bits) {
    case 1:
      out.assign(row, row + (dib.width + 7) / 8);
      if (dib.width % 8) out.back() &= static_cast<BYTE>(0xFF << (8 - dib.width % 8));
      return out;
    case 4:
      for (LONG x = 0; x < dib.width; ++x) out.push_back(x & 1 ? row[x / 2] & 0x0F : row[x / 2] >> 4);
      return out;
    case 8: return std::vector<BYTE>(row, row + dib.width);
    case 16:
      for (LONG x = 0; x < dib.width; ++x) {
        const WORD value = static_cast<WORD>(row[2 * x] | (row[2 * x + 1] << 8));
        for (int shift : {10, 5, 0}) out.push_back(((value >> shift) & 31) == 31 ? 255 : 0);
      }
      return out;
    default: {
      const LONG bytes = dib.bits / 8;
      for (LONG x = 0; x < dib.width; ++x)
        for (int c : {2, 1, 0}) out.push_back(row[x * bytes + c]);
      return out;
    }
  }
}

// The palette entries a job wrote (ESC*v<r>a<g>b<b>c<i>I), the last value of each index.
std::map<int, COLORREF> PaletteEntries(const std::vector<zkdecode::Item>& items) {
  std::map<int, COLORREF> entries;
  int rgb[3] = {};
  for (const zkdecode::Item& item : items) {
    if (item.kind != zkdecode::ItemKind::Escape || item.prefix != "*v") continue;
    if (item.letter >= 'A' && item.letter <= 'C') rgb[item.letter - 'A'] = std::stoi(item.value);
    if (item.letter == 'I') entries[std::stoi(item.value)] = RGB(rgb[0], rgb[1], rgb[2]);
  }
  return entries;
}

std::vector<std::string> Values(const std::vector<const zkdecode::Item*>& items) {
  std::vector<std::string> values;
  for (const zkdecode::Item* item : items) values.push_back(item->value);
  return values;
}

zktest::PageDrawing DrawDib(Dib& dib, int x, int y, int width, int height) {
  return [&dib, x, y, width, height](HDC dc) {
    EXPECT_NE(StretchDIBits(dc, x, y, width, height, 0, 0, dib.width, dib.height, dib.pixels.data(), dib.Info(),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
  };
}

void ExpectRowsOf(Dib& dib, const zktest::PrintedJob& job, const std::string& what) {
  const zkdecode::RasterImage raster = zkdecode::CollectRaster(job.items);
  EXPECT_EQ(raster.error, "") << what;
  ASSERT_EQ(raster.rows.size(), static_cast<size_t>(dib.height)) << what;
  for (LONG y = 0; y < dib.height; ++y) EXPECT_EQ(raster.rows[y].bytes, ExpectedRow(dib, y)) << what << " row " << y;
}

TEST_F(PrintedJobTest, ImagesOfEveryDepthReachThePrinterPixelForPixel) {
  struct Case {
    WORD bits;
    const char* palette;  // ESC&p<id>S of the image
  };
  const Case cases[] = {{1, "2"}, {4, "4"}, {8, "4"}, {16, "1"}, {24, "1"}, {32, "1"}};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Dib dib = PatternDib(21, 5, c.bits);
    const zktest::PrintedJob job = Print(zktest::kVectorColourModel, {}, {DrawDib(dib, 120, 90, 21, 5)});
    ASSERT_TRUE(job.printed) << "row " << i << ": " << job.failure;
    const std::string what = "row " + std::to_string(i) + " (" + std::to_string(c.bits) + " bits)";
    EXPECT_EQ(Values(zkdecode::FindEscapes(job.items, "*r", 'S')), (std::vector<std::string>{"21"})) << what;
    EXPECT_EQ(Values(zkdecode::FindEscapes(job.items, "*r", 'T')), (std::vector<std::string>{"5"})) << what;
    EXPECT_EQ(Values(zkdecode::FindEscapes(job.items, "&p", 'S')).back(), c.palette) << what;
    ExpectRowsOf(dib, job, what);
    if (c.bits <= 8) {
      const std::map<int, COLORREF> entries = PaletteEntries(job.items);
      for (size_t index = 0; index < (size_t{1} << c.bits); ++index) {
        ASSERT_TRUE(entries.count(static_cast<int>(index))) << what << " entry " << index;
        EXPECT_EQ(entries.at(static_cast<int>(index)), dib.PaletteColour(index)) << what << " entry " << index;
      }
    }
  }
}

TEST_F(PrintedJobTest, AnImageCopiedFromAMemoryBitmapKeepsItsPixels) {
  Dib dib = PatternDib(17, 3, 32);  // the depth memory DIB sections take
  const zktest::PrintedJob job = Print(zktest::kVectorColourModel, {}, {[&dib](HDC dc) {
    void* bits = nullptr;
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateDIBSection(memory, dib.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    std::memcpy(bits, dib.pixels.data(), dib.pixels.size());
    const HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_TRUE(BitBlt(dc, 60, 60, dib.width, dib.height, memory, 0, 0, SRCCOPY));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }});
  ASSERT_TRUE(job.printed) << job.failure;
  EXPECT_EQ(zkdecode::FindEscapes(job.items, "*r", 'A').size(), 1u);
  ExpectRowsOf(dib, job, "BitBlt");
}

TEST_F(PrintedJobTest, ThePrinterEnlargesAnImageAndTheEngineShrinksOne) {
  Dib dib = PatternDib(40, 20, 24);
  const zktest::PrintedJob enlarged = Print(zktest::kVectorColourModel, {}, {DrawDib(dib, 100, 100, 80, 40)});
  ASSERT_TRUE(enlarged.printed) << enlarged.failure;
  // One image of the source's own rows, scaled to 80 x 40 dots at 600 dpi.
  EXPECT_EQ(Values(zkdecode::FindEscapes(enlarged.items, "*r", 'A')), (std::vector<std::string>{"3"}));
  EXPECT_EQ(Values(zkdecode::FindEscapes(enlarged.items, "*r", 'S')), (std::vector<std::string>{"40"}));
  EXPECT_EQ(Values(zkdecode::FindEscapes(enlarged.items, "*t", 'H')), (std::vector<std::string>{"96.0"}));
  EXPECT_EQ(Values(zkdecode::FindEscapes(enlarged.items, "*t", 'V')), (std::vector<std::string>{"48.0"}));
  ExpectRowsOf(dib, enlarged, "enlarged");

  const zktest::PrintedJob shrunk = Print(zktest::kVectorColourModel, {}, {DrawDib(dib, 100, 100, 20, 10)});
  ASSERT_TRUE(shrunk.printed) << shrunk.failure;
  // The engine's smaller bitmap comes back as a copy of the destination's size.
  EXPECT_EQ(Values(zkdecode::FindEscapes(shrunk.items, "*r", 'S')), (std::vector<std::string>{"20"}));
  EXPECT_EQ(zkdecode::CollectRaster(shrunk.items).rows.size(), 10u);
}

// The fixture library beside the rendering library for as long as the test runs, with a
// reference of the test's own so that its record of the last call outlives the job.
class ProcessingLibrary {
 public:
  explicit ProcessingLibrary(const char16_t* printer) {
    HANDLE handle = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer), &handle, nullptr)) return;
    std::vector<BYTE> buffer(4096);
    DWORD needed = 0;
    const bool found = GetPrinterDriverW(handle, nullptr, 2, buffer.data(), static_cast<DWORD>(buffer.size()), &needed);
    ClosePrinter(handle);
    if (!found) return;
    const std::u16string driver = reinterpret_cast<DRIVER_INFO_2W*>(buffer.data())->pDriverPath;
    const std::u16string platformPath = driver.substr(0, driver.find_last_of(u'\\') + 1) + u"WAMDERIX.DLL";
    if (!zk::MapPath(platformPath.c_str(), hostPath_)) return;
    std::filesystem::copy_file(ZK_IMAGE_PROCESSOR, hostPath_, std::filesystem::copy_options::overwrite_existing);
    module_ = LoadLibraryW(platformPath.c_str());
  }
  ~ProcessingLibrary() {
    if (module_) FreeLibrary(module_);
    if (!hostPath_.empty()) std::filesystem::remove(hostPath_);
  }
  bool Loaded() const { return module_ != nullptr; }
  void Behave(int mode) {
    reinterpret_cast<void (*)(int)>(reinterpret_cast<void (*)()>(GetProcAddress(module_, "ZkImageProcessorBehave")))(
        mode);
  }
  int LastCall(BYTE* header, RECTL& rectangle) {
    return reinterpret_cast<int (*)(BYTE*, RECTL*)>(
        reinterpret_cast<void (*)()>(GetProcAddress(module_, "ZkImageProcessorLastCall")))(header, &rectangle);
  }

 private:
  std::string hostPath_;
  HMODULE module_ = nullptr;
};

const zktest::RecordChange kSuperColour = [](DRVDEVMODE& record) { record.SuperColor = 1; };

TEST_F(PrintedJobTest, TheProcessingLibraryBesideTheDriverProcessesColourImages) {
  Dib dib = PatternDib(12, 4, 24);
  ProcessingLibrary library(zktest::kVectorColourModel);
  ASSERT_TRUE(library.Loaded());
  library.Behave(0);
  const zktest::PrintedJob job = Print(zktest::kVectorColourModel, kSuperColour, {DrawDib(dib, 100, 100, 12, 4)});
  ASSERT_TRUE(job.printed) << job.failure;

  BYTE header[kImageHeaderBytes];
  RECTL rectangle{};
  ASSERT_EQ(library.LastCall(header, rectangle), 1);
  LONG width = 0, height = 0;
  WORD bitCount = 0;
  std::memcpy(&width, header + 4, 4);
  std::memcpy(&height, header + 8, 4);
  std::memcpy(&bitCount, header + 14, 2);
  EXPECT_EQ(width, 12);
  EXPECT_EQ(height, -4);
  EXPECT_EQ(bitCount, 24);
  EXPECT_EQ(rectangle.right - rectangle.left, 12);
  EXPECT_EQ(rectangle.bottom - rectangle.top, 4);

  const zkdecode::RasterImage raster = zkdecode::CollectRaster(job.items);
  ASSERT_EQ(raster.rows.size(), 4u);
  for (LONG y = 0; y < 4; ++y) {
    std::vector<BYTE> inverted = ExpectedRow(dib, y);
    for (BYTE& c : inverted) c = static_cast<BYTE>(255 - c);
    EXPECT_EQ(raster.rows[y].bytes, inverted) << "row " << y;
  }
}

TEST_F(PrintedJobTest, WithoutTheProcessingLibraryImagesGoOutAsTheyAre) {
  Dib dib = PatternDib(12, 4, 24);
  const zktest::PrintedJob job = Print(zktest::kVectorColourModel, kSuperColour, {DrawDib(dib, 100, 100, 12, 4)});
  ASSERT_TRUE(job.printed) << job.failure;
  ExpectRowsOf(dib, job, "no library");
}

// The part [x0, x1) of the row the printer should get for source row y.
std::vector<BYTE> ExpectedRowPart(Dib& dib, LONG y, LONG x0, LONG x1) {
  const std::vector<BYTE> whole = ExpectedRow(dib, y);
  if (dib.bits != 1) {
    const size_t bytes = dib.bits <= 8 ? 1 : 3;
    return std::vector<BYTE>(whole.begin() + x0 * bytes, whole.begin() + x1 * bytes);
  }
  std::vector<BYTE> part(static_cast<size_t>((x1 - x0 + 7) / 8), 0);
  for (LONG x = x0; x < x1; ++x)
    if ((whole[x / 8] >> (7 - x % 8)) & 1) part[(x - x0) / 8] |= static_cast<BYTE>(0x80 >> ((x - x0) % 8));
  return part;
}

// The rows of each image of a job, in the order the images were sent.
std::vector<std::vector<std::vector<BYTE>>> ImageRows(const zktest::PrintedJob& job) {
  const zkdecode::RasterImage raster = zkdecode::CollectRaster(job.items);
  EXPECT_EQ(raster.error, "");
  std::vector<std::vector<std::vector<BYTE>>> images;
  for (const zkdecode::RasterRow& row : raster.rows) {
    if (row.row == 0) images.emplace_back();
    if (!images.empty()) images.back().push_back(row.bytes);
  }
  return images;
}

TEST_F(PrintedJobTest, ClippedImagesOfEveryDepthSendTheSourcePixelsInsideTheClip) {
  // A rectangle clip: the printer's image takes the part of the source inside it.
  const RECTL part{5, 1, 16, 4};  // source pixels
  for (WORD bits : {1, 4, 8, 16, 24, 32}) {
    Dib dib = PatternDib(21, 5, bits);
    const std::string what = std::to_string(bits) + " bits";
    const zktest::PrintedJob job = Print(zktest::kVectorColourModel, {}, {[&](HDC dc) {
      IntersectClipRect(dc, 120 + part.left, 90 + part.top, 120 + part.right, 90 + part.bottom);
      DrawDib(dib, 120, 90, 21, 5)(dc);
    }});
    ASSERT_TRUE(job.printed) << what << ": " << job.failure;
    const auto images = ImageRows(job);
    ASSERT_EQ(images.size(), 1u) << what;
    ASSERT_EQ(images[0].size(), static_cast<size_t>(part.bottom - part.top)) << what;
    for (LONG y = part.top; y < part.bottom; ++y)
      EXPECT_EQ(images[0][y - part.top], ExpectedRowPart(dib, y, part.left, part.right)) << what << " row " << y;
  }
}

// The HP-GL/2 merges of a job, in order.
std::vector<std::string> Merges(const zktest::PrintedJob& job) {
  std::vector<std::string> merges;
  for (const std::string& instruction : zktest::Instructions(job.items))
    if (instruction.starts_with("MC")) merges.push_back(instruction);
  return merges;
}

TEST_F(PrintedJobTest, AnImageThroughAMaskDarkensItsPlaceThroughTheMaskThenPaintsOverIt) {
  Dib dib = PatternDib(16, 4, 32);  // the depth memory DIB sections take
  // The mask lets the left half of the image through; rows of monochrome bitmaps are
  // 2-byte aligned.
  const BYTE maskBits[] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
  constexpr DWORD kDestinationCopy = 0x00AA0029;
  const zktest::PrintedJob job = Print(zktest::kVectorColourModel, {}, {[&](HDC dc) {
    const HDC memory = CreateCompatibleDC(dc);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(memory, dib.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    const HBITMAP mask = CreateBitmap(16, 4, 1, 1, maskBits);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(mask, nullptr);
    std::memcpy(bits, dib.pixels.data(), dib.pixels.size());
    const HGDIOBJ old = SelectObject(memory, bitmap);
    EXPECT_TRUE(MaskBlt(dc, 100, 100, 16, 4, memory, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, kDestinationCopy)));
    SelectObject(memory, old);
    DeleteObject(mask);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }});
  ASSERT_TRUE(job.printed) << job.failure;
  EXPECT_TRUE(zktest::InOrder(Merges(job), {"MC1,136", "MC1,238"}));
  const auto images = ImageRows(job);
  ASSERT_EQ(images.size(), 2u);
  ASSERT_EQ(images[0].size(), 4u);
  ASSERT_EQ(images[1].size(), 4u);
  for (LONG y = 0; y < 4; ++y) {
    // Black where the image goes, white where the page stays as it is.
    std::vector<BYTE> stencil(48, 0xFF);
    std::fill(stencil.begin(), stencil.begin() + 24, BYTE{0});
    EXPECT_EQ(images[0][y], stencil) << "row " << y;
    // The image where it goes, black (nothing added) elsewhere.
    std::vector<BYTE> picture = ExpectedRow(dib, y);
    std::fill(picture.begin() + 24, picture.end(), BYTE{0});
    EXPECT_EQ(images[1][y], picture) << "row " << y;
  }
}

TEST_F(PrintedJobTest, ThinningSendsEveryOtherRowAndPixelAndAnnouncesWhatItSends) {
  Dib dib = PatternDib(200, 120, 24);
  const zktest::PrintedJob job = Print(zktest::kVectorColourModel, [](DRVDEVMODE& record) { record.ImageThinOut = 50; },
                                       {DrawDib(dib, 100, 100, 200, 120)});
  ASSERT_TRUE(job.printed) << job.failure;
  // Half the destination width kept: one row and one pixel of every two.
  EXPECT_EQ(Values(zkdecode::FindEscapes(job.items, "*r", 'T')), (std::vector<std::string>{"60"}));
  EXPECT_EQ(Values(zkdecode::FindEscapes(job.items, "*r", 'S')), (std::vector<std::string>{"100"}));
  const auto images = ImageRows(job);
  ASSERT_EQ(images.size(), 1u);
  ASSERT_EQ(images[0].size(), 60u);
  for (LONG i = 0; i < 60; ++i) {
    const std::vector<BYTE> source = ExpectedRow(dib, 2 * i);
    std::vector<BYTE> kept;
    for (LONG x = 0; x < 200; x += 2) kept.insert(kept.end(), source.begin() + 3 * x, source.begin() + 3 * x + 3);
    EXPECT_EQ(images[0][i], kept) << "row " << i;
  }
}

// Black where x < width / 2, white elsewhere; indexed sources through a black-and-white
// palette.
Dib HalfBlackDib(LONG width, LONG height, WORD bits) {
  Dib dib(width, height, bits);
  if (bits <= 8) {
    RGBQUAD* quads = reinterpret_cast<RGBQUAD*>(dib.info.data() + sizeof(BITMAPINFOHEADER));
    quads[0] = RGBQUAD{0, 0, 0, 0};
    quads[1] = RGBQUAD{255, 255, 255, 0};
  }
  for (LONG y = 0; y < height; ++y)
    for (LONG x = width / 2; x < width; ++x) {
      BYTE* row = dib.Row(y);
      switch (bits) {
        case 1: row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8)); break;
        case 4: row[x / 2] |= static_cast<BYTE>(x % 2 ? 0x01 : 0x10); break;
        case 8: row[x] = 1; break;
        default: std::memset(row + x * (bits / 8), 0xFF, bits / 8); break;
      }
    }
  return dib;
}

TEST_F(PrintedJobTest, GreyPagesHaveNoPalettesSoTheirImagesGoOutAsBlackAndWhiteDots) {
  struct Case {
    const char16_t* printer;
    zktest::RecordChange change;
  };
  const Case printers[] = {{zktest::kVectorColourModel, zktest::ColourSetting(8)}, {zktest::kMonoModel, {}}};
  for (size_t p = 0; p < std::size(printers); ++p) {
    for (WORD bits : {1, 4, 8, 16, 24, 32}) {
      const std::string what = "printer " + std::to_string(p) + ", " + std::to_string(bits) + " bits";
      Dib dib = HalfBlackDib(16, 4, bits);
      const zktest::PrintedJob job = Print(printers[p].printer, printers[p].change, {DrawDib(dib, 96, 96, 16, 4)});
      ASSERT_TRUE(job.printed) << what << ": " << job.failure;
      // No palette of the colour pages is selected or written to.
      EXPECT_TRUE(zkdecode::FindEscapes(job.items, "&p", 'S').empty()) << what;
      EXPECT_TRUE(zkdecode::FindEscapes(job.items, "*v", 'I').empty()) << what;
      const auto images = ImageRows(job);
      ASSERT_EQ(images.size(), 1u) << what;
      ASSERT_EQ(images[0].size(), 4u) << what;
      for (size_t y = 0; y < 4; ++y) EXPECT_EQ(images[0][y], (std::vector<BYTE>{0xFF, 0x00})) << what << " row " << y;
      // The page renders: nothing refers to a palette the page does not have.
      const zkrender::RenderedJob rendered = zkrender::RenderJob(job.items, {.resolution = 600, .width = 600, .height = 600});
      EXPECT_EQ(rendered.error, "") << what;
      ASSERT_EQ(rendered.pages.size(), 1u) << what;
      EXPECT_EQ(rendered.pages[0].CountInk(96, 96, 104, 100), 32u) << what;
      EXPECT_EQ(rendered.pages[0].CountInk(104, 96, 112, 100), 0u) << what;
    }
  }
}

}  // namespace
