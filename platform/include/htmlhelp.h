// HTML Help.
#pragma once

#include "windef.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_DISPLAY_TOC 0x0001
// HH_HELP_FINDER has the same value as HH_DISPLAY_TOPIC, 0, so HtmlHelpW cannot tell the two
// commands apart.
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TEXT_POPUP 0x000E
#define HH_HELP_CONTEXT 0x000F
#define HH_TP_HELP_CONTEXTMENU 0x0010
#define HH_TP_HELP_WM_HELP 0x0011
#define HH_CLOSE_ALL 0x0012

WINBASEAPI HWND WINAPI HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);
#define HtmlHelp HtmlHelpW
