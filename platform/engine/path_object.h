// Paths the engine hands out for the caller to free with EngDeletePath.
#pragma once

#include "zk/engine.h"

namespace zk::engine {

// Gives the path's data to a PATHOBJ that EngDeletePath frees.
PATHOBJ* AdoptPath(Path&& path);

}  // namespace zk::engine
