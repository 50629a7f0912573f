/*
 * Stores each printer as a registry key under kPrintersKey, named after the printer. The key holds
 * one value per record field, plus an optional binary default device mode. A key is opened only
 * after its name passes IsValidPrinterName. Every load checks that the stored "Name" matches the
 * key name by EqualNoCase, and a mismatch reads as ERROR_INVALID_DATA. LoadPrinter and
 * LoadAllPrinters read records back, StorePrinter adds or replaces one through StoreRecordKey,
 * RemovePrinter deletes the key tree, and OpenPrinterDataKey reaches the driver-data keys below a
 * printer.
 */
#include "spool/printer_store.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/case_fold.h"
#include "winerror.h"

namespace zk::spool {
namespace {

constexpr size_t kMaxPrinterNameLength = 220;
// A device mode must at least reach its field mask; the public part is never larger
// than the one we know.
constexpr size_t kMinDevModeSize = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);

// Each row binds a registry value name to a member of PrinterRecord, and these tables are what
// ReadFields and WriteFields are given.
constexpr TextField<PrinterRecord> kTextFields[] = {
    {u"Name", &PrinterRecord::name},
    {u"Printer Driver", &PrinterRecord::driver},
    {u"Port", &PrinterRecord::port},
    {u"Share Name", &PrinterRecord::shareName},
    {u"Location", &PrinterRecord::location},
    {u"Description", &PrinterRecord::comment},
    {u"Print Processor", &PrinterRecord::printProcessor},
    {u"Datatype", &PrinterRecord::datatype},
    {u"Parameters", &PrinterRecord::parameters},
};
constexpr NumberField<PrinterRecord> kNumberFields[] = {
    {u"Attributes", &PrinterRecord::attributes},
    {u"Priority", &PrinterRecord::priority},
    {u"Default Priority", &PrinterRecord::defaultPriority},
    {u"Start Time", &PrinterRecord::startTime},
    {u"Until Time", &PrinterRecord::untilTime},
    {u"Status", &PrinterRecord::status},
};
constexpr char16_t kNameValue[] = u"Name";
constexpr char16_t kDevModeValue[] = u"Default DevMode";

// KeyPath joins the parts without checks. Every caller here validates the name first, since a
// backslash in it would reach a deeper key.
std::u16string KeyPath(std::u16string_view name) { return std::u16string(kPrintersKey) + u"\\" + std::u16string(name); }

// Opens the printer's key; a name that is not a printer name never reaches the registry,
// so "a\b" cannot open a key below a printer.
DWORD OpenRecordKey(std::u16string_view name, RegKey& key, REGSAM access = KEY_READ) {
  if (!IsValidPrinterName(name)) return ERROR_INVALID_PRINTER_NAME;
  const LSTATUS status = key.Open(HKEY_LOCAL_MACHINE, KeyPath(name), access);
  // A missing key means the printer is unknown; any other registry error passes through as it is.
  return status == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_PRINTER_NAME : status;
}

// The stored "Name" must be the key's name: the registry and the spooler never disagree.
DWORD CheckStoredName(std::u16string_view stored, std::u16string_view asked) {
  return EqualNoCase(stored, asked) ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

DWORD WriteValues(HKEY key, const PrinterRecord& record) {
  // The fields are written first. A present device mode is then written; an empty one is deleted,
  // so replacing a record drops a stale device mode. A value that is already absent counts as
  // success.
  if (const LSTATUS status = WriteFields<PrinterRecord>(key, kTextFields, kNumberFields, record); status != ERROR_SUCCESS)
    return status;
  if (!record.devMode.empty()) return WriteBinary(key, kDevModeValue, record.devMode);
  const LSTATUS status = RegDeleteValueW(key, kDevModeValue);
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

}  // namespace

bool IsValidPrinterName(std::u16string_view name) {
  // A valid name has 1 to 220 units and no comma or backslash, so "Office,2", "a\b" and "" are all
  // refused.
  return !name.empty() && name.size() <= kMaxPrinterNameLength && name.find_first_of(u",\\") == std::u16string_view::npos;
}

size_t DevModeSize(const BYTE* devMode) {
  // dmSize and dmDriverExtra are read with memcpy because the bytes may be unaligned. The caller
  // must supply at least kMinDevModeSize bytes, since both fields lie before dmFields.
  WORD size = 0, extra = 0;
  std::memcpy(&size, devMode + offsetof(DEVMODEW, dmSize), sizeof size);
  std::memcpy(&extra, devMode + offsetof(DEVMODEW, dmDriverExtra), sizeof extra);
  // A dmSize outside the range from kMinDevModeSize to sizeof(DEVMODEW) yields 0, which never
  // equals the length of a buffer that passed the minimum-size check.
  if (size < kMinDevModeSize || size > sizeof(DEVMODEW)) return 0;
  return size_t{size} + extra;
}

bool IsWholeDevMode(std::span<const BYTE> devMode) {
  // Whole means dmSize plus dmDriverExtra equals the buffer length exactly. With dmSize equal to
  // sizeof(DEVMODEW) and dmDriverExtra 16, the buffer must be exactly 16 bytes longer than
  // DEVMODEW, so any trailing or missing byte fails.
  return devMode.size() >= kMinDevModeSize && DevModeSize(devMode.data()) == devMode.size();
}

DWORD FindPrinter(std::u16string_view name, std::u16string& stored) {
  RegKey key;
  if (const DWORD status = OpenRecordKey(name, key); status != ERROR_SUCCESS) return status;
  const LSTATUS status = ReadString(key.get(), kNameValue, stored);
  // A printer key without a Name value counts as corrupt, not as missing.
  if (status != ERROR_SUCCESS) return status == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_DATA : status;
  return CheckStoredName(stored, name);
}

DWORD LoadPrinter(std::u16string_view name, PrinterRecord& record) {
  // Reset first, so nothing from the record the caller passed in survives.
  record = {};
  RegKey key;
  if (const DWORD status = OpenRecordKey(name, key); status != ERROR_SUCCESS) return status;
  if (const LSTATUS status = ReadFields<PrinterRecord>(key.get(), kTextFields, kNumberFields, record);
      status != ERROR_SUCCESS)
    return status;
  if (const DWORD status = CheckStoredName(record.name, name); status != ERROR_SUCCESS) return status;
  // A record needs a driver and a port. A missing device mode is not an error, but a device mode
  // that is present must be whole.
  if (record.driver.empty() || record.port.empty()) return ERROR_INVALID_DATA;
  const LSTATUS status = ReadBinary(key.get(), kDevModeValue, record.devMode);
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  return IsWholeDevMode(record.devMode) ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

DWORD LoadAllPrinters(std::vector<PrinterRecord>& printers) {
  printers.clear();
  RegKey root;
  const LSTATUS opened = root.Open(HKEY_LOCAL_MACHINE, kPrintersKey);
  // No printers key at all means no printers, not an error.
  if (opened == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (opened != ERROR_SUCCESS) return opened;
  std::vector<std::u16string> names;
  if (const LSTATUS status = ListSubkeys(root.get(), names); status != ERROR_SUCCESS) return status;
  for (const auto& name : names) {
    PrinterRecord record;
    // One unreadable printer fails the whole listing, and `printers` is left holding only the
    // records loaded before it.
    if (const DWORD status = LoadPrinter(name, record); status != ERROR_SUCCESS) return status;
    printers.push_back(std::move(record));
  }
  // Sorted by CompareNoCase on the name, whatever order the registry lists the keys in.
  std::sort(printers.begin(), printers.end(),
            [](const PrinterRecord& a, const PrinterRecord& b) { return CompareNoCase(a.name, b.name) < 0; });
  return ERROR_SUCCESS;
}

DWORD StorePrinter(const PrinterRecord& record, Store mode) {
  if (!IsValidPrinterName(record.name)) return ERROR_INVALID_PRINTER_NAME;
  std::u16string stored;
  const DWORD found = FindPrinter(record.name, stored);
  // Add needs the name to be unknown. An existing printer gives ERROR_PRINTER_ALREADY_EXISTS, and
  // a corrupt key or a registry error is returned as it is. Replace needs FindPrinter to succeed.
  if (mode == Store::Add && found != ERROR_INVALID_PRINTER_NAME)
    return found == ERROR_SUCCESS ? ERROR_PRINTER_ALREADY_EXISTS : found;
  if (mode == Store::Replace && found != ERROR_SUCCESS) return found;
  const std::u16string path = KeyPath(record.name);
  return StoreRecordKey(path, [&](HKEY key) { return WriteValues(key, record); });
}

DWORD RemovePrinter(std::u16string_view name) {
  std::u16string stored;
  if (const DWORD status = FindPrinter(name, stored); status != ERROR_SUCCESS) return status;
  // The key is deleted by the stored name from FindPrinter, which matched the asked name by
  // EqualNoCase.
  return DeleteTree(HKEY_LOCAL_MACHINE, KeyPath(stored));
}

DWORD OpenPrinterDataKey(std::u16string_view printer, std::u16string_view subkey, bool create, RegKey& key) {
  {
    // Never make a key below a printer that is gone: that would leave half a printer.
    RegKey record;
    // The record key is opened only to prove the printer exists, and it closes when this block
    // ends.
    if (const DWORD status = OpenRecordKey(printer, record); status != ERROR_SUCCESS) return status;
  }
  // The plain printer data is the Ex form's key "PrinterDriverData", as on the platform.
  const std::u16string path = KeyPath(printer) + u"\\" + std::u16string(subkey.empty() ? kPrinterDataKey : subkey);
  // Reading opens the data key only if it exists, while writing creates it.
  return create ? key.Create(HKEY_LOCAL_MACHINE, path) : key.Open(HKEY_LOCAL_MACHINE, path);
}

}  // namespace zk::spool
