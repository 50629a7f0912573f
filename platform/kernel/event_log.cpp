// The Application event log: ROOT/eventlog/Application.log, one record a line.
//
//   time=2024-05-01T12:00:00Z<TAB>source=ZKTM<TAB>type=1<TAB>category=0<TAB>id=1000
//   <TAB>string=first<TAB>string=second<TAB>data=00ff
//
// Every field is escaped as in escaped_text.h, so tabs and line breaks in the strings
// cannot break a record. Each record is appended whole with one O_APPEND write under
// an exclusive flock; readers take a shared lock. Only this machine's log exists: a
// source on another server answers ERROR_BAD_NETPATH.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/guard.h"
#include "kernel/escaped_text.h"
#include "kernel/host_files.h"
#include "winbase.h"
#include "zk/platform.h"

namespace {

// A registered source. Its heap address doubles as the handle that RegisterEventSourceW returns.
struct EventSource {
  std::u16string name;
};

// Guards g_sources, which owns each source until DeregisterEventSource erases it.
std::mutex g_sourcesLock;
std::map<HANDLE, std::unique_ptr<EventSource>> g_sources;

std::string LogFolder() { return zk::Root() + "/eventlog"; }
std::string LogPath() { return LogFolder() + "/Application.log"; }

// The current time in UTC, to the second, with a trailing Z. The 20 characters fit in the 32-byte
// buffer.
std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// An open file with a flock, released by closing it.
class LockedFile {
 public:
  // The file is created with mode 0644 when O_CREAT is among the flags. flock is retried after
  // EINTR; any other lock failure closes the file. Callers therefore check fd() < 0 for both a
  // failed open and a failed lock.
  LockedFile(const std::string& path, int flags, int lockOperation) : fd_(::open(path.c_str(), flags, 0644)) {
    while (fd_ >= 0 && ::flock(fd_, lockOperation) != 0) {
      if (errno == EINTR) continue;
      Close();
    }
  }
  ~LockedFile() { Close(); }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  int fd() const { return fd_; }

