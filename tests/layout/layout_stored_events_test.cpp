// A program keeps values of its own in the stored layout of a layout
// control: beside the window's values and beside each item's, through the
// window's stored-property events, in every store.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "lib/layout/dxLayoutControl.h"
#include "lib/layout/dxLayoutViewInfo.h"
#include "platform/rtl/stringlist.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/ustring.h"
#include "platform/rtl/variant.h"
#include "platform/win/headless.h"
#include "tests/layout/layout_fixture.h"

namespace layout_test {
namespace {

// What the program keeps: a shift for the window, a colour per item.
struct StoredEventsProgram {
  // Saving reads shift and colours, while loading writes only the restored fields, so a test can
  // tell a value that came from the store from one still in memory.
  String shift = u"manha";
  std::map<String, int> colours;
  String restoredShift;
  std::map<String, int> restoredColours;
  std::vector<String> unknownNames;

  // The closures capture this, so the struct must stay alive and at the same address for as long
  // as the control may raise these events.
  void connect(TdxLayoutControl* AControl) {
    AControl->SetOnGetStoredProperties(TdxLayoutGetStoredPropertiesEvent::fromClosure(
        this, [](rtl::TObject*, rtl::TStrings* AProperties) { AProperties->Add(u"Turno"); }));
    AControl->SetOnGetStoredPropertyValue(TdxLayoutGetStoredPropertyValueEvent::fromClosure(
        this, [this](rtl::TObject*, const String& AName, rtl::Variant& AValue) {
          if (AName == u"Turno") AValue = shift;
        }));
    AControl->SetOnSetStoredPropertyValue(TdxLayoutSetStoredPropertyValueEvent::fromClosure(
        this, [this](rtl::TObject*, const String& AName, const rtl::Variant& AValue) {
          // The name Version is let through although this program never lists it. A name other
          // than these two lands in unknownNames, which the round-trip test expects to be empty.
          if (AName == u"Turno") restoredShift = rtl::VarToStr(AValue);
          else if (AName != u"Version") unknownNames.push_back(AName);
        }));
    AControl->SetOnGetItemStoredProperties(TdxLayoutGetItemStoredPropertiesEvent::fromClosure(
        this, [this](rtl::TObject*, TdxCustomLayoutItem* AItem, rtl::TStrings* AProperties) {
          // Testing with count keeps items without a colour out of the map, and they list no name.
          if (colours.count(AItem->Name())) AProperties->Add(u"Cor");
        }));
    AControl->SetOnGetItemStoredPropertyValue(TdxLayoutGetItemStoredPropertyValueEvent::fromClosure(
        this, [this](rtl::TObject*, TdxCustomLayoutItem* AItem, const String& AName, rtl::Variant& AValue) {
          // Indexing would insert 0 for an absent item, so this relies on Cor being listed only
          // for items already in the map.
          if (AName == u"Cor") AValue = colours[AItem->Name()];
        }));
    AControl->SetOnSetItemStoredPropertyValue(TdxLayoutSetItemStoredPropertyValueEvent::fromClosure(
        this, [this](rtl::TObject*, TdxCustomLayoutItem* AItem, const String& AName, const rtl::Variant& AValue) {
          if (AName == u"Cor") restoredColours[AItem->Name()] = AValue.AsInteger();
        }));
  }
};

class LayoutStoredEventsTest : public LayoutTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because form is used on the next line.
    LayoutTest::SetUp();
    control = rtl::Create<TdxLayoutControl>(form.get());
    control->SetName(u"Layout3");
    control->SetParent(form.get());
    control->SetBounds(20, 20, 300, 200);
    win::headless::ProcessMessages();
    // Creation order fixes the indexes the tests rely on: Bomba 0, Tanque 1, Litros 2. The names
    // are also the keys of the colour maps.
    for (const char16_t* name : {u"Bomba", u"Tanque", u"Litros"}) {
      auto* item = control->Container()->CreateItem(TdxLayoutLabeledItem::classInfo(), control->Items());
      item->SetName(name);
      item->SetCaption(name);
    }
    win::headless::ProcessMessages();
  }
  TdxLayoutControl* control = nullptr;
};

TEST_F(LayoutStoredEventsTest, TheProgramsValuesTravelWithTheLayoutInEveryStore) {
  StoredEventsProgram program;
  // Tanque has no colour here, so a stray entry for it would break the map comparison after
  // loading.
  program.colours = {{u"Bomba", 0x0000FF}, {u"Litros", 0x00FF00}};
  program.connect(control);
  struct Way {
    const char* what;
    std::function<void()> save, load;
  };
  rtl::TMemoryStream stream;
  const std::filesystem::path ini = std::filesystem::temp_directory_path() / "layout_stored_events_test.ini";
  const String iniName = rtl::Utf8ToString(ini.string());
  const Way ways[] = {
      {"stream",
       [&] {
         stream.Clear();
         control->SaveToStream(&stream);
       },
       [&] {
         // Saving leaves the position at the end of the data, so loading has to rewind first.
         stream.SetPosition(0);
         control->LoadFromStream(&stream);
       }},
      {"ini file", [&] { control->SaveToIniFile(iniName); }, [&] { control->LoadFromIniFile(iniName); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    // Without this reset, values restored through the stream could make the ini pass succeed even
    // if its events never fired.
    program.restoredShift.clear();
    program.restoredColours.clear();
    program.unknownNames.clear();
    way.save();
    program.shift = u"noite";  // changed after the store: the stored one comes back
    way.load();
    EXPECT_EQ(program.restoredShift, u"manha");
    EXPECT_EQ(program.restoredColours, (std::map<String, int>{{u"Bomba", 0x0000FF}, {u"Litros", 0x00FF00}}));
    EXPECT_TRUE(program.unknownNames.empty());
    // The next way must store manha again; left at noite, its restoredShift check would fail.
    program.shift = u"manha";
    // The layout itself came back whole.
    ASSERT_EQ(control->Items()->Count(), 3);
    EXPECT_EQ(control->Items()->Items(2)->Name(), u"Litros");
  }
  std::filesystem::remove(ini);
}

// Without handlers nothing is added, and a layout stored with a program's
// values restores in a window that does not know them.
TEST_F(LayoutStoredEventsTest, AStoreWithValuesNoOneAsksForStillRestores) {
  StoredEventsProgram program;
  program.colours = {{u"Tanque", 7}};
  program.connect(control);
  rtl::TMemoryStream withValues;
  control->SaveToStream(&withValues);
  // Only the two listing events are emptied. The value handlers stay connected, yet with no names
  // listed the second store comes out smaller.
  control->SetOnGetStoredProperties({});
  control->SetOnGetItemStoredProperties({});
  rtl::TMemoryStream plain;
  control->SaveToStream(&plain);
  EXPECT_LT(plain.Size(), withValues.Size()) << "no handler, nothing added";
  control->SetOnSetStoredPropertyValue({});
  control->SetOnSetItemStoredPropertyValue({});
  // Moving Bomba from 0 to 2 gives Tanque, Litros, Bomba, so finding Bomba first again shows that
  // the load really restored the order.
  control->Items()->Items(0)->Move(control->Items(), 2);
  withValues.SetPosition(0);
  control->LoadFromStream(&withValues);
  EXPECT_EQ(control->Items()->Items(0)->Name(), u"Bomba");
  // The stored colour 7 for Tanque has no handler to receive it, so the map stays empty.
  EXPECT_TRUE(program.restoredColours.empty());
}

}  // namespace
}  // namespace layout_test
