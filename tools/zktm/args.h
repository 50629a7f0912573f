// Command-line parsing for zktm: each subcommand declares its options in a table; the
// parser checks them and reports the first problem as one line.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zktm {

struct OptionSpec {
  const char* name;         // "--printer"; a short alias may follow in `alias`
  const char* alias;        // "-o" or nullptr
  const char* valueName;    // "NAME" when the option takes a value, nullptr for a switch
  bool repeatable;
  const char* help;
};

struct ParsedArgs {
  std::map<std::string, std::vector<std::string>> options;  // by long name
  std::vector<std::string> positionals;

  bool Has(const std::string& name) const { return options.count(name) != 0; }
  std::optional<std::string> Value(const std::string& name) const;
};

// Thrown for a usage error; the message is the whole line to print after "zktm: ".
struct UsageError {
  std::string message;
};

ParsedArgs Parse(std::span<const OptionSpec> specs, std::span<char* const> args, size_t maxPositionals,
                 const char* command);

}  // namespace zktm
