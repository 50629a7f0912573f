/*
 * Turns a tree of keys and values into the line-based hive text and back. SerializeHive writes the
 * header, then WriteKey walks the tree depth first, writing a bracketed path line for each key and
 * one line per value, with Payload choosing quoted text, a 0x number or hex. ParseHive reads line
 * by line after the header: a line starting with '[' makes ParseKeyLine pick the current key, and
 * every other line is added to that key by ParseValueLine. Subkeys sit in a map by folded name, so
 * lookups and the write order ignore case.
 */
#include "kernel/registry_hive.h"

#include <algorithm>
#include <cstdio>

#include "base/case_fold.h"
#include "kernel/escaped_text.h"
#include "winreg.h"

namespace zk::registry {
namespace {

constexpr std::string_view kHeader = "zktm registry hive 1";
constexpr std::string_view kHexPrefix = "hex:";

struct TypeName {
  DWORD type;
  std::string_view name;
};
constexpr TypeName kTypeNames[] = {
    {REG_NONE, "none"},        {REG_SZ, "sz"},        {REG_EXPAND_SZ, "expand_sz"},
    {REG_BINARY, "binary"},    {REG_DWORD, "dword"},  {REG_MULTI_SZ, "multi_sz"},
    {REG_QWORD, "qword"},
};

bool IsStringType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Size of the number form of a type: 4 for dword, 8 for qword, else none.
size_t NumberSize(DWORD type) { return type == REG_DWORD ? 4 : type == REG_QWORD ? 8 : 0; }

std::string Quoted(std::u16string_view text) { return "\"" + text::Escape(text) + "\""; }

std::string TypeToken(DWORD type) {
  for (const auto& t : kTypeNames)
    if (t.type == type) return std::string(t.name);
  return std::to_string(type);
}

std::string Payload(const Value& value) {
  const auto& data = value.data;
  // String data of an odd size cannot be split into UTF-16 units, so it falls through to hex,
  // which keeps every byte.
  if (IsStringType(value.type) && data.size() % 2 == 0) {
    std::u16string text(data.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
    return Quoted(text);
  }
  // The number is written most significant byte first: dword bytes 02 00 00 00 reverse to
  // 0x00000002. A dword of any other size falls through to hex.
  if (const size_t size = NumberSize(value.type); size != 0 && data.size() == size)
    return "0x" + text::Hex(std::vector<BYTE>(data.rbegin(), data.rend()));
  return std::string(kHexPrefix) + text::Hex(data);
}

void WriteKey(const Key& key, const std::u16string& path, std::string& out) {
  // The root has an empty path and writes no key line, so its values come straight after the
  // header. Every other key writes its line even without values, so empty keys survive a round
  // trip.
  if (!path.empty()) out += "[" + Quoted(path) + "]\n";
  for (const auto& value : key.values)
    out += (value.name.empty() ? std::string("@") : Quoted(value.name)) + " = " + TypeToken(value.type) + " " +
           Payload(value) + "\n";
  // Children come in map order, by folded name, and each path joins the parent's path and the
  // child's name with a backslash.
  for (const auto& [folded, child] : key.subkeys)
    WriteKey(*child, path.empty() ? child->name : path + u"\\" + child->name, out);
}

// Reads the items of one line from left to right.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : rest_(line) {}

  bool AtEnd() const { return rest_.empty(); }
  bool Peek(char c) const { return !rest_.empty() && rest_.front() == c; }
  bool Take(char c) {
    if (rest_.empty() || rest_.front() != c) return false;
    rest_.remove_prefix(1);
    return true;
  }
  void SkipBlanks() {
    while (!rest_.empty() && rest_.front() == ' ') rest_.remove_prefix(1);
  }
  // A run of characters up to the next blank.
  std::string_view Word() {
    // find answers npos when no blank follows; min turns that into the whole rest.
    const size_t end = std::min(rest_.find(' '), rest_.size());
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
  }
  bool Quoted(std::u16string& out) {
    if (!Take('"')) return false;
    // A backslash skips the character after it, so an escaped quote does not end the text. The raw
    // text between the quotes goes to Unescape; with no closing quote the read fails.
    for (size_t i = 0; i < rest_.size(); ++i) {
      if (rest_[i] == '\\') {
        ++i;
      } else if (rest_[i] == '"') {
        const bool ok = text::Unescape(rest_.substr(0, i), out);
        rest_.remove_prefix(i + 1);
        return ok;
      }
    }
    return false;
  }

 private:
  std::string_view rest_;
};

// A name the registry functions could have made: no NUL, within its limit.
bool IsValidName(std::u16string_view name, size_t maxLength) {
  return !name.empty() && name.size() <= maxLength && name.find(u'\0') == std::u16string_view::npos;
}

bool ParseType(std::string_view token, DWORD& type) {
  for (const auto& t : kTypeNames)
    if (t.name == token) return (type = t.type), true;
  // At most 10 digits keeps the number within unsigned long long, so stoull cannot throw. The
  // check below then limits it to 32 bits: 4294967295 passes, 4294967296 fails.
  if (token.empty() || token.size() > 10 || !std::all_of(token.begin(), token.end(), [](char c) {
        return c >= '0' && c <= '9';
      }))
    return false;
  const unsigned long long number = std::stoull(std::string(token));
  if (number > 0xFFFFFFFFull) return false;
  type = static_cast<DWORD>(number);
  return true;
}

bool ParsePayload(LineReader& reader, Value& value) {
  value.data.clear();
  // Only a string type with an opening quote is read as text; any type, strings included, may
  // still use hex below.
  if (IsStringType(value.type) && reader.Peek('"')) {
    std::u16string text;
    if (!reader.Quoted(text)) return false;
    for (const char16_t c : text) {
      value.data.push_back(static_cast<BYTE>(c & 0xFF));
      value.data.push_back(static_cast<BYTE>(c >> 8));
    }
    return true;
  }
  const std::string_view word = reader.Word();
  if (word.substr(0, kHexPrefix.size()) == kHexPrefix) return text::ParseHex(word.substr(kHexPrefix.size()), value.data);
  const size_t size = NumberSize(value.type);
  // A dword needs "0x" and 8 hex digits (10 characters), a qword "0x" and 16 (18 characters).
  if (size == 0 || word.size() != 2 + 2 * size || word.substr(0, 2) != "0x") return false;
  std::vector<BYTE> bigEndian;
  if (!text::ParseHex(word.substr(2), bigEndian)) return false;
  value.data.assign(bigEndian.rbegin(), bigEndian.rend());
  return true;
}

bool ParseValueLine(LineReader& reader, Key& key) {
  Value value;
  if (!reader.Take('@')) {
    if (!reader.Quoted(value.name) || !IsValidName(value.name, kMaxValueNameLength)) return false;
  }
  reader.SkipBlanks();
  if (!reader.Take('=')) return false;
  reader.SkipBlanks();
  if (!ParseType(reader.Word(), value.type)) return false;
  reader.SkipBlanks();
  // Anything left on the line after the payload fails it.
  if (!ParsePayload(reader, value) || !reader.AtEnd()) return false;
  // FindValue compares without regard to case, so "Copies" and "COPIES" in one key, or two '@'
  // lines, fail the whole parse.
  if (key.FindValue(value.name)) return false;
  key.values.push_back(std::move(value));
  return true;
}

// A key line makes the key and any missing parents; the values that follow are its own.
Key* ParseKeyLine(LineReader& reader, Key& root) {
  std::u16string path;
  if (!reader.Quoted(path) || !reader.Take(']') || !reader.AtEnd()) return nullptr;
  Key* key = &root;
  size_t depth = 0;
  // Running to start == size reads the part after the last backslash. An empty path or a leading,
  // trailing or doubled backslash gives an empty name, which IsValidName refuses. Example: A\B
  // gives A at depth 1, then B at depth 2.
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find(u'\\', start), path.size());
    std::u16string name = path.substr(start, end - start);
    if (!IsValidName(name, kMaxKeyNameLength) || ++depth > kMaxDepth) return nullptr;
    Key* child = key->FindSubkey(name);
    // Existing keys are reused, so a key line that repeats or comes after its children's lines is
    // accepted, and its values join the key found.
    key = child ? child : &key->AddSubkey(std::move(name));
    start = end + 1;
  }
  return key;
}

}  // namespace

