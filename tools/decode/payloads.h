// What the data of a data-carrying escape holds: font headers, characters, patterns,
// image data configuration, media names; other payloads are shown as bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zkdecode {

struct PayloadReading {
  std::string detail;
  std::string error;  // empty when the payload is well formed
};

// Reads the payload of the escape with `prefix` ("(s") and parameter `letter` ('W').
PayloadReading ReadPayload(std::string_view prefix, char letter, std::span<const std::uint8_t> payload);

}  // namespace zkdecode
