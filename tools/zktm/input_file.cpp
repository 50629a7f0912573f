/*
 * Reads a whole file into bytes and returns false after reporting a missing path, a folder, or a
 * failed read; `kind` names what a folder is not.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "command.h"

namespace zktm {

bool ReadInputFile(const std::string& path, const char* kind, std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    ReportError(path, "file not found");
    return false;
  }
  if (std::filesystem::is_directory(path, error)) {
    ReportError(path, std::string("is a folder, not ") + kind);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in || in.bad()) {
    ReportError(path, "cannot read the file");
    return false;
  }
  return true;
}

}  // namespace zktm
