/*
 * Builds a printer's settings record with the user's --set changes. Each --set is parsed against
 * the field table into a SettingChange, and a printer is chosen by name, by model or as the
 * default. PrinterSettings must be opened before it asks the driver through DocumentPropertiesW.
 * WithChanges fetches the defaults, writes every change into a copy, and lets the driver merge
 * that copy. It then reports each field whose merged value differs from what was asked.
 */
#include "settings_record.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "command.h"
#include "zk/platform.h"

namespace zktm {
namespace {

// The dmFields bit of each public member an application can ask for.
struct PublicBit {
  const char16_t* name;
  DWORD bit;
};
// A change to a listed public member also sets that member's bit in dmFields, so the driver sees
// the member as asked for; a field not listed here sets no bit.
constexpr PublicBit kPublicBits[] = {
    {u"dmOrientation", DM_ORIENTATION}, {u"dmPaperSize", DM_PAPERSIZE},     {u"dmPaperLength", DM_PAPERLENGTH},
    {u"dmPaperWidth", DM_PAPERWIDTH},   {u"dmScale", DM_SCALE},             {u"dmCopies", DM_COPIES},
    {u"dmDefaultSource", DM_DEFAULTSOURCE}, {u"dmPrintQuality", DM_PRINTQUALITY}, {u"dmColor", DM_COLOR},
    {u"dmDuplex", DM_DUPLEX},           {u"dmYResolution", DM_YRESOLUTION}, {u"dmTTOption", DM_TTOPTION},
    {u"dmCollate", DM_COLLATE},         {u"dmFormName", DM_FORMNAME},       {u"dmLogPixels", DM_LOGPIXELS},
    {u"dmBitsPerPel", DM_BITSPERPEL},   {u"dmICMMethod", DM_ICMMETHOD},     {u"dmICMIntent", DM_ICMINTENT},
};

// Names are matched exactly and case-sensitively; a field with no row returns 0, which leaves
// dmFields unchanged when OR-ed in.
DWORD PublicBitOf(const DEVMODEFIELD& field) {
  for (const PublicBit& row : kPublicBits)
    if (lstrcmpW(row.name, field.name) == 0) return row.bit;
  return 0;
}

bool IsNumeric(const DEVMODEFIELD& field) {
  return field.type != FieldType::Text && field.type != FieldType::Bytes && field.type != FieldType::Stamps;
}

// The range a field's width holds: its signed and its unsigned values.
bool FitsField(const DEVMODEFIELD& field, long long value) {
  // 16-bit fields accept both the signed and the unsigned range, so -1 and 65535 both pass for I16
  // and U16. The default case treats 32-bit fields the same way, while U8 takes only 0 to 255.
  switch (field.type) {
    case FieldType::U8: return value >= 0 && value <= 0xFF;
    case FieldType::I16:
    case FieldType::U16: return value >= -0x8000 && value <= 0xFFFF;
    default: return value >= std::numeric_limits<int32_t>::min() && value <= 0xFFFFFFFFLL;
  }
}

SettingChange ParseChange(const std::string& argument, const std::string& command) {
  const std::string where = command + ": ";
  const size_t equals = argument.find('=');
  // The name must not be empty, but the value may be; an empty value clears a text field.
  if (equals == std::string::npos || equals == 0) throw UsageError{where + "--set takes FIELD=VALUE, not '" + argument + "'"};
  const std::string name = argument.substr(0, equals);
  const std::string value = argument.substr(equals + 1);
  const DEVMODEFIELD* field = FindDevmodeField(zk::Utf8ToUtf16(name).c_str());
  if (!field) throw UsageError{where + "no field '" + name + "' in the settings record"};
  if (field->secret) throw UsageError{where + name + " is secret and is never given on the command line"};
  SettingChange change{field, 0, {}, value};
  if (field->type == FieldType::Text) {
    change.text = zk::Utf8ToUtf16(value);
    // The buffer must keep room for a terminating zero, so a 64-byte field holds at most 31
    // characters.
    if (change.text.size() >= field->bytes / sizeof(WCHAR))
      throw UsageError{where + name + " holds at most " + std::to_string(field->bytes / sizeof(WCHAR) - 1) +
                       " characters"};
    return change;
  }
  if (!IsNumeric(*field)) throw UsageError{where + name + " cannot be set from the command line"};
  // errno is cleared because strtoll reports overflow only through ERANGE. Base 0 also accepts 0x
  // hex and leading-0 octal, and *end rejects trailing text such as "12px".
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(value.c_str(), &end, 0);
  if (value.empty() || *end || errno == ERANGE) throw UsageError{where + name + ": '" + value + "' is not a number"};
  if (!FitsField(*field, number)) throw UsageError{where + name + ": " + value + " does not fit the field"};
  change.number = static_cast<LONG>(number);
  return change;
}

void Apply(DRVDEVMODE& record, const SettingChange& change) {
  if (change.field->type == FieldType::Text) {
    // The field's offset locates its WCHAR buffer inside the record. Zeroing the whole buffer
    // first leaves nothing of a longer old value after the new text.
    WCHAR* text = reinterpret_cast<WCHAR*>(reinterpret_cast<BYTE*>(&record) + change.field->offset);
    std::fill(text, text + change.field->bytes / sizeof(WCHAR), WCHAR{0});
    std::copy(change.text.begin(), change.text.end(), text);
  } else {
    WriteDevmodeField(record, *change.field, change.number);
  }
  record.dm.dmFields |= PublicBitOf(*change.field);
}

// What the merged record holds where a change asked for something, written as the change was.
std::string Got(const DRVDEVMODE& record, const SettingChange& change) {
  if (change.field->type == FieldType::Text)
    return zk::Utf16ToUtf8(reinterpret_cast<const WCHAR*>(reinterpret_cast<const BYTE*>(&record) + change.field->offset));
  return std::to_string(ReadDevmodeField(record, *change.field));
}

// The asked number is written into a blank record and read back, so it is compared in the form the
// field stores rather than as it was typed.
bool Replaced(const DRVDEVMODE& record, const SettingChange& change) {
  if (change.field->type == FieldType::Text) return Got(record, change) != zk::Utf16ToUtf8(change.text);
  DRVDEVMODE asked{};
  WriteDevmodeField(asked, *change.field, change.number);  // the value as the field holds it
  return ReadDevmodeField(asked, *change.field) != ReadDevmodeField(record, *change.field);
}

std::u16string FirstPrinterOfModel(const std::string& model) {
  DWORD needed = 0, count = 0;
  // The first call only learns the buffer size, and its result is ignored; the +1 keeps the buffer
  // non-empty when the size is 0.
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed + 1);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buffer.data(), needed, &needed, &count)) return {};
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
  for (DWORD i = 0; i < count; ++i)
    if (lstrcmpiW(printers[i].pDriverName, zk::Utf8ToUtf16(model).c_str()) == 0) return printers[i].pPrinterName;
  return {};
}

}  // namespace

