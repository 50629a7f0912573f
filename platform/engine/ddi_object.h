// The DDI objects the engine hands out (CLIPOBJ, PATHOBJ, ...) are the first member of a
// header that leads back to the engine's own object. A tag tells the engine's objects
// from anything else a caller may pass.
#pragma once

#include <cstdint>

namespace zk::engine {

template <typename Ddi, typename Owner>
struct DdiHeader {
  Ddi ddi{};
  std::uint32_t tag = 0;
  Owner* owner = nullptr;

  static constexpr std::uint32_t kTag = 0x5A4B4444;  // "ZKDD"

  void Bind(Owner* object) {
    tag = kTag;
    owner = object;
  }

  // The engine object behind a DDI pointer, or nullptr when the pointer is not ours.
  static Owner* From(const Ddi* object) {
    if (object == nullptr) return nullptr;
    const auto* header = reinterpret_cast<const DdiHeader*>(object);
    return header->tag == kTag ? header->owner : nullptr;
  }
};

}  // namespace zk::engine