 private:
  // Sets fd_ to -1 so a failed lock followed by the destructor closes the descriptor only once.
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd_;
};

bool Append(const std::string& line) {
  // O_CREAT creates the file but not its folder, so the folder is made first.
  if (!zk::host::MakeDirectories(LogFolder())) return false;
  LockedFile file(LogPath(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, LOCK_EX);
  if (file.fd() < 0) return false;
  // Keeps writing until the whole line is out, retrying after EINTR. A zero or failed write
  // returns false, and the destructor releases the lock.
  for (size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(file.fd(), line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Accepts only 1 to 10 decimal digits; ten digits always fit in the 64-bit accumulator. max then
// bounds the value: "65536" fails against 0xFFFF.
std::optional<unsigned long> ParseNumber(const std::u16string& text, unsigned long max) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  unsigned long long value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  if (value > max) return std::nullopt;
  return static_cast<unsigned long>(value);
}

// One line of the log as a record; none when it is not one.
std::optional<zk::EventRecord> ParseRecord(std::string_view line) {
  zk::EventRecord record{};
  bool hasSource = false;
  std::optional<unsigned long> type, category, id;
  while (!line.empty()) {
    // Fields are separated by tabs, and the last field runs to the end of the line. An empty field
    // between two tabs has no '=' and rejects the whole line.
    const size_t end = std::min(line.find('\t'), line.size());
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(std::min(end + 1, line.size()));
    const size_t equals = field.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view name = field.substr(0, equals), escaped = field.substr(equals + 1);
    // data holds hex rather than escaped text, so it bypasses Unescape.
    if (name == "data") {
      if (!zk::text::ParseHex(escaped, record.data)) return std::nullopt;
      continue;
    }
    std::u16string value;
    if (!zk::text::Unescape(escaped, value)) return std::nullopt;
    if (name == "source") {
      hasSource = true;
      record.source = value;
    } else if (name == "type") {
      // An invalid number resets the field to empty, which rejects the record below. A repeated
      // field keeps its last value, while each string field is appended in order.
      type = ParseNumber(value, 0xFFFF);
    } else if (name == "category") {
      category = ParseNumber(value, 0xFFFF);
    } else if (name == "id") {
      id = ParseNumber(value, 0xFFFFFFFF);
    } else if (name == "string") {
      record.strings.push_back(value);
    }  // other fields (the time) are not part of the record
  }
  // source, type, category and id are required; strings and data may be missing.
  if (!hasSource || !type || !category || !id) return std::nullopt;
  record.type = static_cast<WORD>(*type);
  record.category = static_cast<WORD>(*category);
  record.eventId = static_cast<DWORD>(*id);
  return record;
}

// Copies the name out while holding the lock, so the caller's copy stays valid even if the source
// is deregistered meanwhile.
bool IsSource(HANDLE handle, std::u16string& name) {
  std::lock_guard lock(g_sourcesLock);
  const auto it = g_sources.find(handle);
  if (it == g_sources.end()) return false;
  name = it->second->name;
  return true;
}

}  // namespace

namespace zk {

std::vector<EventRecord> ReadEventLog() {
  std::vector<EventRecord> records;
  // The shared lock keeps Append out while ReadWholeFile reopens the path and reads it. Without
  // O_CREAT, a missing log makes this open fail and yields an empty list.
  LockedFile file(LogPath(), O_RDONLY | O_CLOEXEC, LOCK_SH);
  std::string text;
  if (file.fd() < 0 || !host::ReadWholeFile(LogPath(), text)) return records;
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    if (end == std::string_view::npos) break;  // a record is only whole with its line end
    // A line that does not parse as a record is skipped; the rest of the log is still read.
    if (auto record = ParseRecord(rest.substr(0, end))) records.push_back(std::move(*record));
    rest.remove_prefix(end + 1);
  }
  return records;
}

}  // namespace zk

// RegisterEventSourceW
HANDLE WINAPI RegisterEventSourceW(LPCWSTR serverName, LPCWSTR sourceName) {
  return zk::Guard(HANDLE{nullptr}, [&]() -> HANDLE {
    // Any nonempty server name is refused, whatever it names.
    if (serverName && *serverName) return zk::Fail(ERROR_BAD_NETPATH, HANDLE{nullptr});
    if (!sourceName || !*sourceName) return zk::Fail(ERROR_INVALID_PARAMETER, HANDLE{nullptr});
    // The object's address is the handle, and it stays unique while the source is registered.
    auto source = std::make_unique<EventSource>(EventSource{sourceName});
    const HANDLE handle = source.get();
    std::lock_guard lock(g_sourcesLock);
    g_sources[handle] = std::move(source);
    return handle;
  });
}

// DeregisterEventSource
BOOL WINAPI DeregisterEventSource(HANDLE eventLog) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    std::lock_guard lock(g_sourcesLock);
    // erase destroys the source. Deregistering the same handle a second time finds nothing and
    // fails.
    return g_sources.erase(eventLog) ? TRUE : zk::Fail(ERROR_INVALID_HANDLE, FALSE);
  });
}

// ReportEventW
BOOL WINAPI ReportEventW(HANDLE eventLog, WORD type, WORD category, DWORD eventId, PSID, WORD numStrings,
                         DWORD dataSize, LPCWSTR* strings, LPVOID rawData) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    std::u16string source;
    if (!IsSource(eventLog, source)) return zk::Fail(ERROR_INVALID_HANDLE, FALSE);
    // A null array is allowed only when its count is zero.
    if ((numStrings && !strings) || (dataSize && !rawData)) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::string line = "time=" + UtcNow() + "\tsource=" + zk::text::Escape(source) +
                       "\ttype=" + std::to_string(type) + "\tcategory=" + std::to_string(category) +
                       "\tid=" + std::to_string(eventId);
    for (WORD i = 0; i < numStrings; ++i) {
      // A null entry fails the call before anything is written, so no partial record reaches the
      // log.
      if (!strings[i]) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
      line += "\tstring=" + zk::text::Escape(strings[i]);
    }
    const auto* bytes = static_cast<const BYTE*>(rawData);
    // data= is always present and is empty when dataSize is 0. The trailing "\n" is what lets
    // ReadEventLog treat the record as whole.
    line += "\tdata=" + zk::text::Hex(std::vector<BYTE>(bytes, bytes + dataSize)) + "\n";
    if (!Append(line)) return zk::Fail(zk::host::ErrorFromErrno(errno), FALSE);
    return TRUE;
  });
}
