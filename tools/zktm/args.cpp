/*
 * Walks the arguments once, left to right. Each one is a positional, "--", or an option matched by
 * long name or alias, and the first problem is thrown as a UsageError.
 */
#include "args.h"

#include <cstring>

namespace zktm {

// The last value given wins; a switch gives an empty string, not nullopt.
std::optional<std::string> ParsedArgs::Value(const std::string& name) const {
  const auto it = options.find(name);
  if (it == options.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

ParsedArgs Parse(std::span<const OptionSpec> specs, std::span<char* const> args, size_t maxPositionals,
                 const char* command) {
  const std::string where = std::string(command) + ": ";
  ParsedArgs parsed;
  bool onlyPositionals = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    // A lone "-" and anything after "--" are positional.
    if (onlyPositionals || arg.size() < 2 || arg[0] != '-') {
      if (parsed.positionals.size() == maxPositionals)
        throw UsageError{where + "unexpected argument '" + arg + "'"};
      parsed.positionals.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyPositionals = true;
      continue;
    }
    std::optional<std::string> inlineValue;
    // Only long options take an inline value, split at the first '=': "--printer=A=B" gives "A=B",
    // while "-o=x" is looked up whole and is unknown.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    const OptionSpec* option = nullptr;
    for (const auto& s : specs)
      if (arg == s.name || (s.alias && arg == s.alias)) option = &s;
    if (!option) throw UsageError{where + "unknown option '" + arg + "'"};
    std::string value;
    if (option->valueName) {
      if (inlineValue) value = *inlineValue;
      else if (i + 1 < args.size()) value = args[++i];
      else throw UsageError{where + "option " + option->name + " needs a value (" + option->valueName + ")"};
    } else if (inlineValue) {
      throw UsageError{where + "option " + option->name + " takes no value"};
    }
    auto& values = parsed.options[option->name];
    // Values are kept under the long name, so an alias and its long form count as the same option.
    if (!values.empty() && !option->repeatable) throw UsageError{where + "option " + option->name + " given twice"};
    values.push_back(value);
  }
  return parsed;
}

}  // namespace zktm
