// Compiling a resource source into resources. The language is the part of the platform's
// .rc scripts the driver needs, written the same way:
//
//   // comments, /* comments */
//   #include "ids.h"                 only its #define lines count; the rest is C or C++
//   #define IDS_TITLE 101            a name for a value, usable wherever a value is
//   LANGUAGE LANG_JAPANESE, SUBLANG_DEFAULT   (or LANGUAGE 0x0411): the language of what
//                                    follows; 0x0409 until the first LANGUAGE
//   STRINGTABLE { IDS_TITLE "Title" ... }     ids 0..65535; BEGIN/END may stand for { }
//   <name> DIALOGEX x, y, cx, cy [, helpId]
//     STYLE <style>  EXSTYLE <style>  CAPTION "text"
//     FONT size, "face" [, weight [, italic [, charset]]]
//   { controls }
//   <name> BITMAP "file.bmp"         <name> ICON "file.ico"
//   <name> RCDATA "file"  or  <name> RCDATA { 1, 2L, "bytes", L"UTF-16" }
//   <name> <type> "file"  or { ... }  a user type: a number (e.g. 263) or a name
//   <name> VERSIONINFO FILEVERSION 1,2,3,4 PRODUCTVERSION ... FILEFLAGSMASK e FILEFLAGS e
//     FILEOS e FILETYPE e FILESUBTYPE e
//   { BLOCK "StringFileInfo" { BLOCK "040904B0" { VALUE "ProductName", "ZKTM" } }
//     BLOCK "VarFileInfo" { VALUE "Translation", 0x409, 1200 } }
//
// A <name> is a number or an expression (an id), or an identifier that is not #define'd
// (a string name). Values are numbers (decimal, 0x hex, an L suffix makes a DWORD where a
// WORD is usual), the platform's constants (WS_*, DS_*, SS_*, BS_*, ES_*, CBS_*, LBS_*,
// SBS_*, LANG_*, VS_*, VFT_* ...), #define'd names, and expressions of them with | & + - ~
// and parentheses. A style is such an expression where "NOT x" removes x from the
// control's default style.
//
// Controls, with the defaults the platform documents (every control also gets WS_CHILD |
// WS_VISIBLE; a given style adds to the default):
//   LTEXT, RTEXT, CTEXT         "text", id, x, y, cx, cy [, style [, exstyle [, helpId]]]
//   PUSHBUTTON, DEFPUSHBUTTON, GROUPBOX, CHECKBOX, AUTOCHECKBOX, RADIOBUTTON,
//   AUTORADIOBUTTON             likewise
//   EDITTEXT, COMBOBOX, LISTBOX, SCROLLBAR   id, x, y, cx, cy [, style [, exstyle [, helpId]]]
//   ICON                        icon, id, x, y [, cx, cy [, style [, exstyle [, helpId]]]]
//   CONTROL                     "text", id, "class", style, x, y, cx, cy [, exstyle [, helpId]]
// A dialog without STYLE is WS_POPUP | WS_BORDER | WS_SYSMENU; CAPTION adds WS_CAPTION and
// FONT adds DS_SETFONT.
//
// Strings are UTF-8 and become UTF-16; "" stands for a quote; escapes \n \r \t \0 \\ \"
// \xHH. File names are relative to the source file.
#pragma once

#include <filesystem>
#include <vector>

#include "container_writer.h"

namespace zkrc {

struct Compilation {
  std::vector<Resource> resources;
  std::vector<std::filesystem::path> dependencies;  // every file read
};

// Throws CompileError at the first error.
Compilation Compile(const std::filesystem::path& source);

}  // namespace zkrc
