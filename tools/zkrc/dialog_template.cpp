#include "dialog_template.h"

#include "byte_writer.h"

namespace zkrc {
namespace {

constexpr std::uint16_t kTemplateVersion = 1;       // dlgVer
constexpr std::uint16_t kExtendedSignature = 0xFFFF; // signature: the extended form
constexpr std::uint16_t kOrdinalMark = 0xFFFF;       // an sz_Or_Ord holding an ordinal

// An sz_Or_Ord: 0x0000 for none, 0xFFFF and an ordinal, or a NUL-terminated string.
void NameOrOrdinal(ByteWriter& out, const zk::rsrc::Key& key) {
  if (key.IsId()) {
    out.U16(kOrdinalMark);
    out.U16(key.id);
  } else {
    out.String(key.name);
  }
}

void Rectangle(ByteWriter& out, std::int16_t x, std::int16_t y, std::int16_t cx, std::int16_t cy) {
  out.I16(x);
  out.I16(y);
  out.I16(cx);
  out.I16(cy);
}

}  // namespace

std::vector<std::uint8_t> EncodeDialog(const Dialog& dialog) {
  ByteWriter out;
  out.U16(kTemplateVersion);
  out.U16(kExtendedSignature);
  out.U32(dialog.helpId);
  out.U32(dialog.exStyle);
  out.U32(dialog.style);
  out.U16(static_cast<std::uint16_t>(dialog.controls.size()));  // cDlgItems
  Rectangle(out, dialog.x, dialog.y, dialog.cx, dialog.cy);
  out.U16(0);  // menu: none
  out.U16(0);  // windowClass: the dialog class
  out.String(dialog.caption);
  if (dialog.font) {
    out.U16(dialog.font->pointSize);
    out.U16(dialog.font->weight);
    out.U8(dialog.font->italic);
    out.U8(dialog.font->charset);
    out.String(dialog.font->typeface);
  }
  for (const DialogControl& control : dialog.controls) {
    out.Align(4);
    out.U32(control.helpId);
    out.U32(control.exStyle);
    out.U32(control.style);
    Rectangle(out, control.x, control.y, control.cx, control.cy);
    out.U32(control.id);
    NameOrOrdinal(out, control.windowClass);
    NameOrOrdinal(out, control.title);
    out.U16(0);  // extraCount: no creation data
  }
  return out.Take();
}

}  // namespace zkrc
