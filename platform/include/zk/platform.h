// What the stand-in offers its own tools and tests beyond the platform's interfaces:
// the root that holds the machine (drives, registry, event log, identity), and the
// machine's configuration. Driver code never includes this header.
#pragma once

#include <string>
#include <vector>

#include "../windef.h"

#define ZKAPI __attribute__((visibility("default")))

namespace zk {

// The root directory: set explicitly, else $ZKTM_ROOT, else $XDG_DATA_HOME/zktm
// (~/.local/share/zktm). Setting it drops every cached view of the old root.
ZKAPI void SetRoot(const std::string& hostPath);
ZKAPI std::string Root();

// Creates the folders every machine has (Windows, System32, the driver directory, the
// spool folder, ProgramData, the user's profile) under the root; true when they exist.
// The first use of a root does this by itself.
ZKAPI bool PrepareRoot();

// Settings of the machine kept in ROOT/machine.conf ("key = value" lines): identity
// (computer_name, user_name, user_domain, user_display_name), locale (lcid, acp, oemcp)
// and the platform version (os_version "major.minor.build"). Fixed defaults stand in
// for absent keys, so goldens never see the real host or user.
ZKAPI std::string MachineSetting(const std::string& key, const std::string& fallback);
ZKAPI bool SetMachineSetting(const std::string& key, const std::string& value);

// Host path of a platform path, or none when the path is refused (UNC, "..", a bad
// drive, an empty name); last error tells why.
ZKAPI bool MapPath(LPCWSTR platformPath, std::string& hostPath);

// A name taken from a data file, the registry or a capability file: it must be a bare
// file name with no separator, drive, ".." or empty name.
ZKAPI bool IsBareFileName(LPCWSTR name);

// Tests only: the n-th allocation from now by the heap functions (HeapAlloc, GlobalAlloc,
// LocalAlloc and their ReAlloc) fails once, as if memory ran out; n <= 0 turns it off.
ZKAPI void SetAllocationFailureCountdown(long n);

// One record of the event log (ROOT/eventlog/Application.log), as ReportEventW wrote it.
struct EventRecord {
  std::u16string source;
  WORD type;
  WORD category;
  DWORD eventId;
  std::vector<std::u16string> strings;
  std::vector<BYTE> data;
};
// Every record of the event log, oldest first; for tests and tools. A line that is not
// a record (the log was edited by hand) is skipped.
ZKAPI std::vector<EventRecord> ReadEventLog();

ZKAPI std::string Utf16ToUtf8(std::u16string_view text);
ZKAPI std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace zk
