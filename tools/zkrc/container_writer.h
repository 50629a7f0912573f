// Compiled resources and their layout in a resource container (the format is described
// in platform/kernel/resource_container.h).
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/resource_container.h"
#include "source_reader.h"

namespace zkrc {

struct Resource {
  zk::rsrc::Key type;
  zk::rsrc::Key name;
  std::uint16_t language = 0;
  std::vector<std::uint8_t> data;
  Location where;  // where the source defines it
};

// The container holding `resources`; a CompileError at the later of two resources with
// the same type, name and language.
std::vector<std::uint8_t> WriteContainer(std::vector<Resource> resources);

}  // namespace zkrc
