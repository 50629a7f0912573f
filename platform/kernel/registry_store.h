// Where the registry's hives live and how processes share them.
//
// One file per hive under ROOT/registry: HKLM.reg for the machine, HKCU/<user>.reg for
// each user. Every change is load-modify-save under an exclusive flock on the hive's
// lock file (<hive>.lock), saved by an atomic replace; readers take a shared lock. The
// parsed hive stays cached and is read again when the file changed (device, inode,
// size, modification time), so processes see each other's writes. A hive that does not
// parse is refused with ERROR_BADDB and never overwritten.
#pragma once

#include <functional>

#include "kernel/registry_hive.h"
#include "winreg.h"

namespace zk::registry {

enum class Hive { LocalMachine, CurrentUser };

// Runs `read` over the hive's current contents; `lastWrite` is the time of the hive's
// last save. Answers read's status, or why the hive could not be read.
LSTATUS ReadHive(Hive hive, const std::function<LSTATUS(const Key& root, const FILETIME& lastWrite)>& read);

// Runs `change` over the hive under the exclusive lock and saves the hive when it answers
// ERROR_SUCCESS and sets `changed`. A change either succeeds whole or leaves the tree as
// it was.
LSTATUS ChangeHive(Hive hive, const std::function<LSTATUS(Key& root, bool& changed)>& change);

}  // namespace zk::registry
