// Who the user is and what the machine is called.
//
// Fixed values from the machine settings, so that nothing the driver writes ever holds
// the real host or user: computer_name (ZKTM-PC), user_name (user), user_domain (ZKTM),
// user_display_name (Test User), dns_domain (example.test). Only the setting
// `identity = host` gives the real host name and user instead.
//
// Sizes, in characters:
//   GetUserNameW          success: length + NUL;  too small: ERROR_INSUFFICIENT_BUFFER
//   GetUserNameExW        success: length;        too small: ERROR_MORE_DATA
//   GetComputerNameW      success: length;        too small: ERROR_BUFFER_OVERFLOW
//   GetComputerNameExW    success: length;        too small: ERROR_MORE_DATA
// and on too small the size becomes what is needed, NUL included.
#include <pwd.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/guard.h"
#include "secext.h"
#include "sysinfoapi.h"
#include "winbase.h"
#include "zk/platform.h"

namespace {

struct Identity {
  std::u16string computerName;  // the NetBIOS name: upper case, at most 15 characters
  std::u16string hostName;      // the DNS host label, lower case
  std::u16string dnsDomain;     // empty when the machine has none
  std::u16string userName, userDomain, displayName;
};

std::u16string Lower(std::u16string text) {
  for (auto& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 0x20);
  return text;
}

std::u16string NetBiosName(const std::u16string& name) {
  std::u16string out = name.substr(0, MAX_COMPUTERNAME_LENGTH);
  for (auto& c : out)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 0x20);
  return out;
}

Identity HostIdentity() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "localhost");
  const std::string full = host;
  const size_t dot = full.find('.');
  const std::u16string label = zk::Utf8ToUtf16(full.substr(0, dot));

  std::string user = "user", display;
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found) {
    user = found->pw_name;
    const std::string gecos = found->pw_gecos ? found->pw_gecos : "";
    display = gecos.substr(0, gecos.find(','));  // the full name comes first
  }
  // A local account's domain is the machine itself.
  return {NetBiosName(label), Lower(label),
          dot == std::string::npos ? u"" : zk::Utf8ToUtf16(full.substr(dot + 1)),
          zk::Utf8ToUtf16(user), NetBiosName(label), zk::Utf8ToUtf16(display.empty() ? user : display)};
}

Identity MachineIdentity() {
  if (zk::MachineSetting("identity", "fixed") == "host") return HostIdentity();
  const auto setting = [](const char* key, const char* fallback) {
    return zk::Utf8ToUtf16(zk::MachineSetting(key, fallback));
  };
  const std::u16string computer = setting("computer_name", "ZKTM-PC");
  return {NetBiosName(computer), Lower(computer), setting("dns_domain", "example.test"),
          setting("user_name", "user"), setting("user_domain", "ZKTM"), setting("user_display_name", "Test User")};
}

std::u16string FullyQualified(const Identity& id) {
  return id.dnsDomain.empty() ? id.hostName : id.hostName + u"." + id.dnsDomain;
}

// How a function reports sizes: whether success counts the NUL, and the error when the
// buffer is too small.
struct SizeRule {
  bool successCountsNul;
  DWORD tooSmall;
};
constexpr SizeRule kUserNameRule{true, ERROR_INSUFFICIENT_BUFFER};
constexpr SizeRule kComputerNameRule{false, ERROR_BUFFER_OVERFLOW};
constexpr SizeRule kExtendedNameRule{false, ERROR_MORE_DATA};

BOOL CopyOut(std::u16string_view text, LPWSTR buffer, DWORD* size, SizeRule rule) {
  if (!size) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  if (!buffer || *size < needed) {
    *size = needed;
    return zk::Fail(rule.tooSmall, FALSE);
  }
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = u'\0';
  *size = rule.successCountsNul ? needed : needed - 1;
  return TRUE;
}

std::optional<std::u16string> ComputerName(const Identity& id, COMPUTER_NAME_FORMAT format) {
  switch (format) {
    case ComputerNameNetBIOS:
    case ComputerNamePhysicalNetBIOS: return id.computerName;
    case ComputerNameDnsHostname:
    case ComputerNamePhysicalDnsHostname: return id.hostName;
    case ComputerNameDnsDomain:
    case ComputerNamePhysicalDnsDomain: return id.dnsDomain;
    case ComputerNameDnsFullyQualified:
    case ComputerNamePhysicalDnsFullyQualified: return FullyQualified(id);
    default: return std::nullopt;
  }
}

// The user's name in a directory-service form; none for a form we cannot give.
std::optional<std::u16string> UserName(const Identity& id, EXTENDED_NAME_FORMAT format) {
  switch (format) {
    case NameSamCompatible: return id.userDomain + u"\\" + id.userName;
    case NameDisplay: return id.displayName;
    case NameUserPrincipal:
      if (id.dnsDomain.empty()) return std::nullopt;
      return id.userName + u"@" + id.dnsDomain;
    case NameDnsDomain:
      if (id.dnsDomain.empty()) return std::nullopt;
      return id.dnsDomain + u"\\" + id.userName;
    default: return std::nullopt;
  }
}

}  // namespace

// GetUserNameW
BOOL WINAPI GetUserNameW(LPWSTR buffer, LPDWORD size) {
  return zk::Guard(FALSE, [&] { return CopyOut(MachineIdentity().userName, buffer, size, kUserNameRule); });
}

// GetUserNameExW
BOOLEAN WINAPI GetUserNameExW(EXTENDED_NAME_FORMAT format, LPWSTR buffer, PULONG size) {
  return zk::Guard(BOOLEAN{FALSE}, [&]() -> BOOLEAN {
    const auto name = UserName(MachineIdentity(), format);
    if (!name) return zk::Fail(ERROR_NONE_MAPPED, BOOLEAN{FALSE});
    return CopyOut(*name, buffer, size, kExtendedNameRule) ? TRUE : FALSE;
  });
}

// GetComputerNameW
BOOL WINAPI GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  return zk::Guard(FALSE, [&] { return CopyOut(MachineIdentity().computerName, buffer, size, kComputerNameRule); });
}

// GetComputerNameExW
BOOL WINAPI GetComputerNameExW(COMPUTER_NAME_FORMAT format, LPWSTR buffer, LPDWORD size) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    const auto name = ComputerName(MachineIdentity(), format);
    if (!name) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    return CopyOut(*name, buffer, size, kExtendedNameRule);
  });
}
