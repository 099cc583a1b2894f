// The customize form's pictures, drawn here: the actions' (menus and
// buttons) and the items' (tree nodes), the latter with greyed copies for
// hidden groups. Each is a 16 x 16 drawing on a fuchsia ground that the
// image list takes as transparent.
#include <functional>

#include "lib/layout/dxLayoutControlItems.h"
#include "lib/layout/dxLayoutCustomizeForm.h"
#include "lib/lists/cxTreeView.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"
#include "platform/ui/colors.h"
#include "platform/ui/image_list.h"

namespace layout {

namespace {

constexpr ui::TColor customizeImageRgb(int r, int g, int b) { return ui::TColor(r | (g << 8) | (b << 16)); }

constexpr ui::TColor kImgFrame = customizeImageRgb(40, 80, 150);
constexpr ui::TColor kImgFill = customizeImageRgb(220, 232, 250);
constexpr ui::TColor kImgField = customizeImageRgb(255, 255, 255);
constexpr ui::TColor kImgDark = customizeImageRgb(60, 60, 60);
constexpr ui::TColor kImgGreen = customizeImageRgb(30, 150, 40);
constexpr ui::TColor kImgRed = customizeImageRgb(200, 40, 40);
constexpr ui::TColor kImgGold = customizeImageRgb(210, 160, 30);
constexpr ui::TColor kImgShadow = customizeImageRgb(150, 150, 150);

// A small pen on a 16 x 16 picture.
class CustomizeImagePen {
 public:
  explicit CustomizeImagePen(ui::TCanvas* ACanvas) : FCanvas(ACanvas) {}
  void Fill(int l, int t, int r, int b, ui::TColor c) {
    FCanvas->Brush()->SetColor(c);
    FCanvas->FillRect(TRect{l, t, r, b});
  }
  void Frame(int l, int t, int r, int b, ui::TColor c, ui::TColor inside = ui::clNone) {
    if (inside != ui::clNone) Fill(l, t, r, b, inside);
    Fill(l, t, r, t + 1, c);
    Fill(l, b - 1, r, b, c);
    Fill(l, t, l + 1, b, c);
    Fill(r - 1, t, r, b, c);
  }
  void HLine(int l, int r, int y, ui::TColor c) { Fill(l, y, r, y + 1, c); }
  void VLine(int x, int t, int b, ui::TColor c) { Fill(x, t, x + 1, b, c); }
  void Dot(int x, int y, ui::TColor c) { Fill(x, y, x + 1, y + 1, c); }
  // A green plus in the bottom-right corner: "add".
  void Plus() {
    Fill(9, 12, 16, 15, kImgField);
    Fill(11, 9, 14, 16, kImgField);
    HLine(10, 15, 13, kImgGreen);
    VLine(12, 11, 16, kImgGreen);
    HLine(11, 14, 12, kImgGreen);
    HLine(11, 14, 14, kImgGreen);
  }
  // A padlock in the bottom-right corner.
  void Lock() {
    Frame(10, 8, 15, 12, kImgDark);
    Fill(9, 11, 16, 16, kImgGold);
    Frame(9, 11, 16, 16, kImgDark);
  }
  // An arrow: a shaft from (x0, y) to (x1, y) with its head at x1.
  void Arrow(int x0, int x1, int y, ui::TColor c) {
    const int step = x1 > x0 ? 1 : -1;
    HLine(std::min(x0, x1), std::max(x0, x1) + 1, y, c);
    for (int i = 1; i <= 3; ++i) {
      VLine(x1 - step * i, y - i, y + i + 1, c);
    }
  }
  void VArrow(int x, int y0, int y1, ui::TColor c) {
    const int step = y1 > y0 ? 1 : -1;
    VLine(x, std::min(y0, y1), std::max(y0, y1) + 1, c);
    for (int i = 1; i <= 3; ++i) HLine(x - i, x + i + 1, y1 - step * i, c);
  }

