// The state of one metafile playback and the bounds-checked reading of its records,
// shared by the players of each group of records.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "gdi/device_context.h"
#include "windows.h"

namespace zk::gdi::emf {

// One record of a metafile: every read is checked against the record's own size.
class RecordReader {
 public:
  RecordReader(const BYTE* data, size_t size, size_t offset, size_t index)
      : data_(data), size_(size), offset_(offset), index_(index) {}

  DWORD type() const {
    DWORD value = 0;
    Read(0, value);
    return value;
  }
  size_t size() const { return size_; }
  size_t offset() const { return offset_; }  // where the record starts in the file
  size_t index() const { return index_; }    // 0 for the header

  // A field at `at` bytes from the record's start; false when it does not fit.
  template <typename T>
  bool Read(size_t at, T& out) const {
    static_assert(std::is_trivially_copyable_v<T>);
    if (at > size_ || sizeof(T) > size_ - at) return false;
    std::memcpy(&out, data_ + at, sizeof(T));
    return true;
  }
  // `count` bytes at `at`, inside the record; false otherwise.
  bool Bytes(size_t at, size_t count, const BYTE*& out) const {
    if (at > size_ || count > size_ - at) return false;
    out = data_ + at;
    return true;
  }
  // `count` items of T at `at`, copied out (records need not align them); false when
  // they do not fit.
  template <typename T>
  bool ReadArray(size_t at, size_t count, std::vector<T>& out) const {
    static_assert(std::is_trivially_copyable_v<T>);
    const BYTE* bytes = nullptr;
    if (count > size_ / sizeof(T) || !Bytes(at, count * sizeof(T), bytes)) return false;
    out.resize(count);
    if (count != 0) std::memcpy(out.data(), bytes, count * sizeof(T));
    return true;
  }

 private:
  const BYTE* data_;
  size_t size_;
  size_t offset_;
  size_t index_;
};

// How the records' logical units reach the reference device: their own mapping mode,
// window, viewport and world transform, which the player keeps apart from the context's.
struct RecordMapping {
  int mapMode = MM_TEXT;
  POINT windowOrg{};
  SIZE windowExt{1, 1};
  POINT viewportOrg{};
  SIZE viewportExt{1, 1};
  XFORM world{1, 0, 0, 1, 0, 0};
};

// What an EMR_SAVEDC keeps beyond the context's own saved state.
struct SavedRecordState {
  RecordMapping mapping;
  std::optional<Rects> metaClip;
};

// One playback into a device context.
struct Playback {
  HDC hdc = nullptr;
  std::shared_ptr<DeviceContext> context;
  std::vector<HGDIOBJ> objects;  // the records' object table; entry 0 is never used
  std::string error;             // why playback stopped; empty while it goes on

  SIZEL referencePixels{1, 1};       // the device the metafile was made for, in pixels
  SIZEL referenceMicrometres{1, 1};  // and in micrometres
  // Reference device pixels to the context's logical units and on through its own world
  // transform: where the picture's frame lands.
  XFORM base{1, 0, 0, 1, 0, 0};
  RecordMapping mapping;
  // The clip no record may widen, in device pixels: the context's clip when playback
  // began, narrowed by EMR_SETMETARGN; none for the whole surface.
  std::optional<Rects> metaClip;
  std::vector<SavedRecordState> saved;  // one per EMR_SAVEDC that took effect
  UINT textAlign = 0;                   // kept for the text records
  std::set<DWORD> warned;               // record types already warned about

  // Stops playback with `what` said about `record`; always false.
  bool Malformed(const RecordReader& record, const std::string& what);
  // Says once per record type that records of this type are skipped and why.
  void Warn(const RecordReader& record, const std::string& why);
  // Sets the context's world transform to the records' mapping followed by `base`.
  void ApplyMapping();
  // Runs `paint` with the context's logical units being reference device pixels (the
  // units of region data), then puts the records' mapping back.
  template <typename F>
  auto InReferencePixels(F&& paint) {
    SetWorld(base);
    auto result = paint();
    ApplyMapping();
    return result;
  }

 private:
  void SetWorld(const XFORM& world);
};

// x·a then ·b: `a` applied first, as transforms compose.
XFORM Compose(const XFORM& a, const XFORM& b);
// Finite and not flattening the plane: a transform a record may set.
bool Invertible(const XFORM& x);

// Sets what zk::LastMetafileError answers on this thread.
void SetMetafileError(std::string error);

// The object in slot `index` of the record's table, for the records that use one: false
// (playback stopped) for an index outside the table; `out` is NULL for an empty slot.
bool ObjectAt(Playback& playback, const RecordReader& record, DWORD index, HGDIOBJ& out);
// Puts a new object into slot `index`, deleting one left there; false (playback stopped)
// for an index outside the table. A NULL object (its creation failed) leaves the slot empty.
bool StoreObject(Playback& playback, const RecordReader& record, DWORD index, HGDIOBJ object);

// Region data (RGNDATA) of `size` bytes at `at`, its rectangles (in reference device
// pixels) in normal form. False (playback stopped) when the data do not fit.
bool ReadRegion(Playback& playback, const RecordReader& record, size_t at, DWORD size, Rects& out);

// A region object for the length of one record.
class OwnedRegion {
 public:
  explicit OwnedRegion(Rects rects);
  ~OwnedRegion();
  OwnedRegion(const OwnedRegion&) = delete;
  OwnedRegion& operator=(const OwnedRegion&) = delete;
  HRGN get() const { return handle_; }

 private:
  HRGN handle_;
};

// A device-independent bitmap a record carries as a header (with its colours) at
// `offBmi` and bits at `offBits`, packed header first as the DIB functions take it.
struct PackedDib {
  std::vector<BYTE> bytes;
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(bytes.data()); }
  const BYTE* Bits() const { return bytes.data() + bitsOffset; }
  size_t bitsOffset = 0;
};
// Reads and checks such a bitmap: header and colours inside cbBmi, rows of an
// uncompressed bitmap inside cbBits, both inside the record. False (playback stopped)
// otherwise.
bool ReadDib(Playback& playback, const RecordReader& record, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
             PackedDib& out);

// The bitmap records: EMR_BITBLT, EMR_STRETCHBLT, EMR_MASKBLT, EMR_PLGBLT,
// EMR_SETDIBITSTODEVICE, EMR_STRETCHDIBITS, EMR_ALPHABLEND, EMR_TRANSPARENTBLT and
// EMR_SETPIXELV. False (with playback.error set) for a malformed record; a drawing call
// that fails does not stop playback.
bool PlayBitmapRecord(Playback& playback, const RecordReader& record);

}  // namespace zk::gdi::emf
