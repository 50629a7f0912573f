// The settings record a printer's driver gives an application, and the changes a user
// asks for with --set: parsed once for every command that takes them, merged by the
// driver through DocumentProperties the way an application's record is, and every value
// the driver replaced reported on stderr as "zktm: FIELD: asked A, got B".
#pragma once

#include <string>
#include <vector>

#include "args.h"
#include "devmode_fields.h"
#include "windows.h"

namespace zktm {

// One change asked with --set FIELD=VALUE.
struct SettingChange {
  const DEVMODEFIELD* field;
  LONG number;          // numeric fields
  std::u16string text;  // text fields
  std::string asked;    // the value as it was written
};

// Every --set of `args`; a malformed one is a UsageError of `command`.
std::vector<SettingChange> ParseSettingChanges(const ParsedArgs& args, const std::string& command);

// The printer named with --printer, the first printer of the model named with --model
// (for commands that take it), else the default printer; false after reporting why not.
bool ChoosePrinter(const ParsedArgs& args, const std::string& command, std::u16string& printer);

// A printer opened for use, asked for settings records as an application asks.
class PrinterSettings {
 public:
  PrinterSettings() = default;
  PrinterSettings(const PrinterSettings&) = delete;
  PrinterSettings& operator=(const PrinterSettings&) = delete;
  ~PrinterSettings();

  // False after reporting that there is no such printer.
  bool Open(const std::u16string& printer);
  // The record the driver gives an application that asks for none in particular.
  bool Defaults(DRVDEVMODE& record);
  // `asked` merged and validated by the driver.
  bool Merge(const DRVDEVMODE& asked, DRVDEVMODE& merged);
  // The defaults with `changes` merged in; each value the driver replaced is reported.
  bool WithChanges(const std::vector<SettingChange>& changes, DRVDEVMODE& record);

 private:
  bool Failed(LONG size);

  std::u16string name_;
  HANDLE handle_ = nullptr;
};

}  // namespace zktm
