// zktm: the driver's command line, an application of the platform stand-in.
#include <cstdio>
#include <cstring>
#include <string>

#include "command.h"
#include "zk/platform.h"

namespace {

using zktm::Command;

// PrintHelp lists the commands in this order, and Run takes the first entry whose name matches.
const Command* const kCommands[] = {&zktm::kInstallCommand, &zktm::kMachineCommand, &zktm::kIniCommand,
                                     &zktm::kDevmodeCommand, &zktm::kPrintCommand, &zktm::kInspectCommand,
                                     &zktm::kDemoEmfCommand};

// Name, alias and value name are joined and padded together to 24 columns so the help texts line
// up.
void PrintCommandHelp(const Command& command) {
  std::printf("usage: zktm [--root DIR] %s\n  %s\n", command.synopsis, command.summary);
  for (const auto& option : command.options) {
    std::string left = option.name;
    if (option.alias) left += std::string(", ") + option.alias;
    if (option.valueName) left += std::string(" ") + option.valueName;
    std::printf("    %-24s %s\n", left.c_str(), option.help);
  }
}

void PrintHelp() {
  std::printf(
      "zktm: print with the ZKTM printer driver on the platform stand-in.\n"
      "\n"
      "usage: zktm [--root DIR] COMMAND [ARGS]\n"
      "\n"
      "The machine the driver runs on lives in one root folder: its drives, registry,\n"
      "event log and identity. DIR defaults to $ZKTM_ROOT, else $XDG_DATA_HOME/zktm.\n"
      "\n"
      "Commands:\n");
  for (const Command* command : kCommands) std::printf("  %-10s %s\n", command->name, command->summary);
  std::printf(
      "\n"
      "'zktm COMMAND --help' shows a command's arguments.\n"
      "Exit status: 0 on success, 1 when the command failed, 2 on a usage error.\n");
}

int Run(int argc, char** argv) {
  int i = 1;
  // Only options before the command name are global; the loop stops at the first argument that
  // does not start with '-', which becomes the command.
  for (; i < argc && argv[i][0] == '-'; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return zktm::kExitOk;
    }
    // When --root is the last argument, it falls to the else branch and is reported as needing a
    // value.
    if (arg == "--root" && i + 1 < argc) {
      zk::SetRoot(argv[++i]);
    } else if (arg.rfind("--root=", 0) == 0) {
      // 7 is the length of "--root=", so "--root=/tmp/m" sets /tmp/m.
      zk::SetRoot(arg.substr(7));
    } else {
      throw zktm::UsageError{arg == "--root" ? "option --root needs a value (DIR)" : "unknown option '" + arg + "'"};
    }
  }
  if (i == argc) throw zktm::UsageError{"no command given (see 'zktm --help')"};
  const std::string name = argv[i];
  if (name == "help") {
    PrintHelp();
    return zktm::kExitOk;
  }
  for (const Command* command : kCommands) {
    if (name != command->name) continue;
    // A --help anywhere after the command name is checked before parsing, so it shows help even
    // when the other arguments would not parse.
    for (int k = i + 1; k < argc; ++k) {
      if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0) {
        PrintCommandHelp(*command);
        return zktm::kExitOk;
      }
    }
    // Parse receives only the arguments after the command name, together with that command's
    // option table and positional limit.
    const auto args = zktm::Parse(command->options, std::span<char* const>(argv + i + 1, argv + argc),
                                  command->maxPositionals, command->name);
    return command->run(args);
  }
  throw zktm::UsageError{"unknown command '" + name + "' (see 'zktm --help')"};
}

}  // namespace

int main(int argc, char** argv) {
  // A UsageError exits with kExitUsage and any other std::exception with kExitFailed, each printed
  // as one line on stderr; otherwise the command's own result is returned.
  try {
    return Run(argc, argv);
  } catch (const zktm::UsageError& e) {
    std::fprintf(stderr, "zktm: %s\n", e.message.c_str());
    return zktm::kExitUsage;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zktm: %s\n", e.what());
    return zktm::kExitFailed;
  }
}
