/*
 * Checks a spooler's implementation of the Windows printing calls (drivers, printers, printer data
 * and the default printer) against the registry values it stores and the buffer and error rules
 * callers rely on. Before each test the Spooler fixture writes every file of the test driver into
 * the driver directory. DriverSetup and PrinterSetup own the strings their Info() structures point
 * to, so each must outlive the call that uses it. Most tests add the driver first, because a
 * printer needs a known driver, then add a printer, open a handle, make calls and close it.
 * ErrorOf reads errors from the last error after seeding kSentinel, Reply fetches a whole reply by
 * asking its size first, and table-driven tests tag each failure with its row index.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

using namespace std::string_literals;

// Seeded into the last error and into out-parameters before a call, so a check that still sees
// this value knows the call never wrote that slot.
constexpr DWORD kSentinel = 0xDEADBEEF;
// Fill byte for buffers handed to the spooler; comparing a tail with this byte afterwards proves
// the call wrote nothing there.
constexpr BYTE kPoison = 0xCC;

// SetUp puts the driver files here, and driver replies prefix this directory to every stored file
// name. GetPrinterDriverDirectoryW must return exactly this string.
const std::u16string kDriverDirectory = u"C:\\Windows\\System32\\spool\\drivers\\x64\\3";
// Each added driver gets a subkey named after it under this key in HKEY_LOCAL_MACHINE.
const std::u16string kDriversKey =
    u"System\\CurrentControlSet\\Control\\Print\\Environments\\Windows x64\\Drivers\\Version-3";
// Each printer gets a subkey named after it under this key in HKEY_LOCAL_MACHINE, holding its
// settings and its data subkeys.
const std::u16string kPrintersKey = u"System\\CurrentControlSet\\Control\\Print\\Printers";
// Read under HKEY_CURRENT_USER; its Device value names the default printer as
// "name,winspool,port".
const std::u16string kUserWindowsKey = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// The files of the test driver, put in the driver directory as an installer would.
const char16_t* const kDriverFiles[] = {u"ZKTM_UM.DLL", u"ZKTM_UI.DLL", u"ZKTM_F00.DLL", u"ZKTM.HLP",
                                        u"ZKTM.DAT",    u"ZKTM.CAP",    u"ZKTM.VER"};

// A DRIVER_INFO_3W and the strings it points to.
struct DriverSetup {
  // Version 3 is the one accepted; a row below sets 2 and expects ERROR_INVALID_PARAMETER.
  DWORD version = 3;
  std::u16string name = u"ZKTM Colour A3";
  std::u16string environment = u"Windows x64";
  // File fields are bare names; the spooler must find them in kDriverDirectory and refuses any
  // path part, drive or separator.
  std::u16string driver = u"ZKTM_UM.DLL";
  std::u16string data = u"ZKTM_F00.DLL";
  std::u16string config = u"ZKTM_UI.DLL";
  std::u16string help = u"ZKTM.HLP";
  // The s suffix keeps the embedded NULs, so size() covers three names with their NULs, and the
  // terminator c_str() supplies closes the double-NUL list.
  std::u16string dependents = u"ZKTM.DAT\0ZKTM.CAP\0ZKTM.VER\0"s;  // c_str() adds the list's end
  // An empty monitor is stored as an empty REG_SZ and reported as an empty string, not null.
  std::u16string monitor = u"";
  std::u16string datatype = u"RAW";

  // The returned structure points into this object's strings through data(), which gives the
  // non-const pointers LPWSTR fields need, so the DriverSetup must stay alive while the structure
  // is in use.
  DRIVER_INFO_3W Info() {
    return {version,     name.data(),       environment.data(), driver.data(),  data.data(),
            config.data(), help.data(), dependents.data(),  monitor.data(), datatype.data()};
  }
};

// A device mode of the printer's driver: the public part and `extra` private bytes.
std::vector<BYTE> MakeDevMode(short copies, WORD extra = 12) {
  // Zero-initialised so that unset fields and padding compare equal when the stored device mode is
  // checked byte for byte.
  DEVMODEW dm{};
  // Copies at most CCHDEVICENAME - 1 characters; the zeroed array already holds the terminator.
  // The 14-character name fits.
  std::u16string(u"ZKTM A3 Office").copy(dm.dmDeviceName, CCHDEVICENAME - 1);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 0x500;
  // The spooler takes dmSize public bytes plus dmDriverExtra private ones as the whole device
  // mode: here sizeof(DEVMODEW) + 12. A stored copy one byte short of that is refused.
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = extra;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A3;
  dm.dmCopies = copies;
  // The blob is the public part followed directly by the private bytes, which is the layout the
  // spooler stores and copies into replies.
  std::vector<BYTE> bytes(sizeof dm + extra);
  std::memcpy(bytes.data(), &dm, sizeof dm);
  // Private bytes count up from 0xA0 (0xA0 to 0xAB for 12), so a copy that drops, shifts or zeroes
  // them fails the byte comparisons.
  for (WORD i = 0; i < extra; ++i) bytes[sizeof dm + i] = static_cast<BYTE>(0xA0 + i);
  return bytes;
}

// A PRINTER_INFO_2W and what it points to.
struct PrinterSetup {
  // Also the printer's registry subkey name and the name the tests open it by.
  std::u16string name = u"ZKTM A3 Office";
  // Must name an added driver; the match ignores case, but the spooler stores the driver's own
  // spelling.
  std::u16string driver = u"ZKTM Colour A3";
  // Stored as given; the default printer's Device value repeats it after "winspool".
  std::u16string port = u"C:\\Jobs\\office.prn";
  std::u16string share = u"OfficeA3";
  std::u16string comment = u"Colour A3 with finisher";
  std::u16string location = u"Room 214";  // leaves a level 2 reply needing padding before its device mode
  // Compared byte for byte with the stored "Default DevMode" value and with the copy in level 2
  // replies.
  std::vector<BYTE> devMode = MakeDevMode(2);  // empty: none

  // Like DriverSetup::Info, the result points into this object, including pDevMode into devMode's
  // buffer, so changes made through those pointers alter this setup.
  PRINTER_INFO_2W Info() {
    PRINTER_INFO_2W info{};
    info.pPrinterName = name.data();
    info.pDriverName = driver.data();
    info.pPortName = port.data();
    info.pShareName = share.data();
    info.pComment = comment.data();
    info.pLocation = location.data();
    // An empty vector maps to a null pDevMode; such a printer later reports a null device mode at
    // level 2.
    info.pDevMode = devMode.empty() ? nullptr : reinterpret_cast<LPDEVMODEW>(devMode.data());
    // Only QUEUED is given; the stored and reported attributes also carry PRINTER_ATTRIBUTE_LOCAL,
    // which the spooler adds.
    info.Attributes = PRINTER_ATTRIBUTE_QUEUED;
    return info;
  }
};

// Raw UTF-16 bytes with no terminator added, two per unit: "RAW" gives 6 bytes. Multi-string
// values are built with this, with their NULs written into the text.
std::vector<BYTE> Bytes(std::u16string_view text) {
  std::vector<BYTE> bytes(text.size() * 2);
  std::memcpy(bytes.data(), text.data(), bytes.size());
  return bytes;
}
// A string value as stored: the text and its terminator.
std::vector<BYTE> Sz(std::u16string_view text) { return Bytes(std::u16string(text) + u'\0'); }
// The four bytes of the value in machine order, as a REG_DWORD is stored.
std::vector<BYTE> Dword(DWORD value) {
  std::vector<BYTE> bytes(4);
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

// The last error a failed call left, or ERROR_SUCCESS when it succeeded.
template <typename Call>
DWORD ErrorOf(Call&& call) {
  // Seeding first means a failure that sets no error shows as kSentinel instead of an older error.
  // The call may return a BOOL or a pointer; any truthy result counts as success.
  SetLastError(kSentinel);
  return call() ? ERROR_SUCCESS : GetLastError();
}

// One registry value as read back: the status of the first step that failed, and otherwise its
// type and bytes.
struct Stored {
  LSTATUS status;
  DWORD type;
  std::vector<BYTE> data;
};

// Reads in two steps, size first with a null buffer and then the data into a buffer of that size.
// A failed open returns REG_NONE with no data, and the key is closed on every path after it opens.
Stored Query(HKEY root, const std::u16string& path, const char16_t* value) {
  Stored out{ERROR_SUCCESS, REG_NONE, {}};
  HKEY key = nullptr;
  out.status = RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key);
  if (out.status != ERROR_SUCCESS) return out;
  DWORD size = 0;
  out.status = RegQueryValueExW(key, value, nullptr, &out.type, nullptr, &size);
  out.data.resize(size);
  // The second read runs only when the size query succeeded, so a missing value keeps the size
  // query's status.
  if (out.status == ERROR_SUCCESS) out.status = RegQueryValueExW(key, value, nullptr, &out.type, out.data.data(), &size);
  RegCloseKey(key);
  return out;
}

// Writes a value past the spooler, used to plant changed or damaged records; the key must already
// exist, because it is opened, not created.
LSTATUS SetValue(HKEY root, const std::u16string& path, const char16_t* value, DWORD type,
                 const std::vector<BYTE>& data) {
  HKEY key = nullptr;
  LSTATUS status = RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS, &key);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExW(key, value, 0, type, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
  return status;
}

// Existence is judged by whether the key opens for reading; any failure to open counts as absent.
bool KeyExists(HKEY root, const std::u16string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Whether a reply's pointer lies inside the reply and is aligned for what it points to.
template <typename T>
bool InReply(const T* p, const std::vector<BYTE>& reply, size_t alignment = alignof(T)) {
  // Only the pointer's first byte is checked against [data, data + size), so a caller that needs
  // the whole object inside must check its end too. The alignment can be raised, as the device
  // mode check does with 8.
  const BYTE* b = reinterpret_cast<const BYTE*>(p);
  return b >= reply.data() && b < reply.data() + reply.size() && reinterpret_cast<uintptr_t>(b) % alignment == 0;
}

// A double-NUL list as its strings.
std::vector<std::u16string> ListOf(LPCWSTR list) {
  std::vector<std::u16string> items;
  // Each step moves past the string just added and its NUL, and the loop stops at the empty string
  // that ends the list: "A\0BC\0\0" gives {"A", "BC"}. The list must be non-null and double-NUL
  // terminated.
  for (LPCWSTR p = list; *p; p += items.back().size() + 1) items.emplace_back(p);
  return items;
}

using ReplyCall = std::function<BOOL(BYTE* buffer, DWORD size, DWORD* needed)>;

// The whole reply of a call that follows the buffer rule, in a buffer of the size it asks.
std::vector<BYTE> Reply(const ReplyCall& call) {
  // The first call only learns the size; its result is ignored, since a size query is expected to
  // fail with ERROR_INSUFFICIENT_BUFFER.
  DWORD needed = 0;
  call(nullptr, 0, &needed);
  // Filled with kPoison so any bytes the reply leaves unwritten keep a known value.
  std::vector<BYTE> reply(needed, kPoison);
  // needed is passed both as the room and as the out-parameter, so the second call reports the
  // same size it was given on success.
  EXPECT_TRUE(call(reply.data(), needed, &needed));
  return reply;
}

class Spooler : public ::testing::Test {
 protected:
  // Every test starts with all driver files present, so AddDriver succeeds; a missing file is
  // tested by naming one outside kDriverFiles.
  void SetUp() override {
    for (const char16_t* file : kDriverFiles) PutDriverFile(file);
  }

  // CREATE_ALWAYS leaves an empty file; only the file's existence under its name matters to the
  // spooler. A fatal failure here returns from this helper only, and the test then fails later.
  static void PutDriverFile(const std::u16string& name) {
    const HANDLE file = CreateFileW((kDriverDirectory + u"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }

  // Takes the setup by value so the strings that Info() points into live through the call.
  // APD_COPY_NEW_FILES is the flag these adds use; the returned value is the call's last error, or
  // ERROR_SUCCESS.
  static DWORD AddDriver(DriverSetup setup = {}) {
    DRIVER_INFO_3W info = setup.Info();
    return ErrorOf([&] { return AddPrinterDriverExW(nullptr, 3, reinterpret_cast<LPBYTE>(&info), APD_COPY_NEW_FILES); });
  }

  // Adds the printer and closes the handle AddPrinterW gave.
  static DWORD AddPrinter(PrinterSetup setup = {}) {
    // info points into the by-value setup, which lives until the function returns.
    PRINTER_INFO_2W info = setup.Info();
    SetLastError(kSentinel);
    const HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    // AddPrinterW reports failure with a null handle, and the reason is then read from the last
    // error.
    if (!printer) return GetLastError();
    EXPECT_TRUE(ClosePrinter(printer));
    return ERROR_SUCCESS;
  }

  // The name is taken by value because OpenPrinterW wants a non-const LPWSTR. A failed open is a
  // non-fatal failure, with the name in the message, and the test goes on with whatever handle was
  // left.
  static HANDLE Open(std::u16string name, const PRINTER_DEFAULTSW* defaults = nullptr) {
    HANDLE printer = nullptr;
    EXPECT_TRUE(OpenPrinterW(name.data(), &printer, const_cast<PRINTER_DEFAULTSW*>(defaults))) << zk::Utf16ToUtf8(name);
    return printer;
  }

  // The defaults carry only the access mask, with no datatype and no device mode.
  static HANDLE OpenWith(std::u16string name, ACCESS_MASK access) {
    const PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
    return Open(std::move(name), &defaults);
  }

  // Built anew for each test through the fixture; its path is handed to zk::SetRoot where the
  // persistence test reloads.
  zktest::ScratchRoot root_;
};

// ---- Registry layout ----

TEST_F(Spooler, DriverLeavesItsValuesInTheRegistry) {
  // The driver's values exist only after a successful add, so a failure here stops the test before
  // any reads.
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  struct Row {
    const char16_t* value;
    DWORD type;
    std::vector<BYTE> data;
  };
  // Expected type and exact bytes of each driver value. File fields are stored as bare names,
  // while replies report full paths. Sz includes the terminator, so "ZKTM_UM.DLL" is 12 units, 24
  // bytes.
  const Row rows[] = {
      {u"Driver", REG_SZ, Sz(u"ZKTM_UM.DLL")},
      {u"Configuration File", REG_SZ, Sz(u"ZKTM_UI.DLL")},
      {u"Data File", REG_SZ, Sz(u"ZKTM_F00.DLL")},
      {u"Help File", REG_SZ, Sz(u"ZKTM.HLP")},
      {u"Dependent Files", REG_MULTI_SZ, Bytes(u"ZKTM.DAT\0ZKTM.CAP\0ZKTM.VER\0\0"s)},
      {u"Monitor", REG_SZ, Sz(u"")},
      {u"Datatype", REG_SZ, Sz(u"RAW")},
      {u"Version", REG_DWORD, Dword(3)},
  };
  // The row index in each message identifies the value that differs.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Stored got = Query(HKEY_LOCAL_MACHINE, kDriversKey + u"\\ZKTM Colour A3", rows[i].value);
    EXPECT_EQ(got.status, ERROR_SUCCESS) << "row " << i;
    EXPECT_EQ(got.type, rows[i].type) << "row " << i;
    EXPECT_EQ(got.data, rows[i].data) << "row " << i;
  }
}

TEST_F(Spooler, PrinterLeavesItsValuesInTheRegistry) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  const PrinterSetup setup;
  ASSERT_EQ(AddPrinter(setup), ERROR_SUCCESS);
  // Written through the plain form and read back through the Ex form, which shows the two share
  // one key.
  DWORD copies = 3;
  const HANDLE admin = OpenWith(setup.name, PRINTER_ALL_ACCESS);
  // Writing printer data needs an administering handle, hence PRINTER_ALL_ACCESS. A temporary
  // string supplies the non-const name the call requires.
  ASSERT_EQ(SetPrinterDataW(admin, std::u16string(u"Copies").data(), REG_DWORD, reinterpret_cast<LPBYTE>(&copies), 4),
            ERROR_SUCCESS);
  // 6 bytes is "T2" with its terminator, three units of two bytes.
  ASSERT_EQ(SetPrinterDataExW(admin, u"Options", u"Tray", REG_SZ, Sz(u"T2").data(), 6), ERROR_SUCCESS);
  // The plain printer data is the Ex form's "PrinterDriverData" key.
  DWORD read = 0, needed = 0;
  // The type pointer may be null, and a 4-byte buffer exactly fits the REG_DWORD.
  EXPECT_EQ(GetPrinterDataExW(admin, u"PrinterDriverData", u"Copies", nullptr, reinterpret_cast<LPBYTE>(&read), 4,
                              &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(read, 3u);
  EXPECT_TRUE(ClosePrinter(admin));

  const std::u16string key = kPrintersKey + u"\\ZKTM A3 Office";
  struct Row {
    std::u16string path;
    const char16_t* value;
    DWORD type;
    std::vector<BYTE> data;
  };
  // Besides the given settings, the spooler stores values of its own: print processor winprint,
  // datatype RAW, priority 1, zeroed times and status, and the LOCAL attribute. The two data
  // subkeys and the user's Device value are also checked.
  const Row rows[] = {
      {key, u"Name", REG_SZ, Sz(u"ZKTM A3 Office")},
      {key, u"Printer Driver", REG_SZ, Sz(u"ZKTM Colour A3")},
      {key, u"Port", REG_SZ, Sz(u"C:\\Jobs\\office.prn")},
      {key, u"Share Name", REG_SZ, Sz(u"OfficeA3")},
      {key, u"Location", REG_SZ, Sz(u"Room 214")},
      {key, u"Description", REG_SZ, Sz(u"Colour A3 with finisher")},
      {key, u"Print Processor", REG_SZ, Sz(u"winprint")},
      {key, u"Datatype", REG_SZ, Sz(u"RAW")},
      {key, u"Parameters", REG_SZ, Sz(u"")},
      {key, u"Attributes", REG_DWORD, Dword(PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL)},
      {key, u"Priority", REG_DWORD, Dword(1)},
      {key, u"Default Priority", REG_DWORD, Dword(0)},
      {key, u"Start Time", REG_DWORD, Dword(0)},
      {key, u"Until Time", REG_DWORD, Dword(0)},
      {key, u"Status", REG_DWORD, Dword(0)},
      {key, u"Default DevMode", REG_BINARY, setup.devMode},
      {key + u"\\PrinterDriverData", u"Copies", REG_DWORD, Dword(3)},
      {key + u"\\Options", u"Tray", REG_SZ, Sz(u"T2")},
      // The first printer becomes the user's default.
      {kUserWindowsKey, u"Device", REG_SZ, Sz(u"ZKTM A3 Office,winspool,C:\\Jobs\\office.prn")},
  };
  // Only the Device row lives under HKEY_CURRENT_USER, and that row is told apart by its path.
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Stored got = Query(rows[i].path == kUserWindowsKey ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, rows[i].path,
                             rows[i].value);
    EXPECT_EQ(got.status, ERROR_SUCCESS) << "row " << i;
    EXPECT_EQ(got.type, rows[i].type) << "row " << i;
    EXPECT_EQ(got.data, rows[i].data) << "row " << i;
  }
}

TEST_F(Spooler, RecordsPersistWhenTheRegistryIsReadAgain) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  const HANDLE before = OpenWith(u"ZKTM A3 Office", PRINTER_ALL_ACCESS);
  // Stored before the reload so that reading it afterwards shows it was written to the registry.
  DWORD value = 0x80000;
  ASSERT_EQ(SetPrinterDataW(before, std::u16string(u"Division").data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4),
            ERROR_SUCCESS);
  EXPECT_TRUE(ClosePrinter(before));

  zk::SetRoot(root_.path());  // drops every cached view of the root

  // Opened without defaults: the reads that follow need no administering access.
  const HANDLE printer = Open(u"ZKTM A3 Office");
  const std::vector<BYTE> info2 =
      Reply([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterW(printer, 2, b, n, needed); });
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info2.data());
  EXPECT_EQ(std::u16string(p2->pPortName), u"C:\\Jobs\\office.prn");
  ASSERT_NE(p2->pDevMode, nullptr);
  // Only the first MakeDevMode(2).size() bytes are compared, since the reply holds other data
  // after the device mode. MakeDevMode builds the same bytes on each call.
  EXPECT_EQ(std::vector<BYTE>(reinterpret_cast<const BYTE*>(p2->pDevMode),
                              reinterpret_cast<const BYTE*>(p2->pDevMode) + MakeDevMode(2).size()),
            MakeDevMode(2));
  DWORD read = 0, type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(printer, std::u16string(u"Division").data(), &type, reinterpret_cast<LPBYTE>(&read), 4,
                            &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(read, 0x80000u);
  const std::vector<BYTE> driver =
      Reply([&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(printer, nullptr, 3, b, n, need); });
  // The configuration file is stored as a bare name and comes back as a full path in
  // kDriverDirectory.
  EXPECT_EQ(std::u16string(reinterpret_cast<const DRIVER_INFO_3W*>(driver.data())->pConfigFile),
            kDriverDirectory + u"\\ZKTM_UI.DLL");
  WCHAR name[64];
  DWORD length = 64;
  // The first printer added became the default, and that choice has to survive the reload as well.
  EXPECT_TRUE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(std::u16string(name), u"ZKTM A3 Office");
  EXPECT_TRUE(ClosePrinter(printer));
}

// ---- Buffer rules ----

TEST_F(Spooler, RepliesFollowTheBufferRule) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  // The second printer has no device mode, so the level 2 enumeration reply holds one printer with
  // a device mode and one without.
  PrinterSetup second;
  second.name = u"ZKTM Annex";
  second.devMode.clear();
  ASSERT_EQ(AddPrinter(second), ERROR_SUCCESS);
  const HANDLE printer = Open(u"ZKTM A3 Office");
  DWORD returned = 0;
  // The helpers capture the handle and level by value. The enumeration helper shares returned by
  // reference, because it must outlive the ReplyCall.
  const auto getPrinter = [&](DWORD level) -> ReplyCall {
    return [=](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterW(printer, level, b, n, needed); };
  };
  const auto getDriver = [&](DWORD level) -> ReplyCall {
    return [=](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterDriverW(printer, nullptr, level, b, n, needed); };
  };
  const auto enumPrinters = [&](DWORD level) -> ReplyCall {
    return [=, &returned](BYTE* b, DWORD n, DWORD* needed) {
      return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, level, b, n, needed, &returned);
    };
  };
  // Ten calls, each given as a function of buffer, room and needed; the row index in messages is
  // the position here, and the last row is the driver directory.
  const ReplyCall calls[] = {
      getPrinter(1),   getPrinter(2),   getPrinter(4),   getDriver(1),    getDriver(2),
      getDriver(3),    enumPrinters(1), enumPrinters(2), enumPrinters(4),
      [](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterDriverDirectoryW(nullptr, nullptr, 1, b, n, needed); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) {
    // Seeded so the test can see that even the failing size query writes the size.
    DWORD needed = kSentinel;
    // A null buffer with zero room is the size query; it must fail with ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(ErrorOf([&] { return calls[i](nullptr, 0, &needed); }), DWORD{ERROR_INSUFFICIENT_BUFFER}) << "row " << i;
    ASSERT_GT(needed, 0u) << "row " << i;
    ASSERT_NE(needed, kSentinel) << "row " << i;
    const DWORD size = needed;
    struct Size {
      DWORD room;
      DWORD error;
    };
    // Zero, one byte short, exact and generous room: for a reply of 400 bytes the rooms are 0,
    // 399, 400 and 464, and only the last two succeed.
    const Size sizes[] = {{0, ERROR_INSUFFICIENT_BUFFER},
                          {size - 1, ERROR_INSUFFICIENT_BUFFER},
                          {size, ERROR_SUCCESS},
                          {size + 64, ERROR_SUCCESS}};
    for (const Size& s : sizes) {
      // The real buffer always has size + 64 bytes whatever room is claimed, so a write beyond the
      // claimed room lands in poison that can be checked.
      std::vector<BYTE> buffer(size + 64, kPoison);
      needed = kSentinel;
      EXPECT_EQ(ErrorOf([&] { return calls[i](buffer.data(), s.room, &needed); }), s.error)
          << "row " << i << " room " << s.room;
      // The reported size stays the same for every room, including the successful ones.
      EXPECT_EQ(needed, size) << "row " << i << " room " << s.room;
      // Nothing is written past what the reply needs, and nothing at all when it fails.
      const size_t untouched = s.error == ERROR_SUCCESS ? size : 0;
      // On success only the first size bytes may change; on failure none may, so the whole buffer
      // must still be poison.
      EXPECT_EQ(std::vector<BYTE>(buffer.begin() + untouched, buffer.end()),
                std::vector<BYTE>(buffer.size() - untouched, kPoison))
          << "row " << i << " room " << s.room;
    }
  }
  DWORD needed = 0;
  // A null needed pointer is refused as a parameter error, while printer level 3 and driver level
  // 4 are refused as levels, even in a size query.
  EXPECT_EQ(ErrorOf([&] { return GetPrinterW(printer, 2, nullptr, 0, nullptr); }), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(ErrorOf([&] { return GetPrinterW(printer, 3, nullptr, 0, &needed); }), DWORD{ERROR_INVALID_LEVEL});
  EXPECT_EQ(ErrorOf([&] { return GetPrinterDriverW(printer, nullptr, 4, nullptr, 0, &needed); }),
            DWORD{ERROR_INVALID_LEVEL});
  EXPECT_TRUE(ClosePrinter(printer));
}

TEST_F(Spooler, DriverInfoReportsFullPathsInTheReply) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  const HANDLE printer = Open(u"ZKTM A3 Office");
  std::u16string environment = u"windows X64";  // environments compare without regard to case
  const std::vector<BYTE> reply = Reply([&](BYTE* b, DWORD n, DWORD* needed) {
    return GetPrinterDriverW(printer, environment.data(), 3, b, n, needed);
  });
  // The structure sits at the reply's start, and its pointers lead into the same buffer.
  const auto& info = *reinterpret_cast<const DRIVER_INFO_3W*>(reply.data());
  EXPECT_EQ(info.cVersion, 3u);
  struct Row {
    LPWSTR got;
    std::u16string expected;
  };
  // File fields gain the driver directory; name, monitor and datatype come back as stored, and the
  // environment comes back in its stored spelling even though it was asked for in another case.
  const Row rows[] = {
      {info.pName, u"ZKTM Colour A3"},
      {info.pEnvironment, u"Windows x64"},
      {info.pDriverPath, kDriverDirectory + u"\\ZKTM_UM.DLL"},
      {info.pDataFile, kDriverDirectory + u"\\ZKTM_F00.DLL"},
      {info.pConfigFile, kDriverDirectory + u"\\ZKTM_UI.DLL"},
      {info.pHelpFile, kDriverDirectory + u"\\ZKTM.HLP"},
      {info.pMonitorName, u""},
      {info.pDefaultDataType, u"RAW"},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Every string must lie in the caller's reply, so the spooler has to pack the strings after
    // the structure rather than point elsewhere.
    ASSERT_TRUE(InReply(rows[i].got, reply)) << "row " << i;
    EXPECT_EQ(std::u16string(rows[i].got), rows[i].expected) << "row " << i;
  }
  ASSERT_TRUE(InReply(info.pDependentFiles, reply));
  // Each dependent file is also reported with the driver directory in front, in stored order.
  EXPECT_EQ(ListOf(info.pDependentFiles),
            (std::vector<std::u16string>{kDriverDirectory + u"\\ZKTM.DAT", kDriverDirectory + u"\\ZKTM.CAP",
                                         kDriverDirectory + u"\\ZKTM.VER"}));

  // Level 2 is level 3's head; level 1 the name.
  const std::vector<BYTE> reply2 =
      Reply([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterDriverW(printer, nullptr, 2, b, n, needed); });
  // Level 2 reports the same version and paths as level 3, packed into its own, smaller reply.
  const auto& info2 = *reinterpret_cast<const DRIVER_INFO_2W*>(reply2.data());
  EXPECT_EQ(info2.cVersion, 3u);
  EXPECT_TRUE(InReply(info2.pDriverPath, reply2));
  EXPECT_EQ(std::u16string(info2.pDriverPath), kDriverDirectory + u"\\ZKTM_UM.DLL");
  EXPECT_EQ(std::u16string(info2.pConfigFile), kDriverDirectory + u"\\ZKTM_UI.DLL");
  const std::vector<BYTE> reply1 =
      Reply([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterDriverW(printer, nullptr, 1, b, n, needed); });
  EXPECT_EQ(std::u16string(reinterpret_cast<const DRIVER_INFO_1W*>(reply1.data())->pName), u"ZKTM Colour A3");

  std::u16string other = u"Windows NT x86";
  DWORD needed = 0;
  // A different environment is refused already at the size query.
  EXPECT_EQ(ErrorOf([&] { return GetPrinterDriverW(printer, other.data(), 3, nullptr, 0, &needed); }),
            DWORD{ERROR_INVALID_ENVIRONMENT});
  EXPECT_TRUE(ClosePrinter(printer));
}

TEST_F(Spooler, PrinterInfoLevels) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  const HANDLE printer = Open(u"ZKTM A3 Office");
  // Fetches the whole GetPrinterW reply at a given level from the open handle.
  const auto get = [&](DWORD level) {
    return Reply([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterW(printer, level, b, n, needed); });
  };

  const std::vector<BYTE> reply2 = get(2);
  const auto& info2 = *reinterpret_cast<const PRINTER_INFO_2W*>(reply2.data());
  // A local printer reports no server name, a null pointer rather than an empty string.
  EXPECT_EQ(info2.pServerName, nullptr);
  struct Row {
    LPWSTR got;
    std::u16string expected;
  };
  // Separator file and parameters are empty strings, not null, so InReply can check them like the
  // rest.
  const Row rows[] = {
      {info2.pPrinterName, u"ZKTM A3 Office"},
      {info2.pShareName, u"OfficeA3"},
      {info2.pPortName, u"C:\\Jobs\\office.prn"},
      {info2.pDriverName, u"ZKTM Colour A3"},
      {info2.pComment, u"Colour A3 with finisher"},
      {info2.pLocation, u"Room 214"},
      {info2.pSepFile, u""},
      {info2.pPrintProcessor, u"winprint"},
      {info2.pDatatype, u"RAW"},
      {info2.pParameters, u""},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    ASSERT_TRUE(InReply(rows[i].got, reply2)) << "row " << i;
    EXPECT_EQ(std::u16string(rows[i].got), rows[i].expected) << "row " << i;
  }
  EXPECT_EQ(info2.Attributes, DWORD{PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL});
  EXPECT_EQ(info2.Priority, 1u);
  EXPECT_EQ(info2.Status, 0u);
  // The default device mode, copied whole (public and private part) and aligned.
  const std::vector<BYTE> devMode = MakeDevMode(2);
  // The device mode must start inside the reply on an 8-byte boundary, which can need padding
  // after the strings.
  ASSERT_TRUE(InReply(info2.pDevMode, reply2, 8));
  const BYTE* dm = reinterpret_cast<const BYTE*>(info2.pDevMode);
  // InReply checks only the start, so this confirms that the whole device mode, private bytes
  // included, fits in the reply.
  ASSERT_LE(dm + devMode.size(), reply2.data() + reply2.size());
  EXPECT_EQ(std::vector<BYTE>(dm, dm + devMode.size()), devMode);
  EXPECT_EQ(info2.pDevMode->dmCopies, 2);

  const std::vector<BYTE> reply1 = get(1);
  const auto& info1 = *reinterpret_cast<const PRINTER_INFO_1W*>(reply1.data());
  // Level 1 carries PRINTER_ENUM_ICON8 and a description made of name, driver and location joined
  // by commas.
  EXPECT_EQ(info1.Flags, DWORD{PRINTER_ENUM_ICON8});
  EXPECT_EQ(std::u16string(info1.pDescription), u"ZKTM A3 Office,ZKTM Colour A3,Room 214");
  EXPECT_EQ(std::u16string(info1.pName), u"ZKTM A3 Office");
  EXPECT_EQ(std::u16string(info1.pComment), u"Colour A3 with finisher");

  const std::vector<BYTE> reply4 = get(4);
  const auto& info4 = *reinterpret_cast<const PRINTER_INFO_4W*>(reply4.data());
  EXPECT_EQ(std::u16string(info4.pPrinterName), u"ZKTM A3 Office");
  // Level 4 also has no server name and the same attributes as level 2, LOCAL added.
  EXPECT_EQ(info4.pServerName, nullptr);
  EXPECT_EQ(info4.Attributes, DWORD{PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL});
  EXPECT_TRUE(ClosePrinter(printer));

  // A printer added without a device mode reports none.
  PrinterSetup bare;
  bare.name = u"ZKTM Bare";
  bare.devMode.clear();
  ASSERT_EQ(AddPrinter(bare), ERROR_SUCCESS);
  const HANDLE bareHandle = Open(u"ZKTM Bare");
  const std::vector<BYTE> bareReply =
      Reply([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterW(bareHandle, 2, b, n, needed); });
  // A printer stored without a device mode reports a null pointer, not an empty one.
  EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_2W*>(bareReply.data())->pDevMode, nullptr);
  EXPECT_TRUE(ClosePrinter(bareHandle));
}

TEST_F(Spooler, EnumPrintersListsByName) {
  // Both are seeded so the test can see that an empty enumeration writes zeros.
  DWORD needed = kSentinel, returned = kSentinel;
  // With no printers the size query succeeds, because there is nothing to hold.
  EXPECT_EQ(ErrorOf([&] { return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &returned); }),
            DWORD{ERROR_SUCCESS})
      << "no printers: nothing to hold";
  EXPECT_EQ(needed, 0u);
  EXPECT_EQ(returned, 0u);

  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  // Added out of order and in mixed case; replies list them by name ignoring case: Alpha, beta,
  // GAMMA.
  for (const char16_t* name : {u"beta", u"Alpha", u"GAMMA"}) {
    PrinterSetup setup;
    setup.name = name;
    ASSERT_EQ(AddPrinter(setup), ERROR_SUCCESS);
  }
  const std::vector<std::u16string> expected = {u"Alpha", u"beta", u"GAMMA"};
  struct Row {
    DWORD level;
    std::function<LPWSTR(const BYTE*, size_t)> name;
  };
  // Each accessor indexes the reply as an array of its level's structure, because enumeration
  // replies put every structure before the strings.
  const Row rows[] = {
      {1, [](const BYTE* r, size_t i) { return reinterpret_cast<const PRINTER_INFO_1W*>(r)[i].pName; }},
      {2, [](const BYTE* r, size_t i) { return reinterpret_cast<const PRINTER_INFO_2W*>(r)[i].pPrinterName; }},
      {4, [](const BYTE* r, size_t i) { return reinterpret_cast<const PRINTER_INFO_4W*>(r)[i].pPrinterName; }},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    returned = kSentinel;
    const std::vector<BYTE> reply = Reply([&](BYTE* b, DWORD n, DWORD* need) {
      return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, rows[i].level, b, n, need, &returned);
    });
    ASSERT_EQ(returned, expected.size()) << "row " << i;
    for (size_t j = 0; j < expected.size(); ++j)
      EXPECT_EQ(std::u16string(rows[i].name(reply.data(), j)), expected[j]) << "row " << i << " printer " << j;
  }

  struct Bad {
    DWORD flags;
    const char16_t* name;
    DWORD level;
    DWORD error;
  };
  // Level 3 is refused, a network flag is refused as a flag, and a remote name is refused as a
  // name.
  const Bad bad[] = {
      {PRINTER_ENUM_LOCAL, nullptr, 3, ERROR_INVALID_LEVEL},
      {PRINTER_ENUM_LOCAL | PRINTER_ENUM_NETWORK, nullptr, 1, ERROR_INVALID_FLAGS},
      {PRINTER_ENUM_LOCAL | PRINTER_ENUM_NAME, u"\\\\elsewhere", 1, ERROR_INVALID_NAME},
  };
  for (size_t i = 0; i < std::size(bad); ++i) {
    // Keeps a writable copy of the name alive for the call; rows without a name pass null.
    std::u16string name = bad[i].name ? bad[i].name : u"";
    returned = kSentinel;
    EXPECT_EQ(ErrorOf([&] {
                return EnumPrintersW(bad[i].flags, bad[i].name ? name.data() : nullptr, bad[i].level, nullptr, 0,
                                     &needed, &returned);
              }),
              bad[i].error)
        << "row " << i;
    // returned must be set to zero even when the call fails.
    EXPECT_EQ(returned, 0u) << "row " << i;
  }
  // Connections: there are none.
  EXPECT_TRUE(EnumPrintersW(PRINTER_ENUM_CONNECTIONS, nullptr, 4, nullptr, 0, &needed, &returned));
  EXPECT_EQ(returned, 0u);
}

TEST_F(Spooler, DriverDirectory) {
  WCHAR directory[MAX_PATH];
  DWORD needed = 0;
  // The room is given in bytes: MAX_PATH WCHARs.
  ASSERT_TRUE(GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(directory),
                                         sizeof directory, &needed));
  EXPECT_EQ(std::u16string(directory), kDriverDirectory);
  // needed counts bytes with the terminator: the 39-character path gives 40 × 2 = 80.
  EXPECT_EQ(needed, (kDriverDirectory.size() + 1) * sizeof(WCHAR));
  // The directory has to exist on disk as a plain directory, the one attribute expected.
  EXPECT_EQ(GetFileAttributesW(directory), DWORD{FILE_ATTRIBUTE_DIRECTORY});

  std::u16string x86 = u"Windows NT x86";
  EXPECT_EQ(ErrorOf([&] { return GetPrinterDriverDirectoryW(nullptr, x86.data(), 1, nullptr, 0, &needed); }),
            DWORD{ERROR_INVALID_ENVIRONMENT});
  EXPECT_EQ(ErrorOf([&] { return GetPrinterDriverDirectoryW(nullptr, nullptr, 2, nullptr, 0, &needed); }),
            DWORD{ERROR_INVALID_LEVEL});
}

// ---- Drivers ----

TEST_F(Spooler, AddPrinterDriverRefusesBadNamesAndMissingFiles) {
  struct Row {
    std::function<void(DriverSetup&)> change;
    DWORD error;
  };
  // Each row changes one field of a good setup. Paths with "..", a drive, a slash or a backslash
  // are refused, as are empty names, a backslash in the driver's name, version 2, another
  // environment and missing files. The last row shows that file names match ignoring case.
  const Row rows[] = {
      {[](DriverSetup& d) { d.driver = u"..\\ZKTM_UM.DLL"; }, ERROR_INVALID_PARAMETER},
      {[](DriverSetup& d) { d.config = u"C:\\Windows\\ZKTM_UI.DLL"; }, ERROR_INVALID_PARAMETER},
      {[](DriverSetup& d) { d.data = u"fonts/ZKTM_F00.DLL"; }, ERROR_INVALID_PARAMETER},
      {[](DriverSetup& d) { d.help = u"C:ZKTM.HLP"; }, ERROR_INVALID_PARAMETER},
      {[](DriverSetup& d) { d.dependents = u"ZKTM.DAT\0..\0"s; }, ERROR_INVALID_PARAMETER},
      {[](DriverSetup& d) { d.driver = u""; }, ERROR_INVALID_PARAMETER},
      {[](DriverSetup& d) { d.name = u""; }, ERROR_INVALID_PARAMETER},
      {[](DriverSetup& d) { d.name = u"ZKTM\\A3"; }, ERROR_INVALID_PARAMETER},
      {[](DriverSetup& d) { d.version = 2; }, ERROR_INVALID_PARAMETER},
      {[](DriverSetup& d) { d.environment = u"Windows NT x86"; }, ERROR_INVALID_ENVIRONMENT},
      {[](DriverSetup& d) { d.driver = u"MISSING.DLL"; }, ERROR_FILE_NOT_FOUND},
      {[](DriverSetup& d) { d.help = u"MISSING.HLP"; }, ERROR_FILE_NOT_FOUND},
      {[](DriverSetup& d) { d.dependents = u"ZKTM.DAT\0MISSING.CAP\0"s; }, ERROR_FILE_NOT_FOUND},
      {[](DriverSetup& d) { d.driver = u"zktm_um.dll"; }, ERROR_SUCCESS},  // files match without regard to case
  };
  // Each row starts from a fresh setup, and a refused add must leave no driver key. The succeeding
  // row is last because its key would make the check fail for any row after it.
  for (size_t i = 0; i < std::size(rows); ++i) {
    DriverSetup setup;
    rows[i].change(setup);
    EXPECT_EQ(AddDriver(setup), rows[i].error) << "row " << i;
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, kDriversKey + u"\\ZKTM Colour A3"), rows[i].error == ERROR_SUCCESS)
        << "row " << i;
  }

  DriverSetup setup;
  DRIVER_INFO_3W info = setup.Info();
  // Adds with no flags, to test the level, data and server checks apart from the file copying.
  const auto add = [&](LPWSTR server, DWORD level, LPBYTE data) {
    return ErrorOf([&] { return AddPrinterDriverExW(server, level, data, 0); });
  };
  std::u16string server = u"\\\\elsewhere";
  // Level 1, null data and a remote server name are refused with their own errors.
  EXPECT_EQ(add(nullptr, 1, reinterpret_cast<LPBYTE>(&info)), DWORD{ERROR_INVALID_LEVEL});
  EXPECT_EQ(add(nullptr, 3, nullptr), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(add(server.data(), 3, reinterpret_cast<LPBYTE>(&info)), DWORD{ERROR_INVALID_NAME});
  // Level 2 through AddPrinterDriverW: no help or dependent files.
  EXPECT_EQ(ErrorOf([&] { return AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)); }),
            DWORD{ERROR_SUCCESS});
  // Reading a DRIVER_INFO_3W as level 2 uses only its head, so no dependent files are stored: the
  // value is an empty multi-string, one NUL of two bytes.
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, kDriversKey + u"\\ZKTM Colour A3", u"Dependent Files").data, Bytes(u"\0"s));
}

TEST_F(Spooler, StoredDriverThatIsGoneOrTamperedIsRefused) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  const std::u16string driverKey = kDriversKey + u"\\ZKTM Colour A3";
  const std::u16string printerKey = kPrintersKey + u"\\ZKTM A3 Office";
  struct Row {
    std::u16string path;
    const char16_t* value;
    DWORD type;
    std::vector<BYTE> data;
    DWORD error;
  };
  // Each row plants one bad value. File values that are not bare names, a string stored with the
  // wrong type and a version stored as a string give ERROR_INVALID_DATA; a printer naming an
  // unknown driver gives ERROR_UNKNOWN_PRINTER_DRIVER.
  const Row rows[] = {
      {driverKey, u"Driver", REG_SZ, Sz(u"..\\x.dll"), ERROR_INVALID_DATA},
      {driverKey, u"Driver", REG_SZ, Sz(u"C:\\Windows\\x.dll"), ERROR_INVALID_DATA},
      {driverKey, u"Configuration File", REG_SZ, Sz(u"ui/x.dll"), ERROR_INVALID_DATA},
      {driverKey, u"Data File", REG_SZ, Sz(u""), ERROR_INVALID_DATA},
      {driverKey, u"Help File", REG_SZ, Sz(u".."), ERROR_INVALID_DATA},
      {driverKey, u"Dependent Files", REG_MULTI_SZ, Bytes(u"ZKTM.DAT\0..\\..\\evil.cap\0\0"s), ERROR_INVALID_DATA},
      {driverKey, u"Driver", REG_DWORD, Dword(1), ERROR_INVALID_DATA},
      {driverKey, u"Version", REG_SZ, Sz(u"3"), ERROR_INVALID_DATA},
      {printerKey, u"Printer Driver", REG_SZ, Sz(u"Nobody's Driver"), ERROR_UNKNOWN_PRINTER_DRIVER},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // Adding again rewrites all the driver's values, so each row tests only its own damage.
    ASSERT_EQ(AddDriver(), ERROR_SUCCESS) << "row " << i;  // every value written again
    ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, rows[i].path, rows[i].value, rows[i].type, rows[i].data), ERROR_SUCCESS)
        << "row " << i;
    const HANDLE printer = Open(u"ZKTM A3 Office");
    // 4096 bytes would hold a good reply, so a refusal comes from the damaged value, and the
    // poison must show nothing was written.
    std::vector<BYTE> buffer(4096, kPoison);
    DWORD needed = 0;
    EXPECT_EQ(ErrorOf([&] { return GetPrinterDriverW(printer, nullptr, 3, buffer.data(), 4096, &needed); }),
              rows[i].error)
        << "row " << i;
    EXPECT_EQ(buffer, std::vector<BYTE>(4096, kPoison)) << "row " << i;
    EXPECT_TRUE(ClosePrinter(printer));
    // Puts the printer's link to its driver back after each row; the result is not checked.
    SetValue(HKEY_LOCAL_MACHINE, printerKey, u"Printer Driver", REG_SZ, Sz(u"ZKTM Colour A3"));
  }

  // The driver deleted behind the spooler's back.
  HKEY drivers = nullptr;
  // The driver's key is deleted through the registry, so the spooler learns of it only when it
  // reads the key again.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriversKey.c_str(), 0, KEY_ALL_ACCESS, &drivers), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKeyW(drivers, u"ZKTM Colour A3"), ERROR_SUCCESS);
  RegCloseKey(drivers);
  const HANDLE printer = Open(u"ZKTM A3 Office");
  DWORD needed = 0;
  // The missing driver is reported already at the size query, at level 2 as well.
  EXPECT_EQ(ErrorOf([&] { return GetPrinterDriverW(printer, nullptr, 2, nullptr, 0, &needed); }),
            DWORD{ERROR_UNKNOWN_PRINTER_DRIVER});

  // A stored device mode cut short is not handed out.
  std::vector<BYTE> cut = MakeDevMode(1);
  // One byte short of dmSize + dmDriverExtra.
  cut.resize(cut.size() - 1);
  ASSERT_EQ(SetValue(HKEY_LOCAL_MACHINE, printerKey, u"Default DevMode", REG_BINARY, cut), ERROR_SUCCESS);
  // The cut device mode makes the whole level 2 request fail, at the size query, rather than come
  // back shortened.
  EXPECT_EQ(ErrorOf([&] { return GetPrinterW(printer, 2, nullptr, 0, &needed); }), DWORD{ERROR_INVALID_DATA});
  EXPECT_TRUE(ClosePrinter(printer));
}

TEST_F(Spooler, DeletingDriversAndPrinters) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  // Driver names match ignoring case for deletion too.
  std::u16string driverName = u"zktm colour a3";
  // Refused while a printer still uses the driver.
  EXPECT_EQ(ErrorOf([&] { return DeletePrinterDriverW(nullptr, nullptr, driverName.data()); }),
            DWORD{ERROR_PRINTER_DRIVER_IN_USE});

  const HANDLE printer = OpenWith(u"ZKTM A3 Office", PRINTER_ALL_ACCESS);
  DWORD value = 1;
  // Gives the printer a data subkey, so the deletion below has more than the plain key to remove.
  ASSERT_EQ(SetPrinterDataW(printer, std::u16string(u"PrinterData").data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value),
                            4),
            ERROR_SUCCESS);
  // The handle was opened with PRINTER_ALL_ACCESS, which deletion needs.
  EXPECT_EQ(ErrorOf([&] { return DeletePrinter(printer); }), DWORD{ERROR_SUCCESS});
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kPrintersKey + u"\\ZKTM A3 Office"));
  // The handle stays open until it is closed, and answers that its printer is gone;
  // printer data does not bring the key back.
  DWORD needed = 0, type = 0;
  // After deletion the open handle answers ERROR_PRINTER_DELETED to every call; the data functions
  // return it directly instead of through the last error.
  EXPECT_EQ(ErrorOf([&] { return GetPrinterW(printer, 2, nullptr, 0, &needed); }), DWORD{ERROR_PRINTER_DELETED});
  EXPECT_EQ(ErrorOf([&] { return DeletePrinter(printer); }), DWORD{ERROR_PRINTER_DELETED});
  EXPECT_EQ(GetPrinterDataW(printer, std::u16string(u"PrinterData").data(), &type, nullptr, 0, &needed),
            DWORD{ERROR_PRINTER_DELETED});
  EXPECT_EQ(SetPrinterDataW(printer, std::u16string(u"PrinterData").data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value),
                            4),
            DWORD{ERROR_PRINTER_DELETED});
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kPrintersKey + u"\\ZKTM A3 Office"));
  EXPECT_TRUE(ClosePrinter(printer));

  // With no printer using it, the driver is deleted: its key goes, its files stay, and a second
  // deletion finds no such driver.
  EXPECT_EQ(ErrorOf([&] { return DeletePrinterDriverW(nullptr, nullptr, driverName.data()); }), DWORD{ERROR_SUCCESS});
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kDriversKey + u"\\ZKTM Colour A3"));
  EXPECT_NE(GetFileAttributesW((kDriverDirectory + u"\\ZKTM_UM.DLL").c_str()), INVALID_FILE_ATTRIBUTES)
      << "the files stay";
  EXPECT_EQ(ErrorOf([&] { return DeletePrinterDriverW(nullptr, nullptr, driverName.data()); }),
            DWORD{ERROR_UNKNOWN_PRINTER_DRIVER});
}

// ---- Printers ----

TEST_F(Spooler, AddPrinterRefusesBadSettings) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  // Static so the rows' capture-less lambdas can reach it; a name of 221 characters is refused as
  // too long.
  static std::u16string tooLong(221, u'x');
  struct Row {
    std::function<void(PRINTER_INFO_2W&)> change;
    DWORD error;
  };
  // Rows refuse commas and backslashes in names, empty, null, too long and duplicate names
  // (compared ignoring case), unknown or null drivers, empty or null ports, priority 100, a start
  // time of 24 × 60 = 1440, and device modes whose dmSize is too small or larger than DEVMODEW.
  const Row rows[] = {
      {[](PRINTER_INFO_2W& p) { p.pPrinterName = const_cast<LPWSTR>(u"ZKTM, Annex"); }, ERROR_INVALID_PRINTER_NAME},
      {[](PRINTER_INFO_2W& p) { p.pPrinterName = const_cast<LPWSTR>(u"Annex\\A3"); }, ERROR_INVALID_PRINTER_NAME},
      {[](PRINTER_INFO_2W& p) { p.pPrinterName = const_cast<LPWSTR>(u""); }, ERROR_INVALID_PRINTER_NAME},
      {[](PRINTER_INFO_2W& p) { p.pPrinterName = nullptr; }, ERROR_INVALID_PRINTER_NAME},
      {[](PRINTER_INFO_2W& p) { p.pPrinterName = tooLong.data(); }, ERROR_INVALID_PRINTER_NAME},
      {[](PRINTER_INFO_2W& p) { p.pPrinterName = const_cast<LPWSTR>(u"zktm a3 OFFICE"); }, ERROR_PRINTER_ALREADY_EXISTS},
      {[](PRINTER_INFO_2W& p) { p.pDriverName = const_cast<LPWSTR>(u"Nobody's Driver"); }, ERROR_UNKNOWN_PRINTER_DRIVER},
      {[](PRINTER_INFO_2W& p) { p.pDriverName = nullptr; }, ERROR_UNKNOWN_PRINTER_DRIVER},
      {[](PRINTER_INFO_2W& p) { p.pPortName = const_cast<LPWSTR>(u""); }, ERROR_UNKNOWN_PORT},
      {[](PRINTER_INFO_2W& p) { p.pPortName = nullptr; }, ERROR_UNKNOWN_PORT},
      {[](PRINTER_INFO_2W& p) { p.Priority = 100; }, ERROR_INVALID_PRIORITY},
      {[](PRINTER_INFO_2W& p) { p.StartTime = 24 * 60; }, ERROR_INVALID_PARAMETER},
      {[](PRINTER_INFO_2W& p) { p.pDevMode->dmSize = 40; }, ERROR_INVALID_PARAMETER},
      {[](PRINTER_INFO_2W& p) { p.pDevMode->dmSize = sizeof(DEVMODEW) + 2; }, ERROR_INVALID_PARAMETER},
  };
  // Each row builds a fresh setup named "ZKTM Annex", so a device mode changed through its pointer
  // does not carry over to the next row.
  for (size_t i = 0; i < std::size(rows); ++i) {
    PrinterSetup setup;
    setup.name = u"ZKTM Annex";
    PRINTER_INFO_2W info = setup.Info();
    rows[i].change(info);
    SetLastError(kSentinel);
    // Refusal is a null handle; no key for the new name may be left behind.
    EXPECT_EQ(AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info)), nullptr) << "row " << i;
    EXPECT_EQ(GetLastError(), rows[i].error) << "row " << i;
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kPrintersKey + u"\\ZKTM Annex")) << "row " << i;
  }
  PrinterSetup setup;
  PRINTER_INFO_2W info = setup.Info();
  SetLastError(kSentinel);
  // AddPrinterW takes level 2 only here; level 1 is refused.
  EXPECT_EQ(AddPrinterW(nullptr, 1, reinterpret_cast<LPBYTE>(&info)), nullptr);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_LEVEL});
}

TEST_F(Spooler, NamesIgnoreCaseAndKeepTheirCase) {
  DriverSetup driver;
  ASSERT_EQ(AddDriver(driver), ERROR_SUCCESS);
  PrinterSetup setup;
  // The printer names its driver in another case; the stored name must be the driver's own
  // spelling.
  setup.driver = u"zktm COLOUR a3";
  ASSERT_EQ(AddPrinter(setup), ERROR_SUCCESS);

  // Opening ignores case too, while the reply keeps the stored case.
  const HANDLE printer = Open(u"zktm a3 office");
  const std::vector<BYTE> reply =
      Reply([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterW(printer, 2, b, n, needed); });
  const auto& info = *reinterpret_cast<const PRINTER_INFO_2W*>(reply.data());
  EXPECT_EQ(std::u16string(info.pPrinterName), u"ZKTM A3 Office");
  EXPECT_EQ(std::u16string(info.pDriverName), u"ZKTM Colour A3") << "the driver's own name is stored";
  EXPECT_TRUE(ClosePrinter(printer));

  // Adding the driver again under another case replaces it, keeping the key's name.
  driver.name = u"ZKTM COLOUR A3";
  // A changed datatype shows that the second add replaced the stored driver's values.
  driver.datatype = u"NT EMF 1.008";
  ASSERT_EQ(AddDriver(driver), ERROR_SUCCESS);
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, kDriversKey + u"\\ZKTM Colour A3", u"Datatype").data, Sz(u"NT EMF 1.008"));
  HKEY drivers = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kDriversKey.c_str(), 0, KEY_READ, &drivers), ERROR_SUCCESS);
  WCHAR name[64];
  DWORD length = 64;
  // Exactly one driver key, still named in its first spelling.
  ASSERT_EQ(RegEnumKeyExW(drivers, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"ZKTM Colour A3");
  length = 64;
  EXPECT_EQ(RegEnumKeyExW(drivers, 1, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  RegCloseKey(drivers);

  // The default is set with another case and reported in the printer's stored case.
  ASSERT_TRUE(SetDefaultPrinterW(u"ZKTM a3 office"));
  length = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(std::u16string(name), u"ZKTM A3 Office");

  // Starts non-null so the check below sees OpenPrinterW clear the handle when it fails.
  HANDLE none = reinterpret_cast<HANDLE>(uintptr_t{kSentinel});
  std::u16string unknown = u"ZKTM A4 Office";
  EXPECT_EQ(ErrorOf([&] { return OpenPrinterW(unknown.data(), &none, nullptr); }), DWORD{ERROR_INVALID_PRINTER_NAME});
  EXPECT_EQ(none, nullptr);
}

TEST_F(Spooler, SetPrinterChangesTheStoredPrinter) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  const HANDLE printer = OpenWith(u"ZKTM A3 Office", PRINTER_ALL_ACCESS);
  const auto info2 = [&] {
    return Reply([&](BYTE* b, DWORD n, DWORD* needed) { return GetPrinterW(printer, 2, b, n, needed); });
  };
  const std::u16string key = kPrintersKey + u"\\ZKTM A3 Office";

  // Level 2 as applications use it: read, change, write back.
  std::vector<BYTE> reply = info2();
  // The reply's pointers lead into the reply itself; the changes below point some of them at local
  // strings, and SetPrinterW reads them all.
  auto* info = reinterpret_cast<PRINTER_INFO_2W*>(reply.data());
  std::u16string port = u"printer.example:9100", comment = u"Moved to the annex";
  // Five copies with 20 private bytes, unlike the stored two copies with 12, so the replacement
  // shows in the stored bytes.
  std::vector<BYTE> devMode = MakeDevMode(5, 20);
  info->pPortName = port.data();
  info->pComment = comment.data();
  info->pDevMode = reinterpret_cast<LPDEVMODEW>(devMode.data());
  ASSERT_EQ(ErrorOf([&] { return SetPrinterW(printer, 2, reply.data(), 0); }), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, key, u"Port").data, Sz(u"printer.example:9100"));
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, key, u"Description").data, Sz(u"Moved to the annex"));
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, key, u"Default DevMode").data, devMode);
  // This printer is the default, being the first added, so its Device value is rewritten with the
  // new port.
  EXPECT_EQ(Query(HKEY_CURRENT_USER, kUserWindowsKey, u"Device").data,
            Sz(u"ZKTM A3 Office,winspool,printer.example:9100"))
      << "the default printer's entry follows its port";

  // Without a device mode the stored one stays.
  reply = info2();
  info = reinterpret_cast<PRINTER_INFO_2W*>(reply.data());
  // A null device mode leaves the stored one unchanged instead of clearing it.
  info->pDevMode = nullptr;
  ASSERT_EQ(ErrorOf([&] { return SetPrinterW(printer, 2, reply.data(), 0); }), DWORD{ERROR_SUCCESS});
  EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, key, u"Default DevMode").data, devMode);

  std::u16string renamed = u"ZKTM Renamed";
  // reply still carries the last changes; only the name differs, and renaming through level 2 is
  // not supported.
  info->pPrinterName = renamed.data();
  EXPECT_EQ(ErrorOf([&] { return SetPrinterW(printer, 2, reply.data(), 0); }), DWORD{ERROR_NOT_SUPPORTED});

  // Level 0 commands.
  struct Row {
    DWORD command;
    DWORD argument;
    DWORD error;
    DWORD status;
  };
  // Rows run in order and the status carries over: pause sets PAUSED, purge keeps it, resume
  // clears it, and set-status writes its argument. Commands 0 and 99 are refused and leave
  // OFFLINE.
  const Row rows[] = {
      {PRINTER_CONTROL_PAUSE, 0, ERROR_SUCCESS, PRINTER_STATUS_PAUSED},
      {PRINTER_CONTROL_PURGE, 0, ERROR_SUCCESS, PRINTER_STATUS_PAUSED},
      {PRINTER_CONTROL_RESUME, 0, ERROR_SUCCESS, 0},
      {PRINTER_CONTROL_SET_STATUS, PRINTER_STATUS_OFFLINE, ERROR_SUCCESS, PRINTER_STATUS_OFFLINE},
      {0, 0, ERROR_INVALID_PRINTER_COMMAND, PRINTER_STATUS_OFFLINE},
      {99, 0, ERROR_INVALID_PRINTER_COMMAND, PRINTER_STATUS_OFFLINE},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    DWORD argument = rows[i].argument;
    // Only PRINTER_CONTROL_SET_STATUS reads a value, given through data; the other commands pass
    // null.
    LPBYTE data = rows[i].command == PRINTER_CONTROL_SET_STATUS ? reinterpret_cast<LPBYTE>(&argument) : nullptr;
    EXPECT_EQ(ErrorOf([&] { return SetPrinterW(printer, 0, data, rows[i].command); }), rows[i].error) << "row " << i;
    // The temporary reply from info2() lives until the end of the full expression, so reading
    // Status through its pointer is valid.
    EXPECT_EQ(reinterpret_cast<const PRINTER_INFO_2W*>(info2().data())->Status, rows[i].status) << "row " << i;
  }
  // SetPrinterW takes levels 0 and 2 here; level 3 is refused.
  EXPECT_EQ(ErrorOf([&] { return SetPrinterW(printer, 3, nullptr, 0); }), DWORD{ERROR_INVALID_LEVEL});
  EXPECT_TRUE(ClosePrinter(printer));
}

// ---- Handles and access ----

TEST_F(Spooler, AccessRules) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  struct Row {
    bool withDefaults;
    ACCESS_MASK access;
    DWORD change;  // SetPrinterDataW and SetPrinterW
    DWORD remove;  // DeletePrinter
  };
  // With no defaults, zero access, PRINTER_ACCESS_USE or GENERIC_READ, a handle can only read.
  // PRINTER_ACCESS_ADMINISTER may change the printer but not delete it, and GENERIC_ALL or
  // PRINTER_ALL_ACCESS may do both.
  const Row rows[] = {
      {false, 0, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {true, 0, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {true, PRINTER_ACCESS_USE, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {true, GENERIC_READ, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {true, PRINTER_ACCESS_ADMINISTER, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
      {true, GENERIC_ALL, ERROR_SUCCESS, ERROR_SUCCESS},
      {true, PRINTER_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    const PRINTER_DEFAULTSW defaults{nullptr, nullptr, rows[i].access};
    const HANDLE printer = Open(u"ZKTM A3 Office", rows[i].withDefaults ? &defaults : nullptr);
    std::u16string name = u"Banding";
    // Each row writes its own index, so a row's value differs from any earlier row's.
    DWORD value = static_cast<DWORD>(i), read = 0, type = 0, needed = 0;
    EXPECT_EQ(SetPrinterDataW(printer, name.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4), rows[i].change)
        << "row " << i;
    EXPECT_EQ(SetPrinterDataExW(printer, u"Options", name.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4),
              rows[i].change)
        << "row " << i;
    // Reading is allowed on every handle; ERROR_FILE_NOT_FOUND is accepted when no earlier row
    // managed to write the value.
    const DWORD got = GetPrinterDataW(printer, name.data(), &type, reinterpret_cast<LPBYTE>(&read), 4, &needed);
    EXPECT_TRUE(got == ERROR_SUCCESS || got == ERROR_FILE_NOT_FOUND) << "row " << i << ": any handle reads";
    EXPECT_EQ(ErrorOf([&] { return SetPrinterW(printer, 0, nullptr, PRINTER_CONTROL_RESUME); }), rows[i].change)
        << "row " << i;
    EXPECT_EQ(ErrorOf([&] { return DeletePrinter(printer); }), rows[i].remove) << "row " << i;
    EXPECT_TRUE(ClosePrinter(printer)) << "row " << i;
    // After a successful deletion the printer is added again, so the next row has a printer to
    // open.
    if (rows[i].remove == ERROR_SUCCESS) {
      ASSERT_EQ(AddPrinter(), ERROR_SUCCESS) << "row " << i;
    }
  }
}

TEST_F(Spooler, ClosedAndMadeUpHandlesAreRefused) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  const HANDLE closed = OpenWith(u"ZKTM A3 Office", PRINTER_ALL_ACCESS);
  ASSERT_TRUE(ClosePrinter(closed));
  // A closed handle, a made-up value, null and INVALID_HANDLE_VALUE.
  const HANDLE handles[] = {closed, reinterpret_cast<HANDLE>(0x1234), nullptr, INVALID_HANDLE_VALUE};
  std::u16string name = u"Banding";
  DWORD value = 0, type = 0, needed = 0;
  BYTE buffer[512];
  struct Call {
    const char* name;
    std::function<DWORD(HANDLE)> error;
  };
  // The data functions return their error directly, the others through ErrorOf. ClosePrinter is
  // included, so closing the closed handle again is refused too.
  const Call calls[] = {
      {"ClosePrinter", [&](HANDLE h) { return ErrorOf([&] { return ClosePrinter(h); }); }},
      {"GetPrinterW", [&](HANDLE h) { return ErrorOf([&] { return GetPrinterW(h, 2, buffer, 512, &needed); }); }},
      {"SetPrinterW", [&](HANDLE h) { return ErrorOf([&] { return SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PAUSE); }); }},
      {"GetPrinterDriverW",
       [&](HANDLE h) { return ErrorOf([&] { return GetPrinterDriverW(h, nullptr, 3, buffer, 512, &needed); }); }},
      {"DeletePrinter", [&](HANDLE h) { return ErrorOf([&] { return DeletePrinter(h); }); }},
      {"GetPrinterDataW",
       [&](HANDLE h) { return GetPrinterDataW(h, name.data(), &type, reinterpret_cast<LPBYTE>(&value), 4, &needed); }},
      {"SetPrinterDataW",
       [&](HANDLE h) { return SetPrinterDataW(h, name.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4); }},
      {"GetPrinterDataExW",
       [&](HANDLE h) {
         return GetPrinterDataExW(h, u"Options", name.data(), &type, reinterpret_cast<LPBYTE>(&value), 4, &needed);
       }},
      {"SetPrinterDataExW",
       [&](HANDLE h) {
         return SetPrinterDataExW(h, u"Options", name.data(), REG_DWORD, reinterpret_cast<LPBYTE>(&value), 4);
       }},
  };
  for (size_t i = 0; i < std::size(calls); ++i)
    for (size_t j = 0; j < std::size(handles); ++j)
      EXPECT_EQ(calls[i].error(handles[j]), DWORD{ERROR_INVALID_HANDLE}) << "row " << i << " (" << calls[i].name
                                                                         << ") handle " << j;
  // None of the refused DeletePrinter calls may have removed the printer.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kPrintersKey + u"\\ZKTM A3 Office"));
}

// ---- Printer data ----

TEST_F(Spooler, PrinterDataAnswersErrorCodes) {
  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  ASSERT_EQ(AddPrinter(), ERROR_SUCCESS);
  const HANDLE printer = OpenWith(u"ZKTM A3 Office", PRINTER_ALL_ACCESS);
  // "Courier" is 7 units plus a terminator: 8 × 2 = 16.
  const std::vector<BYTE> font = Sz(u"Courier");  // 16 bytes
  std::u16string name = u"DefaultFont";
  ASSERT_EQ(SetPrinterDataW(printer, name.data(), REG_SZ, const_cast<BYTE*>(font.data()), 16), ERROR_SUCCESS);
  // A zero-length binary value with null data is allowed, and the spooler stores it.
  ASSERT_EQ(SetPrinterDataW(printer, std::u16string(u"Empty").data(), REG_BINARY, nullptr, 0), ERROR_SUCCESS);

  struct Row {
    const char16_t* value;
    bool withBuffer;
    DWORD size;
    DWORD error;
    DWORD needed;
  };
  // A size query reports 16 with ERROR_MORE_DATA, as do no room and 15 bytes; 16 bytes or more
  // succeed. Value names ignore case, an empty value succeeds with 0 even without a buffer, and a
  // missing value leaves needed unwritten.
  const Row rows[] = {
      {u"DefaultFont", false, 0, ERROR_MORE_DATA, 16},  // the size query
      {u"DefaultFont", true, 0, ERROR_MORE_DATA, 16},
      {u"DefaultFont", true, 15, ERROR_MORE_DATA, 16},
      {u"DefaultFont", true, 16, ERROR_SUCCESS, 16},
      {u"DEFAULTFONT", true, 64, ERROR_SUCCESS, 16},
      {u"Empty", false, 0, ERROR_SUCCESS, 0},
      {u"Missing", true, 64, ERROR_FILE_NOT_FOUND, kSentinel},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<BYTE> buffer(64, kPoison);
    // Seeded so the test can see which out-parameters each call writes.
    DWORD type = kSentinel, needed = kSentinel;
    std::u16string value = rows[i].value;
    EXPECT_EQ(GetPrinterDataW(printer, value.data(), &type, rows[i].withBuffer ? buffer.data() : nullptr,
                              rows[i].size, &needed),
              rows[i].error)
        << "row " << i;
    EXPECT_EQ(needed, rows[i].needed) << "row " << i;
    // The type is reported whenever the value exists, even when the buffer is too small.
    if (rows[i].error != ERROR_FILE_NOT_FOUND) {
      EXPECT_NE(type, kSentinel) << "row " << i;
    }
    std::vector<BYTE> expected(64, kPoison);
    // Only successful reads into a buffer may change it, and only by its first 16 bytes; the Empty
    // row passes no buffer.
    if (rows[i].error == ERROR_SUCCESS && rows[i].withBuffer) std::copy(font.begin(), font.end(), expected.begin());
    EXPECT_EQ(buffer, expected) << "row " << i;
  }

  // The Ex forms keep their values under a named key of their own.
  DWORD tray = 2, type = 0, needed = 0, read = 0;
  // A key path with a backslash names a nested key, and key names match ignoring case when read
  // back.
  EXPECT_EQ(SetPrinterDataExW(printer, u"Options\\Trays", u"Count", REG_DWORD, reinterpret_cast<LPBYTE>(&tray), 4),
            ERROR_SUCCESS);
  EXPECT_EQ(GetPrinterDataExW(printer, u"options\\TRAYS", u"Count", &type, reinterpret_cast<LPBYTE>(&read), 4, &needed),
            ERROR_SUCCESS);
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(type, DWORD{REG_DWORD});
  std::u16string count = u"Count";
  // The plain form reads only PrinterDriverData, so a value stored under another key is not found
  // there.
  EXPECT_EQ(GetPrinterDataW(printer, count.data(), &type, reinterpret_cast<LPBYTE>(&read), 4, &needed),
            DWORD{ERROR_FILE_NOT_FOUND});
  EXPECT_EQ(GetPrinterDataExW(printer, u"Elsewhere", u"Count", &type, reinterpret_cast<LPBYTE>(&read), 4, &needed),
            DWORD{ERROR_FILE_NOT_FOUND});
  // Both a null key name and an empty one are refused, on reading and on writing.
  for (const char16_t* key : {static_cast<const char16_t*>(nullptr), u""}) {
    EXPECT_EQ(GetPrinterDataExW(printer, key, u"Count", &type, reinterpret_cast<LPBYTE>(&read), 4, &needed),
              DWORD{ERROR_INVALID_PARAMETER});
    EXPECT_EQ(SetPrinterDataExW(printer, key, u"Count", REG_DWORD, reinterpret_cast<LPBYTE>(&tray), 4),
              DWORD{ERROR_INVALID_PARAMETER});
  }
  // A null needed pointer is refused before the value is looked at.
  EXPECT_EQ(GetPrinterDataW(printer, name.data(), &type, nullptr, 0, nullptr), DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_TRUE(ClosePrinter(printer));
}

// ---- The default printer ----

TEST_F(Spooler, DefaultPrinter) {
  WCHAR name[64];
  DWORD length = 64;
  // With no printer there is no default, and the call fails with ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(ErrorOf([&] { return GetDefaultPrinterW(name, &length); }), DWORD{ERROR_FILE_NOT_FOUND});

  ASSERT_EQ(AddDriver(), ERROR_SUCCESS);
  // The first printer added becomes the default, and adding more does not change it.
  for (const char16_t* printer : {u"ZKTM Middle", u"ZKTM Zulu", u"ZKTM Alpha"}) {
    PrinterSetup setup;
    setup.name = printer;
    ASSERT_EQ(AddPrinter(setup), ERROR_SUCCESS);
  }
  // The buffer rule: sizes count characters with the terminator.
  const std::u16string first = u"ZKTM Middle";  // the first one added
  // GetDefaultPrinterW counts characters with the terminator: 11 + 1 = 12.
  const DWORD size = static_cast<DWORD>(first.size() + 1);
  struct Row {
    bool withBuffer;
    DWORD room;
    DWORD error;
  };
  // A null buffer is a size query whatever room is claimed, so both no-buffer rows fail. After
  // that, one character short fails, and exact or generous room succeeds.
  const Row rows[] = {
      {false, 0, ERROR_INSUFFICIENT_BUFFER},
      {false, 64, ERROR_INSUFFICIENT_BUFFER},
      {true, size - 1, ERROR_INSUFFICIENT_BUFFER},
      {true, size, ERROR_SUCCESS},
      {true, 64, ERROR_SUCCESS},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // A fill of 0xCCCC per unit shows whether a call wrote into the buffer.
    std::vector<WCHAR> buffer(64, 0xCCCC);
    length = rows[i].room;
    EXPECT_EQ(ErrorOf([&] { return GetDefaultPrinterW(rows[i].withBuffer ? buffer.data() : nullptr, &length); }),
              rows[i].error)
        << "row " << i;
    // length reports 12 on every row, including the successful ones.
    EXPECT_EQ(length, size) << "row " << i;
    if (rows[i].error == ERROR_SUCCESS) {
      EXPECT_EQ(std::u16string(buffer.data()), first) << "row " << i;
    } else {
      EXPECT_EQ(buffer, std::vector<WCHAR>(64, 0xCCCC)) << "row " << i;
    }
  }

  EXPECT_TRUE(SetDefaultPrinterW(u"ZKTM Zulu"));
  // Setting the default rewrites the user's Device value with that printer's name and port.
  EXPECT_EQ(Query(HKEY_CURRENT_USER, kUserWindowsKey, u"Device").data, Sz(u"ZKTM Zulu,winspool,C:\\Jobs\\office.prn"));
  EXPECT_EQ(ErrorOf([&] { return SetDefaultPrinterW(u"ZKTM Nobody"); }), DWORD{ERROR_INVALID_PRINTER_NAME});
  EXPECT_TRUE(SetDefaultPrinterW(nullptr)) << "a default exists: nothing changes";
  length = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(std::u16string(name), u"ZKTM Zulu");

  // Deleting the default printer passes the role to the first printer by name.
  const HANDLE zulu = OpenWith(u"ZKTM Zulu", PRINTER_ALL_ACCESS);
  // Deleting the default makes the first printer by name the default: Alpha sorts before Middle.
  ASSERT_TRUE(DeletePrinter(zulu));
  EXPECT_TRUE(ClosePrinter(zulu));
  length = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &length));
  EXPECT_EQ(std::u16string(name), u"ZKTM Alpha");

  // A null length pointer is refused with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(ErrorOf([&] { return GetDefaultPrinterW(name, nullptr); }), DWORD{ERROR_INVALID_PARAMETER});
}

}  // namespace
