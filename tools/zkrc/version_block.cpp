/*
 * Encodes a version node tree recursively: the key, value and children are written into their own
 * buffer first, so the node's total length is known when the header goes in front.
 */
#include "version_block.h"

#include "byte_writer.h"

namespace zkrc {
namespace {
constexpr std::size_t kNodeHeader = 3 * sizeof(std::uint16_t);  // wLength, wValueLength, wType
}

std::vector<std::uint8_t> EncodeVersionNode(const VersionNode& node) {
  ByteWriter rest;  // the node after its header
  rest.String(node.key);
  rest.Align(4, kNodeHeader);
  rest.Bytes(node.value);
  for (const VersionNode& child : node.children) {
    rest.Align(4, kNodeHeader);
    rest.Bytes(EncodeVersionNode(child));
  }
  ByteWriter out;
  out.U16(static_cast<std::uint16_t>(kNodeHeader + rest.size()));
  out.U16(node.valueLength);
  out.U16(node.text ? 1 : 0);
  out.Bytes(rest.Take());
  return out.Take();
}

}  // namespace zkrc
