// Dialog templates in both of the platform's binary forms (DLGTEMPLATE and the extended
// DLGTEMPLATEEX), read defensively: every field is checked against the template's size.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "winuser.h"

namespace zk::user {

// A class or a title: a name, or an ordinal (an atom, a resource id).
struct NameOrOrdinal {
  std::u16string name;
  WORD ordinal = 0;
  bool isOrdinal = false;
};

struct DialogItemTemplate {
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD id = 0;
  NameOrOrdinal windowClass;
  NameOrOrdinal title;
  std::vector<BYTE> creationData;
};

struct DialogTemplate {
  bool extended = false;
  DWORD helpId = 0;
  DWORD exStyle = 0;
  DWORD style = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal windowClass;  // empty name and no ordinal: the dialog class
  std::u16string caption;
  WORD pointSize = 0;  // with DS_SETFONT
  WORD weight = 0;
  BYTE italic = 0;
  std::u16string typeface;
  std::vector<DialogItemTemplate> items;
};

// The template at data, of size bytes (a template passed by pointer alone has no known
// size: pass kUnknownTemplateSize). None when it is cut short or malformed.
inline constexpr size_t kUnknownTemplateSize = 0x100000;
std::optional<DialogTemplate> ParseDialogTemplate(const BYTE* data, size_t size);

}  // namespace zk::user
