// zktm devmode: the settings record a printer's driver gives an application, field by
// field, or as its bytes.
//
// The record comes from the printer's user-interface library through DocumentProperties,
// the way applications get theirs. Changes given with --set go back through the same
// call as an application's record; each value the driver replaced is reported.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "command.h"
#include "devmode_fields.h"
#include "windows.h"
#include "zk/platform.h"

namespace zktm {
namespace {

namespace fs = std::filesystem;

const OptionSpec kDevmodeOptions[] = {
    {"--printer", nullptr, "NAME", false, "the printer (default: the default printer)"},
    {"--model", nullptr, "NAME", false, "the first printer of this model"},
    {"--set", nullptr, "FIELD=VALUE", true, "change a field as an application would (repeatable)"},
    {"--output", "-o", "OUT", false, "write the record's 4424 bytes to OUT instead of listing it"},
};

// The dmFields bit of each public member an application can ask for.
struct PUBLICBIT {
  const char16_t* name;
  DWORD bit;
};
constexpr PUBLICBIT kPublicBits[] = {
    {u"dmOrientation", DM_ORIENTATION}, {u"dmPaperSize", DM_PAPERSIZE},     {u"dmPaperLength", DM_PAPERLENGTH},
    {u"dmPaperWidth", DM_PAPERWIDTH},   {u"dmScale", DM_SCALE},             {u"dmCopies", DM_COPIES},
    {u"dmDefaultSource", DM_DEFAULTSOURCE}, {u"dmPrintQuality", DM_PRINTQUALITY}, {u"dmColor", DM_COLOR},
    {u"dmDuplex", DM_DUPLEX},           {u"dmYResolution", DM_YRESOLUTION}, {u"dmTTOption", DM_TTOPTION},
    {u"dmCollate", DM_COLLATE},         {u"dmFormName", DM_FORMNAME},       {u"dmLogPixels", DM_LOGPIXELS},
    {u"dmBitsPerPel", DM_BITSPERPEL},   {u"dmICMMethod", DM_ICMMETHOD},     {u"dmICMIntent", DM_ICMINTENT},
};

DWORD PublicBit(const DEVMODEFIELD& field) {
  for (const PUBLICBIT& row : kPublicBits)
    if (lstrcmpW(row.name, field.name) == 0) return row.bit;
  return 0;
}

std::string Name(const DEVMODEFIELD& field) { return zk::Utf16ToUtf8(field.name); }

// One change asked with --set.
struct Change {
  const DEVMODEFIELD* field;
  LONG number;
  std::u16string text;
  std::string asked;
};

bool IsNumeric(const DEVMODEFIELD& field) {
  return field.type != FieldType::Text && field.type != FieldType::Bytes && field.type != FieldType::Stamps;
}

// The range a field's width holds: its signed and its unsigned values.
bool FitsField(const DEVMODEFIELD& field, long long value) {
  switch (field.type) {
    case FieldType::U8: return value >= 0 && value <= 0xFF;
    case FieldType::I16:
    case FieldType::U16: return value >= -0x8000 && value <= 0xFFFF;
    default: return value >= std::numeric_limits<int32_t>::min() && value <= 0xFFFFFFFFLL;
  }
}

Change ParseChange(const std::string& argument) {
  const size_t equals = argument.find('=');
  if (equals == std::string::npos || equals == 0) throw UsageError{"devmode: --set takes FIELD=VALUE, not '" + argument + "'"};
  const std::string name = argument.substr(0, equals);
  const std::string value = argument.substr(equals + 1);
  const DEVMODEFIELD* field = FindDevmodeField(zk::Utf8ToUtf16(name).c_str());
  if (!field) throw UsageError{"devmode: no field '" + name + "' in the settings record"};
  if (field->secret) throw UsageError{"devmode: " + name + " is secret and is never given on the command line"};
  Change change{field, 0, {}, value};
  if (field->type == FieldType::Text) {
    change.text = zk::Utf8ToUtf16(value);
    if (change.text.size() >= field->bytes / sizeof(WCHAR))
      throw UsageError{"devmode: " + name + " holds at most " + std::to_string(field->bytes / sizeof(WCHAR) - 1) +
                       " characters"};
    return change;
  }
  if (!IsNumeric(*field)) throw UsageError{"devmode: " + name + " cannot be set from the command line"};
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(value.c_str(), &end, 0);
  if (value.empty() || *end || errno == ERANGE) throw UsageError{"devmode: " + name + ": '" + value + "' is not a number"};
  if (!FitsField(*field, number)) throw UsageError{"devmode: " + name + ": " + value + " does not fit the field"};
  change.number = static_cast<LONG>(number);
  return change;
}

void Apply(DRVDEVMODE& record, const Change& change) {
  if (change.field->type == FieldType::Text) {
    WCHAR* text = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(&record) + change.field->offset);
    std::fill(text, text + change.field->bytes / sizeof(WCHAR), WCHAR{0});
    std::copy(change.text.begin(), change.text.end(), text);
  } else {
    WriteDevmodeField(record, *change.field, change.number);
  }
  record.dm.dmFields |= PublicBit(*change.field);
}

// What the merged record holds where a change asked for something, as the change was written.
std::string Got(const DRVDEVMODE& record, const Change& change) {
  if (change.field->type == FieldType::Text)
    return zk::Utf16ToUtf8(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(&record) + change.field->offset));
  return std::to_string(ReadDevmodeField(record, *change.field));
}

