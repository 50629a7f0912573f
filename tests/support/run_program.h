// Runs a program with arguments and collects its exit status and output, for tests of
// the command-line tools.
#pragma once

#include <string>
#include <vector>

namespace zktest {

struct ProgramResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = {});

}  // namespace zktest
