/*
 * Checks the emulated user and computer name functions: the default names from the machine
 * settings, each function's own size and error rules, names set with zk::SetMachineSetting, and
 * the switch to the host's own name. Run calls a name function with a poisoned stack buffer and
 * records its result, in/out size and last error in a Call. Each test builds a ScratchRoot first,
 * and the row tables call the functions while they are being initialised, so the root must be
 * declared before them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "support/scratch_root.h"
#include "windows.h"
#include "secext.h"
#include "zk/platform.h"

namespace {

constexpr DWORD kSentinel = 0xDEADBEEF;

// One call of a name function with a buffer of `room` characters (nullptr when 0).
struct Call {
  BOOL ok;
  // The size as the function left it; Run presets it to the room passed in.
  DWORD size;
  // The last error after the call, or kSentinel if the call left it untouched.
  DWORD error;
  std::u16string text;
};

template <typename F>
Call Run(F&& function, DWORD room) {
  WCHAR buffer[64];
  // Filling with 0xCC bytes makes each WCHAR 0xCCCC, the value checked on failure.
  std::memset(buffer, 0xCC, sizeof buffer);
  Call call{};
  call.size = room;
  SetLastError(kSentinel);
  // A room of 0 passes a null buffer, so the call can only report the size it needs.
  call.ok = function(room ? buffer : nullptr, &call.size);
  call.error = GetLastError();
  if (call.ok) {
    call.text = buffer;
  } else if (room) {
    EXPECT_EQ(buffer[0], 0xCCCC);  // nothing written on failure
  }
  return call;
}

Call UserName(DWORD room) { return Run([](LPWSTR b, DWORD* s) { return GetUserNameW(b, s); }, room); }
Call ComputerName(DWORD room) { return Run([](LPWSTR b, DWORD* s) { return GetComputerNameW(b, s); }, room); }
Call ComputerNameEx(COMPUTER_NAME_FORMAT f, DWORD room) {
  return Run([f](LPWSTR b, DWORD* s) { return GetComputerNameExW(f, b, s); }, room);
}
Call UserNameEx(EXTENDED_NAME_FORMAT f, DWORD room) {
  return Run([f](LPWSTR b, DWORD* s) { return static_cast<BOOL>(GetUserNameExW(f, b, s)); }, room);
}

TEST(Identity, FixedNamesFromTheMachineSettings) {
  // Declared before rows, so every call in the initialisers runs with it in place.
  zktest::ScratchRoot root;
  struct Row {
    Call call;
    const char16_t* expected;
  };
  const Row rows[] = {
      {UserName(64), u"user"},
      {ComputerName(64), u"ZKTM-PC"},
      {ComputerNameEx(ComputerNameNetBIOS, 64), u"ZKTM-PC"},
      {ComputerNameEx(ComputerNameDnsHostname, 64), u"zktm-pc"},
      {ComputerNameEx(ComputerNameDnsDomain, 64), u"example.test"},
      {ComputerNameEx(ComputerNameDnsFullyQualified, 64), u"zktm-pc.example.test"},
      {ComputerNameEx(ComputerNamePhysicalDnsFullyQualified, 64), u"zktm-pc.example.test"},
      {UserNameEx(NameSamCompatible, 64), u"ZKTM\\user"},
      {UserNameEx(NameDisplay, 64), u"Test User"},
      {UserNameEx(NameUserPrincipal, 64), u"user@example.test"},
      {UserNameEx(NameDnsDomain, 64), u"example.test\\user"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_TRUE(rows[i].call.ok) << "row " << i;
    EXPECT_EQ(rows[i].call.text, rows[i].expected) << "row " << i;
    EXPECT_EQ(rows[i].call.error, kSentinel) << "row " << i;
  }
}

TEST(Identity, SizeRules) {
  zktest::ScratchRoot root;
  struct Row {
    Call call;
    BOOL ok;
    DWORD size;
    DWORD error;
  };
  // "user" is 4 characters, "ZKTM-PC" 7, "ZKTM\user" 9.
  const Row rows[] = {
      {UserName(0), FALSE, 5, ERROR_INSUFFICIENT_BUFFER},
      {UserName(4), FALSE, 5, ERROR_INSUFFICIENT_BUFFER},
      {UserName(5), TRUE, 5, kSentinel},  // success counts the NUL
      {UserName(64), TRUE, 5, kSentinel},
      {ComputerName(0), FALSE, 8, ERROR_BUFFER_OVERFLOW},
      {ComputerName(7), FALSE, 8, ERROR_BUFFER_OVERFLOW},
      {ComputerName(8), TRUE, 7, kSentinel},  // success leaves it out
      {ComputerName(MAX_COMPUTERNAME_LENGTH + 1), TRUE, 7, kSentinel},
      {ComputerNameEx(ComputerNameDnsHostname, 0), FALSE, 8, ERROR_MORE_DATA},
      {ComputerNameEx(ComputerNameDnsHostname, 8), TRUE, 7, kSentinel},
      {ComputerNameEx(ComputerNameMax, 64), FALSE, 64, ERROR_INVALID_PARAMETER},
      {UserNameEx(NameSamCompatible, 9), FALSE, 10, ERROR_MORE_DATA},
      {UserNameEx(NameSamCompatible, 10), TRUE, 9, kSentinel},
      {UserNameEx(NameUniqueId, 64), FALSE, 64, ERROR_NONE_MAPPED},
      {UserNameEx(NameFullyQualifiedDN, 64), FALSE, 64, ERROR_NONE_MAPPED},
  };
  // GetUserNameW counts the NUL whether it fails or succeeds, 5 for user. GetComputerNameW and the
  // Ex functions ask for length plus NUL on failure but return the length alone on success, for
  // example 8 and then 7. Each function has its own error code, and unsupported formats fail with
  // size left at 64.
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_EQ(rows[i].call.ok, rows[i].ok) << "row " << i;
    EXPECT_EQ(rows[i].call.size, rows[i].size) << "row " << i;
    EXPECT_EQ(rows[i].call.error, rows[i].error) << "row " << i;
  }
  SetLastError(kSentinel);
  // A null size pointer is rejected with ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(GetUserNameW(nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Identity, ConfiguredNames) {
  zktest::ScratchRoot root;
  ASSERT_TRUE(zk::SetMachineSetting("computer_name", "Print-Server-Number-Two"));
  ASSERT_TRUE(zk::SetMachineSetting("user_name", "jürgen"));
  ASSERT_TRUE(zk::SetMachineSetting("user_domain", "OFFICE"));
  ASSERT_TRUE(zk::SetMachineSetting("user_display_name", "Jürgen Müller"));
  ASSERT_TRUE(zk::SetMachineSetting("dns_domain", "office.example"));
  EXPECT_EQ(ComputerName(64).text, u"PRINT-SERVER-NU");  // NetBIOS: 15 characters
  // The DNS form lowercases the configured computer name, keeps it whole, and joins it to
  // dns_domain with a dot.
  EXPECT_EQ(ComputerNameEx(ComputerNameDnsFullyQualified, 64).text, u"print-server-number-two.office.example");
  // Non-ASCII letters in the settings come back intact as UTF-16.
  EXPECT_EQ(UserName(64).text, u"jürgen");
  EXPECT_EQ(UserNameEx(NameSamCompatible, 64).text, u"OFFICE\\jürgen");
  EXPECT_EQ(UserNameEx(NameDisplay, 64).text, u"Jürgen Müller");
}

TEST(Identity, HostIdentityOnlyWhenAsked) {
  zktest::ScratchRoot root;
  char host[256] = {};
  // Passing one less than the zeroed buffer's size keeps a NUL at the end even if the name fills
  // the rest.
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  std::string label(host);
  // Keeps the text before the first dot, or all of it when there is none, then lowercases it to
  // match the DNS host name form.
  label = label.substr(0, label.find('.'));
  for (auto& c : label) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

  // Until identity is set to host, the fixed default name is returned rather than the host's.
  EXPECT_EQ(ComputerNameEx(ComputerNameDnsHostname, 64).text, u"zktm-pc");
  ASSERT_TRUE(zk::SetMachineSetting("identity", "host"));
  EXPECT_EQ(ComputerNameEx(ComputerNameDnsHostname, 64).text, zk::Utf8ToUtf16(label));
  EXPECT_TRUE(UserName(64).ok);
}

}  // namespace
