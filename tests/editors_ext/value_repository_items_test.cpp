// The repository items of the radio group, the numeric wheel picker and the
// sparkline: their properties' class, copying into the item's own object,
// and the units that register them by name.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "lib/editors/cxEditConsts.h"
#include "lib/editors/cxEditUtils.h"
#include "lib/editors/cxEditorsUnits.h"
#include "lib/editors_ext/cxEditorsExtUnits.h"
#include "lib/editors_ext/cxExtEditConsts.h"
#include "lib/editors_ext/cxRadioGroup.h"
#include "lib/editors_ext/dxDateTimeWheelPicker.h"
#include "lib/editors_ext/dxNumericWheelPicker.h"
#include "lib/editors_ext/dxSparkline.h"
#include "tests/editors/editors_fixture.h"
#include "tests/editors_ext/ext_units.h"

namespace editors_ext::testing {
namespace {

using editorstest::EditorsTest;
using rtl::String;

// Creates repository items through a TcxEditRepository and checks which properties class each one
// carries, then fills two of them from properties objects made in the test. The second test reads
// two shared tables, the class names and the registered edit kinds. It may read them only between
// StartValueEditorUnits and StopValueEditorUnits, and the stop has to empty the kinds again.
class ValueRepositoryItems : public EditorsTest {};

TEST_F(ValueRepositoryItems, EachItemCarriesItsKindsProperties) {
  std::unique_ptr<editors::TcxEditRepository> repository(rtl::Create<editors::TcxEditRepository>(nullptr));
  // CreateItem's result is cast down without a check, so the class in the cast and the one given
  // to cxCreateRepositoryItem must stay the same.
  auto* radio = static_cast<TcxEditRepositoryRadioGroupItem*>(
      repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryRadioGroupItem>));
  auto* wheel = static_cast<TcxEditRepositoryNumericWheelPickerItem*>(
      repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryNumericWheelPickerItem>));
  auto* spark = static_cast<TcxEditRepositorySparklineItem*>(
      repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositorySparklineItem>));
  // Comparing class info addresses demands the exact class; a base or derived properties class
  // would fail.
  EXPECT_EQ(radio->Properties()->ClassType(), &TcxRadioGroupProperties::classInfo());
  EXPECT_EQ(wheel->Properties()->ClassType(), &TdxNumericWheelPickerProperties::classInfo());
  EXPECT_EQ(spark->Properties()->ClassType(), &TdxSparklineProperties::classInfo());
  EXPECT_EQ(wheel->Properties()->Max(), 10);
  auto* dates = static_cast<TcxEditRepositoryDateTimeWheelPickerItem*>(
      repository->CreateItem(&editors::cxCreateRepositoryItem<TcxEditRepositoryDateTimeWheelPickerItem>));
  EXPECT_EQ(dates->Properties()->ClassType(), &TdxDateTimeWheelPickerProperties::classInfo());
  // A fresh item has no maximum date assigned.
  EXPECT_FALSE(dates->Properties()->AssignedValues()->MaxDate());

  // Setting copies into the item's own object.
  std::unique_ptr<TcxRadioGroupProperties> source(rtl::Create<TcxRadioGroupProperties>(nullptr));
  source->Items()->Add()->SetCaption(u"A");
  source->SetColumns(2);
  // Taken before SetProperties, so that the comparison after it tells a copy from an adopted
  // pointer. An adopted one would dangle, since source is destroyed before the repository.
  TcxRadioGroupProperties* own = radio->Properties();
  radio->SetProperties(source.get());
  EXPECT_EQ(radio->Properties(), own);
  EXPECT_EQ(own->Columns(), 2);
  // Asserted, not just expected, because Items(0) is read next.
  ASSERT_EQ(own->Items()->Count(), 1);
  EXPECT_EQ(own->Items()->Items(0)->Caption(), u"A");

  std::unique_ptr<TdxSparklineProperties> sparkSource(rtl::Create<TdxSparklineProperties>(nullptr));
  sparkSource->Series()->Add()->SetSeriesType(TdxSparklineSeriesType::stBar);
  spark->SetProperties(sparkSource.get());
  // Series is a nested collection: the count shows that the element came across, the type that its
  // content did too.
  ASSERT_EQ(spark->Properties()->Series()->Count(), 1);
  EXPECT_EQ(spark->Properties()->Series()->Items(0)->SeriesType(), TdxSparklineSeriesType::stBar);
}

TEST_F(ValueRepositoryItems, TheUnitsRegisterTheKindsAndTheItemsByName) {
  StartValueEditorUnits();
  for (const char16_t* name : {u"TcxEditRepositoryRadioGroupItem", u"TcxEditRepositoryNumericWheelPickerItem",
                               u"TcxEditRepositorySparklineItem", u"TdxSparklineSeries", u"TcxRadioGroupProperties",
                               u"TcxEditRepositoryDateTimeWheelPickerItem"})
    EXPECT_NO_THROW(rtl::FindClass(name)) << rtl::StringToUtf8(name);
  core::TcxRegisteredClasses* kinds = editors::GetRegisteredEditProperties();
  // A class that is not registered has a negative index and yields an empty string, so it fails as
  // a plain mismatch instead of indexing Descriptions with -1.
  auto shortName = [&](const rtl::ClassInfo& cls) {
    const int i = kinds->GetIndexByClass(&cls);
    return i < 0 ? String() : kinds->Descriptions(i);
  };
  EXPECT_EQ(shortName(TcxRadioGroupProperties::classInfo()), u"RadioGroup");
  EXPECT_EQ(shortName(TdxSparklineProperties::classInfo()), u"Sparkline");
  EXPECT_EQ(shortName(TdxNumericWheelPickerProperties::classInfo()), u"NumericWheelPicker");
  EXPECT_EQ(shortName(TdxDateTimeWheelPickerProperties::classInfo()), u"DateTimeWheelPicker");
  StopValueEditorUnits();
  // The list fetched before the stop is still read here, so it has to outlive the units'
  // registrations.
  EXPECT_LT(kinds->GetIndexByClass(&TcxRadioGroupProperties::classInfo()), 0);
  EXPECT_LT(kinds->GetIndexByClass(&TdxSparklineProperties::classInfo()), 0);
}

}  // namespace
}  // namespace editors_ext::testing
