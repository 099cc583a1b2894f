// The global data module's grid styles: the repository with its two built-in
// "Windows Standard" sheets, every element of each assigned a style of its
// own, and the two empty picture lists; nothing listens to the styles.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "app/forms/global_library_styles.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridTableView.h"
#include "lib/lookandfeel/cxStyles.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/image_list.h"

namespace {

using gridviews::TcxGridBandedTableViewStyles;
using gridviews::TcxGridTableViewStyles;

TEST(GlobalLibraryStyles, TwoBuiltInSheetsOfTwentyThreeStylesAndTwoEmptyPictureLists) {
  std::unique_ptr<integrador::TGlobal_Library> module(rtl::Create<integrador::TGlobal_Library>(nullptr));
  integrador::CreateGlobalLibraryStyles(module.get());
  lookandfeel::TcxStyleRepository* repository = module->Main_StyleRepository;
  ASSERT_NE(repository, nullptr);
  EXPECT_EQ(repository->Owner(), module.get());
  EXPECT_EQ(module->FindComponent(u"Main_StyleRepository"), repository);
  ASSERT_EQ(repository->GetCount(), 23);
  ASSERT_EQ(repository->GetStyleSheetCount(), 2);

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
  std::set<lookandfeel::TcxCustomStyle*> used;
  for (lookandfeel::TcxCustomStyleSheet* sheet : {static_cast<lookandfeel::TcxCustomStyleSheet*>(table),
                                                  static_cast<lookandfeel::TcxCustomStyleSheet*>(banded)}) {
    EXPECT_EQ(sheet->GetCaption(), u"Windows Standard");
    EXPECT_TRUE(sheet->BuiltIn());
    EXPECT_EQ(sheet->Owner(), module.get());
  }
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
  EXPECT_EQ(table->Styles()->GetStyle(TcxGridBandedTableViewStyles::vsBandHeader), nullptr);
  EXPECT_EQ(used.size(), 23u) << "one style per element of each sheet";
  for (int i = 0; i < repository->GetCount(); ++i) {
    lookandfeel::TcxCustomStyle* style = repository->GetItem(i);
    EXPECT_EQ(used.count(style), 1u) << i;
    EXPECT_EQ(style->Owner(), module.get()) << i;
    EXPECT_EQ(style->ListenerCount(), 1) << "only its sheet listens: no view uses the sheets";
  }
  // Selected rows stand out from the plain content.
  EXPECT_NE(table->Styles()->GetStyle(TcxGridTableViewStyles::vsSelection)->Color(),
            table->Styles()->GetStyle(TcxGridTableViewStyles::vsContent)->Color());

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
  EXPECT_EQ(module->Main_StyleRepository, repository);
  EXPECT_EQ(repository->GetCount(), 23);
}

}  // namespace
