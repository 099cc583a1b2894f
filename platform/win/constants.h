/*
 * Gives the window system its shared vocabulary: message numbers, style bits, option flags, result
 * codes and the structures that messages and hooks carry by pointer. The values are those of the
 * Win32 API, so changing one breaks whatever stores or compares it. Some groups are bits to be
 * combined with |, others are plain numbers to be compared whole, and a few hold both in one word,
 * split by a mask. The same number recurs in different groups, so a value means something only
 * together with the parameter it is passed in. Window and cursor constants are inline const
 * because a reinterpret_cast cannot be constexpr.
 */
#pragma once
// Message numbers and constants of the window system, with the platform's
// values (they are compared and stored by the library).
#include "platform/win/types.h"

namespace win {

// ---- messages --------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
// The numbers do not follow the order of sending: WM_NCCREATE (0x0081) reaches a new window before
// WM_CREATE.
constexpr UINT WM_CREATE = 0x0001;
// Comes while the children still exist; WM_NCDESTROY is the last message a window gets.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// On the platform this is made on demand from the update region when nothing else waits, so
// several invalidations merge into one WM_PAINT.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
// Ends the message loop and is not dispatched to a window procedure.
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
// Same number as WM_SETTINGCHANGE, so one switch cannot have a case for both.
constexpr UINT WM_WININICHANGE = WM_SETTINGCHANGE;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_TIMECHANGE = 0x001E;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
// lParam points to a MINMAXINFO that the window edits in place.
constexpr UINT WM_GETMINMAXINFO = 0x0024;
// wParam 0: the next control of the tab order, 1: the previous one (lParam 0).
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
// lParam points to a WINDOWPOS that the receiver may still alter; with WM_WINDOWPOSCHANGED the
// move is already done.
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
// With a non-zero wParam lParam is an NCCALCSIZE_PARAMS, with zero just one RECT. Both start with
// the rectangle to be changed.
constexpr UINT WM_NCCALCSIZE = 0x0083;
// lParam holds screen coordinates and the answer is one of the HT codes below. That answer decides
// whether the mouse messages are client or non-client ones.
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
// The non-client mouse messages mirror the client ones at a fixed distance of 0x0160:
// WM_LBUTTONDOWN 0x0201 becomes 0x00A1.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
// 0x00AA is left out, because its client twin would be the wheel (0x020A), which has no non-client
// form.
constexpr UINT WM_NCXBUTTONDOWN = 0x00AB;
constexpr UINT WM_NCXBUTTONUP = 0x00AC;
constexpr UINT WM_NCXBUTTONDBLCLK = 0x00AD;
// Bounds of the keyboard range for message filters, both ends included: 0x0100 to 0x0109.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
// The Alt forms lie 4 above the plain ones: WM_KEYDOWN 0x0100 gives 0x0104, WM_CHAR 0x0102 gives
// 0x0106.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_UNICHAR = 0x0109;
constexpr UINT WM_KEYLAST = 0x0109;
// Lies outside WM_KEYFIRST..WM_KEYLAST, as do the two composition messages, so a keyboard filter
// does not catch them.
constexpr UINT WM_IME_CHAR = 0x0286;
constexpr UINT WM_IME_STARTCOMPOSITION = 0x010D;
constexpr UINT WM_IME_COMPOSITION = 0x010F;
constexpr UINT WM_INITDIALOG = 0x0110;
// For controls the low word of wParam is the control's id and the high word its notification, such
// as BN_CLICKED or CBN_DROPDOWN.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_GESTURE = 0x0119;
constexpr UINT WM_GESTURENOTIFY = 0x011A;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_CHANGEUISTATE = 0x0127;
constexpr UINT WM_UPDATEUISTATE = 0x0128;
constexpr UINT WM_QUERYUISTATE = 0x0129;
// The colour requests are consecutive, 0x0132 to 0x0138, so a range test covers them.
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
// Bounds of the client mouse range, 0x0200 to 0x020E. Inside it each button has three numbers in
// the order down, up, double click: left from 0x0201, right from 0x0204, middle from 0x0207.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
// Takes the place of the second WM_LBUTTONDOWN, and only for window classes with CS_DBLCLKS;
// others see two plain presses.
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// The delta is the signed high word of wParam. Unlike the button messages, lParam holds screen
// coordinates.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
// Hover and leave come only after a tracking request (TRACKMOUSEEVENT), and each request is used
// up by its message. The non-client twin is one lower: 0x02A1 and 0x02A0, 0x02A3 and 0x02A2.
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_NCMOUSEHOVER = 0x02A0;
constexpr UINT WM_NCMOUSELEAVE = 0x02A2;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
// lParam carries PRF_ flags that say which parts to draw into the given device context.
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
constexpr UINT WM_THEMECHANGED = 0x031A;
// From here to 0x7FFF a number is private to a window class, so two controls may use the same one
// for different things. WM_APP starts the application's range, and registered messages start at
// 0xC000.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// ---- window styles ---------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The same bit as WS_MAXIMIZEBOX, as WS_GROUP is the same as WS_MINIMIZEBOX. Controls read it as a
// tab stop, windows with a caption as a title-bar button, so check the kind of window before
// testing it.
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_BORDER = 0x00800000;
// Two bits, WS_BORDER | WS_DLGFRAME. Test with (style & WS_CAPTION) == WS_CAPTION; a non-zero test
// also accepts a window with just a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
// Children have no native window of their own; they are drawn into their top-level's surface.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_POPUP = 0x80000000;
// Comes to 0x00CF0000. WS_OVERLAPPED is 0 and adds nothing, so it cannot be tested as a bit.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Comes to 0x80880000.
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended styles live in a word of their own and reuse the bits of the plain styles:
// WS_EX_CONTROLPARENT and WS_TABSTOP are both 0x00010000.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// ---- push buttons ----------------------------------------------------------------------
// The kind of a push button window (the low four bits of its style).
constexpr DWORD BS_TYPEMASK = 0x0000000F;
// The kinds are numbers, not bits: BS_OWNERDRAW (0x0B) & BS_DEFPUSHBUTTON (0x01) is non-zero
// although the button is not a default one. Compare style & BS_TYPEMASK.
constexpr DWORD BS_PUSHBUTTON = 0x00000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD BS_OWNERDRAW = 0x0000000B;
constexpr DWORD BS_SPLITBUTTON = 0x0000000C;
// A default form is its plain form plus one: 0 and 1, 0x0C and 0x0D, 0x0E and 0x0F. BS_OWNERDRAW
// has no such partner.
constexpr DWORD BS_DEFSPLITBUTTON = 0x0000000D;
constexpr DWORD BS_COMMANDLINK = 0x0000000E;
constexpr DWORD BS_DEFCOMMANDLINK = 0x0000000F;
// Outside BS_TYPEMASK, so it combines with each kind.
constexpr DWORD BS_MULTILINE = 0x00002000;
// The notification a push button sends when it is clicked (high word of
// WM_COMMAND); a command link's description text.
constexpr WORD BN_CLICKED = 0;
// Sets the kind bits of a button's style (WParam); LParam non-zero repaints.
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BCM_SETNOTE = 0x1609;
// Owner drawing of a button: the control type and the "default" item state.
constexpr UINT ODT_BUTTON = 4;
// A state bit to be tested with &, whereas ODT_BUTTON is a number to be compared.
constexpr UINT ODS_DEFAULT = 0x0020;

// ---- combo boxes ------------------------------------------------------------------
// Notifications a combo box sends (high word of WM_COMMAND) and its messages.
constexpr WORD CBN_SELCHANGE = 1;
// Notification numbers are private to a kind of control, so read them together with the sender.
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr UINT CB_SHOWDROPDOWN = 0x014F;
constexpr UINT CB_GETDROPPEDSTATE = 0x0157;

// ---- class styles -----------------------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
// Without it the class gets no double-click messages.
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_GLOBALCLASS = 0x4000;
constexpr UINT CS_DROPSHADOW = 0x00020000;

// ---- CreateWindowEx ------------------------------------------------------------------
constexpr int CW_USEDEFAULT = int(0x80000000);
// As a parent it asks for a message-only window, which is never shown. Like the other negative
// values here it is a marker and must not be looked up as a window.
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(LONG_PTR(-3));
// Equal to null: a null insert-after handle means "on top", not "leave the order". Only
// SWP_NOZORDER leaves the order alone.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(LONG_PTR(1));
// Puts the window above all that are not topmost and makes it stay there; HWND_NOTOPMOST takes
// that back.
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(LONG_PTR(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(LONG_PTR(-2));
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(LONG_PTR(0xFFFF));

// ---- window long values ---------------------------------------------------------------
constexpr int GWLP_WNDPROC = -4;
// Negative indices name the system's own fields; indices from 0 up address the extra bytes of the
// window.
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
// A second name for the same index.
constexpr int GWL_ID = GWLP_ID;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
// The GCL indices belong to the class, not the window, and overlap the ones above: -12 is GWLP_ID
// for a window and GCLP_HCURSOR for its class.
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_STYLE = -26;

// ---- GetWindow / GetAncestor --------------------------------------------------------
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
// The owner is not the parent: an owned window is still top-level and keeps screen coordinates.
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
// A separate numbering for GetAncestor: 1 is the parent here but GW_HWNDLAST for GetWindow.
// GA_ROOT climbs parents only, GA_ROOTOWNER owners as well.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

// ---- SetWindowPos ----------------------------------------------------------------------
constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags switch parts off, so flags 0 moves, sizes, reorders and activates at once. A
// pure move is SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, 0x0015.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
// Forces a new WM_NCCALCSIZE even when the size stays, as needed after a change of the frame
// styles.
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
constexpr UINT SWP_STATECHANGED = 0x8000;  // set on the messages of ShowWindow's size changes

// `flags` decides which fields count: with SWP_NOMOVE x and y mean nothing, with SWP_NOSIZE cx and
// cy do not.
struct WINDOWPOS {
  HWND hwnd = nullptr;
  HWND hwndInsertAfter = nullptr;
  int x = 0;
  int y = 0;
  // A width, not a right edge: x = 10 and cx = 100 end at 110.
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// On entry rgrc holds the new window rectangle, the old one and the old client rectangle. The
// handler turns rgrc[0] into the new client rectangle by taking the frame off.
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3]{};
  // Points to the sender's data and holds only while the message is handled.
  WINDOWPOS* lppos = nullptr;
};
constexpr UINT WVR_VALIDRECTS = 0x0400;

// The POINTs of the sizes carry a width in x and a height in y. NativeWindowParams hands the two
// track limits on to the display.
struct MINMAXINFO {
  POINT ptReserved{};
  POINT ptMaxSize{};
  POINT ptMaxPosition{};
  POINT ptMinTrackSize{};
  POINT ptMaxTrackSize{};
};

// Height comes before width and y before x, the reverse of the creation call's arguments. Fill it
// by field name, since a positional list would swap them without an error.
struct CREATESTRUCTW {
  LPVOID lpCreateParams = nullptr;
  HINSTANCE hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  // Signed, so WS_POPUP makes it negative; convert to DWORD before comparing with the WS_
  // constants.
  LONG style = 0;
  LPCWSTR lpszName = nullptr;
  LPCWSTR lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// ---- ShowWindow -----------------------------------------------------------------------
constexpr int SW_HIDE = 0;
// The show commands are numbers, not flags. Some have two names: 1 is SW_SHOWNORMAL and SW_NORMAL,
// 3 is SW_SHOWMAXIMIZED and SW_MAXIMIZE.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
// The NOACTIVATE, NOACTIVE and NA forms show the window without taking the activation from the
// current one.
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// WM_SIZE wParam
constexpr WPARAM SIZE_RESTORED = 0;
// Not the SW_ numbering: minimised is 1 here but 2 as SW_SHOWMINIMIZED, and maximised is 2 here
// but 3 there.
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_ACTIVATE wParam
constexpr WORD WA_INACTIVE = 0;
// Only the low word of wParam; the high word tells whether the window is minimised, so mask before
// comparing.
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;

// WM_MOUSEACTIVATE results
constexpr LRESULT MA_ACTIVATE = 1;
// The ANDEAT answers also throw away the click that caused the message, so the window sees no
// button press.
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// WM_SYSCOMMAND
constexpr WPARAM SC_SIZE = 0xF000;
// The low four bits of wParam are used by the system, so mask with 0xFFF0 first: 0xF012 & 0xFFF0
// is SC_MOVE.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;

// WM_PARENTNOTIFY / WM_SHOWWINDOW
constexpr LPARAM SW_PARENTCLOSING = 1;
// Found in lParam when a parent or owner changes state; lParam 0 means that ShowWindow was called
// on the window itself. It shares only the prefix with the show commands.
constexpr LPARAM SW_PARENTOPENING = 3;

// ---- hit test codes ----------------------------------------------------------------
constexpr LRESULT HTERROR = -2;
// Makes the search go on with the window beneath, so a control answering this lets the mouse
// through.
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTGROWBOX = 4;
constexpr LRESULT HTSIZE = HTGROWBOX;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
// The sizing edges and corners are consecutive, 10 to 17, so HTLEFT <= code <= HTBOTTOMRIGHT tests
// for a resize.
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
// The border of a window that cannot be sized; it lies outside the sizing range.
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;
constexpr LRESULT HTHELP = 21;

// ---- mouse and key state -------------------------------------------------------------
constexpr WPARAM MK_LBUTTON = 0x0001;
// Bits of the wParam of mouse messages, describing what was held down when the message was made.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;
// One notch of the wheel. A delta of 360 is three notches; finer wheels send smaller parts, which
// have to be added up until they reach 120.
constexpr int WHEEL_DELTA = 120;
// The number of the button in the high word of the WM_XBUTTON messages. It differs from the state
// bit MK_XBUTTON1 (0x0020), though both travel in the same wParam.
constexpr WORD XBUTTON1 = 1;
constexpr WORD XBUTTON2 = 2;

// ---- virtual keys -----------------------------------------------------------------------
constexpr UINT VK_LBUTTON = 0x01;
constexpr UINT VK_RBUTTON = 0x02;
constexpr UINT VK_CANCEL = 0x03;
constexpr UINT VK_MBUTTON = 0x04;
constexpr UINT VK_XBUTTON1 = 0x05;
constexpr UINT VK_XBUTTON2 = 0x06;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_CLEAR = 0x0C;
constexpr UINT VK_RETURN = 0x0D;
// Key messages carry the side-neutral codes for Shift, Ctrl and Alt (VK_MENU); the codes for each
// side start at 0xA0.
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
// The navigation keys are consecutive from VK_PRIOR (0x21) to VK_DOWN (0x28). VK_PRIOR and VK_NEXT
// are Page Up and Page Down.
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_SELECT = 0x29;
constexpr UINT VK_PRINT = 0x2A;
constexpr UINT VK_SNAPSHOT = 0x2C;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_HELP = 0x2F;
constexpr UINT VK_LWIN = 0x5B;
constexpr UINT VK_RWIN = 0x5C;
constexpr UINT VK_APPS = 0x5D;
// The digit is vk - VK_NUMPAD0: 0x69 - 0x60 = 9. With Num Lock off the same keys arrive as
// navigation codes.
constexpr UINT VK_NUMPAD0 = 0x60;
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SEPARATOR = 0x6C;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
// Function key n is 0x6F + n, so F12 is 0x7B.
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
constexpr UINT VK_F3 = 0x72;
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F5 = 0x74;
constexpr UINT VK_F6 = 0x75;
constexpr UINT VK_F7 = 0x76;
constexpr UINT VK_F8 = 0x77;
constexpr UINT VK_F9 = 0x78;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F11 = 0x7A;
constexpr UINT VK_F12 = 0x7B;
constexpr UINT VK_NUMLOCK = 0x90;
constexpr UINT VK_SCROLL = 0x91;
// Derived from the neutral code as 0xA0 + 2 * (vk - 0x10), plus 1 for the right side: VK_MENU 0x12
// gives 0xA4 and 0xA5.
constexpr UINT VK_LSHIFT = 0xA0;
constexpr UINT VK_RSHIFT = 0xA1;
constexpr UINT VK_LCONTROL = 0xA2;
constexpr UINT VK_RCONTROL = 0xA3;
constexpr UINT VK_LMENU = 0xA4;
constexpr UINT VK_RMENU = 0xA5;
// What the numbered OEM keys type depends on the keyboard layout, so take characters from WM_CHAR
// and not from these codes.
constexpr UINT VK_OEM_1 = 0xBA;
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_2 = 0xBF;
constexpr UINT VK_OEM_3 = 0xC0;
constexpr UINT VK_OEM_4 = 0xDB;
constexpr UINT VK_OEM_5 = 0xDC;
constexpr UINT VK_OEM_6 = 0xDD;
constexpr UINT VK_OEM_7 = 0xDE;
// Stands in for the real key when an input method has taken the stroke.
constexpr UINT VK_PROCESSKEY = 0xE5;

// Key message lParam bits.
constexpr LPARAM KF_EXTENDED_BIT = LPARAM(1) << 24;
// These masks apply to the whole lParam, here 0x20000000, and not to its high word.
constexpr LPARAM KF_ALTDOWN_BIT = LPARAM(1) << 29;
// Set when the key was already down before the message, which tells auto-repeat from a first
// press.
constexpr LPARAM KF_REPEAT_BIT = LPARAM(1) << 30;
// The 1 is an LPARAM before the shift; a plain int cannot hold 1 << 31.
constexpr LPARAM KF_UP_BIT = LPARAM(1) << 31;

// ---- paint ------------------------------------------------------------------------------
constexpr UINT RDW_INVALIDATE = 0x0001;
// The flags come in opposing pairs: invalidate and validate, erase and no erase, frame and no
// frame. Giving neither of a pair leaves that aspect at its default.
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
// Paints before the call returns; RDW_ERASENOW brings only the frame and background up to date and
// leaves WM_PAINT for later.
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_NORESETATTRS = 0x00000004;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
// Says how the region passed along is used: taken out of the clip here, intersected with it by
// DCX_INTERSECTRGN.
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
constexpr DWORD DCX_EXCLUDEUPDATE = 0x00000100;
constexpr DWORD DCX_INTERSECTUPDATE = 0x00000200;
constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;
constexpr DWORD DCX_VALIDATE = 0x00200000;

// Flags for the lParam of WM_PRINT, hence the LPARAM type.
constexpr LPARAM PRF_CHECKVISIBLE = 0x00000001;
constexpr LPARAM PRF_NONCLIENT = 0x00000002;
constexpr LPARAM PRF_CLIENT = 0x00000004;
constexpr LPARAM PRF_ERASEBKGND = 0x00000008;
constexpr LPARAM PRF_CHILDREN = 0x00000010;
constexpr LPARAM PRF_OWNED = 0x00000020;

// Flags for scrolling a window's content, unrelated to the show commands: SW_INVALIDATE and
// SW_SHOWMINIMIZED are both 2.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
constexpr UINT SW_SMOOTHSCROLL = 0x0010;

// Filled when painting begins and handed back unchanged when it ends, so it has to live as long as
// the paint.
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  // Non-zero when the background is still to be erased, which leaves the erasing to the painter.
  BOOL fErase = FALSE;
  RECT rcPaint{};
  BOOL fRestore = FALSE;
  BOOL fIncUpdate = FALSE;
  BYTE rgbReserved[32]{};
};

// ---- messages and the loop ---------------------------------------------------------
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
// The PM_QS filters occupy the high word and so combine with PM_REMOVE in the low one: PM_QS_PAINT
// | PM_REMOVE is 0x00200001.
constexpr UINT PM_QS_INPUT = 0x04070000;
constexpr UINT PM_QS_POSTMESSAGE = 0x00980000;
constexpr UINT PM_QS_PAINT = 0x00200000;
constexpr UINT PM_QS_SENDMESSAGE = 0x00400000;

constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

constexpr DWORD ISMEX_NOSEND = 0x00000000;
constexpr DWORD ISMEX_SEND = 0x00000001;

// ---- hooks --------------------------------------------------------------------------
constexpr int WH_MSGFILTER = -1;
// Hook ids start at -1 (WH_MSGFILTER), so an array indexed by them needs an offset of one.
constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CBT = 5;
constexpr int WH_KEYBOARD = 2;
constexpr int WH_MOUSE = 7;
constexpr int WH_CALLWNDPROCRET = 12;

constexpr int HC_ACTION = 0;
// The message was only peeked at and stays in the queue, so the hook will meet it again; do not
// count it twice.
constexpr int HC_NOREMOVE = 3;

// Codes for a WH_CBT hook, which runs before the action; for most of them a non-zero answer
// prevents it.
constexpr int HCBT_MOVESIZE = 0;
constexpr int HCBT_MINMAX = 1;
constexpr int HCBT_QS = 2;
constexpr int HCBT_CREATEWND = 3;
constexpr int HCBT_DESTROYWND = 4;
constexpr int HCBT_ACTIVATE = 5;
constexpr int HCBT_CLICKSKIPPED = 6;
constexpr int HCBT_KEYSKIPPED = 7;
constexpr int HCBT_SYSCOMMAND = 8;
constexpr int HCBT_SETFOCUS = 9;

// The fields run in the reverse order of a message's usual arguments, so fill them by name.
struct CWPSTRUCT {
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};
// The same for a hook that runs after the window procedure, with its result added in front.
struct CWPRETSTRUCT {
  LRESULT lResult = 0;
  LPARAM lParam = 0;
  WPARAM wParam = 0;
  UINT message = 0;
  HWND hwnd = nullptr;
};
struct MOUSEHOOKSTRUCT {
  POINT pt{};
  HWND hwnd = nullptr;
  UINT wHitTestCode = 0;
  ULONG_PTR dwExtraInfo = 0;
};
// The high word of mouseData is the wheel delta or the X button number, depending on the message.
struct MOUSEHOOKSTRUCTEX : MOUSEHOOKSTRUCT {
  DWORD mouseData = 0;
};
// The hook may change position and size through lpcs and the place in the order through
// hwndInsertAfter before the window appears.
struct CBT_CREATEWNDW {
  CREATESTRUCTW* lpcs = nullptr;
  HWND hwndInsertAfter = nullptr;
};
struct CBTACTIVATESTRUCT {
  BOOL fMouse = FALSE;
  HWND hWndActive = nullptr;
};

// ---- TrackMouseEvent ----------------------------------------------------------------
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
// Asks for the current request to be written back into the structure instead of starting one.
constexpr DWORD TME_QUERY = 0x40000000;
// Combined with the flags of the request that is to end, for example TME_CANCEL | TME_LEAVE.
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;
struct TRACKMOUSEEVENT {
  // Filled in by default, so callers need not set it. The type counts as complete inside a member
  // initialiser, which is why sizeof works here.
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = nullptr;
  DWORD dwHoverTime = 0;
};

// ---- ChildWindowFromPointEx -------------------------------------------------------------
constexpr UINT CWP_ALL = 0x0000;
// The skip flags add up; CWP_ALL is 0, so it cannot be tested as a bit.
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

// ---- cursors ---------------------------------------------------------------------------
inline const LPCWSTR IDC_ARROW = MAKEINTRESOURCEW(32512);
// A number packed into a pointer, not text: compare it or pass it on, but do not read through it.
// The backend gets the same number as NativeCursor::systemId.
inline const LPCWSTR IDC_IBEAM = MAKEINTRESOURCEW(32513);
inline const LPCWSTR IDC_WAIT = MAKEINTRESOURCEW(32514);
inline const LPCWSTR IDC_CROSS = MAKEINTRESOURCEW(32515);
inline const LPCWSTR IDC_UPARROW = MAKEINTRESOURCEW(32516);
// The letters name the two directions of the arrow: north-west and south-east here, the other
// diagonal in IDC_SIZENESW.
inline const LPCWSTR IDC_SIZENWSE = MAKEINTRESOURCEW(32642);
inline const LPCWSTR IDC_SIZENESW = MAKEINTRESOURCEW(32643);
inline const LPCWSTR IDC_SIZEWE = MAKEINTRESOURCEW(32644);
inline const LPCWSTR IDC_SIZENS = MAKEINTRESOURCEW(32645);
inline const LPCWSTR IDC_SIZEALL = MAKEINTRESOURCEW(32646);
inline const LPCWSTR IDC_NO = MAKEINTRESOURCEW(32648);
inline const LPCWSTR IDC_HAND = MAKEINTRESOURCEW(32649);
inline const LPCWSTR IDC_APPSTARTING = MAKEINTRESOURCEW(32650);
inline const LPCWSTR IDC_HELP = MAKEINTRESOURCEW(32651);

// With fIcon FALSE it describes a cursor, and only then does the hot spot count. A null hbmColor
// means black and white, with both masks stacked in hbmMask.
struct ICONINFO {
  BOOL fIcon = FALSE;
  DWORD xHotspot = 0;
  DWORD yHotspot = 0;
  HBITMAP hbmMask = nullptr;
  HBITMAP hbmColor = nullptr;
};

// ---- clipboard ------------------------------------------------------------------------
constexpr UINT CF_TEXT = 1;
// The one format whose handle clipboard.cpp treats as a bitmap instead of a memory block; it is
// stored and read back as CF_DIB.
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_UNICODETEXT = 13;
constexpr UINT CF_ENHMETAFILE = 14;
constexpr UINT CF_LOCALE = 16;
// Passes through clipboard.cpp as plain bytes; CF_BITMAP is not derived from it.
constexpr UINT CF_DIBV5 = 17;

constexpr UINT GMEM_FIXED = 0x0000;
// GlobalAlloc ignores the flags: its blocks are zeroed and handle-based whichever are given.
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// ---- system metrics --------------------------------------------------------------------
constexpr int SM_CXSCREEN = 0;
// Size of the primary monitor only; the SM_..VIRTUALSCREEN metrics cover all of them.
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
// Two names for one metric, as with the FRAME and SIZEFRAME pairs below, so a switch can list only
// one of each.
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_MENUDROPALIGNMENT = 40;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMAXTRACK = 59;
constexpr int SM_CYMAXTRACK = 60;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_MOUSEWHEELPRESENT = 75;
// May be negative: with a 1920-pixel-wide monitor to the left of the primary it is -1920. Do not
// take 0 for the left edge of the desktop.
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr int SM_SAMEDISPLAYFORMAT = 81;
constexpr int SM_CXFOCUSBORDER = 83;
constexpr int SM_CYFOCUSBORDER = 84;
constexpr int SM_REMOTESESSION = 0x1000;

// ---- SystemParametersInfo ----------------------------------------------------------------
constexpr UINT SPI_GETBEEP = 0x0001;
constexpr UINT SPI_GETMOUSE = 0x0003;
constexpr UINT SPI_GETBORDER = 0x0005;
constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;
constexpr UINT SPI_ICONHORIZONTALSPACING = 0x000D;
constexpr UINT SPI_GETSCREENSAVETIMEOUT = 0x000E;
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;
constexpr UINT SPI_GETICONTITLELOGFONT = 0x001F;
constexpr UINT SPI_SETDOUBLECLICKTIME = 0x0020;
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;
constexpr UINT SPI_GETNONCLIENTMETRICS = 0x0029;
// Work area of the primary monitor; for another one take rcWork of its MONITORINFO.
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_GETHIGHCONTRAST = 0x0042;
constexpr UINT SPI_GETKEYBOARDPREF = 0x0044;
constexpr UINT SPI_GETSCREENREADER = 0x0046;
constexpr UINT SPI_GETANIMATION = 0x0048;
constexpr UINT SPI_GETFONTSMOOTHING = 0x004A;
constexpr UINT SPI_GETSNAPTODEFBUTTON = 0x005F;
constexpr UINT SPI_GETMOUSEHOVERWIDTH = 0x0062;
constexpr UINT SPI_GETMOUSEHOVERHEIGHT = 0x0064;
constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;
// Lines per notch: with a setting of 3 a delta of 240 scrolls 240 / 120 * 3 = 6 lines.
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_GETMENUSHOWDELAY = 0x006A;
constexpr UINT SPI_GETWHEELSCROLLCHARS = 0x006C;
constexpr UINT SPI_GETSHOWIMEUI = 0x006E;
constexpr UINT SPI_GETMOUSESPEED = 0x0070;
constexpr UINT SPI_GETACTIVEWINDOWTRACKING = 0x1000;
constexpr UINT SPI_GETMENUANIMATION = 0x1002;
constexpr UINT SPI_GETCOMBOBOXANIMATION = 0x1004;
constexpr UINT SPI_GETLISTBOXSMOOTHSCROLLING = 0x1006;
constexpr UINT SPI_GETGRADIENTCAPTIONS = 0x1008;
constexpr UINT SPI_GETKEYBOARDCUES = 0x100A;
// A second name for the same setting.
constexpr UINT SPI_GETMENUUNDERLINES = SPI_GETKEYBOARDCUES;
constexpr UINT SPI_GETHOTTRACKING = 0x100E;
constexpr UINT SPI_GETMENUFADE = 0x1012;
constexpr UINT SPI_GETSELECTIONFADE = 0x1014;
constexpr UINT SPI_GETTOOLTIPANIMATION = 0x1016;
constexpr UINT SPI_GETTOOLTIPFADE = 0x1018;
constexpr UINT SPI_GETCURSORSHADOW = 0x101A;
constexpr UINT SPI_GETUIEFFECTS = 0x103E;
constexpr UINT SPI_GETCLIENTAREAANIMATION = 0x1042;
constexpr UINT SPI_GETDROPSHADOW = 0x1024;
// Follows the usual pairing in which the set action is the get action plus one: 0x1024 and 0x1025.
constexpr UINT SPI_SETDROPSHADOW = 0x1025;
constexpr UINT SPI_GETFOCUSBORDERWIDTH = 0x200E;
constexpr UINT SPI_GETFOCUSBORDERHEIGHT = 0x2010;
constexpr UINT SPI_GETCARETWIDTH = 0x2006;

constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
// Announces the change to the top-level windows with WM_SETTINGCHANGE.
constexpr UINT SPIF_SENDCHANGE = 0x0002;

// ---- monitors -----------------------------------------------------------------------------
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
// Chooses the closest monitor when the window or point lies on none, so the answer is not null.
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
// cbSize tells the callee how much room the caller has, so it must match the real type.
struct MONITORINFO {
  DWORD cbSize = sizeof(MONITORINFO);
  RECT rcMonitor{};
  RECT rcWork{};
  DWORD dwFlags = 0;
};
struct MONITORINFOEXW : MONITORINFO {
  WCHAR szDevice[32]{};
  // The base initialiser has stored the smaller size of MONITORINFO. Without this line the
  // structure would pass as the short one and szDevice would not be filled.
  MONITORINFOEXW() { cbSize = sizeof(MONITORINFOEXW); }
};

// ---- message boxes ------------------------------------------------------------------------
constexpr UINT MB_OK = 0x00000000;
// The button sets are numbers in the low four bits: MB_YESNOCANCEL (3) is not a mix of 1 and 2.
// Compare type & MB_TYPEMASK.
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
// The icons are numbers as well: 0x30 contains the bits of both MB_ICONHAND and MB_ICONQUESTION,
// so compare the whole digit.
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
// (type & MB_DEFMASK) >> 8 is the zero-based index of the default button: 0x0100 gives 1, the
// second one.
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// Results start at 1, which leaves 0 for a message box that could not be shown.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// ---- scroll requests (low word of WM_HSCROLL / WM_VSCROLL) ----------------------------------
constexpr WORD SB_LINEUP = 0;
// Each request has a vertical and a horizontal name with one value; the message, WM_VSCROLL or
// WM_HSCROLL, tells the axis.
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
// Sent once when the thumb is released, while SB_THUMBTRACK repeats during the drag. Both carry
// the position in the high word, so it is limited to 16 bits.
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
// Ends a series of scroll requests and moves nothing itself.
constexpr WORD SB_ENDSCROLL = 8;

}  // namespace win
