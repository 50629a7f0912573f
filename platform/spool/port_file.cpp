// File ports. A printer's file port is a stream that collects jobs one after another:
// each job is appended as its bytes come, and a job that fails is cut off again so the
// file holds only whole jobs. An output file the application names takes exactly one
// job: it is written beside its place and renamed over it when the job is complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "spool/port_errors.h"
#include "spool/ports.h"

namespace zk::spool {
namespace {

constexpr mode_t kFileMode = 0644;

// Writes some of `bytes` to `fd`.
PortStatus WriteSome(int fd, std::span<const BYTE> bytes, size_t& sent) {
  ssize_t written;
  do {
    written = ::write(fd, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return PortErrorFromErrno(errno);
  sent = static_cast<size_t>(written);
  return {};
}

// Makes the bytes durable and closes `fd` (then -1). When the bytes cannot be made
// durable the file stays open, for Abandon to take the job back.
PortStatus SyncAndClose(int& fd) {
  if (::fsync(fd) != 0) return PortErrorFromErrno(errno);
  const int closed = ::close(fd);
  fd = -1;
  return closed == 0 ? PortStatus{} : PortErrorFromErrno(errno);
}

class AppendingFile final : public PortWriter {
 public:
  AppendingFile(int fd, off_t start) : fd_(fd), start_(start) {}
  ~AppendingFile() override { Abandon(); }

  PortStatus Write(std::span<const BYTE> bytes, size_t& sent) override { return WriteSome(fd_, bytes, sent); }

  PortStatus Finish() override { return SyncAndClose(fd_); }

  // Takes the job out of the file again. Best effort: the job has failed already.
  void Abandon() noexcept override {
    if (fd_ < 0) return;
    (void)!::ftruncate(fd_, start_);
    ::close(fd_);
    fd_ = -1;
  }

 private:

  int fd_;
  off_t start_;  // the file's size before this job
};

class ReplacingFile final : public PortWriter {
 public:
  ReplacingFile(int fd, std::string temporary, std::string target)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~ReplacingFile() override { Abandon(); }

  PortStatus Write(std::span<const BYTE> bytes, size_t& sent) override { return WriteSome(fd_, bytes, sent); }

  // mkostemp made the file for its owner alone; the output gets the usual mode.
  PortStatus Finish() override {
    if (::fchmod(fd_, kFileMode) != 0) return PortErrorFromErrno(errno);
    if (PortStatus status = SyncAndClose(fd_); status.error != ERROR_SUCCESS) return status;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return PortErrorFromErrno(errno);
    temporary_.clear();
    return {};
  }

  void Abandon() noexcept override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
  }

 private:
  int fd_;
  std::string temporary_;  // empty once renamed or removed
  std::string target_;
};

}  // namespace

PortStatus OpenFilePort(const std::string& hostPath, std::unique_ptr<PortWriter>& writer) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, kFileMode);
  if (fd < 0) return PortErrorFromErrno(errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int err = errno;
    ::close(fd);
    return PortErrorFromErrno(err);
  }
  writer = std::make_unique<AppendingFile>(fd, info.st_size);
  return {};
}

PortStatus OpenReplacingFile(const std::string& hostPath, std::unique_ptr<PortWriter>& writer) {
  std::string temporary = hostPath + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return PortErrorFromErrno(errno);
  writer = std::make_unique<ReplacingFile>(fd, std::move(temporary), hostPath);
  return {};
}

}  // namespace zk::spool
