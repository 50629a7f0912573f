/*
 * Sorts a port name into one of three forms and opens the writer for that form. ParsePort decides
 * the form: a name a registered kind claims by prefix, then a file path, then host:port with a
 * numeric port. File paths go through MapPath to a host path. CheckPortName and
 * CheckOutputFileName run the same parsing and mapping without opening anything. Refused turns a
 * parse or path error into a PortStatus with words.
 */
#include "spool/ports.h"

#include <string>

#include "errhandlingapi.h"
#include "winerror.h"
#include "zk/platform.h"

namespace zk::spool {
namespace {

constexpr unsigned long kMaxTcpPort = 65535;
// At most five digits are read before the value is built, so the sum cannot overflow. The range
// check then refuses values such as 99999.
constexpr size_t kMaxTcpPortDigits = 5;

enum class PortForm { Registered, Tcp, File };

struct TcpAddress {
  std::string host;     // without the brackets of an IPv6 address
  std::string service;  // the port number
};

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Host names may hold only ASCII letters, digits, '.', '-' and '_', so a space or a non-ASCII
// letter makes the port unknown.
bool IsHostName(std::u16string_view host) {
  if (host.empty()) return false;
  for (char16_t c : host)
    if (!IsAsciiLetter(c) && !IsDigit(c) && c != u'.' && c != u'-' && c != u'_') return false;
  return true;
}

// Only the characters are checked (hex digits, ':' and '.'). Whether the text is a real address is
// left to getaddrinfo when the port is opened.
bool IsIpv6Address(std::u16string_view address) {
  if (address.empty()) return false;
  for (char16_t c : address)
    if (!IsDigit(c) && !(c >= u'a' && c <= u'f') && !(c >= u'A' && c <= u'F') && c != u':' && c != u'.') return false;
  return true;
}

// Example: "9100" is accepted, while "0", "65536" and "+80" are refused.
bool IsPortNumber(std::u16string_view digits) {
  if (digits.empty() || digits.size() > kMaxTcpPortDigits) return false;
  unsigned long value = 0;
  for (char16_t c : digits) {
    if (!IsDigit(c)) return false;
    value = value * 10 + (c - u'0');
  }
  return value >= 1 && value <= kMaxTcpPort;
}

// A path has a separator, or no colon, or the colon of a drive ("C:job.prn"); any other
// colon makes the name a network address, which must then be well formed.
DWORD ParsePort(std::u16string_view port, PortForm& form, TcpAddress& address) {
  if (port.empty()) return ERROR_UNKNOWN_PORT;
  if (FindPortKind(port)) {
    form = PortForm::Registered;
    return ERROR_SUCCESS;
  }
  // The last colon splits host from port, so "[fe80::1]:9100" splits just before 9100 and the
  // inner colons stay with the host.
  const size_t colon = port.rfind(u':');
  // A drive colon sits at index 1 after a single letter: "C:job.prn" is a file, while "ab:9100"
  // goes on to the TCP checks.
  const bool drive = colon == 1 && IsAsciiLetter(port[0]);
  if (port.find_first_of(u"\\/") != std::u16string_view::npos || colon == std::u16string_view::npos || drive) {
    form = PortForm::File;
    return ERROR_SUCCESS;
  }
  std::u16string_view host = port.substr(0, colon);
  const std::u16string_view service = port.substr(colon + 1);
  // Brackets are stripped only as a pair. An unbracketed host is checked as a name, so "::1:9100"
  // is refused because ':' is not allowed in a host name.
  const bool bracketed = host.size() >= 2 && host.front() == u'[' && host.back() == u']';
  if (bracketed) host = host.substr(1, host.size() - 2);
  if (!IsPortNumber(service) || !(bracketed ? IsIpv6Address(host) : IsHostName(host))) return ERROR_UNKNOWN_PORT;
  form = PortForm::Tcp;
  address = {Utf16ToUtf8(host), Utf16ToUtf8(service)};
  return ERROR_SUCCESS;
}

DWORD MapFilePath(std::u16string_view path, std::string& hostPath) {
  const std::u16string text(path);
  // MapPath takes a terminated string, hence the copy. If it fails without setting a last error,
  // ERROR_BAD_PATHNAME is reported so the failure never reads as success.
  if (MapPath(text.c_str(), hostPath)) return ERROR_SUCCESS;
  const DWORD error = GetLastError();
  return error == ERROR_SUCCESS ? ERROR_BAD_PATHNAME : error;
}

PortStatus Refused(DWORD error) {
  // Only ERROR_UNKNOWN_PORT gets the words about the name's form; every path error gets the same
  // words with its own code.
  return {error, error == ERROR_UNKNOWN_PORT ? u"not a file path or host:port" : u"this path is refused"};
}

}  // namespace

DWORD CheckPortName(std::u16string_view port) {
  PortForm form;
  TcpAddress address;
  if (const DWORD status = ParsePort(port, form, address); status != ERROR_SUCCESS) return status;
  std::string hostPath;
  // Registered and TCP names pass without anything being contacted; only a file port's path is
  // mapped.
  return form == PortForm::File ? MapFilePath(port, hostPath) : ERROR_SUCCESS;
}

DWORD CheckOutputFileName(std::u16string_view path) {
  std::string hostPath;
  return MapFilePath(path, hostPath);
}

PortStatus OpenPort(std::u16string_view port, std::unique_ptr<PortWriter>& writer) {
  PortForm form;
  TcpAddress address;
  if (const DWORD status = ParsePort(port, form, address); status != ERROR_SUCCESS) return Refused(status);
  switch (form) {
    case PortForm::Registered: {
      // The kind may have been unregistered since the name was parsed.
      const PortOpener opener = FindPortKind(port);
      // A kind that has vanished is reported like a name that does not parse; the name is not
      // retried as a file or TCP port.
      return opener ? opener(port, writer) : Refused(ERROR_UNKNOWN_PORT);
    }
    case PortForm::Tcp: return OpenTcpPort(address.host, address.service, writer);
    case PortForm::File: break;
  }
  std::string hostPath;
  if (const DWORD status = MapFilePath(port, hostPath); status != ERROR_SUCCESS) return Refused(status);
  // A printer's file port appends jobs, whereas an output file named by the application is
  // replaced whole through OpenReplacingFile.
  return OpenFilePort(hostPath, writer);
}

PortStatus OpenOutputFile(std::u16string_view path, std::unique_ptr<PortWriter>& writer) {
  std::string hostPath;
  if (const DWORD status = MapFilePath(path, hostPath); status != ERROR_SUCCESS) return Refused(status);
  return OpenReplacingFile(hostPath, writer);
}

}  // namespace zk::spool
