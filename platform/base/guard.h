// Helpers every stand-in export uses: the exception boundary and error returns.
#pragma once

#include <exception>
#include <new>

#include "errhandlingapi.h"
#include "winerror.h"

namespace zk {

// Runs the body of an exported function; an exception never crosses the module
// boundary but becomes the function's failure value and a last error.
template <typename R, typename F>
R Guard(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    SetLastError(ERROR_INTERNAL_ERROR);
  }
  return failure;
}

// Sets the last error and answers the failure value, for early returns.
template <typename R>
R Fail(DWORD error, R failure) noexcept {
  SetLastError(error);
  return failure;
}

}  // namespace zk
