// What the spooler offers its own tools and tests beyond the platform's interfaces: why
// the last job failed, and port kinds that tests register to inject failures. Driver
// code never includes this header.
//
// Port names the spooler understands, tried in this order:
//   a registered prefix ("FAULT:..."), for tests only;
//   "HOST:PORT" (a host name, an IPv4 address or "[IPv6]", and a port 1-65535): a raw
//     TCP connection, opened at the job's first byte;
//   anything else: a file path on our drives (mapped through the root), to which each
//     job's bytes are appended.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "../windef.h"
#include "../winerror.h"
#include "platform.h"

namespace zk {

// The outcome of a port operation: ERROR_SUCCESS, or a platform error code with a few
// words on what went wrong ("connection refused").
struct PortStatus {
  DWORD error = ERROR_SUCCESS;
  std::u16string message;
};

// One job's way to its printer.
class PortWriter {
 public:
  virtual ~PortWriter() = default;
  // Sends some of `bytes` and sets `sent` to how many; fewer than asked is not an error,
  // the spooler offers the rest again. Never called with no bytes.
  virtual PortStatus Write(std::span<const BYTE> bytes, size_t& sent) = 0;
  // The job is complete: succeeds only when the printer has every byte. When it fails,
  // Abandon follows.
  virtual PortStatus Finish() = 0;
  // The job failed or was cancelled: drop it, leaving no half job behind where the port
  // can take it back.
  virtual void Abandon() noexcept = 0;
};

// Opens the port `name` for one job.
using PortOpener = std::function<PortStatus(std::u16string_view name, std::unique_ptr<PortWriter>& writer)>;

// Tests only: port names that start with `prefix` (compared without regard to case) go
// to `opener`. False when the prefix is empty or already registered.
ZKAPI bool RegisterPortKind(std::u16string_view prefix, PortOpener opener);
ZKAPI void UnregisterPortKind(std::u16string_view prefix);

// The one line that says why the last job that failed on this thread failed, naming
// its port or output file ("127.0.0.1:9100: connection refused"); empty when none has.
ZKAPI std::u16string LastJobFailure();

}  // namespace zk
