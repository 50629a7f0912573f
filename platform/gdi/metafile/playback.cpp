// The shared parts of playback: messages, the records' mapping pushed into the context,
// the object table, and the region and bitmap data records carry.
#include "gdi/metafile/playback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "gdi/metafile/record_table.h"
#include "zk/metafile.h"

namespace zk::gdi::emf {

namespace {

// Per thread: the last error and the warning sink belong to the thread that set them, so playbacks
// on different threads do not mix their messages.
thread_local std::string tLastError;
thread_local std::function<void(const std::string&)> tWarnings;

// Prefixes a message with the record's index, the name of its type and its file offset in hex, as
// in "record 5 (name) at offset 0x1a0: what".
std::string Describe(const RecordReader& record, const std::string& what) {
  char where[64];
  std::snprintf(where, sizeof where, " at offset 0x%zx: ", record.offset());
  return "record " + std::to_string(record.index()) + " (" + RecordName(record.type()) + ")" + where + what;
}

}  // namespace

// Row-vector composition, point·a·b. A translation by (10,0) followed by a scale of 2 gives eDx =
// 10·2 = 20. The products are formed in double before rounding back to FLOAT.
XFORM Compose(const XFORM& a, const XFORM& b) {
  const double m11 = static_cast<double>(a.eM11) * b.eM11 + static_cast<double>(a.eM12) * b.eM21;
  const double m12 = static_cast<double>(a.eM11) * b.eM12 + static_cast<double>(a.eM12) * b.eM22;
  const double m21 = static_cast<double>(a.eM21) * b.eM11 + static_cast<double>(a.eM22) * b.eM21;
  const double m22 = static_cast<double>(a.eM21) * b.eM12 + static_cast<double>(a.eM22) * b.eM22;
  const double dx = static_cast<double>(a.eDx) * b.eM11 + static_cast<double>(a.eDy) * b.eM21 + b.eDx;
  const double dy = static_cast<double>(a.eDx) * b.eM12 + static_cast<double>(a.eDy) * b.eM22 + b.eDy;
  return XFORM{static_cast<FLOAT>(m11), static_cast<FLOAT>(m12), static_cast<FLOAT>(m21),
               static_cast<FLOAT>(m22), static_cast<FLOAT>(dx),  static_cast<FLOAT>(dy)};
}

namespace {

// Logical units of each fixed mapping mode in one millimetre.
double UnitsPerMillimetre(int mapMode) {
  // Fixed modes only. MM_LOMETRIC counts tenths of a millimetre, so it gives 10, and the English
  // modes divide their per-inch counts by 25.4 (MM_TWIPS gives 1440/25.4 ≈ 56.7). Every other mode
  // answers 0, which PageOf takes as not fixed.
  switch (mapMode) {
    case MM_LOMETRIC: return 10;
    case MM_HIMETRIC: return 100;
    case MM_LOENGLISH: return 100 / 25.4;
    case MM_HIENGLISH: return 1000 / 25.4;
    case MM_TWIPS: return 1440 / 25.4;
    default: return 0;
  }
}

// The records' page mapping: logical units to reference device pixels.
XFORM PageOf(const RecordMapping& mapping, SIZEL pixels, SIZEL micrometres) {
  // MM_TEXT, and any mode not matched below, keeps one unit per pixel and applies only the
  // origins.
  double sx = 1;
  double sy = 1;
  if (const double units = UnitsPerMillimetre(mapping.mapMode); units != 0) {
    // Pixels per millimetre divided by units per millimetre. 1000 pixels across 250000 µm is 4
    // px/mm, so MM_LOMETRIC gives sx = 0.4 and sy = -0.4; the negative sign makes y grow upwards.
    sx = 1000.0 * pixels.cx / micrometres.cx / units;
    sy = -1000.0 * pixels.cy / micrometres.cy / units;
  } else if (mapping.mapMode == MM_ISOTROPIC || mapping.mapMode == MM_ANISOTROPIC) {
    // Each scale is viewport extent over window extent. A zero window extent makes the scale
    // non-finite, and SetWorld then refuses the result.
    sx = static_cast<double>(mapping.viewportExt.cx) / mapping.windowExt.cx;
    sy = static_cast<double>(mapping.viewportExt.cy) / mapping.windowExt.cy;
  }
  // The offset puts the window origin on the viewport origin. With windowOrg.x 100, sx 0.5 and
  // viewportOrg.x 0, dx = -50, and 100·0.5 - 50 = 0.
  const double dx = mapping.viewportOrg.x - mapping.windowOrg.x * sx;
  const double dy = mapping.viewportOrg.y - mapping.windowOrg.y * sy;
  return XFORM{static_cast<FLOAT>(sx), 0, 0, static_cast<FLOAT>(sy), static_cast<FLOAT>(dx), static_cast<FLOAT>(dy)};
}

bool Finite(const XFORM& x) {
  return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
         std::isfinite(x.eDx) && std::isfinite(x.eDy);
}

}  // namespace

bool Invertible(const XFORM& x) {
  // The determinant is formed in double. Zero means the transform collapses the plane to a line or
  // a point, and an overflowing product is refused as non-finite.
  const double determinant = static_cast<double>(x.eM11) * x.eM22 - static_cast<double>(x.eM12) * x.eM21;
  return Finite(x) && determinant != 0 && std::isfinite(determinant);
}

void SetMetafileError(std::string error) { tLastError = std::move(error); }

bool Playback::Malformed(const RecordReader& record, const std::string& what) {
  error = Describe(record, what);
  return false;
}

void Playback::Warn(const RecordReader& record, const std::string& why) {
  // The type is recorded even when no sink is set, so a sink installed later never hears of types
  // this playback has already met.
  if (!warned.insert(record.type()).second || !tWarnings) return;
  tWarnings(Describe(record, why));
}

void Playback::ApplyMapping() {
  // The order matters: the records' world transform first, then their page mapping to reference
  // pixels, then base into the context.
  SetWorld(Compose(Compose(mapping.world, PageOf(mapping, referencePixels, referenceMicrometres)), base));
}

void Playback::SetWorld(const XFORM& world) {
  // A non-finite transform is dropped and the previous one is kept. Advanced graphics mode is set
  // along with it, as GDI requires for a world transform.
  if (!context || !Finite(world)) return;
  context->graphicsMode = GM_ADVANCED;
  context->world = world;
}

bool ObjectAt(Playback& playback, const RecordReader& record, DWORD index, HGDIOBJ& out) {
  constexpr DWORD kStock = 0x80000000U;
  if ((index & kStock) != 0) {
    // Stock objects by their GetStockObject number; one this client lacks is NULL.
    out = GetStockObject(static_cast<int>(index & ~kStock));
    return true;
  }
  // Slot 0 is never filled, so it is refused along with the out-of-range indices.
  if (index == 0 || index >= playback.objects.size()) {
    return playback.Malformed(record, "object index " + std::to_string(index) + " is outside the table of " +
                                          std::to_string(playback.objects.size()));
  }
  // This may be NULL for a slot never filled, emptied by a delete, or whose creation failed.
  out = playback.objects[index];
  return true;
}

bool StoreObject(Playback& playback, const RecordReader& record, DWORD index, HGDIOBJ object) {
  if (index == 0 || index >= playback.objects.size()) {
    // An object made for a bad slot is deleted before playback stops, so it is not left without an
    // owner.
    if (object != nullptr) DeleteObject(object);
    return playback.Malformed(record, "object index " + std::to_string(index) + " is outside the table of " +
                                          std::to_string(playback.objects.size()));
  }
  HGDIOBJ& slot = playback.objects[index];
  // The slot owns its object. Any object already there is deleted before the new one, or NULL,
  // takes its place.
  if (slot != nullptr) DeleteObject(slot);
  slot = object;
  return true;
}

bool ReadRegion(Playback& playback, const RecordReader& record, size_t at, DWORD size, Rects& out) {
  RGNDATAHEADER header{};
  const BYTE* data = nullptr;
  if (!record.Bytes(at, size, data)) return playback.Malformed(record, "region data extend past the record");
  // This reader covers only the region data, so the header and rectangles are checked against size
  // rather than the whole record. Messages still carry the record's file offset and index.
  const RecordReader region(data, size, record.offset() + at, record.index());
  // dwSize is where the rectangles begin, so a value smaller than the header would overlap it.
  if (!region.Read(0, header) || header.dwSize < sizeof header) {
    return playback.Malformed(record, "region data have no header");
  }
  std::vector<RECT> rects;
  // Only rectangle lists are accepted, and nCount rectangles must fit between dwSize and the end
  // of the data.
  if (header.iType != RDH_RECTANGLES || !region.ReadArray(header.dwSize, header.nCount, rects)) {
    return playback.Malformed(record, std::to_string(header.nCount) + " region rectangles do not fit the record");
  }
  // Held within the device's range, far beyond any page, so that no edge overflows.
  const auto limit = static_cast<LONG>(kDeviceLimit);
  for (RECT& r : rects) {
    for (LONG* edge : {&r.left, &r.top, &r.right, &r.bottom}) *edge = std::clamp(*edge, -limit, limit);
  }
  out = Normalised(rects);
  return true;
}

// The handle from AddRegion is owned here and deleted in the destructor. Copying is forbidden, so
// the handle is deleted only once.
OwnedRegion::OwnedRegion(Rects rects) : handle_(AddRegion(std::move(rects))) {}
OwnedRegion::~OwnedRegion() { DeleteObject(handle_); }

bool ReadDib(Playback& playback, const RecordReader& record, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
             PackedDib& out) {
  const BYTE* info = nullptr;
  const BYTE* bits = nullptr;
  // Both ranges are checked against the record before either is read.
  if (!record.Bytes(offBmi, cbBmi, info) || !record.Bytes(offBits, cbBits, bits)) {
    return playback.Malformed(record, "bitmap extends past the record");
  }
  BITMAPINFOHEADER header{};
  if (cbBmi < sizeof header) return playback.Malformed(record, "bitmap header is too short");
  std::memcpy(&header, info, sizeof header);
  const bool planar = header.biPlanes != 1;
  const bool depth = header.biBitCount == 1 || header.biBitCount == 4 || header.biBitCount == 8 ||
                     header.biBitCount == 16 || header.biBitCount == 24 || header.biBitCount == 32;
  // biSize may exceed the basic header but not cbBmi. One plane, a listed depth, a positive width
  // and a nonzero height are required. The most negative height is refused so that negating it
  // cannot overflow.
  if (header.biSize < sizeof header || header.biSize > cbBmi || planar || !depth || header.biWidth <= 0 ||
      header.biHeight == 0 || header.biHeight == LONG{-2147483647 - 1}) {
    return playback.Malformed(record, "bitmap header is not a valid DIB header");
  }
  // With biClrUsed 0, depths up to 8 carry a full table: 8 bits gives 256 colours, so 40 + 256·4 =
  // 1064 bytes must fit in cbBmi. BI_BITFIELDS with the basic 40-byte header adds three masks.
  uint64_t colours = header.biClrUsed != 0 ? header.biClrUsed : header.biBitCount <= 8 ? 1U << header.biBitCount : 0;
  if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof header) colours += 3;
  if (header.biSize + colours * sizeof(RGBQUAD) > cbBmi) {
    return playback.Malformed(record, "bitmap colours extend past the header's size");
  }
  // Rows are checked only for uncompressed bitmaps, since compressed bits have no fixed size.
  if (header.biCompression == BI_RGB || header.biCompression == BI_BITFIELDS) {
    // Rows pad to four bytes: width 10 at 24 bits gives (240+31)/32·4 = 32 bytes. The product is
    // taken in 64 bits, so it cannot overflow.
    const uint64_t stride = (uint64_t{static_cast<DWORD>(header.biWidth)} * header.biBitCount + 31) / 32 * 4;
    const uint64_t rows = header.biHeight < 0 ? uint64_t{0} - header.biHeight : uint64_t(header.biHeight);
    if (stride * rows > cbBits) return playback.Malformed(record, "bitmap rows extend past its bits");
  }
  // The header and colours are packed first and the bits right after them, so bitsOffset equals
  // cbBmi.
  out.bytes.assign(info, info + cbBmi);
  out.bitsOffset = out.bytes.size();
  out.bytes.insert(out.bytes.end(), bits, bits + cbBits);
  return true;
}

}  // namespace zk::gdi::emf

namespace zk {

// Returns a copy of this thread's last error.
std::string LastMetafileError() { return gdi::emf::tLastError; }

// Replaces this thread's sink; an empty function silences warnings.
void SetMetafileWarnings(std::function<void(const std::string& warning)> sink) {
  gdi::emf::tWarnings = std::move(sink);
}

}  // namespace zk