std::vector<SettingChange> ParseSettingChanges(const ParsedArgs& args, const std::string& command) {
  std::vector<SettingChange> changes;
  // --set may repeat; the changes keep their command-line order, and the first malformed one
  // throws.
  if (const auto it = args.options.find("--set"); it != args.options.end())
    for (const std::string& argument : it->second) changes.push_back(ParseChange(argument, command));
  return changes;
}

bool ChoosePrinter(const ParsedArgs& args, const std::string& command, std::u16string& printer) {
  // --printer wins over --model, and --model wins over the default printer. A --printer name is
  // not checked here and fails only later in Open.
  if (const auto name = args.Value("--printer")) {
    printer = zk::Utf8ToUtf16(*name);
    return true;
  }
  if (const auto model = args.Value("--model")) {
    printer = FirstPrinterOfModel(*model);
    if (!printer.empty()) return true;
    ReportError(*model, "no printer of this model (add one with zktm install --model)");
    return false;
  }
  WCHAR name[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  if (!GetDefaultPrinterW(name, &size)) {
    ReportError(command, "no default printer (add one with zktm install)");
    return false;
  }
  printer = name;
  return true;
}

PrinterSettings::~PrinterSettings() {
  if (handle_) ClosePrinter(handle_);
}

bool PrinterSettings::Open(const std::u16string& printer) {
  name_ = printer;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ACCESS_USE};
  // handle_ is reset on failure so the destructor never closes a handle that was not opened.
  if (OpenPrinterW(name_.data(), &handle_, &access)) return true;
  handle_ = nullptr;
  const DWORD error = GetLastError();
  ReportError(zk::Utf16ToUtf8(name_), error == ERROR_INVALID_PRINTER_NAME
                                          ? "no such printer (add one with zktm install)"
                                          : "no such printer: " + DescribeError(error));
  return false;
}

bool PrinterSettings::Failed(LONG size) {
  const DWORD error = GetLastError();
  // A positive size other than sizeof(DRVDEVMODE) means the record belongs to another driver.
  // Merge passes 0, so its failures always get the second message.
  ReportError(zk::Utf16ToUtf8(name_), size > 0 && size != static_cast<LONG>(sizeof(DRVDEVMODE))
                                          ? "its driver's settings record is not this driver's"
                                          : "the driver gave no settings record: " + DescribeError(error));
  return false;
}

bool PrinterSettings::Defaults(DRVDEVMODE& record) {
  // With no output buffer, the first call returns the size the driver needs; only a record exactly
  // the size of DRVDEVMODE goes on to the second call, which fills it.
  const LONG size = DocumentPropertiesW(nullptr, handle_, name_.data(), nullptr, nullptr, 0);
  if (size != static_cast<LONG>(sizeof record) ||
      DocumentPropertiesW(nullptr, handle_, name_.data(), &record.dm, nullptr, DM_OUT_BUFFER) <= 0)
    return Failed(size);
  return true;
}

bool PrinterSettings::Merge(const DRVDEVMODE& asked, DRVDEVMODE& merged) {
  DRVDEVMODE input = asked;  // the call takes a writable record
  if (DocumentPropertiesW(nullptr, handle_, name_.data(), &merged.dm, &input.dm, DM_IN_BUFFER | DM_OUT_BUFFER) <= 0)
    return Failed(0);
  return true;
}

bool PrinterSettings::WithChanges(const std::vector<SettingChange>& changes, DRVDEVMODE& record) {
  // Fields that no change touches keep the driver's default values in the merged record.
  if (!Defaults(record)) return false;
  if (changes.empty()) return true;
  DRVDEVMODE asked = record;
  for (const SettingChange& change : changes) Apply(asked, change);
  if (!Merge(asked, record)) return false;
  // A replaced value is only reported; WithChanges still returns true.
  for (const SettingChange& change : changes)
    if (Replaced(record, change))
      ReportError(zk::Utf16ToUtf8(change.field->name), "asked " + change.asked + ", got " + Got(record, change));
  return true;
}

}  // namespace zktm
