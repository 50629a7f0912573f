// How the spooler's exports answer: the inner code works with error codes; a BOOL
// export turns a code into FALSE and the last error, a DWORD export answers the code.
#pragma once

#include <utility>

#include "base/guard.h"

namespace zk::spool {

inline BOOL Answer(DWORD error) { return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE); }

// Runs the body of an export that answers an error code: an exception becomes the
// error that Guard records.
template <typename F>
DWORD GuardStatus(F&& body) {
  constexpr DWORD kThrew = ~DWORD{0};
  const DWORD status = Guard(kThrew, std::forward<F>(body));
  return status == kThrew ? GetLastError() : status;
}

}  // namespace zk::spool
