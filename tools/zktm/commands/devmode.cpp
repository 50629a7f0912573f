// zktm devmode: the settings record a printer's driver gives an application, field by
// field, or as its bytes.
//
// The record comes from the printer's user-interface library through DocumentProperties,
// the way applications get theirs. Changes given with --set go back through the same
// call as an application's record; each value the driver replaced is reported.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command.h"
#include "settings_record.h"
#include "windows.h"
#include "zk/platform.h"

namespace zktm {
namespace {

namespace fs = std::filesystem;

// The table Parse checks; --set alone may repeat, and -o is the one short alias.
const OptionSpec kDevmodeOptions[] = {
    {"--printer", nullptr, "NAME", false, "the printer (default: the default printer)"},
    {"--model", nullptr, "NAME", false, "the first printer of this model"},
    {"--set", nullptr, "FIELD=VALUE", true, "change a field as an application would (repeatable)"},
    {"--output", "-o", "OUT", false, "write the record's 4424 bytes to OUT instead of listing it"},
};

std::string Name(const DEVMODEFIELD& field) { return zk::Utf16ToUtf8(field.name); }

// Reads a field at its byte offset in the record. A secret field is never read, text is quoted,
// stamps become four dotted numbers, and a byte array becomes a count of its nonzero bytes.
std::string Value(const DRVDEVMODE& record, const DEVMODEFIELD& field) {
  if (field.secret) return "(secret)";
  const BYTE* at = reinterpret_cast<const BYTE*>(&record) + field.offset;
  // snprintf cuts at this size rather than writing past it.
  char text[64];
  switch (field.type) {
    case FieldType::Text: return "\"" + zk::Utf16ToUtf8(reinterpret_cast<const WCHAR*>(at)) + "\"";
    case FieldType::Stamps: {
      const auto& stamps = reinterpret_cast<const DATAVERSION*>(at)->stamps;
      std::snprintf(text, sizeof text, "%u.%u.%u.%u", stamps[0], stamps[1], stamps[2], stamps[3]);
      return text;
    }
    case FieldType::Bytes: {
      size_t set = 0;
      for (size_t i = 0; i < field.bytes; ++i) set += at[i] != 0;
      std::snprintf(text, sizeof text, "%zu of %u bytes set", set, field.bytes);
      return text;
    }
    case FieldType::U16:
    case FieldType::U32: {
      // The mask keeps only the low 16 bits for a U16 field; a U16 holding 300 shows as "300
      // (0x12C)".
      const DWORD value = static_cast<DWORD>(ReadDevmodeField(record, field)) &
                          (field.type == FieldType::U16 ? 0xFFFFu : 0xFFFFFFFFu);
      std::snprintf(text, sizeof text, value > 9 ? "%u (0x%X)" : "%u", value, value);
      return text;
    }
    // Any other field type is read through ReadDevmodeField and printed in decimal.
    default: return std::to_string(ReadDevmodeField(record, field));
  }
}

// A header, then one row per field in the order DevmodeFields gives.
void List(const DRVDEVMODE& record) {
  std::printf("%6s  %-22s %-26s %s\n", "offset", "field", "value", "meaning");
  for (const DEVMODEFIELD& field : DevmodeFields())
    std::printf("%6u  %-22s %-26s %s\n", field.offset, Name(field).c_str(), Value(record, field).c_str(),
                zk::Utf16ToUtf8(field.meaning).c_str());
}

// Written beside the target and renamed over it, so a failure never leaves half a record.
bool WriteRecord(const std::string& path, const DRVDEVMODE& record) {
  const fs::path target(path);
  // The temporary file sits in the target's folder, so the rename stays within one file system.
  const fs::path temporary = target.parent_path() / (target.filename().string() + ".part");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // Writes the record's raw bytes, sizeof(DRVDEVMODE) of them.
    out.write(reinterpret_cast<const char*>(&record), sizeof record);
    // flush reports a failed write while the stream is still open; on failure the partial file is
    // removed.
    if (!out.flush()) {
      ReportError(path, "cannot write the record");
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, target, ec);
  if (ec) {
    ReportError(path, "cannot write the record: " + ec.message());
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// Options are checked and the --set changes parsed before any printer is opened. Then
// ChoosePrinter, Open and WithChanges run in that order and stop at the first that fails.
int RunDevmode(const ParsedArgs& args) {
  if (args.Has("--printer") && args.Has("--model")) throw UsageError{"devmode: give --printer or --model, not both"};
  const std::vector<SettingChange> changes = ParseSettingChanges(args, "devmode");
  std::u16string printer;
  PrinterSettings settings;
  DRVDEVMODE record;
  if (!ChoosePrinter(args, "devmode", printer) || !settings.Open(printer) || !settings.WithChanges(changes, record))
    return kExitFailed;
  // With --output the record is written instead of listed.
  if (const auto output = args.Value("--output")) return WriteRecord(*output, record) ? kExitOk : kExitFailed;
  List(record);
  return kExitOk;
}

}  // namespace

// Takes no positional arguments, so any word after the options is a usage error.
const Command kDevmodeCommand = {
    "devmode", "devmode [--printer NAME | --model NAME] [--set FIELD=VALUE]... [-o OUT]",
    "show a printer's settings record field by field, or write its bytes", kDevmodeOptions, 0, RunDevmode};

}  // namespace zktm
