#pragma once
// The native edit: the window class "EDIT". It keeps the text, the caret and
// selection, one level of undo and its scrolling; ES_MULTILINE makes a memo.
// Class-library controls that wrap an edit answer with their own class name
// and pass what they do not handle to EditWndProc.
#include "platform/win/constants.h"
#include "platform/win/types.h"

namespace win {

// ---- styles -------------------------------------------------------------------------------
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;

// ---- messages -----------------------------------------------------------------------------
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
// wParam: SB_LINEUP, SB_LINEDOWN, SB_PAGEUP or SB_PAGEDOWN; answers
// MAKELONG(rows moved, TRUE), FALSE for a single line or another code.
constexpr UINT EM_SCROLL = 0x00B5;
// wParam: characters to scroll right; lParam: rows to scroll down.
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
// wParam: the row; lParam: a buffer whose first WORD is its size in
// characters. Copies what fits, without a terminator, and answers the count.
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETPASSWORDCHAR = 0x00D2;
constexpr UINT EM_SETMARGINS = 0x00D3;
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
// wParam: the character index (full width); answers MAKELONG(x, y) of its left top.
constexpr UINT EM_POSFROMCHAR = 0x00D6;
// lParam: MAKELPARAM(x, y); answers MAKELONG(index, line) clipped to 16 bits.
// A non-null wParam points to a DWORD that receives the full index.
constexpr UINT EM_CHARFROMPOS = 0x00D7;
constexpr UINT EM_SETCUEBANNER = 0x1501;  // wParam: show while focused; lParam: the text
constexpr UINT EM_GETCUEBANNER = 0x1502;  // wParam: buffer; lParam: its size in units
// The caret's index (the moving end of the selection), full width.
constexpr UINT EM_SETCARETINDEX = 0x1511;  // wParam: the index; the selection goes
constexpr UINT EM_GETCARETINDEX = 0x1512;

constexpr WPARAM EC_LEFTMARGIN = 0x0001;
constexpr WPARAM EC_RIGHTMARGIN = 0x0002;
constexpr WPARAM EC_USEFONTINFO = 0xFFFF;

// ---- notifications (high word of WM_COMMAND to the parent) --------------------------------
constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;
constexpr WORD EN_UPDATE = 0x0400;
constexpr WORD EN_MAXTEXT = 0x0501;
constexpr WORD EN_HSCROLL = 0x0601;
constexpr WORD EN_VSCROLL = 0x0602;

// The procedure of the "EDIT" class (registered by EnsureEditClass).
LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Registers the class "EDIT" unless it is registered; the window system
// forgets classes when it is reset, so callers ask before each creation.
void EnsureEditClass();

}  // namespace win