bool Replaced(const DRVDEVMODE& record, const Change& change) {
  if (change.field->type == FieldType::Text) return Got(record, change) != zk::Utf16ToUtf8(change.text);
  DRVDEVMODE asked{};
  WriteDevmodeField(asked, *change.field, change.number);  // the value as the field holds it
  return ReadDevmodeField(asked, *change.field) != ReadDevmodeField(record, *change.field);
}

std::string Value(const DRVDEVMODE& record, const DEVMODEFIELD& field) {
  if (field.secret) return "(secret)";
  const BYTE* at = reinterpret_cast<const BYTE*>(&record) + field.offset;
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
      const DWORD value = static_cast<DWORD>(ReadDevmodeField(record, field)) &
                          (field.type == FieldType::U16 ? 0xFFFFu : 0xFFFFFFFFu);
      std::snprintf(text, sizeof text, value > 9 ? "%u (0x%X)" : "%u", value, value);
      return text;
    }
    default: return std::to_string(ReadDevmodeField(record, field));
  }
}

void List(const DRVDEVMODE& record) {
  std::printf("%6s  %-22s %-26s %s\n", "offset", "field", "value", "meaning");
  for (const DEVMODEFIELD& field : DevmodeFields())
    std::printf("%6u  %-22s %-26s %s\n", field.offset, Name(field).c_str(), Value(record, field).c_str(),
                zk::Utf16ToUtf8(field.meaning).c_str());
}

// Written beside the target and renamed over it, so a failure never leaves half a record.
bool WriteRecord(const std::string& path, const DRVDEVMODE& record) {
  const fs::path target(path);
  const fs::path temporary = target.parent_path() / (target.filename().string() + ".part");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&record), sizeof record);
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

// The printer named, the first printer of the model named, or the default printer.
bool ChoosePrinter(const ParsedArgs& args, std::u16string& printer) {
  if (args.Value("--printer")) {
    printer = zk::Utf8ToUtf16(*args.Value("--printer"));
    return true;
  }
  if (const auto model = args.Value("--model")) {
    DWORD needed = 0, count = 0;
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed + 1);
    if (EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) {
      const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
      for (DWORD i = 0; i < count; ++i)
        if (lstrcmpiW(printers[i].pDriverName, zk::Utf8ToUtf16(*model).c_str()) == 0) {
          printer = printers[i].pPrinterName;
          return true;
        }
    }
    ReportError(*model, "no printer of this model (add one with zktm install --model)");
    return false;
  }
  WCHAR name[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!GetDefaultPrinterW(name, &size)) {
    ReportError("devmode", "no default printer (add one with zktm install)");
    return false;
  }
  printer = name;
  return true;
}

int RunDevmode(const ParsedArgs& args) {
  if (args.Has("--printer") && args.Has("--model")) throw UsageError{"devmode: give --printer or --model, not both"};
  std::vector<Change> changes;
  if (args.options.count("--set"))
    for (const std::string& argument : args.options.at("--set")) changes.push_back(ParseChange(argument));

  std::u16string printer;
  if (!ChoosePrinter(args, printer)) return kExitFailed;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE handle = nullptr;
  if (!OpenPrinterW(printer.data(), &handle, &access)) {
    ReportError(zk::Utf16ToUtf8(printer), "no such printer: " + DescribeError(GetLastError()));
    return kExitFailed;
  }
  DRVDEVMODE record;
  const LONG size = DocumentPropertiesW(nullptr, handle, printer.data(), nullptr, nullptr, 0);
  bool ok = size == static_cast<LONG>(sizeof record) &&
            DocumentPropertiesW(nullptr, handle, printer.data(), &record.dm, nullptr, DM_OUT_BUFFER) > 0;
  if (ok && !changes.empty()) {
    DRVDEVMODE asked = record;
    for (const Change& change : changes) Apply(asked, change);
    ok = DocumentPropertiesW(nullptr, handle, printer.data(), &record.dm, &asked.dm, DM_IN_BUFFER | DM_OUT_BUFFER) > 0;
  }
  const DWORD error = GetLastError();
  ClosePrinter(handle);
  if (!ok) {
    ReportError(zk::Utf16ToUtf8(printer), size > 0 && size != static_cast<LONG>(sizeof record)
                                              ? "its driver's settings record is not this driver's"
                                              : "the driver gave no settings record: " + DescribeError(error));
    return kExitFailed;
  }
  for (const Change& change : changes)
    if (Replaced(record, change))
      ReportError(Name(*change.field), "asked " + change.asked + ", got " + Got(record, change));

  if (const auto output = args.Value("--output")) return WriteRecord(*output, record) ? kExitOk : kExitFailed;
  List(record);
  return kExitOk;
}

}  // namespace

const Command kDevmodeCommand = {
    "devmode", "devmode [--printer NAME | --model NAME] [--set FIELD=VALUE]... [-o OUT]",
    "show a printer's settings record field by field, or write its bytes", kDevmodeOptions, 0, RunDevmode};

}  // namespace zktm
