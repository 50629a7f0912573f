// How a failed host call on a port reads to the spooler's callers: a platform error
// code and a few words, one table for files and sockets alike.
#pragma once

#include "zk/spool.h"

namespace zk::spool {

// The status for the errno of a failed host call.
PortStatus PortErrorFromErrno(int err);

}  // namespace zk::spool
