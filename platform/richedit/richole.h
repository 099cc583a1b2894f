#pragma once
// What a rich edit window asks of its container about objects, drag and
// drop and its context menu (EM_SETOLECALLBACK), and the object list it
// hands out (EM_GETOLEINTERFACE). No object can enter a document here:
// embedding, storages and in-place activation are not provided, so the
// list stays empty and the window never asks for a storage or a frame.
#include <cstdint>

#include "platform/richedit/richedit.h"

namespace richedit {

using HRESULT = std::int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
constexpr HRESULT E_INVALIDARG = HRESULT(0x80070057u);
constexpr HRESULT E_OUTOFMEMORY = HRESULT(0x8007000Eu);

// Drop effects, as DROPEFFECT_*.
constexpr DWORD DROPEFFECT_NONE = 0;
constexpr DWORD DROPEFFECT_COPY = 1;
constexpr DWORD DROPEFFECT_MOVE = 2;
constexpr DWORD DROPEFFECT_LINK = 4;

// Why data is offered to QueryAcceptData and GetClipboardData.
constexpr DWORD RECO_PASTE = 0;
constexpr DWORD RECO_DROP = 1;
constexpr DWORD RECO_COPY = 2;
constexpr DWORD RECO_CUT = 3;
constexpr DWORD RECO_DRAG = 4;

// An object class identifier.
struct CLSID {
  std::uint32_t Data1 = 0;
  std::uint16_t Data2 = 0, Data3 = 0;
  std::uint8_t Data4[8] = {};
};

// The opaque OLE types the callback names; nothing here creates them.
struct IStorage;
struct IOleObject;
struct IDataObject;
struct IOleInPlaceFrame;
struct IOleInPlaceUIWindow;
struct OLEINPLACEFRAMEINFO;

// The container's answers. The window owns nothing of it: the container
// keeps it alive as long as the window.
class IRichEditOleCallback {
 public:
  virtual HRESULT GetNewStorage(IStorage** lplpstg) = 0;
  virtual HRESULT GetInPlaceContext(IOleInPlaceFrame** lplpFrame, IOleInPlaceUIWindow** lplpDoc,
                                    OLEINPLACEFRAMEINFO* lpFrameInfo) = 0;
  virtual HRESULT ShowContainerUI(BOOL fShow) = 0;
  virtual HRESULT QueryInsertObject(const CLSID* lpclsid, IStorage* lpstg, LONG cp) = 0;
  virtual HRESULT DeleteObject(IOleObject* lpoleobj) = 0;
  // S_OK or E_NOTIMPL (no opinion) lets the window take the data the way
  // it would; any other answer refuses it.
  virtual HRESULT QueryAcceptData(IDataObject* lpdataobj, UINT* lpcfFormat, DWORD reco, BOOL fReally,
                                  void* hMetaPict) = 0;
  virtual HRESULT ContextSensitiveHelp(BOOL fEnterMode) = 0;
  virtual HRESULT GetClipboardData(CHARRANGE* lpchrg, DWORD reco, IDataObject** lplpdataobj) = 0;
  // Asked while text is dragged (fDrag) and when it is dropped; the effect
  // offered comes in, the effect wanted goes out.
  virtual HRESULT GetDragDropEffect(BOOL fDrag, DWORD grfKeyState, DWORD* pdwEffect) = 0;
  // On a right click: S_OK with no menu leaves the menu to the container.
  virtual HRESULT GetContextMenu(WORD seltype, IOleObject* lpoleobj, CHARRANGE* lpchrg, win::HMENU* lphmenu) = 0;

 protected:
  ~IRichEditOleCallback() = default;
};

}  // namespace richedit
