/*
 * Parses a dialog template's bytes, in the plain or the extended layout, into a DialogTemplate
 * with its items. A Reader cursor walks the bytes, and each read first checks that enough bytes
 * remain. Once a read fails, the reader stays failed and hands back zeroed values, so parsing can
 * run on and test ok() once at the end. ParseDialogTemplate reads the header, the optional font
 * block and then count items.
 */
#include "dialog_template.h"

#include <cstring>

namespace zk::user {
namespace {

// The header is read as the extended layout only when its first WORD is 1 and its second WORD is
// this value.
constexpr WORD kExtendedSignature = 0xFFFF;
// A name field whose first WORD is this value holds an ordinal in the next WORD instead of a
// string.
constexpr WORD kOrdinalMark = 0xFFFF;

class Reader {
 public:
  Reader(const BYTE* data, size_t size) : data_(data), size_(size) {}

  bool ok() const { return ok_; }

  template <typename T>
  T Read() {
    T value{};
    // On a failed read the zero-initialized value is returned and the cursor does not move.
    if (!Need(sizeof(T))) return value;
    std::memcpy(&value, data_ + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }

  std::u16string String() {
    std::u16string text;
    for (;;) {
      const auto c = Read<char16_t>();
      // A string ends at a zero character, or where the data runs out; a cut-short string returns
      // what was read, with ok() false.
      if (!ok_ || c == 0) return text;
      text.push_back(c);
    }
  }

  NameOrOrdinal Name() {
    NameOrOrdinal result;
    // The first WORD is only peeked, so that when it is not the mark, String() starts reading at
    // that same word.
    if (!Need(sizeof(WORD))) return result;
    WORD first;
    std::memcpy(&first, data_ + at_, sizeof(WORD));
    if (first == kOrdinalMark) {
      at_ += sizeof(WORD);
      result.isOrdinal = true;
      result.ordinal = Read<WORD>();
    } else {
      result.name = String();
    }
    return result;
  }

  std::vector<BYTE> Bytes(size_t count) {
    if (!Need(count)) return {};
    std::vector<BYTE> bytes(data_ + at_, data_ + at_ + count);
    at_ += count;
    return bytes;
  }

  // Rounds the offset up from the start of the data, e.g. 6 with boundary 4 becomes 8; it does no
  // bounds check, so the next Need catches a step past the end.
  void Align(size_t boundary) { at_ = (at_ + boundary - 1) / boundary * boundary; }

 private:
  bool Need(size_t n) {
    // at_ > size_ is tested first because Align can move past the end, and size_ - at_ would then
    // wrap around.
    if (!ok_ || at_ > size_ || size_ - at_ < n) ok_ = false;
    return ok_;
  }

  const BYTE* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

void ReadRect(Reader& in, short& x, short& y, short& cx, short& cy) {
  x = in.Read<short>();
  y = in.Read<short>();
  cx = in.Read<short>();
  cy = in.Read<short>();
}

DialogItemTemplate ReadItem(Reader& in, bool extended) {
  DialogItemTemplate item;
  in.Align(4);
  if (extended) {
    item.helpId = in.Read<DWORD>();
    item.exStyle = in.Read<DWORD>();
    item.style = in.Read<DWORD>();
    ReadRect(in, item.x, item.y, item.cx, item.cy);
    item.id = in.Read<DWORD>();
  } else {
    item.style = in.Read<DWORD>();
    item.exStyle = in.Read<DWORD>();
    ReadRect(in, item.x, item.y, item.cx, item.cy);
    item.id = in.Read<WORD>();
  }
  item.windowClass = in.Name();
  item.title = in.Name();
  // This WORD counts the creation-data bytes that follow; zero means the item has none.
  const WORD extra = in.Read<WORD>();
  if (extra) {
    in.Align(2);
    item.creationData = in.Bytes(extra);
  }
  return item;
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(const BYTE* data, size_t size) {
  if (!data) return std::nullopt;
  Reader in(data, size);
  DialogTemplate t;
  const WORD version = in.Read<WORD>();
  const WORD signature = in.Read<WORD>();
  t.extended = version == 1 && signature == kExtendedSignature;
  WORD count = 0;
  if (t.extended) {
    t.helpId = in.Read<DWORD>();
    t.exStyle = in.Read<DWORD>();
    t.style = in.Read<DWORD>();
  } else {
    // A plain template starts directly with its style DWORD, so a fresh reader re-reads from
    // offset 0; the two WORDs already read were that style's halves.
    Reader again(data, size);
    t.style = again.Read<DWORD>();
    t.exStyle = again.Read<DWORD>();
    in = again;
  }
  count = in.Read<WORD>();
  ReadRect(in, t.x, t.y, t.cx, t.cy);
  in.Name();  // menu: dialogs of the driver have none
  t.windowClass = in.Name();
  t.caption = in.String();
  if (t.style & DS_SETFONT) {
    t.pointSize = in.Read<WORD>();
    if (t.extended) {
      t.weight = in.Read<WORD>();
      t.italic = in.Read<BYTE>();
      in.Read<BYTE>();  // character set
    }
    t.typeface = in.String();
  }
  // Stops early once a read fails, so a bad count cannot keep adding zeroed items.
  for (WORD i = 0; i < count && in.ok(); ++i) t.items.push_back(ReadItem(in, t.extended));
  if (!in.ok()) return std::nullopt;
  return t;
}

}  // namespace zk::user
