// The global data module's grid styles: the repository with its two built-in
// "Windows Standard" sheets, every element of each assigned a style of its
// own, and the two empty picture lists; nothing listens to the styles.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/forms/global_library_styles.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/image_list.h"
#include "tests/app/forms/forms_fixture.h"
#include "tests/support/application_errors.h"

namespace {

using gridviews::TcxGridBandedTableViewStyles;
using gridviews::TcxGridTableViewStyles;

// A data module created without an owner is handed to the function that builds its grid styles,
// and the results are then inspected through the module's own fields. The first test checks the
// structure: who owns what, which style each sheet gives to each element, and that a repeated call
// adds nothing. The second puts the banded sheet on a real grid in a headless window and reads
// pixels back, so it also depends on the graphics, editor and grid units being started before any
// control is made.
TEST(GlobalLibraryStyles, TwoBuiltInSheetsOfTwentyThreeStylesAndTwoEmptyPictureLists) {
  std::unique_ptr<integrador::TGlobal_Library> module(rtl::Create<integrador::TGlobal_Library>(nullptr));
  integrador::CreateGlobalLibraryStyles(module.get());
  lookandfeel::TcxStyleRepository* repository = module->Main_StyleRepository;
  ASSERT_NE(repository, nullptr);
  EXPECT_EQ(repository->Owner(), module.get());
  EXPECT_EQ(module->FindComponent(u"Main_StyleRepository"), repository);
  // Eleven elements for the plain sheet and twelve for the banded one, which adds the band header:
  // 11 + 12 = 23.
  ASSERT_EQ(repository->GetCount(), 23);
  ASSERT_EQ(repository->GetStyleSheetCount(), 2);

  // The position in the repository tells the sheets apart, plain first and banded second; a
  // swapped order makes both casts give null.
  auto* table = dynamic_cast<gridviews::TcxGridTableViewStyleSheet*>(repository->GetStyleSheet(0));
  auto* banded = dynamic_cast<gridviews::TcxGridBandedTableViewStyleSheet*>(repository->GetStyleSheet(1));
  ASSERT_NE(table, nullptr);
  ASSERT_NE(banded, nullptr);
  const int elements[] = {TcxGridTableViewStyles::vsContent,     TcxGridTableViewStyles::vsContentEven,
                          TcxGridTableViewStyles::vsContentOdd,  TcxGridTableViewStyles::vsInactive,
                          TcxGridTableViewStyles::vsSelection,   TcxGridTableViewStyles::vsFooter,
                          TcxGridTableViewStyles::vsGroup,       TcxGridTableViewStyles::vsGroupByBox,
                          TcxGridTableViewStyles::vsHeader,      TcxGridTableViewStyles::vsIndicator,
                          TcxGridTableViewStyles::vsPreview};
  // A set, so a style shared by two elements or by both sheets would be counted once and leave the
  // total below 23.
  std::set<lookandfeel::TcxCustomStyle*> used;
  for (lookandfeel::TcxCustomStyleSheet* sheet : {static_cast<lookandfeel::TcxCustomStyleSheet*>(table),
                                                  static_cast<lookandfeel::TcxCustomStyleSheet*>(banded)}) {
    EXPECT_EQ(sheet->GetCaption(), u"Windows Standard");
    EXPECT_TRUE(sheet->BuiltIn());
    EXPECT_EQ(sheet->Owner(), module.get());
  }
  // The same element numbers index both sheets, since the banded styles extend the plain table's.
  for (int index : elements) {
    lookandfeel::TcxStyle* a = table->Styles()->GetStyle(index);
    lookandfeel::TcxStyle* b = banded->Styles()->GetStyle(index);
    ASSERT_NE(a, nullptr) << index;
    ASSERT_NE(b, nullptr) << index;
    used.insert(a);
    used.insert(b);
  }
  lookandfeel::TcxStyle* bandHeader = banded->Styles()->GetStyle(TcxGridBandedTableViewStyles::vsBandHeader);
  ASSERT_NE(bandHeader, nullptr);
  used.insert(bandHeader);
  // The plain sheet answers null for an element it does not have, instead of failing.
  EXPECT_EQ(table->Styles()->GetStyle(TcxGridBandedTableViewStyles::vsBandHeader), nullptr);
  EXPECT_EQ(used.size(), 23u) << "one style per element of each sheet";
  for (int i = 0; i < repository->GetCount(); ++i) {
    lookandfeel::TcxCustomStyle* style = repository->GetItem(i);
    // With 23 distinct styles in use and 23 in the repository, finding each item in the set means
    // no style is left over without an element.
    EXPECT_EQ(used.count(style), 1u) << i;
    EXPECT_EQ(style->Owner(), module.get()) << i;
    EXPECT_EQ(style->ListenerCount(), 1) << "only its sheet listens: no view uses the sheets";
  }
  // Selected rows stand out from the plain content.
  EXPECT_NE(table->Styles()->GetStyle(TcxGridTableViewStyles::vsSelection)->Color(),
            table->Styles()->GetStyle(TcxGridTableViewStyles::vsContent)->Color());

  // Both lists must have their picture size set even though they hold nothing yet: 48 wide by 70
  // high.
  for (ui::TCustomImageList* list : {module->ImageListPneus, module->ImageListVeiculos}) {
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Owner(), module.get());
    EXPECT_EQ(list->Width(), 48);
    EXPECT_EQ(list->Height(), 70);
    EXPECT_EQ(list->Count(), 0);
  }
  EXPECT_EQ(module->ImageListPneus->Name(), u"ImageListPneus");
  EXPECT_EQ(module->ImageListVeiculos->Name(), u"ImageListVeiculos");

