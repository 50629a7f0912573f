// A machine with the driver installed by `zktm install`, for the language-module tests:
// its driver directory, the machine's locale, the language registry key, and the host
// files behind the modules.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/run_program.h"
#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace zktest {

inline constexpr char16_t kDriverDirectory[] = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\";
inline constexpr char16_t kLanguageKey[] = u"SOFTWARE\\Valmiro\\TRESKA\\0.0";

class LanguageMachine : public testing::Test {
 protected:
  void SetUp() override {
    const auto installed = RunProgram(ZKTM_BINARY, {"--root", root_.path(), "install"});
    ASSERT_EQ(installed.exitCode, 0) << installed.err;
    SetLocale(0x0409);
  }

  static void SetLocale(LCID lcid) {
    ASSERT_TRUE(zk::SetMachineSetting("lcid", std::to_string(lcid)));
  }

  static void SetLanguageNumber(const char16_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLanguageKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  static void SetLanguageText(const char16_t* name, const std::u16string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kLanguageKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  // The host file behind a file of the driver directory.
  static std::filesystem::path DriverFile(const std::u16string& name) {
    std::string host;
    EXPECT_TRUE(zk::MapPath((std::u16string(kDriverDirectory) + name).c_str(), host));
    return host;
  }

  ScratchRoot root_;
};

// The caption of an extended dialog template: after its 26-byte header, an empty menu and
// the dialog class (a WORD each).
inline std::u16string CaptionOf(LPCDLGTEMPLATEW dialog) {
  const auto* bytes = reinterpret_cast<const BYTE*>(dialog);
  std::u16string caption;
  for (size_t at = 30;; at += sizeof(char16_t)) {
    char16_t c;
    std::memcpy(&c, bytes + at, sizeof c);
    if (c == 0) return caption;
    caption.push_back(c);
  }
}

}  // namespace zktest
