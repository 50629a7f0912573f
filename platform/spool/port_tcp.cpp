// Raw TCP ports ("host:9100"): the job's bytes go down one connection, opened at the
// job's first byte. A printer that goes away is an error of the job, never a signal:
// every send passes MSG_NOSIGNAL. A job is complete only when the printer has taken
// every byte: after our end is shut, the printer must close its end without resetting
// the connection and acknowledge everything we sent.
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "spool/port_errors.h"
#include "winspool.h"
#include "spool/ports.h"

namespace zk::spool {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr Milliseconds kConnectTimeout{15000};
constexpr time_t kSendTimeoutSeconds = 60;
// How long a finished job waits for the printer to close its end.
constexpr Milliseconds kFinishTimeout{30000};
// How often the finish checks whether the printer acknowledged the last bytes.
constexpr Milliseconds kAcknowledgePoll{5};

std::u16string Count(unsigned long long bytes) {
  return Utf8ToUtf16(std::to_string(bytes)) + (bytes == 1 ? u" byte" : u" bytes");
}

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<Milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Polls `fd` for `events` until the deadline; 0 when it timed out, -1 with errno on failure.
int PollUntil(int fd, short events, Clock::time_point deadline) {
  while (true) {
    pollfd entry{fd, events, 0};
    const int ready = ::poll(&entry, 1, RemainingMs(deadline));
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

int PendingError(int fd) {
  int err = 0;
  socklen_t size = sizeof err;
  return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &size) == 0 ? err : errno;
}

// Connects a socket to one address within the connect timeout; the socket blocks
// afterwards, with a send timeout. -1 with errno when it could not.
int ConnectTo(const addrinfo& address) {
  const int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, address.ai_protocol);
  if (fd < 0) return -1;
  int err = 0;
  if (::connect(fd, address.ai_addr, address.ai_addrlen) != 0) {
    err = errno;
    if (err == EINPROGRESS) {
      const int ready = PollUntil(fd, POLLOUT, Clock::now() + kConnectTimeout);
      err = ready > 0 ? PendingError(fd) : ready == 0 ? ETIMEDOUT : errno;
    }
  }
  const timeval sendTimeout{kSendTimeoutSeconds, 0};
  if (err == 0 && (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
                   ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout) != 0))
    err = errno;
  if (err == 0) return fd;
  ::close(fd);
  errno = err;
  return -1;
}

class TcpConnection final : public PortWriter {
 public:
  explicit TcpConnection(int fd) : fd_(fd) {}
  ~TcpConnection() override { Abandon(); }

  PortStatus Write(std::span<const BYTE> bytes, size_t& sent) override {
    ssize_t written;
    do {
      written = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    } while (written < 0 && errno == EINTR);
    if (written < 0) return After(PortErrorFromErrno(errno));
    sent = static_cast<size_t>(written);
    sent_ += sent;
    return {};
  }

  PortStatus Finish() override {
    PortStatus status;
    if (::shutdown(fd_, SHUT_WR) == 0) {
      status = AwaitPrinterClose();
    } else {
      // A reset that already arrived is why the shutdown failed; it says more.
      const int err = errno, pending = PendingError(fd_);
      status = After(PortErrorFromErrno(pending != 0 ? pending : err));
    }
    Abandon();
    return status;
  }

  void Abandon() noexcept override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  PortStatus After(PortStatus status) const {
    status.message += u" after " + Count(sent_);
    return status;
  }

  PortStatus NotTaken(PortStatus status) const {
    status.message += u" before it took all " + Count(sent_);
    return status;
  }

  // Reads (and drops) whatever the printer says until it closes its end, then waits
  // until it has acknowledged every byte: bytes that reach an end already closed are
  // answered with a reset, and those bytes were lost.
  PortStatus AwaitPrinterClose() {
    const Clock::time_point deadline = Clock::now() + kFinishTimeout;
    BYTE answer[512];
    while (true) {
      const int ready = PollUntil(fd_, POLLIN, deadline);
      if (ready < 0) return After(PortErrorFromErrno(errno));
      if (ready == 0) break;  // the printer keeps its end open
      const ssize_t got = ::recv(fd_, answer, sizeof answer, 0);
      if (got == 0) break;
      if (got < 0 && errno != EINTR) return NotTaken(PortErrorFromErrno(errno));
    }
    while (true) {
      if (const int err = PendingError(fd_); err != 0) return NotTaken(PortErrorFromErrno(err));
      int unacknowledged = 0;
      if (::ioctl(fd_, SIOCOUTQ, &unacknowledged) != 0) return After(PortErrorFromErrno(errno));
      if (unacknowledged == 0) return {};
      if (RemainingMs(deadline) == 0) return NotTaken(PortErrorFromErrno(ETIMEDOUT));
      ::poll(nullptr, 0, static_cast<int>(kAcknowledgePoll.count()));
    }
  }

  int fd_;
  unsigned long long sent_ = 0;
};

}  // namespace

PortStatus OpenTcpPort(const std::string& host, const std::string& service, std::unique_ptr<PortWriter>& writer) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
    return {ERROR_BAD_NET_NAME, u"the host name is unknown"};
  int err = 0;
  int fd = -1;
  for (const addrinfo* address = found; address && fd < 0; address = address->ai_next) {
    fd = ConnectTo(*address);
    if (fd < 0) err = errno;
  }
  ::freeaddrinfo(found);
  if (fd < 0) return PortErrorFromErrno(err);
  writer = std::make_unique<TcpConnection>(fd);
  return {};
}

}  // namespace zk::spool
