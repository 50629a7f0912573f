// The ANSI profile functions: they convert their strings in the ANSI code page and call
// the W functions.
#include <algorithm>
#include <optional>
#include <string>

#include "base/guard.h"
#include "kernel/profile_buffer.h"
#include "winbase.h"
#include "winnls.h"

namespace {

// The wide form of an ANSI argument; NULL stays NULL.
class WideArgument {
 public:
  explicit WideArgument(LPCSTR text) {
    if (!text) return;
    // -1: the NUL converts too, and an empty string converts to one.
    const int size = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    value_.emplace(static_cast<size_t>(size), u'\0');
    if (size > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, value_->data(), size);
  }
  LPCWSTR get() const { return value_ ? value_->c_str() : nullptr; }

 private:
  std::optional<std::u16string> value_;
};

std::string ToAnsi(std::u16string_view text) {
  if (text.empty()) return {};
  const int count = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  if (size > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), count, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

// GetPrivateProfileStringA
DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR returned, DWORD size,
                                      LPCSTR fileName) {
  return zk::Guard<DWORD>(0, [&]() -> DWORD {
    const WideArgument wideSection(section), wideKey(key), wideDefault(defaultValue), wideFile(fileName);
    const bool list = !section || !key;
    // The whole result, however long, so that its ANSI form is cut at the right byte.
    std::u16string wide(std::max<DWORD>(size, 256), u'\0');
    DWORD length;
    while ((length = GetPrivateProfileStringW(wideSection.get(), wideKey.get(), wideDefault.get(), wide.data(),
                                              static_cast<DWORD>(wide.size()), wideFile.get())) +
               (list ? 2 : 1) >=
           wide.size())
      wide.resize(wide.size() * 2);
    wide.resize(length);
    const std::string ansi = ToAnsi(wide);
    return list ? zk::profile::CopyList<char>(ansi, returned, size)
                : zk::profile::CopyString<char>(ansi, returned, size);
  });
}

// GetPrivateProfileIntA
UINT WINAPI GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName) {
  return zk::Guard<UINT>(static_cast<UINT>(defaultValue), [&] {
    const WideArgument wideSection(section), wideKey(key), wideFile(fileName);
    return GetPrivateProfileIntW(wideSection.get(), wideKey.get(), defaultValue, wideFile.get());
  });
}

// WritePrivateProfileStringA
BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
  return zk::Guard<BOOL>(FALSE, [&] {
    const WideArgument wideSection(section), wideKey(key), wideValue(value), wideFile(fileName);
    return WritePrivateProfileStringW(wideSection.get(), wideKey.get(), wideValue.get(), wideFile.get());
  });
}
