// Platform paths and where they live on the host.
//
// A drive path X:\a\b lives at ROOT/drive/x/a/b. Names match existing entries without
// regard to case and new entries keep the case they were given, as on the platform.
// UNC paths, device paths and ".." are refused; "." components and trailing dots and
// blanks of a component are dropped; relative paths resolve against the process's
// current directory (C:\ until it is set).
#pragma once

#include <string>
#include <string_view>

namespace zk::paths {

enum class Folder {
  Windows,           // C:\Windows
  System,            // C:\Windows\System32
  DriverDirectory,   // C:\Windows\System32\spool\drivers\x64\3
  Spool,             // C:\Windows\System32\spool\PRINTERS
  CommonAppData,     // C:\ProgramData
  ProgramFiles,      // C:\Program Files
  UserProfile,       // C:\Users\<user>
  UserAppData,       // C:\Users\<user>\AppData\Roaming
  UserLocalAppData,  // C:\Users\<user>\AppData\Local
  Temp,              // C:\Users\<user>\AppData\Local\Temp
};

std::u16string KnownFolder(Folder folder);

// The canonical absolute form "C:\a\b" of a path; false with the last error set when
// the path is refused.
bool Canonical(std::u16string_view path, std::u16string& canonical);

// The host path of a canonical path.
std::string HostPath(std::u16string_view canonical);

// Canonical + HostPath in one step.
bool Map(std::u16string_view path, std::string& host);

std::u16string CurrentDirectory();
void SetCurrentDirectory(std::u16string canonical);

}  // namespace zk::paths
