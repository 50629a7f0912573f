// LoadBitmapW and LoadImageW: bitmaps from a module's resources or from .bmp files, made
// into 32-bit DIB sections of the GDI client; icons and cursors by handle.
//
// Rules kept here, as on the platform:
//   a bitmap resource is a packed DIB (header, colour table, rows); a file adds the
//     14-byte "BM" header whose bfOffBits says where the rows start;
//   headers: BITMAPCOREHEADER and BITMAPINFOHEADER (or a longer one); 1, 4 and 8 bits
//     per pixel through the colour table, 16 (5-5-5 or bit fields), 24 and 32 (BI_RGB or
//     bit fields); rows run bottom-up unless the height is negative; other compressions
//     fail (ERROR_NOT_SUPPORTED), and so does a header, table or row that runs past the
//     data (ERROR_INVALID_DATA);
//   cx and cy other than 0 stretch the bitmap to that size;
//   a missing resource fails with ERROR_RESOURCE_NAME_NOT_FOUND (ERROR_RESOURCE_TYPE_NOT_FOUND
//     from the module), a missing file with the file system's error;
//   IMAGE_ICON and IMAGE_CURSOR answer what LoadIconW answers.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/guard.h"
#include "bitmap_section.h"
#include "fileapi.h"
#include "libloaderapi.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

constexpr WORD kFileMagic = 0x4D42;  // "BM"
constexpr LONG kLargestSide = 32768;
constexpr ULONGLONG kMostPixels = 64ull * 1024 * 1024;
const LPCWSTR kBitmapType = MAKEINTRESOURCEW(2);  // RT_BITMAP

struct DibShape {
  LONG width = 0, height = 0;
  bool topDown = false;
  WORD bits = 0;
  DWORD compression = BI_RGB;
  DWORD masks[3] = {};
  std::vector<RGBQUAD> colours;
  size_t rowsOffset = 0;  // from the start of the DIB
};

template <typename T>
T ReadAt(const BYTE* data, size_t offset) {
  T value;
  std::memcpy(&value, data + offset, sizeof(T));
  return value;
}

// The lowest set bit and the width of a colour mask.
void MaskShape(DWORD mask, int& shift, int& width) {
  shift = 0;
  width = 0;
  if (mask == 0) return;
  while (!(mask & 1)) mask >>= 1, ++shift;
  while (mask & 1) mask >>= 1, ++width;
}

BYTE Channel(DWORD pixel, DWORD mask) {
  int shift, width;
  MaskShape(mask, shift, width);
  if (width == 0) return 0;
  const DWORD value = (pixel & mask) >> shift;
  const DWORD top = (1u << width) - 1;
  return static_cast<BYTE>((value * 255 + top / 2) / top);
}