 private:
  ui::TCanvas* FCanvas;
};

using CustomizeImageDraw = std::function<void(CustomizeImagePen&)>;

// The group pictures by direction, floating and locked.
void customizeImageGroup(CustomizeImagePen& p, TdxLayoutDirection ADirection, bool AFloating, bool ALocked) {
  if (AFloating) p.Fill(3, 3, 16, 16, kImgShadow);
  const int r = AFloating ? 14 : 16, b = AFloating ? 14 : 15;
  p.Frame(0, 1, r, b, kImgFrame, kImgFill);
  switch (ADirection) {
    case ldHorizontal:
      p.Frame(2, 4, r / 2, b - 2, kImgFrame, kImgField);
      p.Frame(r / 2 + 1, 4, r - 2, b - 2, kImgFrame, kImgField);
      break;
    case ldVertical:
      p.Frame(2, 3, r - 2, (b + 1) / 2, kImgFrame, kImgField);
      p.Frame(2, (b + 1) / 2 + 1, r - 2, b - 2, kImgFrame, kImgField);
      break;
    case ldTabbed:
      p.Fill(1, 2, r - 1, 5, kImgFill);
      p.Frame(2, 2, 7, 6, kImgFrame, kImgField);
      p.Frame(7, 3, 11, 6, kImgFrame, kImgFill);
      p.Frame(2, 5, r - 2, b - 2, kImgFrame, kImgField);
      break;
  }
  if (ALocked) p.Lock();
}

// The items' pictures in the order of their indexes.
std::vector<CustomizeImageDraw> customizeItemImages() {
  std::vector<CustomizeImageDraw> result(20);
  result[0] = [](CustomizeImagePen& p) {  // an item hosting a control
    p.HLine(0, 4, 7, kImgDark);
    p.Frame(5, 3, 16, 12, kImgFrame, kImgField);
  };
  result[1] = [](CustomizeImagePen& p) {  // a label: an "A"
    p.VLine(3, 5, 14, kImgDark);
    p.VLine(11, 5, 14, kImgDark);
    p.HLine(4, 11, 4, kImgDark);
    p.HLine(5, 10, 3, kImgDark);
    p.HLine(3, 12, 9, kImgDark);
  };
  result[2] = [](CustomizeImagePen& p) { p.Fill(1, 7, 15, 9, kImgDark); };
  result[3] = [](CustomizeImagePen& p) { p.Fill(7, 1, 9, 15, kImgDark); };
  result[4] = [](CustomizeImagePen& p) {
    p.Fill(1, 6, 15, 10, kImgFill);
    p.HLine(1, 15, 6, kImgFrame);
    p.HLine(1, 15, 9, kImgFrame);
    p.HLine(6, 10, 8, kImgDark);
  };
  result[5] = [](CustomizeImagePen& p) {
    p.Fill(6, 1, 10, 15, kImgFill);
    p.VLine(6, 1, 15, kImgFrame);
    p.VLine(9, 1, 15, kImgFrame);
    p.VLine(7, 6, 10, kImgDark);
  };
  result[6] = [](CustomizeImagePen& p) {  // empty space: a dotted square
    for (int i = 2; i < 14; i += 2) {
      p.Dot(i, 2, kImgFrame);
      p.Dot(i, 13, kImgFrame);
      p.Dot(2, i, kImgFrame);
      p.Dot(13, i, kImgFrame);
    }
  };
  const TdxLayoutDirection directions[] = {ldHorizontal, ldVertical, ldTabbed};
  for (int i = 0; i < 3; ++i) {
    const TdxLayoutDirection d = directions[i];
    result[7 + i] = [d](CustomizeImagePen& p) { customizeImageGroup(p, d, false, false); };
    result[10 + i] = [d](CustomizeImagePen& p) { customizeImageGroup(p, d, false, true); };
    result[14 + i] = [d](CustomizeImagePen& p) { customizeImageGroup(p, d, true, false); };
    result[17 + i] = [d](CustomizeImagePen& p) { customizeImageGroup(p, d, true, true); };
  }
  result[13] = [](CustomizeImagePen& p) {  // an image: a hill under the sun
    p.Frame(0, 2, 16, 14, kImgFrame, customizeImageRgb(200, 225, 250));
    p.Fill(10, 4, 13, 7, kImgGold);
    for (int i = 0; i < 6; ++i) p.HLine(5 - i, 6 + i, 7 + i, kImgGreen);
  };
  return result;
}

// The actions' pictures in the order of their indexes (25, then the three
// directions: tabbed, vertical, horizontal).
std::vector<CustomizeImageDraw> customizeActionImages() {
  std::vector<CustomizeImageDraw> result(28);
  result[0] = [](CustomizeImagePen& p) {  // align by: bars against a line
    p.VLine(1, 1, 15, kImgDark);
    p.Fill(2, 3, 13, 6, kImgFrame);
    p.Fill(2, 10, 9, 13, kImgFrame);
  };
  result[1] = [](CustomizeImagePen& p) {  // collapse all
    p.Frame(3, 3, 12, 12, kImgDark, kImgField);
    p.HLine(5, 10, 7, kImgDark);
  };
  result[2] = [](CustomizeImagePen& p) {  // delete: a red cross
    for (int i = 0; i < 10; ++i) {
      p.Fill(3 + i, 3 + i, 5 + i, 4 + i, kImgRed);
      p.Fill(11 - i, 3 + i, 13 - i, 4 + i, kImgRed);
    }
  };
  result[3] = [](CustomizeImagePen& p) {  // expand all
    p.Frame(3, 3, 12, 12, kImgDark, kImgField);
    p.HLine(5, 10, 7, kImgDark);
    p.VLine(7, 5, 10, kImgDark);
  };
  result[4] = [](CustomizeImagePen& p) {  // highlight root
    p.Frame(1, 1, 15, 15, kImgFrame, customizeImageRgb(255, 240, 150));
  };
  result[5] = [](CustomizeImagePen& p) {  // add item
    p.HLine(0, 3, 5, kImgDark);
    p.Frame(4, 2, 15, 9, kImgFrame, kImgField);
    p.Plus();
  };
  result[6] = [](CustomizeImagePen& p) {  // add group
    p.Frame(0, 1, 14, 12, kImgFrame, kImgFill);
    p.Frame(2, 4, 12, 10, kImgFrame, kImgField);
    p.Plus();
  };
  result[7] = [](CustomizeImagePen& p) {  // design selectors
    p.Frame(3, 3, 13, 13, kImgFrame);
    for (int x : {1, 12})
      for (int y : {1, 12}) p.Fill(x, y, x + 3, y + 3, kImgDark);
  };
  result[8] = [](CustomizeImagePen& p) {  // tree or plain list
    for (int y : {2, 7, 12}) {
      p.Fill(1, y, 4, y + 3, kImgFrame);
      p.HLine(6, 15, y + 1, kImgDark);
    }
  };
  result[9] = [](CustomizeImagePen& p) {  // store: into the tray
    p.Frame(1, 10, 15, 15, kImgDark, kImgFill);
    p.VArrow(7, 1, 9, kImgGreen);
  };
  result[10] = [](CustomizeImagePen& p) {  // restore: out of the tray
    p.Frame(1, 10, 15, 15, kImgDark, kImgFill);
    p.VArrow(7, 9, 1, kImgFrame);
  };
  result[11] = [](CustomizeImagePen& p) {  // undo: back
    p.VLine(13, 4, 10, kImgFrame);
    p.HLine(8, 13, 4, kImgFrame);
    p.Arrow(8, 1, 9, kImgFrame);
    p.HLine(8, 14, 9, kImgFrame);
  };
  result[12] = [](CustomizeImagePen& p) {  // redo: forward
    p.VLine(2, 4, 10, kImgFrame);
    p.HLine(2, 8, 4, kImgFrame);
    p.Arrow(7, 14, 9, kImgFrame);
    p.HLine(1, 8, 9, kImgFrame);
  };
  result[13] = [](CustomizeImagePen& p) {  // rename: a box with a caret
    p.Frame(0, 4, 16, 12, kImgFrame, kImgField);
    p.Fill(3, 6, 9, 10, kImgDark);
    p.VLine(11, 2, 14, kImgDark);
    p.HLine(10, 13, 2, kImgDark);
    p.HLine(10, 13, 13, kImgDark);
  };
  result[14] = [](CustomizeImagePen& p) {  // add empty space
    for (int i = 1; i < 12; i += 2) {
      p.Dot(i, 1, kImgFrame);
      p.Dot(i, 11, kImgFrame);
      p.Dot(1, i, kImgFrame);
      p.Dot(11, i, kImgFrame);
    }
    p.Plus();
  };
  result[15] = [](CustomizeImagePen& p) {  // add label
    p.VLine(2, 3, 11, kImgDark);
    p.VLine(8, 3, 11, kImgDark);
    p.HLine(3, 8, 2, kImgDark);
    p.HLine(2, 9, 7, kImgDark);
    p.Plus();
  };
  result[16] = [](CustomizeImagePen& p) {  // add separator
    p.Fill(0, 5, 14, 7, kImgDark);
    p.Plus();
  };
  result[17] = [](CustomizeImagePen& p) {  // add splitter
    p.Fill(3, 0, 7, 12, kImgFill);
    p.VLine(3, 0, 12, kImgFrame);
    p.VLine(6, 0, 12, kImgFrame);
    p.Plus();
  };
  result[18] = [](CustomizeImagePen& p) {  // add auxiliary item: a plus and a drop-down
    p.Fill(2, 5, 11, 8, kImgGreen);
    p.Fill(5, 2, 8, 11, kImgGreen);
    p.HLine(10, 15, 12, kImgDark);
    p.HLine(11, 14, 13, kImgDark);
    p.Dot(12, 14, kImgDark);
  };
  result[19] = [](CustomizeImagePen& p) { p.Frame(2, 2, 14, 14, kImgFrame, kImgFill); };
  result[20] = [](CustomizeImagePen& p) {  // group: two boxes in one frame
    p.Frame(0, 1, 16, 15, kImgFrame, kImgFill);
    p.Frame(2, 4, 7, 12, kImgDark, kImgField);
    p.Frame(9, 4, 14, 12, kImgDark, kImgField);
  };
  result[21] = [](CustomizeImagePen& p) {  // ungroup: the boxes apart
    p.Frame(0, 4, 6, 12, kImgDark, kImgField);
    p.Frame(10, 4, 16, 12, kImgDark, kImgField);
    p.Arrow(7, 9, 8, kImgFrame);
  };
  result[22] = [](CustomizeImagePen& p) {  // add image
    p.Frame(0, 1, 14, 12, kImgFrame, customizeImageRgb(200, 225, 250));
    for (int i = 0; i < 5; ++i) p.HLine(4 - i, 5 + i, 6 + i, kImgGreen);
    p.Plus();
  };
  result[23] = [](CustomizeImagePen& p) {  // make or stop float: a window over its shadow
    p.Fill(4, 5, 16, 16, kImgShadow);
    p.Frame(1, 2, 13, 13, kImgFrame, kImgField);
    p.Fill(1, 2, 13, 5, kImgFrame);
  };
  result[24] = [](CustomizeImagePen& p) {  // item names: an "N" in a box
    p.Frame(0, 2, 16, 14, kImgFrame, kImgField);
    p.VLine(4, 5, 12, kImgDark);
    p.VLine(11, 5, 12, kImgDark);
    for (int i = 0; i < 6; ++i) p.Dot(5 + i, 5 + i, kImgDark);
  };
  result[25] = [](CustomizeImagePen& p) { customizeImageGroup(p, ldTabbed, false, false); };
  result[26] = [](CustomizeImagePen& p) { customizeImageGroup(p, ldVertical, false, false); };
  result[27] = [](CustomizeImagePen& p) { customizeImageGroup(p, ldHorizontal, false, false); };
  return result;
}

// A grey, lighter copy on the window colour: a hidden group's picture.
void customizeImageGreyed(ui::TBitmap* ABitmap) {
  ui::TCanvas* canvas = ABitmap->Canvas();
  for (int y = 0; y < ABitmap->Height(); ++y)
    for (int x = 0; x < ABitmap->Width(); ++x) {
      const ui::TColor c = canvas->Pixels(x, y);
      if (c == ui::clFuchsia) continue;
      const int grey = ((c & 0xFF) * 30 + ((c >> 8) & 0xFF) * 59 + ((c >> 16) & 0xFF) * 11) / 100;
      const int light = (grey + 2 * 255) / 3;
      canvas->SetPixels(x, y, customizeImageRgb(light, light, light));
    }
}

void customizeImagesFill(ui::TCustomImageList* AList, const std::vector<CustomizeImageDraw>& ADraws, bool AGreyed) {
  for (const CustomizeImageDraw& draw : ADraws) {
    ui::TBitmap bitmap;
    bitmap.SetSize(16, 16);
    CustomizeImagePen pen(bitmap.Canvas());
    pen.Fill(0, 0, 16, 16, ui::clFuchsia);
    if (draw) draw(pen);
    if (AGreyed) customizeImageGreyed(&bitmap);
    AList->AddMasked(&bitmap, ui::clFuchsia);
  }
}

}  // namespace

void TdxLayoutControlCustomizeForm::buildImages() {
  FilActions = rtl::Create<ui::TCustomImageList>(this);
  FilActions->SetName(u"ilActions");
  FilActions->SetSize(16, 16);
  customizeImagesFill(FilActions, customizeActionImages(), false);
  FilItems = rtl::Create<ui::TCustomImageList>(this);
  FilItems->SetName(u"ilItems");
  FilItems->SetSize(16, 16);
  const std::vector<CustomizeImageDraw> items = customizeItemImages();
  customizeImagesFill(FilItems, items, false);
  // The greyed copies follow the item pictures.
  FHiddenGroupImageOffset = FilItems->Count();
  customizeImagesFill(FilItems, items, true);
  FtvVisibleItems->SetImages(FilItems);
  FtvAvailableItems->SetImages(FilItems);
}

// The item's kind is found by one walk up its class chain: a tree of a
// thousand nodes asks for a thousand pictures at each refresh, and a cascade
// of failing casts costs more than the rest of a node. The kinds below are
// unrelated to one another, so the nearest of them is the only one.
int TdxLayoutControlCustomizeForm::GetItemImageIndex(TdxCustomLayoutItem* AItem) const {
  for (const rtl::ClassInfo* c = AItem->ClassType(); c; c = c->ClassParent()) {
    if (c == &TdxCustomLayoutGroup::classInfo()) {
      auto* group = static_cast<TdxCustomLayoutGroup*>(AItem);
      const int direction = int(group->LayoutDirection());
      int result = group->IsFloat() ? (group->Locked() ? 17 : 14) + direction : (group->Locked() ? 10 : 7) + direction;
      if (group->Hidden() && !group->IsRoot()) result += FHiddenGroupImageOffset;
      return result;
    }
    if (c == &TdxLayoutImageItem::classInfo()) return 13;
    if (c == &TdxLayoutEmptySpaceItem::classInfo()) return 6;
    if (c == &TdxLayoutLabeledItem::classInfo()) return 1;
    if (c == &TdxLayoutSeparatorItem::classInfo()) return static_cast<TdxLayoutSeparatorItem*>(AItem)->IsVertical() ? 3 : 2;
    if (c == &TdxLayoutSplitterItem::classInfo()) return static_cast<TdxLayoutSplitterItem*>(AItem)->IsVertical() ? 5 : 4;
    if (c == &TdxCustomLayoutItem::classInfo()) break;
  }
  return 0;
}

}  // namespace layout
