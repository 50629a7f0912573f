#include "window.h"

#include <unordered_map>

#include "base/guard.h"

namespace zk::user {
namespace {

struct Table {
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> order;  // creation order, for the top-level list
  ULONG_PTR next = 0x10020;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

Window* Find(HWND handle) {
  if (!handle) return nullptr;
  auto& windows = TheTable().windows;
  const auto it = windows.find(handle);
  return it == windows.end() ? nullptr : it->second.get();
}

Window* FindOrFail(HWND handle) {
  Window* window = Find(handle);
  if (!window) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return window;
}

Window& AddWindow() {
  Table& table = TheTable();
  // Handles are never reused, so a stale handle never reaches a newer window.
  const HWND handle = reinterpret_cast<HWND>(table.next);
  table.next += 4;
  auto window = std::make_unique<Window>();
  window->handle = handle;
  Window& added = *window;
  table.windows.emplace(handle, std::move(window));
  table.order.push_back(handle);
  return added;
}

void RemoveWindow(HWND handle) {
  Table& table = TheTable();
  table.windows.erase(handle);
  std::erase(table.order, handle);
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> result;
  for (HWND handle : TheTable().order) {
    const Window* window = Find(handle);
    if (window && !window->parent) result.push_back(handle);
  }
  return result;
}

// Windows have no non-client area here: the client area is the whole window.
SIZE ClientSize(const Window& window) {
  return {window.rect.right - window.rect.left, window.rect.bottom - window.rect.top};
}

POINT ClientOrigin(const Window& window) {
  POINT origin{window.rect.left, window.rect.top};
  for (const Window* up = Find(window.parent); up; up = Find(up->parent)) {
    origin.x += up->rect.left;
    origin.y += up->rect.top;
  }
  return origin;
}

}  // namespace zk::user
