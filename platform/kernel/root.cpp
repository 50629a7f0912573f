// The root directory of the stand-in machine and its configuration file.
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "kernel/host_files.h"
#include "kernel/paths.h"
#include "zk/platform.h"

namespace zk {
namespace {

std::mutex g_rootLock;
std::string g_root;  // empty until first asked or set
bool g_prepared = false;

std::string DefaultRoot() {
  if (const char* env = std::getenv("ZKTM_ROOT"); env && *env) return env;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/zktm";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/zktm";
}

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

using Settings = std::map<std::string, std::string>;

Settings ParseMachineConf(const std::string& text) {
  Settings values;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    const auto eq = t.find('=');
    if (eq == std::string::npos) continue;
    values[Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
  }
  return values;
}

// The settings are asked for on hot paths (the ANSI code page of every conversion), so
// the parsed file is kept until the file changes.
struct ConfCache {
  std::string path;
  struct stat st {};
  bool present = false;
  Settings values;
};
std::mutex g_confLock;
ConfCache g_conf;

// Calls `use` with the current settings of the file at `path`, under the cache's lock.
template <typename Use>
auto WithMachineConf(const std::string& path, Use use) {
  struct stat st {};
  const bool present = ::stat(path.c_str(), &st) == 0;
  std::lock_guard lock(g_confLock);
  if (g_conf.path != path || g_conf.present != present || (present && !host::SameFileVersion(g_conf.st, st))) {
    std::string text;
    if (present) host::ReadWholeFile(path, text);
    g_conf = ConfCache{path, st, present, ParseMachineConf(text)};
  }
  return use(g_conf.values);
}

}  // namespace

void SetRoot(const std::string& hostPath) {
  std::lock_guard lock(g_rootLock);
  g_root = hostPath;
  while (g_root.size() > 1 && g_root.back() == '/') g_root.pop_back();
  g_prepared = false;
}

// The first use of a root prepares it: a machine always has its standard folders.
std::string Root() {
  std::string root;
  bool prepare = false;
  {
    std::lock_guard lock(g_rootLock);
    if (g_root.empty()) g_root = DefaultRoot();
    root = g_root;
    prepare = !std::exchange(g_prepared, true);
  }
  if (prepare) PrepareRoot();
  return root;
}

bool PrepareRoot() {
  using paths::Folder;
  for (Folder folder : {Folder::System, Folder::DriverDirectory, Folder::Spool, Folder::CommonAppData,
                        Folder::ProgramFiles, Folder::UserAppData, Folder::Temp}) {
    if (!host::MakeDirectories(paths::HostPath(paths::KnownFolder(folder)))) return false;
  }
  return true;
}

std::string MachineSetting(const std::string& key, const std::string& fallback) {
  return WithMachineConf(Root() + "/machine.conf", [&](const Settings& values) {
    const auto it = values.find(key);
    return it == values.end() || it->second.empty() ? fallback : it->second;
  });
}

bool SetMachineSetting(const std::string& key, const std::string& value) {
  const std::string path = Root() + "/machine.conf";
  auto values = WithMachineConf(path, [](const Settings& current) { return current; });
  values[key] = value;
  std::ostringstream out;
  out << "# Settings of the stand-in machine\n";
  for (const auto& [k, v] : values) out << k << " = " << v << "\n";
  // A new user or machine name brings its own standard folders.
  return host::MakeDirectories(Root()) && host::ReplaceFile(path, out.str()) && PrepareRoot();
}

}  // namespace zk
