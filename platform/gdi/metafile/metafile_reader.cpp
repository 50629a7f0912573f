// Checking a metafile's header and record sizes.
#include "gdi/metafile/metafile_reader.h"

#include <algorithm>
#include <cstdio>

#include "gdi/metafile/record_table.h"

namespace zk::gdi::emf {

namespace {

constexpr size_t kRecordHead = 8;               // type and size
constexpr size_t kShortestHeader = 88;           // up to szlMillimeters
constexpr size_t kPixelFormatFields = 100;       // with cbPixelFormat, offPixelFormat, bOpenGL
constexpr DWORD kRecordAlignment = 4;

// "record N (EMR_NAME) at offset 0x…: what"; without a name where no record begins.
std::string At(size_t index, const std::string& name, size_t offset, const std::string& what) {
  // 64 bytes hold " at offset 0x", up to 16 hex digits and ": ".
  char where[64];
  std::snprintf(where, sizeof where, " at offset 0x%zx: ", offset);
  return "record " + std::to_string(index) + (name.empty() ? "" : " (" + name + ")") + where + what;
}

// A block of `count` items of `unit` bytes at `offset` lies inside the first `limit` bytes
// and after the header's fixed fields.
bool Inside(uint64_t offset, uint64_t count, uint64_t unit, uint64_t limit) {
  // An empty block passes wherever it claims to be. Otherwise `limit - offset` is taken only after
  // `offset <= limit`, so it cannot wrap. For example, offset 100 with 10 WCHARs under limit 108
  // needs 20 bytes but has 8, so it fails.
  return count == 0 || (offset >= kShortestHeader && offset <= limit && count * unit <= limit - offset);
}

bool CheckHeader(const BYTE* data, size_t size, ENHMETAHEADER& header, std::string& error) {
  const auto fail = [&](const std::string& what) {
    error = At(0, "EMR_HEADER", 0, what);
    return false;
  };
  // The size is checked before any byte is read, so the 88-byte copy below stays inside the data.
  if (size < kShortestHeader) {
    return fail(std::to_string(size) + " bytes, a metafile header needs " + std::to_string(kShortestHeader));
  }
  header = ENHMETAHEADER{};
  // Only the fixed first fields are copied, because nSize has not yet been checked.
  std::memcpy(&header, data, kShortestHeader);
  if (header.iType != EMR_HEADER) return fail("the first record is not a header");
  if (header.dSignature != ENHMETA_SIGNATURE) return fail("the signature is not that of a metafile");
  // These checks come first because the second copy and the record walk both start from nSize.
  if (header.nSize < kShortestHeader || header.nSize % kRecordAlignment != 0 || header.nSize > size) {
    return fail("header size " + std::to_string(header.nSize) + " is not within the file");
  }
  // Bytes past nBytes are neither walked nor kept.
  if (header.nBytes > size || header.nBytes < header.nSize) {
    return fail("the metafile's size " + std::to_string(header.nBytes) + " is not within the " +
                std::to_string(size) + " bytes given");
  }
  // This second copy takes the whole header, up to nSize and at most the struct's size. The memset
  // zeroes whatever a shorter header lacks: with nSize 88, cbPixelFormat and the later fields stay
  // zero.
  std::memcpy(&header, data, std::min<size_t>(header.nSize, sizeof header));
  if (header.nSize < sizeof header) {
    std::memset(reinterpret_cast<BYTE*>(&header) + header.nSize, 0, sizeof header - header.nSize);
  }
  if (!Inside(header.offDescription, header.nDescription, sizeof(WCHAR), header.nSize)) {
    return fail("the description lies outside the header");
  }
  // cbPixelFormat and offPixelFormat exist only in headers of at least 100 bytes.
  if (header.nSize >= kPixelFormatFields && !Inside(header.offPixelFormat, header.cbPixelFormat, 1, header.nSize)) {
    return fail("the pixel format lies outside the header");
  }
  if (header.szlDevice.cx <= 0 || header.szlDevice.cy <= 0 || header.szlMillimeters.cx <= 0 ||
      header.szlMillimeters.cy <= 0) {
    return fail("the reference device has no size");
  }
  return true;
}

}  // namespace

bool ReadMetafile(const BYTE* data, size_t size, Metafile& out, std::string& error) {
  // A null pointer counts as zero bytes, so CheckHeader fails on the size without reading
  // anything.
  if (data == nullptr) size = 0;
  ENHMETAHEADER header;
  if (!CheckHeader(data, size, header, error)) return false;
  const size_t end = header.nBytes;
  size_t index = 1;
  // The walk starts right after the header, which is record 0.
  for (size_t offset = header.nSize;; ++index) {
    // Reaching the end exactly means EMR_EOF was never seen.
    if (offset == end) {
      error = At(index, "", offset, "the records end without EMR_EOF");
      return false;
    }
    DWORD head[2];
    if (end - offset < kRecordHead) {
      error = At(index, "", offset, "only " + std::to_string(end - offset) + " bytes are left for a record");
      return false;
    }
    std::memcpy(head, data + offset, sizeof head);
    const DWORD type = head[0];
    const DWORD recordSize = head[1];
    // A size of at least 8 means every step moves the offset forward. The bound keeps the next
    // offset at or before `end`.
    if (recordSize < kRecordHead || recordSize % kRecordAlignment != 0 || recordSize > end - offset) {
      error = At(index, RecordName(type), offset,
                 "size " + std::to_string(recordSize) + " is not a multiple of 4 within the metafile");
      return false;
    }
    offset += recordSize;
    // Once EMR_EOF is reached, whatever follows it inside nBytes is kept but never walked.
    if (type == EMR_EOF) break;
  }
  out.bytes.assign(data, data + end);
  out.header = header;
  return true;
}

// The record heads are read here with no checks of their own. The walk relies on the sizes and the
// EMR_EOF that ReadMetafile verified when the Metafile was made.
bool WalkRecords(const Metafile& metafile, const std::function<bool(const RecordReader&)>& visit) {
  const BYTE* data = metafile.bytes.data();
  size_t offset = 0;
  // The header is record 0 at offset 0, so `visit` sees it first.
  for (size_t index = 0;; ++index) {
    DWORD head[2];
    std::memcpy(head, data + offset, sizeof head);
    if (!visit(RecordReader(data + offset, head[1], offset, index))) return false;
    if (head[0] == EMR_EOF) return true;
    offset += head[1];
  }
}

}  // namespace zk::gdi::emf