// Reads a packed DIB's header and colour table; ERROR_* in `error` when it cannot.
bool ReadShape(const BYTE* data, size_t size, size_t rowsOffset, DibShape& shape, DWORD& error) {
  error = ERROR_INVALID_DATA;
  if (size < sizeof(DWORD)) return false;
  const DWORD headerSize = ReadAt<DWORD>(data, 0);
  size_t tableEntry = sizeof(RGBQUAD);
  size_t offset = headerSize;
  if (headerSize == sizeof(BITMAPCOREHEADER)) {
    if (size < headerSize) return false;
    const auto core = ReadAt<BITMAPCOREHEADER>(data, 0);
    shape.width = core.bcWidth;
    shape.height = core.bcHeight;
    shape.bits = core.bcBitCount;
    tableEntry = 3;  // RGBTRIPLE
  } else if (headerSize >= sizeof(BITMAPINFOHEADER) && headerSize <= size) {
    const auto info = ReadAt<BITMAPINFOHEADER>(data, 0);
    shape.width = info.biWidth;
    shape.topDown = info.biHeight < 0;
    shape.height = info.biHeight == LONG_MIN ? 0 : std::abs(info.biHeight);
    shape.bits = info.biBitCount;
    shape.compression = info.biCompression;
    if (shape.compression == BI_BITFIELDS) {
      // The masks follow a BITMAPINFOHEADER; longer headers hold them inside.
      if (headerSize == sizeof(BITMAPINFOHEADER)) {
        if (size < offset + sizeof(shape.masks)) return false;
        std::memcpy(shape.masks, data + offset, sizeof(shape.masks));
        offset += sizeof(shape.masks);
      } else {
        std::memcpy(shape.masks, data + sizeof(BITMAPINFOHEADER), sizeof(shape.masks));
      }
    }
    if (shape.bits <= 8 && info.biClrUsed > 0) {
      if (info.biClrUsed > (1u << shape.bits)) return false;
      shape.colours.resize(info.biClrUsed);
    } else if (shape.bits > 8 && info.biClrUsed > 0) {
      // A colour table beside direct colours only helps palette displays: skipped.
      if (info.biClrUsed > (size - offset) / sizeof(RGBQUAD)) return false;
      offset += static_cast<size_t>(info.biClrUsed) * sizeof(RGBQUAD);
    }
  } else {
    return false;
  }
  if (shape.width <= 0 || shape.height <= 0 || shape.width > kLargestSide || shape.height > kLargestSide ||
      static_cast<ULONGLONG>(shape.width) * static_cast<ULONGLONG>(shape.height) > kMostPixels) {
    return false;
  }
  const bool rgb = shape.compression == BI_RGB;
  const bool fields = shape.compression == BI_BITFIELDS && (shape.bits == 16 || shape.bits == 32);
  if ((!rgb && !fields) ||
      (shape.bits != 1 && shape.bits != 4 && shape.bits != 8 && shape.bits != 16 && shape.bits != 24 && shape.bits != 32)) {
    error = ERROR_NOT_SUPPORTED;
    return false;
  }
  if (shape.bits <= 8) {
    if (shape.colours.empty()) shape.colours.resize(size_t{1} << shape.bits);
    if (size < offset + shape.colours.size() * tableEntry) return false;
    for (RGBQUAD& colour : shape.colours) {
      std::memcpy(&colour, data + offset, 3);
      offset += tableEntry;
    }
  }
  if (rgb && shape.bits == 16) shape.masks[0] = 0x7C00, shape.masks[1] = 0x03E0, shape.masks[2] = 0x001F;
  shape.rowsOffset = rowsOffset != 0 ? rowsOffset : offset;
  const size_t stride = (static_cast<size_t>(shape.width) * shape.bits + 31) / 32 * 4;
  if (shape.rowsOffset > size || (size - shape.rowsOffset) / stride < static_cast<size_t>(shape.height)) return false;
  return true;
}

// One pixel of a source row as blue, green, red, 0.
DWORD PixelAt(const DibShape& shape, const BYTE* row, LONG x) {
  switch (shape.bits) {
    case 1:
    case 4:
    case 8: {
      const size_t bit = static_cast<size_t>(x) * shape.bits;
      const unsigned index = (row[bit / 8] >> (8 - shape.bits - bit % 8)) & ((1u << shape.bits) - 1);
      if (index >= shape.colours.size()) return 0;
      const RGBQUAD& c = shape.colours[index];
      return c.rgbBlue | (c.rgbGreen << 8) | (static_cast<DWORD>(c.rgbRed) << 16);
    }
    case 16: {
      const DWORD p = ReadAt<WORD>(row, static_cast<size_t>(x) * 2);
      return Channel(p, shape.masks[2]) | (Channel(p, shape.masks[1]) << 8) | (static_cast<DWORD>(Channel(p, shape.masks[0])) << 16);
    }
    case 24: return row[x * 3] | (row[x * 3 + 1] << 8) | (static_cast<DWORD>(row[x * 3 + 2]) << 16);
    default: {
      const DWORD p = ReadAt<DWORD>(row, static_cast<size_t>(x) * 4);
      if (shape.compression == BI_RGB) return p & 0xFFFFFF;
      return Channel(p, shape.masks[2]) | (Channel(p, shape.masks[1]) << 8) | (static_cast<DWORD>(Channel(p, shape.masks[0])) << 16);
    }
  }
}

HBITMAP NewSection(LONG width, LONG height, DWORD*& pixels) {
  void* bits = nullptr;
  const HBITMAP bitmap = zk::user::CreateTopDownSection(width, height, &bits);
  pixels = static_cast<DWORD*>(bits);
  return bitmap;
}

