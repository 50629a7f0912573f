// A zktm subcommand: its synopsis, its options and what it does.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "args.h"

namespace zktm {

// Exit codes of every subcommand.
enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

struct Command {
  const char* name;
  const char* synopsis;  // after "zktm [--root DIR] "
  const char* summary;
  std::span<const OptionSpec> options;
  size_t maxPositionals;
  int (*run)(const ParsedArgs& args);
};

extern const Command kInstallCommand;
extern const Command kMachineCommand;
extern const Command kIniCommand;
extern const Command kDevmodeCommand;
extern const Command kInspectCommand;
extern const Command kPrintCommand;
extern const Command kDemoEmfCommand;

// One line on stderr: "zktm: <subject>: <problem>".
void ReportError(const std::string& subject, const std::string& problem);
// The platform's error code as words.
std::string DescribeError(unsigned long error);
// The whole of the file `path` of this computer, or false with the reason on stderr;
// `kind` names what the file should have been ("a job", "a document").
bool ReadInputFile(const std::string& path, const char* kind, std::vector<std::uint8_t>& bytes);

}  // namespace zktm
