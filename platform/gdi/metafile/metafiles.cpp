// Enhanced metafiles: made from a file or from bytes, read back, and played into a device
// context, whole or record by record.
//
// Rules kept here, as on the platform:
//   GetEnhMetaFileW and SetEnhMetaFileBits check the header and every record's size and
//     fail with ERROR_INVALID_DATA for bytes that are not a metafile (zk::LastMetafileError
//     says which record and why); a file that cannot be opened keeps the file error;
//   GetEnhMetaFileBits answers the metafile's size for a NULL buffer, copies it into a
//     buffer that holds it and fails (ERROR_INSUFFICIENT_BUFFER) for a smaller one;
//   GetEnhMetaFileHeader answers sizeof(ENHMETAHEADER) for a NULL buffer and copies as much
//     of the header as the buffer holds, at least the 88 bytes of its first fields
//     (ERROR_INVALID_PARAMETER below that), answering the bytes copied;
//   PlayEnhMetaFile maps the picture's frame onto the rectangle (logical units of the
//     context, under its own world transform) and leaves the context's state, its saved
//     states included, as it found them; objects the records made and left are deleted;
//   a malformed record stops playback: FALSE with ERROR_INVALID_DATA; a drawing call that
//     fails does not;
//   EnumEnhMetaFile hands each record, the header and EMR_EOF included, to the callback
//     with the object table, and stops with FALSE when the callback answers 0; without a
//     context nothing is played and the rectangle is not needed;
//   PlayEnhMetaFileRecord plays into the enumeration's playback when the callback passes
//     its context and table on; any other record plays on the context as it stands, the
//     context's own device taken as the reference device.
#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "base/guard.h"
#include "gdi/metafile/metafile_reader.h"
#include "gdi/metafile/record_table.h"
#include "zk/metafile.h"

using namespace zk::gdi;
using namespace zk::gdi::emf;

