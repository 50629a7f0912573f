/*
 * Keeps the table of open printer handles. AddHandle stores a PrinterHandle under a fresh value,
 * FindHandle checks a handle's rights and hands back a copy, and RemoveHandle forgets the handle.
 * One mutex guards both the counter and the map. GrantedAccess turns the rights a caller asks for
 * into the rights stored with a handle. ForHandle and LoadPrinterOfHandle report a printer removed
 * after its handle was opened as deleted, not as a bad name.
 */
#include "spool/printer_handles.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "fileapi.h"

namespace zk::spool {
namespace {

struct GenericRight {
  ACCESS_MASK generic, specific;
};
// Each generic bit present is cleared and replaced by its printer mask, and several can combine:
// GENERIC_READ|GENERIC_WRITE becomes PRINTER_READ|PRINTER_WRITE.
constexpr GenericRight kGenericRights[] = {
    {GENERIC_READ, PRINTER_READ},
    {GENERIC_WRITE, PRINTER_WRITE},
    {GENERIC_EXECUTE, PRINTER_EXECUTE},
    {GENERIC_ALL, PRINTER_ALL_ACCESS},
    {MAXIMUM_ALLOWED, PRINTER_ALL_ACCESS},
};

// Handle values are never reused, so a stale handle cannot reach a newer printer.
constexpr std::uintptr_t kFirstHandle = 0x5D000000;
constexpr std::uintptr_t kHandleStep = 4;

struct HandleTable {
  std::mutex lock;
  std::uintptr_t last = kFirstHandle;
  std::unordered_map<HANDLE, PrinterHandle> open;
};

HandleTable& Handles() {
  static HandleTable table;
  return table;
}

}  // namespace

ACCESS_MASK GrantedAccess(const PRINTER_DEFAULTSW* defaults) {
  ACCESS_MASK access = defaults ? defaults->DesiredAccess : 0;
  if (!access) return PRINTER_ACCESS_USE;
  for (const auto& right : kGenericRights)
    if (access & right.generic) access = (access & ~right.generic) | right.specific;
  return access;
}

HANDLE AddHandle(PrinterHandle handle) {
  HandleTable& table = Handles();
  std::lock_guard lock(table.lock);
  // The counter is raised before use, so the first handle is kFirstHandle plus 4 and the start
  // value itself is never handed out.
  table.last += kHandleStep;
  const HANDLE value = reinterpret_cast<HANDLE>(table.last);
  table.open.emplace(value, std::move(handle));
  return value;
}

DWORD FindHandle(HANDLE handle, ACCESS_MASK needed, PrinterHandle& found) {
  HandleTable& table = Handles();
  std::lock_guard lock(table.lock);
  const auto it = table.open.find(handle);
  if (it == table.open.end()) return ERROR_INVALID_HANDLE;
  // The handle must hold every bit of `needed`, so a `needed` of 0 accepts any open handle.
  if ((it->second.access & needed) != needed) return ERROR_ACCESS_DENIED;
  found = it->second;
  return ERROR_SUCCESS;
}

bool RemoveHandle(HANDLE handle) {
  HandleTable& table = Handles();
  std::lock_guard lock(table.lock);
  return table.open.erase(handle) != 0;
}

// Only the invalid-name status is rewritten; every other status passes through unchanged.
DWORD ForHandle(DWORD status) { return status == ERROR_INVALID_PRINTER_NAME ? ERROR_PRINTER_DELETED : status; }

DWORD LoadPrinterOfHandle(HANDLE handle, ACCESS_MASK needed, PrinterRecord& record) {
  PrinterHandle found;
  if (const DWORD status = FindHandle(handle, needed, found); status != ERROR_SUCCESS) return status;
  return ForHandle(LoadPrinter(found.printer, record));
}

}  // namespace zk::spool
