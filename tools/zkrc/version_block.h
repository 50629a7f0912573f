// Version resources in the platform's form (VS_VERSIONINFO): a tree of nodes, each a
// WORD length (the node with its children), a WORD value length, a WORD type (1 for
// text), a NUL-terminated key, the value and the children, each part on a 32-bit boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zkrc {

inline constexpr std::uint16_t kResourceTypeVersion = 16;  // RT_VERSION

struct VersionNode {
  std::u16string key;
  bool text = false;
  std::vector<std::uint8_t> value;
  std::uint16_t valueLength = 0;  // in WCHARs with the NUL for text, in bytes otherwise
  std::vector<VersionNode> children;
};

// The node and its children; the caller checks that the result fits a WORD length.
std::vector<std::uint8_t> EncodeVersionNode(const VersionNode& node);

}  // namespace zkrc
