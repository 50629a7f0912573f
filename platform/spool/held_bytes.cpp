/*
 * Holds a paused job's bytes in an unlinked temporary file rather than in memory. Append opens the
 * file at the first non-empty call and writes each block at offset size_, so the file only grows
 * at its end. Read fetches from any offset below size_. Clear, which the destructor also runs,
 * closes the descriptor and resets the count, so the next Append starts a new file.
 */
#include "spool/held_bytes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "spool/port_errors.h"
#include "zk/platform.h"

namespace zk::spool {
namespace {

constexpr char16_t kSpoolFolder[] = u"C:\\Windows\\System32\\spool\\PRINTERS";

PortStatus Described(PortStatus status) {
  status.message = u"cannot hold the paused job: " + status.message;
  return status;
}

// A file in the spool folder that no one else can open: it goes away when closed.
int OpenNamelessFile() {
  std::string folder;
  if (!MapPath(kSpoolFolder, folder)) return -1;
  std::string path = folder + "/held-XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(path.c_str());
  return fd;
}

}  // namespace

HeldBytes::~HeldBytes() { Clear(); }

PortStatus HeldBytes::Append(std::span<const BYTE> bytes) {
  if (bytes.empty()) return {};
  if (fd_ < 0) {
    fd_ = OpenNamelessFile();
    // errno may be 0 when the folder could not be mapped; ENOENT is used then, so the status
    // returned never reports success.
    if (fd_ < 0) return Described(PortErrorFromErrno(errno ? errno : ENOENT));
  }
  while (!bytes.empty()) {
    const ssize_t written = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(size_));
    if (written < 0 && errno == EINTR) continue;
    // A write that takes 0 bytes would loop forever, so it is reported as EIO.
    if (written <= 0) return Described(PortErrorFromErrno(written < 0 ? errno : EIO));
    size_ += static_cast<std::uint64_t>(written);
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
  return {};
}

PortStatus HeldBytes::Read(std::uint64_t at, std::span<BYTE> block, size_t& got) const {
  // The request is clamped to what is held: with 100 bytes held, `at` 90 and a 64 KiB block,
  // `want` is 10.
  const size_t want = static_cast<size_t>(std::min<std::uint64_t>(block.size(), size_ - at));
  while (true) {
    const ssize_t read = ::pread(fd_, block.data(), want, static_cast<off_t>(at));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return Described(PortErrorFromErrno(read < 0 ? errno : EIO));
    got = static_cast<size_t>(read);
    return {};
  }
}

void HeldBytes::Clear() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

}  // namespace zk::spool