  // A second call makes nothing more.
  integrador::CreateGlobalLibraryStyles(module.get());
  // The same pointer as before, so the second call neither replaced the repository nor added
  // styles to it.
  EXPECT_EQ(module->Main_StyleRepository, repository);
  EXPECT_EQ(repository->GetCount(), 23);
}

// The sheets are there for views to take: a banded view given the banded
// sheet paints its rows in the sheet's content colours, the odd ones in
// the button face where the view's own default is the window colour.
TEST(GlobalLibraryStyles, ABandedViewGivenTheBandedSheetPaintsInItsColours) {
  // The scopes are declared in the order they depend on each other and end in reverse, so the grid
  // units stop before the editors' and the screen goes last.
  win::headless::HeadlessScope screen;
  rtl::TestClockScope clock(forms_test::kStartUnixMs);
  core::cxGraphicsInitialization();
  testing_support::EditorUnitsScope editorUnits;
  forms_test::GridUnitsScope gridUnits;
  testing_support::FailOnApplicationErrors errors;
  std::unique_ptr<integrador::TGlobal_Library> module(rtl::Create<integrador::TGlobal_Library>(nullptr));
  integrador::CreateGlobalLibraryStyles(module.get());
  auto* sheet =
      dynamic_cast<gridviews::TcxGridBandedTableViewStyleSheet*>(module->Main_StyleRepository->GetStyleSheet(1));
  ASSERT_NE(sheet, nullptr);
  {
    // The form lives in an inner block so that it and its grid are gone before the module that
    // owns the sheet is freed.
    std::unique_ptr<ui::TForm> form(rtl::Create<ui::TForm>(nullptr));
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    auto* grd = rtl::Create<grid::TcxGrid>(form.get());
    grd->SetParent(form.get());
    grd->SetBounds(0, 0, 380, 260);
    // A fixed look with native drawing off keeps the expected colours independent of the default
    // look-and-feel.
    grd->LookAndFeel()->SetKind(lookandfeel::TcxLookAndFeelKind::lfStandard);
    grd->LookAndFeel()->SetNativeStyle(false);
    auto* view = grd->CreateView<gridviews::TcxGridBandedTableView>();
    grd->Levels()->Add()->SetGridView(view);
    view->Bands()->Add()->SetCaption(u"Banda");
    auto* column = static_cast<gridviews::TcxGridBandedColumn*>(view->CreateItem());
    column->SetCaption(u"Coluna");
    column->SetWidth(200);
    // The column is placed in the band added above, the first one, so that its cells are laid out
    // and have bounds to sample.
    column->Position()->SetBandIndex(0);
    data::TcxCustomDataController* dc = view->DataController();
    dc->SetRecordCount(4);
    for (int r = 0; r < 4; ++r) dc->SetValue(r, 0, rtl::Variant(u"x"));
    win::headless::ProcessMessages();

    // The colour of each row, read at its cell's right end (past the text).
    auto rowColours = [&] {
      // The repaint has to be carried out before the screenshot; otherwise the picture could still
      // show the colours from before the sheet was set.
      grd->InvalidateWithChildren();
      win::headless::ProcessMessages();
      auto* info = static_cast<grid::TcxCustomGridTableViewInfo*>(view->ViewInfo());
      const gdi::ImageBGRA shot = win::headless::Screenshot(info->GetSite()->Handle());
      std::vector<std::uint32_t> out;
      grid::TcxCustomGridRecordsViewInfo* records = info->RecordsViewInfo();
      for (int i = 0; i < records->Count(); ++i) {
        const ui::TRect r = records->Items(i)->GetCellViewInfoByItem(column)->Bounds;
        // Four pixels in from the right edge and halfway down lies inside the cell, clear of its
        // border and of the short text. The mask drops the alpha byte, leaving 0xRRGGBB.
        out.push_back(shot.at(r.right - 4, (r.top + r.bottom) / 2) & 0xFFFFFF);
      }
      return out;
    };
    // A TColor keeps red in its lowest byte and the screenshot keeps blue there, so the two outer
    // bytes change places: 0x112233 becomes 0x332211.
    auto rgb = [](ui::TColor AColor) {
      const std::uint32_t c = ui::ColorToRGB(AColor);
      return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    };
    const std::uint32_t window = rgb(ui::clWindow), face = rgb(ui::clBtnFace);
    // If the two colours were equal, the striped result below could not be told from the plain
    // one.
    ASSERT_NE(window, face);
    EXPECT_EQ(rowColours(), (std::vector<std::uint32_t>{window, window, window, window})) << "the view's own";
    view->Styles()->SetStyleSheet(sheet);
    EXPECT_EQ(view->Styles()->StyleSheet(), sheet);
    // Rows count from 0, so the second and fourth are the odd ones and take the button face.
    EXPECT_EQ(rowColours(), (std::vector<std::uint32_t>{window, face, window, face}));
    // The view lets go of the sheet while both are still alive.
    view->Styles()->SetStyleSheet(nullptr);
  }
  module.reset();
}

}  // namespace
