// Port kinds registered by tests: a prefix of the port name and the opener that serves
// it. Nothing registers one outside the tests.
#include <mutex>
#include <string>
#include <vector>

#include "base/case_fold.h"
#include "base/guard.h"
#include "spool/ports.h"

namespace zk::spool {
namespace {

// One registration: a port-name prefix and the opener that serves names starting with it.
struct PortKind {
  std::u16string prefix;
  PortOpener opener;
};

// The registered kinds, with the mutex that guards every read and change of the list.
struct PortKinds {
  std::mutex lock;
  std::vector<PortKind> kinds;
};

// A function-local static, so the table is built on first use and needs no static initialisation
// order.
PortKinds& Kinds() {
  static PortKinds kinds;
  return kinds;
}

bool StartsWith(std::u16string_view name, std::u16string_view prefix) {
  // The prefix is compared by EqualNoCase, and a name shorter than the prefix never matches.
  return name.size() >= prefix.size() && EqualNoCase(name.substr(0, prefix.size()), prefix);
}

}  // namespace

PortOpener FindPortKind(std::u16string_view port) {
  PortKinds& table = Kinds();
  std::lock_guard lock(table.lock);
  // Kinds are tried in registration order and the first matching prefix wins. The opener is
  // returned as a copy, so it can be called after the lock is released.
  for (const PortKind& kind : table.kinds)
    if (StartsWith(port, kind.prefix)) return kind.opener;
  return {};
}

}  // namespace zk::spool

namespace zk {

bool RegisterPortKind(std::u16string_view prefix, PortOpener opener) {
  return Guard(false, [&] {
    // An empty prefix or an empty opener is refused. So is a prefix that EqualNoCase finds already
    // registered.
    if (prefix.empty() || !opener) return false;
    spool::PortKinds& table = spool::Kinds();
    std::lock_guard lock(table.lock);
    for (const spool::PortKind& kind : table.kinds)
      if (EqualNoCase(kind.prefix, prefix)) return false;
    table.kinds.push_back({std::u16string(prefix), std::move(opener)});
    return true;
  });
}

void UnregisterPortKind(std::u16string_view prefix) {
  Guard(false, [&] {
    spool::PortKinds& table = spool::Kinds();
    std::lock_guard lock(table.lock);
    // Removing a prefix that was never registered changes nothing.
    std::erase_if(table.kinds, [&](const spool::PortKind& kind) { return EqualNoCase(kind.prefix, prefix); });
    return true;
  });
}

}  // namespace zk
