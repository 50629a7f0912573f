/*
 * Turns the errno of a failed host call into a PortStatus, which pairs a platform error code with
 * a few words for the user. File ports and socket ports share the one table. An errno the table
 * lacks gets ERROR_GEN_FAILURE, with the C library's text for that number.
 */
#include "spool/port_errors.h"

#include <cerrno>
#include <cstring>

#include "winspool.h"
#include "zk/platform.h"

namespace zk::spool {
namespace {

// One mapping: the errno, the platform code it becomes, and the words reported with it.
struct ErrnoRow {
  int err;
  DWORD error;
  const char16_t* words;
};
// Several errnos share one platform code but keep their own words: EROFS and EISDIR both give
// ERROR_ACCESS_DENIED, yet say different things. Rows are searched in order, so an errno listed
// twice would only ever get its first row.
constexpr ErrnoRow kErrnoRows[] = {
    {ENOENT, ERROR_PATH_NOT_FOUND, u"the folder does not exist"},
    {ENOTDIR, ERROR_PATH_NOT_FOUND, u"the folder does not exist"},
    {EACCES, ERROR_ACCESS_DENIED, u"access denied"},
    {EPERM, ERROR_ACCESS_DENIED, u"access denied"},
    {EROFS, ERROR_ACCESS_DENIED, u"the disk is read-only"},
    {EISDIR, ERROR_ACCESS_DENIED, u"this is a folder"},
    {ENOSPC, ERROR_DISK_FULL, u"the disk is full"},
    {EDQUOT, ERROR_DISK_FULL, u"the disk quota is used up"},
    {EFBIG, ERROR_DISK_FULL, u"the file is too large"},
    {ECONNREFUSED, ERROR_CONNECTION_REFUSED, u"connection refused"},
    {ECONNRESET, ERROR_NETNAME_DELETED, u"the printer closed the connection"},
    {EPIPE, ERROR_NETNAME_DELETED, u"the printer closed the connection"},
    {ENOTCONN, ERROR_NETNAME_DELETED, u"the printer closed the connection"},
    {ETIMEDOUT, ERROR_SEM_TIMEOUT, u"the printer did not answer in time"},
    {EAGAIN, ERROR_SEM_TIMEOUT, u"the printer did not answer in time"},
    {EHOSTUNREACH, ERROR_HOST_UNREACHABLE, u"the host is unreachable"},
    {ENETUNREACH, ERROR_NETWORK_UNREACHABLE, u"the network is unreachable"},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES, u"too many open files"},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES, u"too many open files"},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY, u"out of memory"},
    {EIO, ERROR_WRITE_FAULT, u"input/output error"},
};

}  // namespace

PortStatus PortErrorFromErrno(int err) {
  for (const ErrnoRow& row : kErrnoRows)
    if (row.err == err) return {row.error, row.words};
  // Any errno not in the table falls back to ERROR_GEN_FAILURE, with strerror's text converted to
  // UTF-16.
  return {ERROR_GEN_FAILURE, Utf8ToUtf16(std::strerror(err))};
}

}  // namespace zk::spool
