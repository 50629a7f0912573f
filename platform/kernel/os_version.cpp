// The one platform version the stand-in reports: machine setting os_version
// ("major.minor.build", default 10.0.19045), a workstation of the NT line, answered
// as to an application that declares it supports that version.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/guard.h"
#include "sysinfoapi.h"
#include "zk/platform.h"

namespace {

constexpr char kDefaultVersion[] = "10.0.19045";

struct Version {
  DWORD major, minor, build;
};

bool ParseVersion(const std::string& text, Version& version) {
  unsigned major = 0, minor = 0, build = 0;
  int used = 0;
  if (text.find_first_not_of("0123456789.") != std::string::npos ||
      std::sscanf(text.c_str(), "%u.%u.%u%n", &major, &minor, &build, &used) != 3 ||
      used != static_cast<int>(text.size()))
    return false;
  version = {major, minor, build};
  return true;
}

// The configured version, or the default when the setting is not "a.b.c".
Version MachineVersion() {
  Version version{};
  if (!ParseVersion(zk::MachineSetting("os_version", kDefaultVersion), version)) ParseVersion(kDefaultVersion, version);
  return version;
}

}  // namespace

// GetVersionExW
BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!info) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const DWORD size = info->dwOSVersionInfoSize;
    if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW))
      return zk::Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
    const Version version = MachineVersion();
    std::memset(info, 0, size);
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwBuildNumber = version.build;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    if (size == sizeof(OSVERSIONINFOEXW)) {
      auto* ex = reinterpret_cast<LPOSVERSIONINFOEXW>(info);
      ex->wSuiteMask = VER_SUITE_SINGLEUSERTS;
      ex->wProductType = VER_NT_WORKSTATION;
    }
    return TRUE;
  });
}
