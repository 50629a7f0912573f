// The settings records of a printer: its global default device mode (the printer's
// "Default DevMode", printer_store.h) and each user's own, kept as the platform keeps
// it: the binary value named after the printer under HKCU\Printers\DevModePerUser.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "spool/printer_store.h"

namespace zk::spool {

inline constexpr char16_t kUserDevModesKey[] = u"Printers\\DevModePerUser";

// ERROR_FILE_NOT_FOUND when the user has none; a stored record that is not a whole
// device mode reads as none, so a damaged value never hides the printer's.
DWORD LoadUserDevMode(std::u16string_view printer, std::vector<BYTE>& devMode);
DWORD StoreUserDevMode(std::u16string_view printer, std::span<const BYTE> devMode);
// Succeeds when there is none.
DWORD RemoveUserDevMode(std::u16string_view printer);

// The record the user prints with: the user's own when set, else the printer's.
DWORD EffectiveDevMode(const PrinterRecord& printer, std::vector<BYTE>& devMode);

}  // namespace zk::spool
