// The record of what the user was shown and answered.
#pragma once

#include <string>
#include <string_view>

namespace zk::user {

void Record(std::string line);
std::string Utf8(std::u16string_view text);
// A quoted text for the record.
std::string Quoted(std::u16string_view text);

}  // namespace zk::user
