// zktm machine: prepares the root and shows the machine the driver sees.
#include <cstdio>
#include <string>

#include "command.h"
#include "secext.h"
#include "shlobj.h"
#include "windows.h"
#include "zk/platform.h"

namespace zktm {
namespace {

std::string Narrow(const WCHAR* text) { return zk::Utf16ToUtf8(text); }

// The buffer holds 128 characters. A failed lookup prints "?" instead of an empty field.
std::string LocaleText(LCTYPE type) {
  WCHAR buffer[128] = {};
  return GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 128) ? Narrow(buffer) : "?";
}

// Any result other than S_OK, including other success codes, prints "?".
std::string Folder(int csidl) {
  WCHAR path[MAX_PATH] = {};
  return SHGetFolderPathW(nullptr, csidl, nullptr, 0, path) == S_OK ? Narrow(path) : "?";
}

// Fails before printing anything when the root's folders cannot be created. Everything after this
// point only reads the machine.
int RunMachine(const ParsedArgs&) {
  if (!zk::PrepareRoot()) {
    ReportError(zk::Root(), "cannot create the machine's folders");
    return kExitFailed;
  }
  // The sizes count the terminator. The return values of these three calls are not checked, so a
  // failed call leaves its zero-filled buffer and prints an empty field.
  WCHAR computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD computerSize = MAX_COMPUTERNAME_LENGTH + 1;
  GetComputerNameW(computer, &computerSize);
  WCHAR user[UNLEN + 1] = {};
  DWORD userSize = UNLEN + 1;
  GetUserNameW(user, &userSize);
  OSVERSIONINFOW version{};
  // GetVersionExW reads this size field to know which structure it was given, so it must be set
  // before the call.
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExW(&version);

  std::printf("root             %s\n", zk::Root().c_str());
  std::printf("computer         %s\n", Narrow(computer).c_str());
  std::printf("user             %s\n", Narrow(user).c_str());
  // The locale identifier is padded to four hexadecimal digits. Each text field falls back to "?"
  // on its own.
  std::printf("locale           0x%04X %s (%s), country code %s\n", static_cast<unsigned>(GetUserDefaultLCID()),
              LocaleText(LOCALE_SENGLANGUAGE).c_str(), LocaleText(LOCALE_SENGCOUNTRY).c_str(),
              LocaleText(LOCALE_ICOUNTRY).c_str());
  std::printf("ANSI code page   %u\n", GetACP());
  std::printf("version          %u.%u.%u\n", static_cast<unsigned>(version.dwMajorVersion),
              static_cast<unsigned>(version.dwMinorVersion), static_cast<unsigned>(version.dwBuildNumber));
  std::printf("system folder    %s\n", Folder(CSIDL_SYSTEM).c_str());
  std::printf("program data     %s\n", Folder(CSIDL_COMMON_APPDATA).c_str());
  std::printf("user data        %s\n", Folder(CSIDL_APPDATA).c_str());
  return kExitOk;
}

}  // namespace

const Command kMachineCommand = {
    "machine", "machine", "prepare the root and show the machine: identity, locale, folders", {}, 0, RunMachine};

}  // namespace zktm
