// Enhanced metafiles: reading and playing. (Skeleton: not yet built.)

#include "base/guard.h"
#include "gdi/device_context.h"
#include "gdi/metafile/playback.h"
#include "zk/metafile.h"

namespace zk {
std::string LastMetafileError() { return {}; }
void SetMetafileWarnings(std::function<void(const std::string&)>) {}
}  // namespace zk

namespace zk::gdi::emf {
bool Playback::Malformed(const RecordReader&, const std::string& what) {
  error = what;
  return false;
}
}  // namespace zk::gdi::emf

// GetEnhMetaFileW
HENHMETAFILE WINAPI GetEnhMetaFileW(LPCWSTR) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// SetEnhMetaFileBits
HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT, const BYTE*) {
  return zk::Guard(nullptr, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, nullptr); });
}

// GetEnhMetaFileBits
UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE, UINT, LPBYTE) {
  return zk::Guard(UINT{0}, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, UINT{0}); });
}

// GetEnhMetaFileHeader
UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE, UINT, LPENHMETAHEADER) {
  return zk::Guard(UINT{0}, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, UINT{0}); });
}

// DeleteEnhMetaFile
BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// PlayEnhMetaFile
BOOL WINAPI PlayEnhMetaFile(HDC, HENHMETAFILE, const RECT*) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// EnumEnhMetaFile
BOOL WINAPI EnumEnhMetaFile(HDC, HENHMETAFILE, ENHMFENUMPROC, LPVOID, const RECT*) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}

// PlayEnhMetaFileRecord
BOOL WINAPI PlayEnhMetaFileRecord(HDC, LPHANDLETABLE, const ENHMETARECORD*, UINT) {
  return zk::Guard(FALSE, [&] { return zk::Fail(ERROR_CALL_NOT_IMPLEMENTED, FALSE); });
}