HBITMAP Stretched(HBITMAP source, LONG fromWidth, LONG fromHeight, LONG width, LONG height) {
  DWORD* pixels = nullptr;
  const HBITMAP target = NewSection(width, height, pixels);
  if (!target) return nullptr;
  const HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
  const HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, target);
  SetStretchBltMode(to, COLORONCOLOR);
  const BOOL done = StretchBlt(to, 0, 0, width, height, from, 0, 0, fromWidth, fromHeight, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  if (!done) {
    DeleteObject(target);
    return nullptr;
  }
  return target;
}

// A 32-bit DIB section from a packed DIB; `rowsOffset` 0 means right after the table.
HBITMAP BitmapFromDib(const BYTE* data, size_t size, size_t rowsOffset, int cx, int cy) {
  DibShape shape;
  DWORD error;
  if (!ReadShape(data, size, rowsOffset, shape, error)) return zk::Fail(error, HBITMAP{});
  DWORD* pixels = nullptr;
  const HBITMAP bitmap = NewSection(shape.width, shape.height, pixels);
  if (!bitmap) return nullptr;
  const size_t stride = (static_cast<size_t>(shape.width) * shape.bits + 31) / 32 * 4;
  for (LONG y = 0; y < shape.height; ++y) {
    const LONG sourceRow = shape.topDown ? y : shape.height - 1 - y;
    const BYTE* row = data + shape.rowsOffset + static_cast<size_t>(sourceRow) * stride;
    for (LONG x = 0; x < shape.width; ++x) pixels[static_cast<size_t>(y) * shape.width + x] = PixelAt(shape, row, x);
  }
  if ((cx == 0 || cx == shape.width) && (cy == 0 || cy == shape.height)) return bitmap;
  const HBITMAP stretched = Stretched(bitmap, shape.width, shape.height, cx ? cx : shape.width, cy ? cy : shape.height);
  DeleteObject(bitmap);
  return stretched;
}

HBITMAP BitmapFromResource(HINSTANCE instance, LPCWSTR name, int cx, int cy) {
  const HRSRC found = FindResourceW(instance, name, kBitmapType);
  if (!found) return nullptr;
  const HGLOBAL loaded = LoadResource(instance, found);
  const auto* data = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
  if (!data) return nullptr;
  return BitmapFromDib(data, SizeofResource(instance, found), 0, cx, cy);
}

HBITMAP BitmapFromFile(LPCWSTR path, int cx, int cy) {
  const HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  std::vector<BYTE> bytes;
  bool read = GetFileSizeEx(file, &size) && size.QuadPart <= static_cast<LONGLONG>(kMostPixels * 4);
  if (read) {
    bytes.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    read = ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) && got == bytes.size();
  }
  CloseHandle(file);
  if (!read) return zk::Fail(ERROR_INVALID_DATA, HBITMAP{});
  if (bytes.size() < sizeof(BITMAPFILEHEADER)) return zk::Fail(ERROR_INVALID_DATA, HBITMAP{});
  const auto header = ReadAt<BITMAPFILEHEADER>(bytes.data(), 0);
  if (header.bfType != kFileMagic || header.bfOffBits <= sizeof(BITMAPFILEHEADER) || header.bfOffBits > bytes.size())
    return zk::Fail(ERROR_INVALID_DATA, HBITMAP{});
  return BitmapFromDib(bytes.data() + sizeof(BITMAPFILEHEADER), bytes.size() - sizeof(BITMAPFILEHEADER),
                       header.bfOffBits - sizeof(BITMAPFILEHEADER), cx, cy);
}

}  // namespace

// LoadImageW
HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
  return zk::Guard(HANDLE{}, [&]() -> HANDLE {
    if (name == nullptr || cx < 0 || cy < 0) return zk::Fail(ERROR_INVALID_PARAMETER, HANDLE{});
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) return LoadIconW(instance, name);
    if (type != IMAGE_BITMAP) return zk::Fail(ERROR_INVALID_PARAMETER, HANDLE{});
    return (flags & LR_LOADFROMFILE) ? BitmapFromFile(name, cx, cy) : BitmapFromResource(instance, name, cx, cy);
  });
}

// LoadBitmapW
HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name) {
  return zk::Guard(HBITMAP{}, [&]() -> HBITMAP {
    if (name == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, HBITMAP{});
    return BitmapFromResource(instance, name, 0, 0);
  });
}
