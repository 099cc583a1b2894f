/*
 * Gives programs and the rich edit window one vocabulary: message numbers, flag bits and the
 * structures that travel behind lParam. A program first loads one of the libraries in namespace
 * win, which makes a class name known; windows of that class answer through RichEditWndProc, and
 * EngineOf leads from a window handle to the object behind it. Formats and stream requests go in
 * as structures, and notifications by WM_NOTIFY come back as structures that begin with an NMHDR.
 * The format structures start with their own size and a mask that says which of the remaining
 * fields count.
 */
#pragma once
// Our rich edit window: the classes "RICHEDIT20W" and "RICHEDIT50W" (and
// "RICHEDIT" of the oldest library), made available by LoadLibraryW of the
// library names, with the EM_*/EN_* vocabulary of the platform's rich edit
// control. Main thread only, as every window.
#include <cstdint>

#include "platform/richedit/document.h"
#include "platform/win/types.h"

namespace richedit {

using win::BOOL;
using win::BYTE;
using win::COLORREF;
using win::DWORD;
using win::LONG;
using win::LPARAM;
using win::LRESULT;
using win::UINT;
using win::WCHAR;
using win::WORD;
using win::WPARAM;

// ---- messages -------------------------------------------------------------------------
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_LINELENGTH = 0x00C1;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_GETLINE = 0x00C4;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_SETPASSWORDCHAR = 0x00CC;
constexpr UINT EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_SETMARGINS = 0x00D3;
constexpr UINT EM_GETMARGINS = 0x00D4;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT EM_POSFROMCHAR = 0x00D6;
constexpr UINT EM_CHARFROMPOS = 0x00D7;
// From here on the numbers lie above WM_USER (0x0400), for example 0x0432 = WM_USER + 50. Such
// numbers are private to a window class, so the same value sent to a window of another class means
// something else.
constexpr UINT EM_CANPASTE = 0x0432;
// The EX forms pass positions as full 32-bit values, two of them in a CHARRANGE. The result of
// EM_GETSEL packs two positions into 16-bit halves, which cannot express one above 65535.
constexpr UINT EM_EXGETSEL = 0x0434;
constexpr UINT EM_EXLIMITTEXT = 0x0435;
constexpr UINT EM_EXLINEFROMCHAR = 0x0436;
constexpr UINT EM_EXSETSEL = 0x0437;
constexpr UINT EM_FORMATRANGE = 0x0439;
constexpr UINT EM_GETCHARFORMAT = 0x043A;
constexpr UINT EM_GETEVENTMASK = 0x043B;
constexpr UINT EM_GETOLEINTERFACE = 0x043C;
constexpr UINT EM_GETPARAFORMAT = 0x043D;
constexpr UINT EM_GETSELTEXT = 0x043E;
constexpr UINT EM_REQUESTRESIZE = 0x0441;
constexpr UINT EM_SETBKGNDCOLOR = 0x0443;
constexpr UINT EM_SETCHARFORMAT = 0x0444;
constexpr UINT EM_SETEVENTMASK = 0x0445;
constexpr UINT EM_SETOLECALLBACK = 0x0446;
constexpr UINT EM_SETPARAFORMAT = 0x0447;
constexpr UINT EM_SETTARGETDEVICE = 0x0448;
// wParam of the two stream messages combines one SF_* format with SFF_* flags; lParam points to an
// EDITSTREAM.
constexpr UINT EM_STREAMIN = 0x0449;
constexpr UINT EM_STREAMOUT = 0x044A;
constexpr UINT EM_GETTEXTRANGE = 0x044B;
constexpr UINT EM_REDO = 0x0454;
constexpr UINT EM_CANREDO = 0x0455;
constexpr UINT EM_SETTEXTMODE = 0x0459;
constexpr UINT EM_GETTEXTMODE = 0x045A;
constexpr UINT EM_AUTOURLDETECT = 0x045B;
constexpr UINT EM_GETTEXTLENGTHEX = 0x045F;
constexpr UINT EM_SETTYPOGRAPHYOPTIONS = 0x04CA;
constexpr UINT EM_GETTYPOGRAPHYOPTIONS = 0x04CB;
constexpr UINT EM_GETZOOM = 0x04E0;
constexpr UINT EM_SETZOOM = 0x04E1;

// Notifications: EN_CHANGE/EN_UPDATE/EN_HSCROLL/EN_VSCROLL by WM_COMMAND,
// the rest by WM_NOTIFY, each only when its ENM_* bit is in the event mask.
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_MAXTEXT = 0x0501;
constexpr UINT EN_HSCROLL = 0x0601;
constexpr UINT EN_VSCROLL = 0x0602;
constexpr UINT EN_REQUESTRESIZE = 0x0701;
constexpr UINT EN_SELCHANGE = 0x0702;
constexpr UINT EN_PROTECTED = 0x0704;
constexpr UINT EN_SAVECLIPBOARD = 0x0708;
constexpr UINT EN_LINK = 0x070B;

// Setting the event mask replaces the whole mask. To add one notification, read the mask with
// EM_GETEVENTMASK, OR the bit in and send the result with EM_SETEVENTMASK; otherwise the bits set
// earlier are lost.
constexpr DWORD ENM_NONE = 0;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
// One bit stands for two notifications, EN_HSCROLL and EN_VSCROLL.
constexpr DWORD ENM_SCROLL = 0x00000004;
constexpr DWORD ENM_KEYEVENTS = 0x00010000;
constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
constexpr DWORD ENM_REQUESTRESIZE = 0x00040000;
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr DWORD ENM_PROTECTED = 0x00200000;
constexpr DWORD ENM_IMECHANGE = 0x00800000;
constexpr DWORD ENM_LANGCHANGE = 0x01000000;
constexpr DWORD ENM_OBJECTPOSITIONS = 0x02000000;
constexpr DWORD ENM_LINK = 0x04000000;

// Window styles of the class.
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_DISABLENOSCROLL = 0x2000;
// Unlike the styles above, this one lies outside the low 16 bits that the platform leaves to
// window classes; it has the same value as WS_MAXIMIZE.
constexpr DWORD ES_SELECTIONBAR = 0x01000000;

// ---- stream formats ---------------------------------------------------------------------
constexpr UINT SF_TEXT = 0x0001;
constexpr UINT SF_RTF = 0x0002;
// The low bits form a number and not independent flags: 3 equals SF_TEXT | SF_RTF, so a test such
// as format & SF_TEXT also succeeds for this format. Compare the whole format value.
constexpr UINT SF_RTFNOOBJS = 0x0003;
constexpr UINT SF_TEXTIZED = 0x0004;
// Combined with SF_TEXT, giving 0x0011, for plain text in UTF-16.
constexpr UINT SF_UNICODE = 0x0010;
// The code page itself goes into the high 16 bits. UTF-8 text is (CP_UTF8 << 16) | SF_USECODEPAGE
// | SF_TEXT, which is 0xFDE90021 because 65001 is 0xFDE9.
constexpr UINT SF_USECODEPAGE = 0x0020;
constexpr UINT SFF_PLAINRTF = 0x4000;
// Limits a stream to the selection: streaming in replaces the selected text instead of the whole
// document, and streaming out writes just that part.
constexpr UINT SFF_SELECTION = 0x8000;

constexpr UINT CP_UTF8 = 65001;

// Text modes.
constexpr UINT TM_PLAINTEXT = 1;
// The modes come in three pairs, text kind, undo depth and code pages, and a full mode takes one
// bit from each pair. Rich text with multilevel undo and multiple code pages is 2 + 8 + 32 = 42.
constexpr UINT TM_RICHTEXT = 2;
constexpr UINT TM_SINGLELEVELUNDO = 4;
constexpr UINT TM_MULTILEVELUNDO = 8;
constexpr UINT TM_SINGLECODEPAGE = 16;
constexpr UINT TM_MULTICODEPAGE = 32;

constexpr UINT TO_ADVANCEDTYPOGRAPHY = 1;

// ---- character and paragraph formats ---------------------------------------------------
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_PROTECTED = 0x00000010;
constexpr DWORD CFM_LINK = 0x00000020;
constexpr DWORD CFM_SMALLCAPS = 0x00000040;
constexpr DWORD CFM_ALLCAPS = 0x00000080;
constexpr DWORD CFM_HIDDEN = 0x00000100;
constexpr DWORD CFM_OUTLINE = 0x00000200;
constexpr DWORD CFM_SHADOW = 0x00000400;
constexpr DWORD CFM_EMBOSS = 0x00000800;
constexpr DWORD CFM_IMPRINT = 0x00001000;
constexpr DWORD CFM_DISABLED = 0x00002000;
constexpr DWORD CFM_REVISED = 0x00004000;
constexpr DWORD CFM_REVAUTHOR = 0x00008000;
// Spans two bits because subscript and superscript exclude each other. A change made under this
// mask settles both, so switching one on cannot leave the other behind.
constexpr DWORD CFM_SUBSCRIPT = 0x00030000;
constexpr DWORD CFM_SUPERSCRIPT = CFM_SUBSCRIPT;
constexpr DWORD CFM_ANIMATION = 0x00040000;
constexpr DWORD CFM_STYLE = 0x00080000;
constexpr DWORD CFM_KERNING = 0x00100000;
constexpr DWORD CFM_SPACING = 0x00200000;
constexpr DWORD CFM_WEIGHT = 0x00400000;
constexpr DWORD CFM_UNDERLINETYPE = 0x00800000;
constexpr DWORD CFM_BACKCOLOR = 0x04000000;
constexpr DWORD CFM_LCID = 0x02000000;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_OFFSET = 0x10000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
// The CFE_* values are the document's own effect bits under the platform's names. Changing a kEff*
// constant in document.h therefore also changes what callers send and receive in dwEffects.
constexpr DWORD CFE_BOLD = kEffBold;
constexpr DWORD CFE_ITALIC = kEffItalic;
constexpr DWORD CFE_UNDERLINE = kEffUnderline;
constexpr DWORD CFE_STRIKEOUT = kEffStrikeOut;
constexpr DWORD CFE_PROTECTED = kEffProtected;
constexpr DWORD CFE_LINK = kEffLink;
constexpr DWORD CFE_SMALLCAPS = kEffSmallCaps;
constexpr DWORD CFE_ALLCAPS = kEffAllCaps;
constexpr DWORD CFE_HIDDEN = kEffHidden;
constexpr DWORD CFE_OUTLINE = kEffOutline;
constexpr DWORD CFE_SHADOW = kEffShadow;
constexpr DWORD CFE_EMBOSS = kEffEmboss;
constexpr DWORD CFE_IMPRINT = kEffImprint;
constexpr DWORD CFE_DISABLED = kEffDisabled;
constexpr DWORD CFE_REVISED = kEffRevised;
constexpr DWORD CFE_SUBSCRIPT = kEffSubscript;
constexpr DWORD CFE_SUPERSCRIPT = kEffSuperscript;
// The two automatic bits have no mask of their own: they count under CFM_BACKCOLOR and CFM_COLOR.
// When one is set, the matching colour field is ignored and the system colour applies.
constexpr DWORD CFE_AUTOBACKCOLOR = kEffAutoBackColor;
constexpr DWORD CFE_AUTOCOLOR = kEffAutoColor;
constexpr DWORD CFM_EFFECTS = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_COLOR | CFM_STRIKEOUT | CFM_PROTECTED | CFM_LINK;
constexpr DWORD CFM_ALL = CFM_EFFECTS | CFM_SIZE | CFM_FACE | CFM_OFFSET | CFM_CHARSET;
// CFM_SUPERSCRIPT needs no mention here, as it is the same value as CFM_SUBSCRIPT.
constexpr DWORD CFM_EFFECTS2 = CFM_EFFECTS | CFM_DISABLED | CFM_SMALLCAPS | CFM_ALLCAPS | CFM_HIDDEN | CFM_OUTLINE |
                               CFM_SHADOW | CFM_EMBOSS | CFM_IMPRINT | CFM_REVISED | CFM_SUBSCRIPT | CFM_BACKCOLOR;
// Every field a run keeps; the cookie is not kept.
constexpr DWORD CFM_ALL2 = CFM_ALL | CFM_EFFECTS2 | CFM_LCID | CFM_UNDERLINETYPE | CFM_WEIGHT | CFM_REVAUTHOR |
                           CFM_SPACING | CFM_KERNING | CFM_STYLE | CFM_ANIMATION;
// The table of underline words in rtf.cpp uses the same numbers, from 0 for "ulnone" to 9 for
// "ulth". A kind added here also needs a word there, or it is written as a plain underline.
constexpr BYTE CFU_UNDERLINENONE = 0;
constexpr BYTE CFU_UNDERLINE = 1;
constexpr BYTE CFU_UNDERLINEWORD = 2;
constexpr BYTE CFU_UNDERLINEDOUBLE = 3;
constexpr BYTE CFU_UNDERLINEDOTTED = 4;
constexpr BYTE CFU_UNDERLINEDASH = 5;
constexpr BYTE CFU_UNDERLINEDASHDOT = 6;
constexpr BYTE CFU_UNDERLINEDASHDOTDOT = 7;
constexpr BYTE CFU_UNDERLINEWAVE = 8;
constexpr BYTE CFU_UNDERLINETHICK = 9;

// EM_SETCHARFORMAT / EM_GETCHARFORMAT wParam.
constexpr WPARAM SCF_DEFAULT = 0x0000;
// SCF_DEFAULT is 0, so it can be recognised only by the absence of the other bits, not by a bit
// test.
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_WORD = 0x0002;
constexpr WPARAM SCF_ALL = 0x0004;

// Counts the terminating null, so a face name has at most 31 characters.
constexpr int LF_FACESIZE = 32;

// With the platform's type widths this takes 24 + 2 + 64 = 90 bytes, padded to 92, while
// CHARFORMAT2W takes 116. The receiver tells the two apart by cbSize, so the fields must not be
// reordered or resized.
struct CHARFORMATW {
  UINT cbSize = sizeof(CHARFORMATW);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  // In twips, twenty to the point: 12-point text is 240.
  LONG yHeight = 0;
  LONG yOffset = 0;
  COLORREF crTextColor = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  WCHAR szFaceName[LF_FACESIZE] = {};
};

struct CHARFORMAT2W {
  UINT cbSize = sizeof(CHARFORMAT2W);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
  LONG yHeight = 0;
  LONG yOffset = 0;
  COLORREF crTextColor = 0;
  BYTE bCharSet = 0;
  BYTE bPitchAndFamily = 0;
  WCHAR szFaceName[LF_FACESIZE] = {};
  WORD wWeight = 0;
  std::int16_t sSpacing = 0;
  COLORREF crBackColor = 0;
  DWORD lcid = 0;
  DWORD dwCookie = 0;
  std::int16_t sStyle = 0;
  WORD wKerning = 0;
  BYTE bUnderlineType = 0;
  BYTE bAnimation = 0;
  BYTE bRevAuthor = 0;
  BYTE bUnderlineColor = 0;
};

constexpr DWORD PFM_STARTINDENT = 0x00000001;
constexpr DWORD PFM_RIGHTINDENT = 0x00000002;
constexpr DWORD PFM_OFFSET = 0x00000004;
constexpr DWORD PFM_ALIGNMENT = 0x00000008;
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr DWORD PFM_NUMBERING = 0x00000020;
constexpr DWORD PFM_SPACEBEFORE = 0x00000040;
constexpr DWORD PFM_SPACEAFTER = 0x00000080;
constexpr DWORD PFM_LINESPACING = 0x00000100;
constexpr DWORD PFM_STYLE = 0x00000400;
constexpr DWORD PFM_BORDER = 0x00000800;
constexpr DWORD PFM_SHADING = 0x00001000;
constexpr DWORD PFM_NUMBERINGSTYLE = 0x00002000;
constexpr DWORD PFM_NUMBERINGTAB = 0x00004000;
constexpr DWORD PFM_NUMBERINGSTART = 0x00008000;
constexpr DWORD PFM_OUTLINELEVEL = 0x02000000;
// Makes dxStartIndent a change to be added to the present indent instead of a new value.
constexpr DWORD PFM_OFFSETINDENT = 0x80000000;
constexpr WORD PFA_LEFT = 1;
constexpr WORD PFA_RIGHT = 2;
constexpr WORD PFA_CENTER = 3;
constexpr WORD PFA_JUSTIFY = 4;
// Also the limit the RTF code keeps to: the reader drops further stops and the writer ends its
// loop here.
constexpr int MAX_TAB_STOPS = kMaxTabs;

struct PARAFORMAT {
  UINT cbSize = sizeof(PARAFORMAT);
  DWORD dwMask = 0;
  WORD wNumbering = 0;
  WORD wEffects = 0;
  // The start indent belongs to the first line, and dxOffset moves the later lines relative to it.
  // RTF counts the other way round: \li720\fi-360 corresponds to a start indent of 360 and an
  // offset of 360.
  LONG dxStartIndent = 0;
  LONG dxRightIndent = 0;
  LONG dxOffset = 0;
  WORD wAlignment = 0;
  std::int16_t cTabCount = 0;
  // The first cTabCount entries are valid. An entry keeps its position in the low 24 bits, the
  // alignment in bits 24-27 and the leader in bits 28-31: a decimal stop at 1440 twips with a
  // dotted leader is 0x130005A0.
  LONG rgxTabs[MAX_TAB_STOPS] = {};
};

struct PARAFORMAT2 : PARAFORMAT {
  // The base part has already stored sizeof(PARAFORMAT). Without this assignment a receiver would
  // take the structure for the shorter one and ignore the fields added below.
  PARAFORMAT2() { cbSize = sizeof(PARAFORMAT2); }
  LONG dySpaceBefore = 0;
  LONG dySpaceAfter = 0;
  LONG dyLineSpacing = 0;
  std::int16_t sStyle = 0;
  // Decides the unit of dyLineSpacing. Under rules 3 and 4 that is twips; under rule 5 it is
  // twentieths of a line, so 30 means one and a half lines.
  BYTE bLineSpacingRule = 0;
  BYTE bOutlineLevel = 0;
  WORD wShadingWeight = 0;
  WORD wShadingStyle = 0;
  WORD wNumberingStart = 0;
  WORD wNumberingStyle = 0;
  WORD wNumberingTab = 0;
  WORD wBorderSpace = 0;
  WORD wBorderWidth = 0;
  WORD wBorders = 0;
};

// ---- ranges, streams, notifications -------------------------------------------------------
struct CHARRANGE {
  LONG cpMin = 0;
  // The end is exclusive: 3 to 8 covers the five characters 3, 4, 5, 6 and 7. The pair 0 and -1
  // stands for the whole text.
  LONG cpMax = 0;
};

struct TEXTRANGEW {
  CHARRANGE chrg;
  // The caller's buffer. No field tells its size, so the caller must provide cpMax - cpMin
  // characters and one more for the terminating null.
  WCHAR* lpstrText = nullptr;
};

struct GETTEXTLENGTHEX {
  DWORD flags = 0;
  UINT codepage = 1200;
};
constexpr DWORD GTL_DEFAULT = 0;
// Counts a paragraph end as two characters, so a text of three characters with one paragraph end
// in the middle counts as four.
constexpr DWORD GTL_USECRLF = 1;
constexpr DWORD GTL_PRECISE = 2;
constexpr DWORD GTL_NUMCHARS = 8;
constexpr DWORD GTL_NUMBYTES = 16;

// The callback is asked for (stream in) or handed (stream out) at most `cb`
// bytes per call; it reports the count in *pcb and answers 0 for success.
using EDITSTREAMCALLBACK = DWORD (*)(win::DWORD_PTR cookie, BYTE* buffer, LONG cb, LONG* pcb);
// The cookie is handed back to the callback unchanged, so it is the place for a pointer to the
// caller's file or buffer. After the message, dwError tells whether the callback ended the
// transfer with an error.
struct EDITSTREAM {
  win::DWORD_PTR dwCookie = 0;
  DWORD dwError = 0;
  EDITSTREAMCALLBACK pfnCallback = nullptr;
};

// Must stay the first member of the notification structures below. The receiver of WM_NOTIFY reads
// lParam as an NMHDR first and casts to the full structure after looking at code.
struct NMHDR {
  win::HWND hwndFrom = nullptr;
  win::UINT_PTR idFrom = 0;
  UINT code = 0;
};

constexpr WORD SEL_EMPTY = 0x0000;
constexpr WORD SEL_TEXT = 0x0001;
// Added to SEL_TEXT when more than one character is selected: one character gives 1, several give
// 5.
constexpr WORD SEL_MULTICHAR = 0x0004;

struct SELCHANGE {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp = 0;
};

struct REQRESIZE {
  NMHDR nmhdr;
  win::RECT rc{};
};

// msg, wParam and lParam repeat the message that was about to change protected text. An answer
// other than 0 from the parent forbids the change.
struct ENPROTECTED {
  NMHDR nmhdr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CHARRANGE chrg;
};

struct ENLINK {
  NMHDR nmhdr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CHARRANGE chrg;
};

// EN_SAVECLIPBOARD, when a window that put text on the clipboard goes: an
// answer other than 0 takes the text off the clipboard.
struct ENSAVECLIPBOARD {
  NMHDR nmhdr;
  LONG cObjectCount = 0;
  LONG cch = 0;
};

// Printing goes page by page: EM_FORMATRANGE answers with the position of the first character that
// did not fit, which becomes chrg.cpMin for the next page. Text is drawn on hdc but measured for
// hdcTarget. A page of 8.5 by 11 inches is 12240 by 15840 twips.
struct FORMATRANGE {
  win::HDC hdc = nullptr;
  win::HDC hdcTarget = nullptr;
  win::RECT rc{};      // twips
  win::RECT rcPage{};  // twips
  CHARRANGE chrg;
};

// ---- the window classes and libraries -----------------------------------------------------
// The procedure of the rich edit classes.
LRESULT RichEditWndProc(win::HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The engine of a rich edit window (null for any other window).
class Engine;
Engine* EngineOf(win::HWND hwnd);

}  // namespace richedit

namespace win {
// "Riched32.dll" registers "RICHEDIT", "Riched20.dll" "RICHEDIT20W",
// "Msftedit.dll" "RICHEDIT50W" (names compare without regard to case). Any
// other name, or a library made unavailable, gives null and
// ERROR_MOD_NOT_FOUND. Each load counts; FreeLibrary of the last load
// unregisters the class again when no window of it is left.
HMODULE LoadLibraryW(LPCWSTR name);
BOOL FreeLibrary(HMODULE module);
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
}  // namespace win

namespace richedit {
// For tests: while set, loading the named library fails as a missing one
// would, and a class it registered is withdrawn once no window uses it.
void SetLibraryUnavailable(win::LPCWSTR name, bool unavailable);
}  // namespace richedit
