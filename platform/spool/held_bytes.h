// The bytes of a paused job, kept until it resumes in a nameless file in the spool
// folder rather than in memory, so that holding a long job costs no more than a block.
#pragma once

#include <cstdint>
#include <span>

#include "zk/spool.h"

namespace zk::spool {

class HeldBytes {
 public:
  HeldBytes() = default;
  ~HeldBytes();
  HeldBytes(const HeldBytes&) = delete;
  HeldBytes& operator=(const HeldBytes&) = delete;

  bool empty() const { return size_ == 0; }
  std::uint64_t size() const { return size_; }
  PortStatus Append(std::span<const BYTE> bytes);
  // Reads held bytes from offset `at` into `block`; `got` is at least 1 on success.
  PortStatus Read(std::uint64_t at, std::span<BYTE> block, size_t& got) const;
  void Clear();

 private:
  int fd_ = -1;  // opened at the first byte held
  std::uint64_t size_ = 0;
};

}  // namespace zk::spool
