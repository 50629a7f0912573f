// Version resources: GetFileVersionInfoSizeW, GetFileVersionInfoW, VerQueryValueW.
//
// The file is loaded as a data file and its VS_VERSION_INFO resource (type RT_VERSION,
// language chosen as FindResourceW chooses) is what the functions answer. A version block
// is a tree of nodes, each starting on a 32-bit boundary of the block:
//
//   WORD  wLength        the node with its children, without trailing padding
//   WORD  wValueLength   in WCHARs for a text node (wType 1), in bytes for a binary one
//   WORD  wType
//   WCHAR szKey[]        NUL-terminated, then padding to a 32-bit boundary
//   value                then padding to a 32-bit boundary
//   children
//
// The root is "VS_VERSION_INFO" with a VS_FIXEDFILEINFO value; below it "StringFileInfo"
// holds one table per "<language><code page>" in hex (e.g. "040904B0") of text values, and
// "VarFileInfo" holds "Translation", an array of (language, code page) WORD pairs.
// VerQueryValueW walks the tree by the keys of a sub-block path ("\",
// "\VarFileInfo\Translation", "\StringFileInfo\040904B0\ProductName"), keys compared
// without regard to case, and answers the node's value and wValueLength. It reads no
// further than the root's wLength; GetFileVersionInfoW clips that length to what it copied
// when the caller's buffer is smaller than the block, so that no walk leaves the copy.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "base/case_fold.h"
#include "base/guard.h"
#include "libloaderapi.h"
#include "winver.h"

namespace {

constexpr char16_t kRootKey[] = u"VS_VERSION_INFO";
constexpr size_t kNodeHeader = 3 * sizeof(WORD);
constexpr WORD kTextNode = 1;

size_t Align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

using ModuleRef = std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)>;

// The bytes of the file's version resource; false with the last error set when there
// are none.
bool ReadVersionResource(LPCWSTR fileName, std::vector<BYTE>& block) {
  if (!fileName) return zk::Fail(ERROR_INVALID_PARAMETER, false);
  const ModuleRef module(LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE), &FreeLibrary);
  if (!module) {
    if (GetLastError() == ERROR_MOD_NOT_FOUND) SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
  }
  const HRSRC resource = FindResourceW(module.get(), MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
  if (!resource) return false;
  const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module.get(), resource)));
  block.assign(data, data + SizeofResource(module.get(), resource));
  return true;
}

struct Node {
  size_t start = 0;
  size_t end = 0;  // start + wLength
  WORD valueLength = 0;
  size_t value = 0;     // offset of the value
  size_t children = 0;  // offset of the first child
  std::u16string key;
};

// Reads the node at `start` of a block whose parent ends at `limit`; false when it does
// not fit there.
bool ReadNode(const BYTE* block, size_t start, size_t limit, Node& node) {
  WORD header[3];  // wLength, wValueLength, wType
  if (start > limit || limit - start < kNodeHeader) return false;
  std::memcpy(header, block + start, sizeof header);
  if (header[0] < kNodeHeader || header[0] > limit - start) return false;
  node.start = start;
  node.end = start + header[0];
  node.valueLength = header[1];
  node.key.clear();
  size_t at = start + kNodeHeader;
  for (;; at += sizeof(char16_t)) {
    char16_t c;
    if (node.end - at < sizeof c) return false;
    std::memcpy(&c, block + at, sizeof c);
    if (c == u'\0') break;
    node.key += c;
  }
  node.value = Align4(at + sizeof(char16_t));
  const size_t valueBytes = header[2] == kTextNode ? size_t{header[1]} * sizeof(char16_t) : header[1];
  if (valueBytes > 0 && (node.value > node.end || node.end - node.value < valueBytes)) return false;
  node.children = Align4(node.value + valueBytes);
  return true;
}

// The child of `parent` whose key is `key`.
bool FindChild(const BYTE* block, const Node& parent, std::u16string_view key, Node& child) {
  for (size_t at = parent.children; at < parent.end; at = Align4(child.end)) {
    if (!ReadNode(block, at, parent.end, child)) return false;
    if (zk::EqualNoCase(child.key, key)) return true;
  }
  return false;
}

}  // namespace

// GetFileVersionInfoSizeW
DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  return zk::Guard(DWORD{0}, [&]() -> DWORD {
    if (handle) *handle = 0;
    std::vector<BYTE> block;
    return ReadVersionResource(fileName, block) ? static_cast<DWORD>(block.size()) : 0;
  });
}

// GetFileVersionInfoW: copies as much of the block as `size` holds (at least a node
// header, else ERROR_INSUFFICIENT_BUFFER).
BOOL WINAPI GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD size, LPVOID data) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!data) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::vector<BYTE> block;
    if (!ReadVersionResource(fileName, block)) return FALSE;
    if (size < kNodeHeader) return zk::Fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
    const size_t copied = std::min<size_t>(size, block.size());
    std::memcpy(data, block.data(), copied);
    WORD length;
    std::memcpy(&length, data, sizeof length);
    length = static_cast<WORD>(std::min<size_t>(length, copied));
    std::memcpy(data, &length, sizeof length);
    return TRUE;
  });
}

// VerQueryValueW
BOOL WINAPI VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, PUINT length) {
  return zk::Guard(FALSE, [&]() -> BOOL {
    if (!block || !subBlock || !buffer) return zk::Fail(ERROR_INVALID_PARAMETER, FALSE);
    const auto* bytes = static_cast<const BYTE*>(block);
    WORD rootLength;
    std::memcpy(&rootLength, bytes, sizeof rootLength);
    Node node;
    if (!ReadNode(bytes, 0, rootLength, node) || node.key != kRootKey)
      return zk::Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, FALSE);
    std::u16string_view path(subBlock);
    while (!path.empty()) {
      const size_t separator = std::min(path.find(u'\\'), path.size());
      const std::u16string_view key = path.substr(0, separator);
      path.remove_prefix(std::min(separator + 1, path.size()));
      if (key.empty()) continue;
      Node child;
      if (!FindChild(bytes, node, key, child)) return zk::Fail(ERROR_RESOURCE_TYPE_NOT_FOUND, FALSE);
      node = std::move(child);
    }
    *buffer = const_cast<BYTE*>(bytes + node.value);
    if (length) *length = node.valueLength;
    return TRUE;
  });
}