const Value* Key::FindValue(std::u16string_view valueName) const {
  for (const auto& value : values)
    if (EqualNoCase(value.name, valueName)) return &value;
  return nullptr;
}

Value* Key::FindValue(std::u16string_view valueName) {
  return const_cast<Value*>(static_cast<const Key*>(this)->FindValue(valueName));
}

const Key* Key::FindSubkey(std::u16string_view keyName) const {
  const auto it = subkeys.find(Folded(keyName));
  return it == subkeys.end() ? nullptr : it->second.get();
}

Key* Key::FindSubkey(std::u16string_view keyName) {
  return const_cast<Key*>(static_cast<const Key*>(this)->FindSubkey(keyName));
}

Key& Key::AddSubkey(std::u16string keyName) {
  auto child = std::make_unique<Key>();
  child->name = std::move(keyName);
  Key& added = *child;
  // Assigning to a folded name that is already present replaces that subkey and its whole subtree;
  // ParseKeyLine looks a name up first and only adds names not found.
  subkeys[Folded(added.name)] = std::move(child);
  return added;
}

std::string SerializeHive(const Key& root) {
  std::string out(kHeader);
  out += "\n";
  WriteKey(root, u"", out);
  return out;
}

bool ParseHive(std::string_view text, Key& root) {
  // The tree is cleared first; on a false return it holds whatever was read before the bad line.
  root = Key{};
  Key* current = &root;
  bool sawHeader = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;  // a hive always ends with a line end
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    // Accepts '\r\n' line ends as well as '\n'.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!sawHeader) {
      if (line != kHeader) return false;
      sawHeader = true;
      continue;
    }
    // Only an empty line or one starting with ';' is skipped; a line of blanks goes to
    // ParseValueLine and fails.
    if (line.empty() || line.front() == ';') continue;
    LineReader reader(line);
    if (reader.Take('[')) {
      current = ParseKeyLine(reader, root);
      if (!current) return false;
    } else if (!ParseValueLine(reader, *current)) {
      return false;
    }
  }
  // Empty text never sees the header and answers false.
  return sawHeader;
}

}  // namespace zk::registry
