// The state of one metafile playback and the bounds-checked reading of its records,
// shared by the players of each group of records.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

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

 private:
  const BYTE* data_;
  size_t size_;
  size_t offset_;
  size_t index_;
};

// One playback into a device context.
struct Playback {
  HDC hdc = nullptr;
  std::vector<HGDIOBJ> objects;  // the records' object table; entry 0 is never used
  std::string error;             // why playback stopped; empty while it goes on

  // Stops playback with `what` said about `record`; always false.
  bool Malformed(const RecordReader& record, const std::string& what);
};

// The bitmap records: EMR_BITBLT, EMR_STRETCHBLT, EMR_MASKBLT, EMR_PLGBLT,
// EMR_SETDIBITSTODEVICE, EMR_STRETCHDIBITS, EMR_ALPHABLEND, EMR_TRANSPARENTBLT and
// EMR_SETPIXELV. False (with playback.error set) for a malformed record; a drawing call
// that fails does not stop playback.
bool PlayBitmapRecord(Playback& playback, const RecordReader& record);

}  // namespace zk::gdi::emf
