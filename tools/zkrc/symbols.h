// The platform's named constants a resource source may use without defining them: window,
// dialog and control styles, dialog button ids, font weights and character sets,
// languages, and the values of a version resource.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zkrc {

std::optional<std::uint32_t> LookUpSymbol(std::string_view name);

}  // namespace zkrc