namespace {

constexpr size_t kHeaderFields = 88;  // the header's fields every metafile has

struct Files {
  std::mutex lock;
  // Handles two above a multiple of four: never one the object table gives out.
  ULONG_PTR next = 0x40000002;
  std::unordered_map<ULONG_PTR, std::shared_ptr<const Metafile>> files;
};

Files& Table() {
  static Files& files = *new Files;
  return files;
}

ULONG_PTR Key(HENHMETAFILE handle) { return reinterpret_cast<ULONG_PTR>(handle); }

std::shared_ptr<const Metafile> Find(HENHMETAFILE handle) {
  Files& files = Table();
  std::lock_guard guard(files.lock);
  const auto found = files.files.find(Key(handle));
  if (found != files.files.end()) return found->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

HENHMETAFILE FromBytes(const BYTE* data, size_t size) {
  auto metafile = std::make_shared<Metafile>();
  std::string error;
  if (!ReadMetafile(data, size, *metafile, error)) {
    SetMetafileError(error);
    return zk::Fail(ERROR_INVALID_DATA, HENHMETAFILE{});
  }
  SetMetafileError({});
  Files& files = Table();
  std::lock_guard guard(files.lock);
  const ULONG_PTR handle = files.next += 4;
  files.files.emplace(handle, std::move(metafile));
  return reinterpret_cast<HENHMETAFILE>(handle);
}

// The reference device's size in micrometres: its own field when the header has it.
SIZEL Micrometres(const ENHMETAHEADER& header) {
  if (header.nSize >= sizeof(ENHMETAHEADER) && header.szlMicrometers.cx > 0 && header.szlMicrometers.cy > 0) {
    return header.szlMicrometers;
  }
  return SIZEL{header.szlMillimeters.cx * 1000, header.szlMillimeters.cy * 1000};
}

// Reference device pixels onto `rect`: the frame (0.01 mm) in those pixels, stretched to
// the rectangle; then the context's own world transform, when it uses one.
XFORM FrameMapping(const ENHMETAHEADER& header, const RECT& rect, const DrawingState& state) {
  const SIZEL micrometres = Micrometres(header);
  // Pixels per 0.01 mm on each axis.
  const double px = 10.0 * header.szlDevice.cx / micrometres.cx;
  const double py = 10.0 * header.szlDevice.cy / micrometres.cy;
  const double frameWidth = (static_cast<double>(header.rclFrame.right) - header.rclFrame.left) * px;
  const double frameHeight = (static_cast<double>(header.rclFrame.bottom) - header.rclFrame.top) * py;
  const double sx = frameWidth != 0 ? (static_cast<double>(rect.right) - rect.left) / frameWidth : 1;
  const double sy = frameHeight != 0 ? (static_cast<double>(rect.bottom) - rect.top) / frameHeight : 1;
  const XFORM frame{static_cast<FLOAT>(sx), 0, 0, static_cast<FLOAT>(sy),
                    static_cast<FLOAT>(rect.left - header.rclFrame.left * px * sx),
                    static_cast<FLOAT>(rect.top - header.rclFrame.top * py * sy)};
  return state.graphicsMode == GM_ADVANCED ? Compose(frame, state.world) : frame;
}

// One playback on a context: set up from the metafile's header with the context's state
// saved, and when it ends the records' objects deleted and the state put back (whatever
// the records left saved or selected).
class Session {
 public:
  Session(HDC hdc, std::shared_ptr<DeviceContext> context, const ENHMETAHEADER& header, const RECT& rect) {
    playback.hdc = hdc;
    playback.objects.resize(std::max<size_t>(header.nHandles, 1));
    playback.referencePixels = header.szlDevice;
    playback.referenceMicrometres = Micrometres(header);
    playback.base = FrameMapping(header, rect, *context);
    playback.metaClip = context->clipRegion;
    playback.context = std::move(context);
    depth_ = SaveDC(hdc);
    if (Ready()) playback.ApplyMapping();
  }
  ~Session() {
    for (HGDIOBJ object : playback.objects) {
      if (object != nullptr) DeleteObject(object);
    }
    if (depth_ != 0) RestoreDC(playback.hdc, depth_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // False when the context's state could not be saved (last error set): nothing is played.
  bool Ready() const { return depth_ != 0; }

  Playback playback;

 private:
  int depth_ = 0;
};

// The enumeration running on this thread, for the records its callback plays.
struct Enumeration {
  Playback* playback;
  const ENHMETARECORD* record;
  size_t index;
  size_t offset;
};
thread_local Enumeration* tEnumeration = nullptr;

BOOL Finish(const Playback& playback, bool played) {
  if (!played) {
    SetMetafileError(playback.error);
    return zk::Fail(ERROR_INVALID_DATA, FALSE);
  }
  SetMetafileError({});
  return TRUE;
}

}  // namespace

// GetEnhMetaFileW
HENHMETAFILE WINAPI GetEnhMetaFileW(LPCWSTR lpName) {
  return zk::Guard(HENHMETAFILE{}, [&]() -> HENHMETAFILE {
    if (lpName == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, HENHMETAFILE{});
    const HANDLE file = CreateFileW(lpName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    std::vector<BYTE> bytes;
    LARGE_INTEGER size{};
    bool read = GetFileSizeEx(file, &size) != FALSE;
    // A metafile counts its bytes in 32 bits.
    if (read && size.QuadPart > 0xFFFFFFFFLL) size.QuadPart = 0xFFFFFFFFLL;
    if (read) bytes.resize(static_cast<size_t>(size.QuadPart));
    for (size_t done = 0; read && done < bytes.size();) {
      DWORD got = 0;
      read = ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got, nullptr) != FALSE;
      if (got == 0) bytes.resize(done);  // the file shrank while it was read
      done += got;
    }
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!read) return zk::Fail(error, HENHMETAFILE{});
    return FromBytes(bytes.data(), bytes.size());
  });
}

// SetEnhMetaFileBits
HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT nSize, const BYTE* pb) {
  return zk::Guard(HENHMETAFILE{}, [&] {
    if (pb == nullptr && nSize != 0) return zk::Fail(ERROR_INVALID_PARAMETER, HENHMETAFILE{});
    return FromBytes(pb, nSize);
  });
}

// GetEnhMetaFileBits
UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, LPBYTE lpData) {
  return zk::Guard(UINT{0}, [&] {
    const auto metafile = Find(hEMF);
    if (!metafile) return UINT{0};
    const auto size = static_cast<UINT>(metafile->bytes.size());
    if (lpData == nullptr) return size;
    if (nSize < size) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, UINT{0});
    std::memcpy(lpData, metafile->bytes.data(), size);
    return size;
  });
}

// GetEnhMetaFileHeader
UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, LPENHMETAHEADER lpEnhMetaHeader) {
  return zk::Guard(UINT{0}, [&] {
    const auto metafile = Find(hemf);
    if (!metafile) return UINT{0};
    if (lpEnhMetaHeader == nullptr) return static_cast<UINT>(sizeof(ENHMETAHEADER));
    if (nSize < kHeaderFields) return zk::Fail(ERROR_INVALID_PARAMETER, UINT{0});
    const UINT copied = std::min<UINT>(nSize, sizeof(ENHMETAHEADER));
    std::memcpy(lpEnhMetaHeader, &metafile->header, copied);
    return copied;
  });
}

