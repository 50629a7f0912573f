#include "core/format_command.h"

int FormatCommand(std::span<char>, std::string_view, std::initializer_list<FormatArg>) { return -1; }
