// Dialog templates in the platform's extended form: a DLGTEMPLATEEX header with the font
// when the style has DS_SETFONT, then one DLGITEMTEMPLATEEX per control, each on a 32-bit
// boundary of the template.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kernel/resource_container.h"

namespace zkrc {

inline constexpr std::uint16_t kResourceTypeDialog = 5;  // RT_DIALOG
inline constexpr std::uint32_t kDialogSetFont = 0x40;    // DS_SETFONT

struct DialogControl {
  std::uint32_t helpId = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::uint32_t id = 0;
  zk::rsrc::Key windowClass;  // the atom of a predefined class (0x0080 Button, ...) or a name
  zk::rsrc::Key title;        // the text, or the id of a resource (an icon's)
};

struct DialogFont {
  std::uint16_t pointSize = 0;
  std::uint16_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t charset = 0;
  std::u16string typeface;
};

struct Dialog {
  std::uint32_t helpId = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  std::u16string caption;
  std::optional<DialogFont> font;  // present exactly when the style has DS_SETFONT
  std::vector<DialogControl> controls;
};

std::vector<std::uint8_t> EncodeDialog(const Dialog& dialog);

}  // namespace zkrc
