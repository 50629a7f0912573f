/*
 * Exercises the registry functions of the windows.h layer against hives kept as text files under
 * each zktest::ScratchRoot: HKEY_LOCAL_MACHINE in registry/HKLM.reg and the current user in
 * registry/HKCU/<user_name>.reg. Small helpers wrap creating, setting, querying and enumerating,
 * so each test states only its inputs and the status codes it expects. Query presets its outputs
 * with kSentinel and kPoison, so any result the call did not write stays visible. Every test
 * builds its own ScratchRoot before its first registry call. One table of value rows drives both
 * the in-memory check and the reparse of a copied hive file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_root.h"
#include "windows.h"
#include "zk/platform.h"

namespace {

// Preset into type and last-error outputs; finding it unchanged afterwards proves the call wrote
// nothing there.
constexpr DWORD kSentinel = 0xDEADBEEF;
// Fill byte for data buffers, so any byte still 0xCC was never written by the call.
constexpr BYTE kPoison = 0xCC;

// Closes a key handle at the end of a scope.
struct Key {
  // Stays null when an open or create fails, and the destructor then skips RegCloseKey.
  HKEY handle = nullptr;
  ~Key() {
    if (handle) RegCloseKey(handle);
  }
  // The implicit conversion lets a Key be passed straight to any Reg* call that takes an HKEY.
  operator HKEY() const { return handle; }
};

// Creates or opens path under parent as a non-volatile key with no class and no security
// attributes, storing the handle in key.handle; disposition, when given, receives
// REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY.
LSTATUS Create(HKEY parent, const char16_t* path, Key& key, REGSAM access = KEY_ALL_ACCESS,
               DWORD* disposition = nullptr) {
  return RegCreateKeyExW(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key.handle,
                         disposition);
}

// Serializes UTF-16 units little-endian, low byte first, and adds no terminator: u"ab" gives 61 00
// 62 00, and the unit 0x00E9 gives E9 00.
std::vector<BYTE> Bytes(std::u16string_view text) {
  std::vector<BYTE> out;
  for (const char16_t c : text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

// A literal's UTF-16 units with the terminator it ends with, as callers pass strings.
template <size_t N>
std::vector<BYTE> Text(const char16_t (&literal)[N]) {
  // N counts the literal's closing NUL, and the view is built from N rather than by scanning, so
  // embedded NULs survive: u"abc" gives 8 bytes, and u"a\0\0b\0" keeps every inner NUL before the
  // final one.
  return Bytes(std::u16string_view(literal, N));
}

// The size comes from the vector, so an empty vector stores a value with zero bytes of data.
LSTATUS Set(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
  return RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

// One query's outcome: the status, the type the call reported, and the data it copied.
struct Stored {
  LSTATUS status;
  DWORD type;
  std::vector<BYTE> data;
};

// Queries into a 256-byte poisoned buffer with the type preset to kSentinel; every row in this
// file is far shorter than 256 bytes, so each value is read in one call.
Stored Query(HKEY key, const char16_t* name) {
  Stored out{0, kSentinel, std::vector<BYTE>(256, kPoison)};
  DWORD size = static_cast<DWORD>(out.data.size());
  out.status = RegQueryValueExW(key, name, nullptr, &out.type, out.data.data(), &size);
  // On success the data is cut to the size the call reported; on any failure it is emptied, so
  // tests compare only the status.
  out.data.resize(out.status == ERROR_SUCCESS ? size : 0);
  return out;
}

// Size goes in as the room in characters (64) and comes back as the name's length without its
// terminator; any failure returns an empty string and leaves the status in the out parameter.
std::u16string EnumKey(HKEY key, DWORD index, LSTATUS& status) {
  WCHAR name[64];
  DWORD size = 64;
  status = RegEnumKeyExW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
  return status == ERROR_SUCCESS ? std::u16string(name, size) : u"";
}

// Same contract as EnumKey, applied to value names at index.
std::u16string EnumValueName(HKEY key, DWORD index, LSTATUS& status) {
  WCHAR name[64];
  DWORD size = 64;
  status = RegEnumValueW(key, index, name, &size, nullptr, nullptr, nullptr, nullptr);
  return status == ERROR_SUCCESS ? std::u16string(name, size) : u"";
}

struct ValueRow {
  DWORD type;
  std::vector<BYTE> data;
};

// Every kind of value, stored and read back byte for byte.
const std::vector<ValueRow>& ValueRows() {
  // The odd rows (no terminator, odd size, a two-byte dword, an unnamed type) must come back
  // exactly as set, so the layer may neither normalize nor validate data by its type.
  static const std::vector<ValueRow> rows = {
      {REG_SZ, Text(u"Valmiro ZKTM")},
      {REG_SZ, Text(u"")},                // empty string with its terminator
      {REG_SZ, {}},                                              // no data at all
      {REG_SZ, Bytes(u"no terminator")},
      {REG_SZ, {0x41, 0x00, 0x42}},                              // odd size
      {REG_SZ, Text(u"Grüße 日本語 Принтер \U0001F5A8")},
      {REG_SZ, Text(u"quote\" back\\slash\nline\ttab\r\x01\x7F")},
      {REG_SZ, Text(u"lone \xD800 and \xDC00 halves")},
      {REG_EXPAND_SZ, Text(u"%SystemRoot%\\System32")},
      {REG_MULTI_SZ, Text(u"ZKTM 1\0ZKTM 2\0")},
      {REG_MULTI_SZ, Text(u"\0")},     // the empty list
      {REG_MULTI_SZ, Text(u"a\0\0b\0")},  // an empty string inside
      {REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
      {REG_DWORD, {0x01, 0x02}},                                 // a dword of the wrong size
      {REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}},
      {REG_BINARY, {0x00, 0x01, 0x00, 0xFF, 0x00}},
      {REG_BINARY, {}},
      {REG_NONE, {0x0A, 0x0D}},
      {0x1234, {0xFE}},                                          // a type without a name
  };
  return rows;
}

// Row i is stored under the name "value<i>", for example "value3".
std::u16string RowName(size_t i) { return u"value" + zk::Utf8ToUtf16(std::to_string(i)); }

// Uses EXPECT rather than ASSERT, so one bad row still lets every other row report.
void ExpectRowsStored(HKEY key) {
  const auto& rows = ValueRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Stored got = Query(key, RowName(i).c_str());
    EXPECT_EQ(got.status, ERROR_SUCCESS) << "row " << i;
    EXPECT_EQ(got.type, rows[i].type) << "row " << i;
    EXPECT_EQ(got.data, rows[i].data) << "row " << i;
  }
}

TEST(Registry, ValuesRoundTripThroughTheHiveFile) {
  zktest::ScratchRoot root;
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Valmiro\\Values", key), ERROR_SUCCESS);
  const auto& rows = ValueRows();
  for (size_t i = 0; i < rows.size(); ++i)
    ASSERT_EQ(Set(key, RowName(i).c_str(), rows[i].type, rows[i].data), ERROR_SUCCESS) << "row " << i;
  ExpectRowsStored(key);

  // Another root holding a copy of the file: nothing cached, everything parsed again.
  zktest::ScratchRoot copy;
  // Copies the machine hive file that the first root wrote while the key is still open; the same
  // path is then opened again through the second root.
  copy.WriteHostFile("registry/HKLM.reg", root.ReadHostFile("registry/HKLM.reg"));
  Key reopened;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Valmiro\\Values", 0, KEY_READ, &reopened.handle),
            ERROR_SUCCESS);
  ExpectRowsStored(reopened);
}

// Pins the exact hive text: a version header, one bracketed line per key including the parent
// SOFTWARE created on the way, @ for the default value, sz text with its NUL written as \0 and its
// backslashes doubled, dwords as eight hex digits, and binary as hex:, with values in the order
// they were set.
TEST(Registry, HiveFileIsReadableText) {
  zktest::ScratchRoot root;
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Valmiro", key), ERROR_SUCCESS);
  // A null name sets the default value, which appears as @ in the file.
  ASSERT_EQ(Set(key, nullptr, REG_SZ, Text(u"C:\\Program Files")), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, u"Copies", REG_DWORD, {2, 0, 0, 0}), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, u"Blob", REG_BINARY, {0x00, 0xFF}), ERROR_SUCCESS);
  EXPECT_EQ(root.ReadHostFile("registry/HKLM.reg"),
            "zktm registry hive 1\n"
            "[\"SOFTWARE\"]\n"
            "[\"SOFTWARE\\\\Valmiro\"]\n"
            "@ = sz \"C:\\\\Program Files\\0\"\n"
            "\"Copies\" = dword 0x00000002\n"
            "\"Blob\" = binary hex:00ff\n");
}

TEST(Registry, QueryBufferSizes) {
  zktest::ScratchRoot root;
  Key key;
  ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Buffers", key), ERROR_SUCCESS);
  const std::vector<BYTE> stored = Text(u"abc");  // 8 bytes
  ASSERT_EQ(Set(key, u"Text", REG_SZ, stored), ERROR_SUCCESS);

  // Each row holds whether a buffer is passed, the size going in, the status expected, and whether
  // the 8 bytes were copied.
  struct Row {
    bool withBuffer;
    DWORD size;
    LSTATUS status;
    bool copied;
  };
  const Row rows[] = {
      {false, 0, ERROR_SUCCESS, false},  // NULL data: the size
      {false, 3, ERROR_SUCCESS, false},
      {true, 0, ERROR_MORE_DATA, false},
      {true, 7, ERROR_MORE_DATA, false},
      {true, 8, ERROR_SUCCESS, true},
      {true, 64, ERROR_SUCCESS, true},
  };
  // With no buffer, any size passes; with a buffer under 8 bytes (0 or 7), the call answers
  // ERROR_MORE_DATA and copies nothing; in every case size comes back as the needed 8.
  for (size_t i = 0; i < std::size(rows); ++i) {
    std::vector<BYTE> buffer(64, kPoison);
    DWORD size = rows[i].size, type = kSentinel;
    SetLastError(kSentinel);
    // Asks for "text" though the value was stored as "Text", so the lookup ignores case.
    EXPECT_EQ(RegQueryValueExW(key, u"text", nullptr, &type, rows[i].withBuffer ? buffer.data() : nullptr, &size),
              rows[i].status)
        << "row " << i;
    EXPECT_EQ(size, 8u) << "row " << i;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ)) << "row " << i;
    EXPECT_EQ(GetLastError(), kSentinel) << "row " << i;  // answers a status, leaves the last error
    const std::vector<BYTE> expected = rows[i].copied ? stored : std::vector<BYTE>(8, kPoison);
    // The first 8 bytes hold the value or stay poisoned, and byte 8 must stay poisoned even with
    // 64 bytes of room, so nothing is written past the value.
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + 8), expected) << "row " << i;
    EXPECT_EQ(buffer[8], kPoison) << "row " << i;
  }
  BYTE data[8];
  // A data buffer with no size pointer is refused outright.
  EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, data, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Registry, MissingKeysAndValues) {
  zktest::ScratchRoot root;
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Present", key), ERROR_SUCCESS);
  // Preset to a non-null value, so the check below proves that a failed open writes null.
  HKEY missing = reinterpret_cast<HKEY>(0x1);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Absent", 0, KEY_READ, &missing), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(Query(key, u"Nothing").status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(Query(key, nullptr).status, ERROR_FILE_NOT_FOUND);  // no default value yet
  EXPECT_EQ(RegDeleteValueW(key, u"Nothing"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(key, u"Nothing"), ERROR_FILE_NOT_FOUND);
  // A leading backslash and an empty component between two backslashes are refused as bad paths,
  // not reported as missing keys.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"\\SOFTWARE", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\\\Present", 0, KEY_READ, &missing), ERROR_BAD_PATHNAME);
  // An empty name and NULL both name the default value.
  ASSERT_EQ(Set(key, u"", REG_DWORD, {7, 0, 0, 0}), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, nullptr).data, (std::vector<BYTE>{7, 0, 0, 0}));
}

// A trailing backslash is accepted, and the missing A and B are created on the way to C, which is
// why the plain open of SOFTWARE\A\B below succeeds.
TEST(Registry, CreateReportsDisposition) {
  zktest::ScratchRoot root;
  DWORD disposition = kSentinel;
  Key created, opened, parent;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\A\\B\\C\\", created, KEY_ALL_ACCESS, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  // The same path in another case opens the existing key instead of creating a second one.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"software\\a\\b\\c", opened, KEY_ALL_ACCESS, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\A\\B", 0, KEY_READ, &parent.handle), ERROR_SUCCESS);
  // Opening a predefined key with no subkey answers the predefined handle.
  HKEY same = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &same), ERROR_SUCCESS);
  EXPECT_EQ(same, HKEY_CURRENT_USER);
}

TEST(Registry, NamesIgnoreCaseAndKeepIt) {
  zktest::ScratchRoot root;
  Key key, again;
  // Case folding also covers Cyrillic and accented Latin letters, as the differently cased open
  // below shows.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Valmiro\\Принтер Ärger", key), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\VALMIRO\\пРИНТЕР äRGER", 0, KEY_ALL_ACCESS,
                          &again.handle),
            ERROR_SUCCESS);
  ASSERT_EQ(Set(key, u"PaperSize", REG_DWORD, {9, 0, 0, 0}), ERROR_SUCCESS);
  // A write through the other handle and another spelling replaces the same value rather than
  // adding one.
  ASSERT_EQ(Set(again, u"PAPERSIZE", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, u"papersize").data, (std::vector<BYTE>{1, 0, 0, 0}));
  LSTATUS status;
  EXPECT_EQ(EnumValueName(key, 0, status), u"PaperSize");  // the first spelling stays
  EXPECT_EQ(EnumValueName(key, 1, status), u"");
  EXPECT_EQ(status, ERROR_NO_MORE_ITEMS);
  Key parent;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Valmiro", 0, KEY_READ, &parent.handle), ERROR_SUCCESS);
  // The key name is also kept as first spelled, not as later opened.
  EXPECT_EQ(EnumKey(parent, 0, status), u"Принтер Ärger");
}

TEST(Registry, EnumerationOrder) {
  zktest::ScratchRoot root;
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Enum", key), ERROR_SUCCESS);
  // Subkeys are created out of order and in mixed case, so the enumeration below must sort them.
  for (const char16_t* name : {u"gamma", u"Beta", u"alpha", u"DELTA"}) {
    Key child;
    ASSERT_EQ(Create(key, name, child), ERROR_SUCCESS);
  }
  for (const char16_t* name : {u"Zulu", u"alpha", u"Mike"}) ASSERT_EQ(Set(key, name, REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  // Changing the type and size of an existing value through another spelling keeps it at
  // enumeration index 0.
  ASSERT_EQ(Set(key, u"ZULU", REG_SZ, Text(u"longer")), ERROR_SUCCESS);  // keeps its place

  // Subkeys in case-insensitive alphabetical order, values in the order first set.
  const std::u16string keys[] = {u"alpha", u"Beta", u"DELTA", u"gamma"};
  const std::u16string values[] = {u"Zulu", u"alpha", u"Mike"};
  LSTATUS status;
  for (DWORD i = 0; i < std::size(keys); ++i) EXPECT_EQ(EnumKey(key, i, status), keys[i]) << "row " << i;
  EnumKey(key, 4, status);
  EXPECT_EQ(status, ERROR_NO_MORE_ITEMS);
  for (DWORD i = 0; i < std::size(values); ++i) EXPECT_EQ(EnumValueName(key, i, status), values[i]) << "row " << i;
  EnumValueName(key, 3, status);
  EXPECT_EQ(status, ERROR_NO_MORE_ITEMS);

  // Name buffers: the size counts the terminator going in and leaves it out coming back.
  WCHAR name[8];
  for (const DWORD room : {DWORD{0}, DWORD{5}, DWORD{6}, DWORD{8}}) {
    std::fill(std::begin(name), std::end(name), u'\xCCCC');
    DWORD size = room;
    // "alpha" has 5 characters, so 6 is the least room that fits its terminator: rooms 0 and 5
    // give ERROR_MORE_DATA, while 6 and 8 succeed with size 5 and the NUL at name[5].
    const LSTATUS expected = room > 5 ? ERROR_SUCCESS : ERROR_MORE_DATA;
    EXPECT_EQ(RegEnumKeyExW(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr), expected) << "room " << room;
    if (expected == ERROR_SUCCESS) {
      EXPECT_EQ(size, 5u) << "room " << room;
      EXPECT_EQ(std::u16string(name, 6), std::u16string(u"alpha\0", 6)) << "room " << room;
    }
  }
  // Value data through enumeration follows the query rules.
  DWORD nameSize = 8, type = 0, dataSize = 4;
  BYTE data[16];
  EXPECT_EQ(RegEnumValueW(key, 0, name, &nameSize, nullptr, &type, data, &dataSize), ERROR_MORE_DATA);
  EXPECT_EQ(dataSize, 14u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  DWORD subKeys = 0, maxSubKey = 0, valueCount = 0, maxValueName = 0, maxValue = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &valueCount,
                             &maxValueName, &maxValue, nullptr, nullptr),
            ERROR_SUCCESS);
  // 4 subkeys whose longest names (alpha, DELTA, gamma) have 5 characters, 3 values whose longest
  // name has 5, and 14 bytes of largest data; name lengths leave out the terminator.
  EXPECT_EQ(subKeys, 4u);
  EXPECT_EQ(maxSubKey, 5u);
  EXPECT_EQ(valueCount, 3u);
  EXPECT_EQ(maxValueName, 5u);
  EXPECT_EQ(maxValue, 14u);
}

TEST(Registry, DeletionRules) {
  zktest::ScratchRoot root;
  Key parent, child;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del", parent), ERROR_SUCCESS);
  ASSERT_EQ(Create(parent, u"Child", child), ERROR_SUCCESS);
  ASSERT_EQ(Set(child, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);

  // A key that has a subkey is not deleted; an empty subkey name under a predefined key names that
  // predefined key itself, which is refused.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del"), ERROR_ACCESS_DENIED);  // has a subkey
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);              // a predefined key
  // Values and keys are deleted without regard to case ("V", "CHILD").
  EXPECT_EQ(RegDeleteValueW(child, u"V"), ERROR_SUCCESS);
  EXPECT_EQ(Query(child, u"v").status, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyW(parent, u"CHILD"), ERROR_SUCCESS);
  // The handle outlives its key.
  EXPECT_EQ(Query(child, u"v").status, ERROR_KEY_DELETED);
  EXPECT_EQ(Set(child, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_KEY_DELETED);
  LSTATUS status;
  // The deleted child no longer enumerates, so the parent is now empty and can be deleted.
  EnumKey(parent, 0, status);
  EXPECT_EQ(status, ERROR_NO_MORE_ITEMS);
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Del"), ERROR_SUCCESS);
  // A null subkey name is an invalid parameter, unlike the empty string above.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Registry, HandlesKeepTheirAccess) {
  zktest::ScratchRoot root;
  Key writable;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Access\\Sub", writable), ERROR_SUCCESS);
  ASSERT_EQ(Set(writable, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);

  Key reader, setter, existing, created;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Access", 0, KEY_READ, &reader.handle), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Access\\Sub", 0, KEY_SET_VALUE, &setter.handle),
            ERROR_SUCCESS);
  // KEY_READ grants no setting or deleting of values and no creating of subkeys.
  EXPECT_EQ(Set(reader, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(reader, u"v"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Create(reader, u"New", created), ERROR_ACCESS_DENIED);
  // Creating a subkey that already exists only opens it, so read access is enough.
  EXPECT_EQ(Create(reader, u"Sub", existing, KEY_READ), ERROR_SUCCESS);  // nothing to create
  // KEY_SET_VALUE alone neither queries values nor enumerates subkeys.
  EXPECT_EQ(Query(setter, u"v").status, ERROR_ACCESS_DENIED);
  EXPECT_EQ(Set(setter, u"v", REG_DWORD, {2, 0, 0, 0}), ERROR_SUCCESS);
  LSTATUS status;
  EnumKey(setter, 0, status);
  EXPECT_EQ(status, ERROR_ACCESS_DENIED);
  Key generic;  // GENERIC_READ stands for KEY_READ
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Access\\Sub", 0, 0x80000000, &generic.handle),
            ERROR_SUCCESS);
  EXPECT_EQ(Query(generic, u"v").status, ERROR_SUCCESS);
  EXPECT_EQ(Set(generic, u"v", REG_DWORD, {1, 0, 0, 0}), ERROR_ACCESS_DENIED);

  HKEY closed = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &closed), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  // A closed handle is refused by every later call, including a second close.
  EXPECT_EQ(RegCloseKey(closed), ERROR_INVALID_HANDLE);
  EXPECT_EQ(Query(closed, u"v").status, ERROR_INVALID_HANDLE);
  // Closing a predefined key still answers success.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
}

TEST(Registry, HivesOfUsersAndClasses) {
  zktest::ScratchRoot root;
  // The user_name machine setting picks which HKEY_CURRENT_USER hive file is used.
  ASSERT_TRUE(zk::SetMachineSetting("user_name", "alice"));
  {
    // The inner scope closes this handle before the file check and the switch of user below.
    Key key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, u"Software\\Valmiro", key), ERROR_SUCCESS);
    ASSERT_EQ(Set(key, u"Owner", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  }
  EXPECT_TRUE(std::filesystem::exists(root.path() + "/registry/HKCU/alice.reg"));
  ASSERT_TRUE(zk::SetMachineSetting("user_name", "bob"));
  Key other;
  // Under bob, HKEY_CURRENT_USER is a different hive file, so alice's key is absent.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Valmiro", 0, KEY_READ, &other.handle), ERROR_FILE_NOT_FOUND);

  // HKEY_CLASSES_ROOT is the machine's SOFTWARE\Classes.
  Key cls, viaMachine;
  ASSERT_EQ(Create(HKEY_CLASSES_ROOT, u".prn", cls), ERROR_SUCCESS);
  // Sets a value on the predefined HKEY_CLASSES_ROOT handle itself; it is read back below through
  // HKEY_LOCAL_MACHINE\SOFTWARE\Classes.
  ASSERT_EQ(Set(HKEY_CLASSES_ROOT, u"Shared", REG_DWORD, {3, 0, 0, 0}), ERROR_SUCCESS);
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes", 0, KEY_READ, &viaMachine.handle),
            ERROR_SUCCESS);
  LSTATUS status;
  EXPECT_EQ(EnumKey(viaMachine, 0, status), u".prn");
  EXPECT_EQ(Query(viaMachine, u"Shared").data, (std::vector<BYTE>{3, 0, 0, 0}));
}

TEST(Registry, ProcessesSeeEachOthersWrites) {
  zktest::ScratchRoot root;
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared", key), ERROR_SUCCESS);
  ASSERT_EQ(Set(key, u"Parent", REG_DWORD, {1, 0, 0, 0}), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, u"Child").status, ERROR_FILE_NOT_FOUND);  // the hive is cached now

  // The child writes Child through its own handle while the parent still holds its cached hive.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HKEY mine = nullptr;
    const BYTE two[4] = {2, 0, 0, 0};
    const bool ok = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Shared", 0, KEY_SET_VALUE, &mine) == ERROR_SUCCESS &&
                    RegSetValueExW(mine, u"Child", 0, REG_DWORD, two, 4) == ERROR_SUCCESS;
    ::_exit(ok ? 0 : 1);
  }
  int waitStatus = 0;
  ASSERT_EQ(::waitpid(child, &waitStatus, 0), child);
  ASSERT_TRUE(WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0);
  // The parent's cached hive must pick up the child's write and still hold its own earlier value.
  EXPECT_EQ(Query(key, u"Child").data, (std::vector<BYTE>{2, 0, 0, 0}));
  EXPECT_EQ(Query(key, u"Parent").data, (std::vector<BYTE>{1, 0, 0, 0}));
}

TEST(Registry, CorruptHiveIsRefusedAndKept) {
  const std::string valid = "zktm registry hive 1\n[\"SOFTWARE\"]\n\"v\" = dword 0x00000001\n";
  // Each row is a whole hive file that must be refused; the second-to-last encodes the key name
  // SOFTWARE\\Empty, whose empty component is what gets refused.
  const std::string rows[] = {
      "",                                                          // empty file
      "not a hive\n",                                              // header
      valid.substr(0, valid.size() - 1),                           // last line cut short
      valid + "\"v\" = dword 0x00000002\n",                        // duplicate value
      valid + "\"w\" = dword 0x0001\n",                            // number of the wrong width
      valid + "\"w\" = binary hex:0g\n",                           // bad hex
      valid + "\"w\" = sz \"bad \\q escape\"\n",                   // unknown escape
      valid + "\"w\" = sz \"\xC3\x28\"\n",                         // not UTF-8
      valid + "\"w\" = binary \"text\"\n",                         // text for a binary type
      valid + "\"w\" = sz \"open\n",                               // unterminated quote
      valid + "[\"SOFTWARE\\\\\\\\Empty\"]\n",                     // empty key name
      valid + "\"w\" = dword 0x00000001 trailing\n",               // extra item
      valid + "garbage\n",
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    // A fresh root per row, so no hive parsed from an earlier row remains.
    zktest::ScratchRoot root;
    root.WriteHostFile("registry/HKLM.reg", rows[i]);
    Key key;
    DWORD one = 1;
    // Opening, creating, and setting a value on the root all answer ERROR_BADDB.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key.handle), ERROR_BADDB) << "row " << i;
    EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\New", key), ERROR_BADDB) << "row " << i;
    EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"v", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_BADDB)
        << "row " << i;
    // The refused file is left byte for byte as it was, neither rewritten nor emptied.
    EXPECT_EQ(root.ReadHostFile("registry/HKLM.reg"), rows[i]) << "row " << i;
  }
}

}  // namespace
