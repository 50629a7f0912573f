// zktm demo-emf: writes the demo's EMF document (an EMF spool file of three pages) for
// `zktm print DOC.emf` to play. The file appears whole or not at all.
#include "demo/demo_emf.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "command.h"

namespace zktm {
namespace {

// Writes beside `path` first and renames over it, so that a failed write never leaves a
// cut-off document in place of a whole one; false after reporting why.
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (fs::is_directory(path, error)) {
    ReportError(path, "is a folder, not a file");
    return false;
  }
  const fs::path partial = fs::path(path).concat(".partial");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(partial, error);
      ReportError(path, "cannot write the file");
      return false;
    }
  }
  fs::rename(partial, path, error);
  if (error) {
    fs::remove(partial, error);
    ReportError(path, "cannot write the file");
    return false;
  }
  return true;
}

int RunDemoEmf(const ParsedArgs& args) {
  if (args.positionals.empty()) throw UsageError{"demo-emf: an OUT file is needed"};
  const std::string& path = args.positionals.front();
  const std::vector<std::uint8_t> document = DemoEmfDocument();
  if (!WriteWhole(path, document)) return kExitFailed;
  std::printf("%s: EMF spool file of 3 pages, %zu bytes\n", path.c_str(), document.size());
  return kExitOk;
}

}  // namespace

const Command kDemoEmfCommand = {
    "demo-emf", "demo-emf OUT.emf", "write the demo's EMF document (images, clipping, a turned page) for print", {},
    1,          RunDemoEmf};

}  // namespace zktm
