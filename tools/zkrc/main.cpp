// zkrc: compiles a resource source into a resource container.
//
//   zkrc [-d DEPFILE] -o OUTPUT SOURCE
//
// OUTPUT is replaced whole or not at all: after an error it is left as it was. With -d
// the files the source read are listed in DEPFILE, in the form make and ninja read.
// Exit status: 0 compiled, 1 an error in the source or a file, 2 a usage error.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "compiler.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] = "usage: zkrc [-d DEPFILE] -o OUTPUT SOURCE\n";

// Writes a file beside `target` and renames it over `target`.
bool ReplaceFile(const fs::path& target, const std::string& contents) {
  fs::path temporary = target;
  temporary += ".tmp" + std::to_string(std::random_device{}());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  if (error) fs::remove(temporary, error);
  return !error;
}

std::string DepfileEscape(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

int Run(const fs::path& source, const fs::path& output, const fs::path& depfile) {
  zkrc::Compilation compilation = zkrc::Compile(source);
  const std::vector<std::uint8_t> container = zkrc::WriteContainer(std::move(compilation.resources));
  if (!ReplaceFile(output, std::string(container.begin(), container.end()))) {
    std::cerr << "zkrc: cannot write " << output.string() << "\n";
    return 1;
  }
  if (!depfile.empty()) {
    std::string rule = DepfileEscape(output.string()) + ":";
    for (const auto& file : compilation.dependencies) rule += " \\\n  " + DepfileEscape(fs::absolute(file).string());
    if (!ReplaceFile(depfile, rule + "\n")) {
      std::cerr << "zkrc: cannot write " << depfile.string() << "\n";
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path output, depfile, source;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "-d") && i + 1 < argc) {
      (arg == "-o" ? output : depfile) = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && source.empty()) {
      source = arg;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  if (output.empty() || source.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    return Run(source, output, depfile);
  } catch (const zkrc::CompileError& error) {
    std::cerr << error.what() << "\n";
  } catch (const std::exception& error) {
    std::cerr << "zkrc: " << source.string() << ": " << error.what() << "\n";
  }
  return 1;
}
