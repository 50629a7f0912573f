/*
 * Turns failures into stderr messages. ReportError writes one line of the form "zktm: SUBJECT:
 * PROBLEM". DescribeError maps a Windows error code to short text for the problem part.
 */
#include <cstdio>

#include "command.h"
#include "windows.h"

namespace zktm {

void ReportError(const std::string& subject, const std::string& problem) {
  std::fprintf(stderr, "zktm: %s: %s\n", subject.c_str(), problem.c_str());
}

std::string DescribeError(unsigned long error) {
  struct Row {
    unsigned long code;
    const char* text;
  };
  static constexpr Row kTexts[] = {
      {ERROR_FILE_NOT_FOUND, "file not found"},
      {ERROR_PATH_NOT_FOUND, "folder not found"},
      {ERROR_ACCESS_DENIED, "access denied"},
      {ERROR_NOT_ENOUGH_MEMORY, "out of memory"},
      {ERROR_SHARING_VIOLATION, "the file is in use"},
      {ERROR_FILE_EXISTS, "the file exists"},
      {ERROR_ALREADY_EXISTS, "it already exists"},
      {ERROR_INVALID_PARAMETER, "invalid parameter"},
      {ERROR_DISK_FULL, "the disk is full"},
      {ERROR_INVALID_NAME, "the name is not valid"},
      {ERROR_BAD_PATHNAME, "the path is refused (\"..\" is not allowed)"},
      {ERROR_BAD_NETPATH, "network paths are not allowed"},
      {ERROR_INVALID_DRIVE, "no such drive"},
      {ERROR_FILENAME_EXCED_RANGE, "the name is too long"},
      {ERROR_MOD_NOT_FOUND, "module not found"},
      {ERROR_BAD_EXE_FORMAT, "not a module"},
  };
  // The table is searched in order and the first row whose code matches gives the text.
  for (const auto& row : kTexts)
    if (row.code == error) return row.text;
  // A code not in the table comes back as its number, so 1234 gives "error 1234".
  return "error " + std::to_string(error);
}

}  // namespace zktm
