// Host-side file helpers of the stand-in: whole-file reads and atomic replacement, so
// that a failed write never leaves a half-written file in place of a good one.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace zk::host {

bool ReadWholeFile(const std::string& path, std::string& contents);
// Writes a temporary file beside `path`, syncs it and renames it over `path`.
bool ReplaceFile(const std::string& path, std::string_view contents, unsigned mode = 0644);
bool MakeDirectories(const std::string& path, unsigned mode = 0755);
bool IsDirectory(const std::string& path);
bool Exists(const std::string& path);
// True when two stat results describe the same version of the same file: callers keep
// a parsed copy of a file until this says it changed (our writers always rename a new
// file into place, so a change always shows).
bool SameFileVersion(const struct stat& a, const struct stat& b);
// The platform's error code for the errno of a failed host call.
unsigned long ErrorFromErrno(int err);

}  // namespace zk::host