// DeleteEnhMetaFile
BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE hmf) {
  return zk::Guard(FALSE, [&] {
    Files& files = Table();
    std::lock_guard guard(files.lock);
    return files.files.erase(Key(hmf)) != 0 ? TRUE : zk::Fail(ERROR_INVALID_HANDLE, FALSE);
  });
}

// PlayEnhMetaFile
BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect) {
  return zk::Guard(FALSE, [&] {
    const auto metafile = Find(hmf);
    if (!metafile) return FALSE;
    auto context = FindContext(hdc);
    if (!context) return FALSE;
    if (lprect == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    Session session(hdc, std::move(context), metafile->header, *lprect);
    if (!session.Ready()) return FALSE;
    const bool played = WalkRecords(*metafile, [&](const RecordReader& record) {
      return PlayRecord(session.playback, record);
    });
    return Finish(session.playback, played);
  });
}

// EnumEnhMetaFile
BOOL WINAPI EnumEnhMetaFile(HDC hdc, HENHMETAFILE hmf, ENHMFENUMPROC proc, LPVOID param, const RECT* lpRect) {
  return zk::Guard(FALSE, [&] {
    const auto metafile = Find(hmf);
    if (!metafile) return FALSE;
    if (proc == nullptr || (hdc != nullptr && lpRect == nullptr)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::optional<Session> session;
    Playback detached;  // the object table when nothing is played
    if (hdc != nullptr) {
      auto context = FindContext(hdc);
      if (!context) return FALSE;
      session.emplace(hdc, std::move(context), metafile->header, *lpRect);
      if (!session->Ready()) return FALSE;
    } else {
      detached.objects.resize(std::max<size_t>(metafile->header.nHandles, 1));
    }
    Playback& playback = session ? session->playback : detached;
    Enumeration* outer = tEnumeration;
    const bool all = WalkRecords(*metafile, [&](const RecordReader& record) {
      const auto* data = reinterpret_cast<const ENHMETARECORD*>(metafile->bytes.data() + record.offset());
      Enumeration enumeration{&playback, data, record.index(), record.offset()};
      tEnumeration = &enumeration;
      const int answer = proc(hdc, reinterpret_cast<HANDLETABLE*>(playback.objects.data()), data,
                              static_cast<int>(playback.objects.size()), reinterpret_cast<LPARAM>(param));
      tEnumeration = outer;
      return answer != 0;
    });
    return all ? TRUE : FALSE;
  });
}

// PlayEnhMetaFileRecord
BOOL WINAPI PlayEnhMetaFileRecord(HDC hdc, LPHANDLETABLE pht, const ENHMETARECORD* pmr, UINT cht) {
  return zk::Guard(FALSE, [&] {
    if (pht == nullptr || pmr == nullptr) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const DWORD size = pmr->nSize;
    if (size < 8 || size % 4 != 0) return zk::Fail(ERROR_INVALID_DATA, FALSE);
    Enumeration* running = tEnumeration;
    if (running != nullptr && running->playback->hdc == hdc && hdc != nullptr &&
        running->playback->objects.data() == pht->objectHandle) {
      const bool current = running->record == pmr;
      const RecordReader record(reinterpret_cast<const BYTE*>(pmr), size, current ? running->offset : 0,
                                current ? running->index : 0);
      return Finish(*running->playback, PlayRecord(*running->playback, record));
    }
    // A record on its own: the context's own device is the reference, its objects the
    // caller's table.
    auto context = FindContext(hdc);
    if (!context) return FALSE;
    Playback playback;
    playback.hdc = hdc;
    playback.context = context;
    playback.objects.assign(pht->objectHandle, pht->objectHandle + cht);
    if (playback.objects.empty()) playback.objects.resize(1);
    playback.referencePixels = SIZEL{GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
    playback.referenceMicrometres = SIZEL{GetDeviceCaps(hdc, HORZSIZE) * 1000, GetDeviceCaps(hdc, VERTSIZE) * 1000};
    if (playback.referenceMicrometres.cx <= 0 || playback.referenceMicrometres.cy <= 0) {
      playback.referenceMicrometres = playback.referencePixels;
    }
    playback.metaClip = context->clipRegion;
    const bool played = PlayRecord(playback, RecordReader(reinterpret_cast<const BYTE*>(pmr), size, 0, 0));
    std::copy(playback.objects.begin(), playback.objects.begin() + std::min<size_t>(cht, playback.objects.size()),
              pht->objectHandle);
    return Finish(playback, played);
  });
}
