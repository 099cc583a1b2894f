// Editor properties: one change bracket with one listener, values assigned
// or taken from a defaults provider, alignment, copies and previews, the
// list of every properties object, and the validation of a display value.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditConsts.h"
#include "tests/editors/editors_fixture.h"

using namespace editors;
using editorstest::EditorsTest;

class EditProperties : public EditorsTest {};

namespace {

// Counts the notifications of one properties object.
struct PropertiesListener {
  int Count = 0;
  void Changed(rtl::TObject*) { ++Count; }
  void Attach(TcxCustomEditProperties* P) {
    P->OnPropertiesChanged = rtl::TNotifyEvent::bind<&PropertiesListener::Changed>(this);
  }
};

std::unique_ptr<TcxCustomEditProperties> NewProperties(rtl::TPersistent* AOwner = nullptr) {
  return std::unique_ptr<TcxCustomEditProperties>(rtl::Create<TcxCustomEditProperties>(AOwner));
}

// A provider whose defaults a test sets.
class TestProvider : public TcxCustomEditDefaultValuesProvider {
 public:
  bool ReadOnlyDefault = false;
  double MaxDefault = 0, MinDefault = 0;
  TAlignment AlignmentDefault = TAlignment::taLeftJustify;
  bool CanModifyDefault = true, EditMode = true;
  bool DefaultReadOnly() override { return ReadOnlyDefault; }
  double DefaultMaxValue() override { return MaxDefault; }
  double DefaultMinValue() override { return MinDefault; }
  TAlignment DefaultAlignment() override { return AlignmentDefault; }
  bool DefaultCanModify() override { return CanModifyDefault; }
  bool CanSetEditMode() override { return EditMode; }
};

}  // namespace

// A bracket collects every change into one notification at its close; an
// empty bracket and a bracket closed without notifying send none; an
// EndUpdate without a bracket changes nothing.
TEST_F(EditProperties, BracketNotifiesOnceForManyChangesAndNeverForNone) {
  struct Case {
    const char* what;
    std::function<void(TcxCustomEditProperties*)> run;
    int notifications;
  } const cases[] = {
      {"ten changes in a bracket",
       [](TcxCustomEditProperties* p) {
         p->BeginUpdate();
         p->SetAutoSelect(false);
         p->SetTransparent(true);
         p->SetReadOnly(true);
         p->SetMaxValue(10);
         p->SetMinValue(1);
         p->SetButtonsViewStyle(TcxEditButtonsViewStyle::bvsButtonsOnly);
         p->SetUseLeftAlignmentOnEditing(false);
         p->SetValidationErrorIconAlignment(TLeftRight::taRightJustify);
         p->SetValidationOptions({TcxEditValidationOption::evoShowErrorIcon});
         p->Buttons()->Add();
         p->EndUpdate();
       },
       1},
      {"nested brackets",
       [](TcxCustomEditProperties* p) {
         p->BeginUpdate();
         p->BeginUpdate();
         p->SetTransparent(true);
         p->EndUpdate();
         p->SetAutoSelect(false);
         p->EndUpdate();
       },
       1},
      {"an empty bracket",
       [](TcxCustomEditProperties* p) {
         p->BeginUpdate();
         p->EndUpdate();
       },
       0},
      {"a bracket closed without notifying",
       [](TcxCustomEditProperties* p) {
         p->BeginUpdate();
         p->SetTransparent(true);
         p->EndUpdate(false);
       },
       0},
      {"extra EndUpdate calls, then a change",
       [](TcxCustomEditProperties* p) {
         p->EndUpdate();
         p->EndUpdate();
         p->SetTransparent(true);
       },
       1},
      {"setting a value it already has",
       [](TcxCustomEditProperties* p) {
         p->SetAutoSelect(true);
         p->SetTransparent(false);
       },
       0},
      {"plain fields tell nobody",
       [](TcxCustomEditProperties* p) {
         p->SetBeepOnError(true);
         p->SetClickKey(0);
         p->SetImmediatePost(true);
         p->SetUseMouseWheel(false);
         p->SetValidateOnEnter(true);
       },
       0},
      {"locked, then a bracket replays the suppressed change",
       [](TcxCustomEditProperties* p) {
         p->LockUpdate(true);
         p->SetTransparent(true);
         p->LockUpdate(false);
         p->BeginUpdate();
         p->SetAutoSelect(false);
         p->EndUpdate();
       },
       1},
  };
  for (const Case& c : cases) {
    auto p = NewProperties();
    PropertiesListener listener;
    listener.Attach(p.get());
    c.run(p.get());
    EXPECT_EQ(listener.Count, c.notifications) << c.what;
    EXPECT_FALSE(p->ChangedLocked()) << c.what;
    // The bracket is closed: the next change is told at once.
    listener.Count = 0;
    p->SetTransparent(!p->Transparent());
    EXPECT_EQ(listener.Count, 1) << c.what;
  }
}

// While the owner component is being destroyed, changes are swallowed.
TEST_F(EditProperties, OfAnOwnerBeingDestroyedSwallowChanges) {
  rtl::TComponent owner(nullptr);
  auto p = NewProperties(&owner);
  PropertiesListener listener;
  listener.Attach(p.get());
  owner.Destroying();
  p->SetTransparent(true);
  EXPECT_EQ(listener.Count, 0);
}

// ReadOnly, MaxValue and MinValue: the assigned value, else the provider's
// default, else false and 0; an assigned ReadOnly false beats the
// provider's true, and RestoreDefaults brings the provider's back.
TEST_F(EditProperties, AssignedValuesBeatTheProvidersDefaults) {
  TestProvider provider;
  provider.ReadOnlyDefault = true;
  provider.MaxDefault = 99;
  provider.MinDefault = -5;
  auto p = NewProperties();
  EXPECT_FALSE(p->ReadOnly());
  EXPECT_EQ(p->MaxValue(), 0);
  EXPECT_EQ(p->MinValue(), 0);
  EXPECT_TRUE(p->CanModify());
  p->SetIDefaultValuesProvider(&provider);
  EXPECT_TRUE(p->ReadOnly());
  EXPECT_FALSE(p->CanModify());
  EXPECT_EQ(p->MaxValue(), 99);
  EXPECT_EQ(p->MinValue(), -5);

  PropertiesListener listener;
  listener.Attach(p.get());
  p->SetReadOnly(false);
  EXPECT_EQ(listener.Count, 1);
  EXPECT_FALSE(p->ReadOnly());
  EXPECT_TRUE(p->CanModify());
  p->SetReadOnly(false);  // assigned and equal: nothing
  EXPECT_EQ(listener.Count, 1);
  p->SetMaxValue(0);  // unassigned: the flag is set and the change told
  EXPECT_EQ(listener.Count, 2);
  EXPECT_TRUE(p->AssignedValues()->MaxValue());
  EXPECT_EQ(p->MaxValue(), 0);
  p->SetMaxValue(0);
  EXPECT_EQ(listener.Count, 2);

  p->RestoreDefaults();
  EXPECT_EQ(listener.Count, 3);  // one notification for all the flags
  EXPECT_TRUE(p->ReadOnly());
  EXPECT_EQ(p->MaxValue(), 99);

  // Neither the provider's DefaultCanModify nor its edit mode may refuse.
  provider.ReadOnlyDefault = false;
  provider.CanModifyDefault = false;
  EXPECT_FALSE(p->CanModify());
  provider.CanModifyDefault = true;
  provider.EditMode = false;
  EXPECT_FALSE(p->CanModify());
  provider.EditMode = true;
  EXPECT_TRUE(p->CanModify());

  // FillMinMaxValues sets both at once, once.
  listener.Count = 0;
  p->FillMinMaxValues(1, 2);
  p->FillMinMaxValues(1, 2);
  EXPECT_EQ(listener.Count, 1);
  EXPECT_EQ(p->MinValue(), 1);
  EXPECT_EQ(p->MaxValue(), 2);
}

// A freed provider leaves no properties object pointing at it.
TEST_F(EditProperties, ForgetAFreedProvider) {
  auto provider = std::make_unique<TestProvider>();
  provider->ReadOnlyDefault = true;
  provider->MaxDefault = 7;
  auto a = NewProperties(), b = NewProperties(), c = NewProperties();
  a->SetIDefaultValuesProvider(provider.get());
  b->SetIDefaultValuesProvider(provider.get());
  TestProvider other;
  c->SetIDefaultValuesProvider(&other);
  b->SetMaxValue(3);
  provider.reset();
  EXPECT_EQ(a->IDefaultValuesProvider(), nullptr);
  EXPECT_EQ(b->IDefaultValuesProvider(), nullptr);
  EXPECT_EQ(c->IDefaultValuesProvider(), &other);
  EXPECT_FALSE(a->ReadOnly());
  EXPECT_EQ(a->MaxValue(), 0);
  EXPECT_EQ(b->MaxValue(), 3);
}

// The alignment reads the provider's horizontal default until one is set;
// reading it marks nothing assigned; writing it tells the listener.
TEST_F(EditProperties, AlignmentFollowsTheProviderUntilSet) {
  auto p = NewProperties();
  EXPECT_EQ(p->Alignment()->Horz(), TAlignment::taLeftJustify);
  EXPECT_EQ(p->Alignment()->Vert(), TcxEditVertAlignment::taTopJustify);
  EXPECT_FALSE(p->IsAlignmentStored());
  TestProvider provider;
  provider.AlignmentDefault = TAlignment::taRightJustify;
  p->SetIDefaultValuesProvider(&provider);
  EXPECT_EQ(p->Alignment()->Horz(), TAlignment::taRightJustify);
  EXPECT_FALSE(p->IsAlignmentStored());
  PropertiesListener listener;
  listener.Attach(p.get());
  p->Alignment()->SetHorz(TAlignment::taCenter);
  EXPECT_EQ(listener.Count, 1);
  EXPECT_EQ(p->Alignment()->Horz(), TAlignment::taCenter);
  EXPECT_TRUE(p->IsAlignmentStored());
  p->Alignment()->SetVert(TcxEditVertAlignment::taVCenter);
  EXPECT_EQ(listener.Count, 2);
  // RestoreDefaults forgets the horizontal value, not the vertical one.
  p->RestoreDefaults();
  EXPECT_EQ(p->Alignment()->Horz(), TAlignment::taRightJustify);
  EXPECT_EQ(p->Alignment()->Vert(), TcxEditVertAlignment::taVCenter);
}

// Assign copies the settings and four of the five events in one change;
// Clone is an equal object with another owner; a preview has defaults.
TEST_F(EditProperties, AssignCloneAndPreview) {
  struct EventSink {
    void Notify(rtl::TObject*) {}
    void Click(rtl::TObject*, int) {}
    void Close(rtl::TObject*, TcxEditCloseUpReason) {}
    void Validate(rtl::TObject*, Variant&, String&, bool&) {}
  } sink;
  auto source = NewProperties();
  source->SetAutoSelect(false);
  source->SetReadOnly(true);
  source->SetMaxValue(12.5);
  source->SetTransparent(true);
  source->SetClickKey(0);
  source->Alignment()->SetHorz(TAlignment::taCenter);
  source->Buttons()->Add()->SetKind(TcxEditButtonKind::bkEllipsis);
  source->SetValidationOptions({TcxEditValidationOption::evoShowErrorIcon});
  source->OnButtonClick = TcxEditButtonClickEvent::bind<&EventSink::Click>(&sink);
  source->OnChange = rtl::TNotifyEvent::bind<&EventSink::Notify>(&sink);
  source->OnEditValueChanged = rtl::TNotifyEvent::bind<&EventSink::Notify>(&sink);
  source->OnValidate = TcxEditValidateEvent::bind<&EventSink::Validate>(&sink);
  source->OnClosePopup = TcxEditClosePopupEvent::bind<&EventSink::Close>(&sink);

  auto target = NewProperties();
  PropertiesListener listener;
  listener.Attach(target.get());
  target->Assign(source.get());
  EXPECT_EQ(listener.Count, 1);
  for (TcxCustomEditProperties* p : {target.get()}) {
    EXPECT_FALSE(p->AutoSelect());
    EXPECT_TRUE(p->ReadOnly());
    EXPECT_TRUE(p->AssignedValues()->ReadOnly());
    EXPECT_EQ(p->MaxValue(), 12.5);
    EXPECT_FALSE(p->AssignedValues()->MinValue());
    EXPECT_TRUE(p->Transparent());
    EXPECT_EQ(p->ClickKey(), 0);
    EXPECT_EQ(p->Alignment()->Horz(), TAlignment::taCenter);
    ASSERT_EQ(p->Buttons()->Count(), 1);
    EXPECT_EQ(p->Buttons()->Items(0)->Kind(), TcxEditButtonKind::bkEllipsis);
    EXPECT_EQ(p->ValidationOptions(), TcxEditValidationOptions{TcxEditValidationOption::evoShowErrorIcon});
    EXPECT_TRUE(p->OnButtonClick == source->OnButtonClick);
    EXPECT_TRUE(p->OnChange == source->OnChange);
    EXPECT_TRUE(p->OnEditValueChanged == source->OnEditValueChanged);
    EXPECT_TRUE(p->OnValidate == source->OnValidate);
    EXPECT_FALSE(static_cast<bool>(p->OnClosePopup));
  }

  rtl::TComponent owner(nullptr);
  std::unique_ptr<TcxCustomEditProperties> clone(source->Clone(&owner));
  EXPECT_EQ(clone->GetOwner(), &owner);
  EXPECT_EQ(clone->ClassType(), source->ClassType());
  EXPECT_EQ(clone->MaxValue(), 12.5);
  EXPECT_EQ(clone->Buttons()->Count(), 1);

  std::unique_ptr<TcxCustomEditProperties> preview(source->CreatePreviewProperties());
  EXPECT_EQ(preview->GetOwner(), nullptr);
  EXPECT_TRUE(preview->AutoSelect());
  EXPECT_FALSE(preview->ReadOnly());
  EXPECT_EQ(preview->Buttons()->Count(), 0);
  EXPECT_EQ(preview->ClickKey(), cxEditDefaultClickKey);

  // Copying from something else is refused.
  TcxEditAlignment alignment(nullptr);
  EXPECT_THROW(target->Assign(&alignment), rtl::Exception);
}

// Every properties object alive is listed, and only while it lives.
TEST_F(EditProperties, ListHoldsTheLivingObjects) {
  const size_t before = GetCreatedEditPropertiesList().size();
  auto a = NewProperties();
  auto b = NewProperties();
  const auto& list = GetCreatedEditPropertiesList();
  ASSERT_EQ(list.size(), before + 2);
  EXPECT_EQ(list[before], a.get());
  EXPECT_EQ(list[before + 1], b.get());
  a.reset();
  ASSERT_EQ(list.size(), before + 1);
  EXPECT_EQ(list.back(), b.get());
}

// The supported operations, the defaults and the base answers a kind
// replaces.
TEST_F(EditProperties, DefaultsAndBaseAnswers) {
  auto p = NewProperties();
  EXPECT_TRUE(p->AutoSelect());
  EXPECT_TRUE(p->UseMouseWheel());
  EXPECT_EQ(p->ClickKey(), 16397);
  EXPECT_EQ(p->ValidationOptions(), TcxEditValidationOptions{TcxEditValidationOption::evoRaiseException});
  EXPECT_TRUE(p->GetSupportedOperations().empty());
  p->Buttons()->Add();
  EXPECT_EQ(p->GetSupportedOperations(), TcxEditSupportedOperations{TcxEditSupportedOperation::esoHotTrack});
  EXPECT_EQ(p->GetValidateErrorText(TcxEditErrorKind::ekDefault),
            u"Invalid input value. Use escape key to abandon changes");
  EXPECT_TRUE(p->CompareDisplayValues(Variant(5), Variant(5.0)));
  EXPECT_FALSE(p->CompareDisplayValues(Variant(u"a"), Variant(u"b")));
  // The whole set of supported operations, also those only hosts ask about.
  TcxEditSupportedOperations all;
  for (auto o : {TcxEditSupportedOperation::esoAlwaysHotTrack, TcxEditSupportedOperation::esoNeedHandle,
                 TcxEditSupportedOperation::esoShowingCaption, TcxEditSupportedOperation::esoSortingByDisplayText,
                 TcxEditSupportedOperation::esoTransparency})
    all += o;
  EXPECT_EQ(__builtin_popcountll(all.Bits()), 5);
}

namespace {

// An editor's side of validation: a handler that refuses values and may
// change them.
class ValidatingEdit : public IcxEditValidationClient {
 public:
  std::function<void(Variant&, String&, bool&)> Handler;
  Variant Shown = Variant(u"shown");
  bool HasOnValidate() override { return static_cast<bool>(Handler); }
  void DoOnValidate(Variant& AValue, String& AText, bool& AError) override { Handler(AValue, AText, AError); }
  Variant GetDisplayValue() override { return Shown; }
};

class ValidatingProperties : public TcxCustomEditProperties {
 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  bool CanValidate() override { return true; }
};

}  // namespace

// A refused value the handler left alone is replaced by what the editor
// shows; one the handler changed stays, as the user's error.
TEST_F(EditProperties, ValidationKeepsOrReplacesTheRefusedValue) {
  ValidatingProperties p(nullptr);
  ValidatingEdit edit;
  struct Case {
    const char* what;
    std::function<void(Variant&, String&, bool&)> handler;
    String value, text;
    bool error, userError;
  } const cases[] = {
      {"accepted", [](Variant&, String&, bool&) {}, u"typed", u"Invalid input value. Use escape key to abandon changes",
       false, false},
      {"refused unchanged", [](Variant&, String&, bool& e) { e = true; }, u"shown",
       u"Invalid input value. Use escape key to abandon changes", true, false},
      {"refused and changed",
       [](Variant& v, String& t, bool& e) {
         v = Variant(u"fixed");
         t = u"Too long";
         e = true;
       },
       u"fixed", u"Too long", true, true},
  };
  for (const Case& c : cases) {
    edit.Handler = c.handler;
    Variant value(u"typed");
    String text;
    bool error = false;
    p.ValidateDisplayValue(value, text, error, &edit);
    EXPECT_EQ(rtl::VarToStr(value), c.value) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    Variant again(u"typed");
    bool userError = false, error2 = false;
    p.DoValidate(again, text, userError, &edit, error2);
    EXPECT_EQ(userError, c.userError) << c.what;
  }
  // A kind that does not validate leaves everything alone.
  auto plain = NewProperties();
  edit.Handler = [](Variant&, String&, bool& e) { e = true; };
  Variant value(u"typed");
  String text;
  bool error = false;
  plain->ValidateDisplayValue(value, text, error, &edit);
  EXPECT_FALSE(error);
  EXPECT_TRUE(text.empty());
}

namespace {

class EditDataBinding : public EditorsTest {};

// An editor control's side of its binding, as the control will answer it.
class BindingClient : public IcxEditDataBindingClient {
 public:
  rtl::TComponent component{nullptr};
  TcxCustomEditProperties* active = nullptr;
  bool repositoryItem = false, designing = false, focused = false, modified = false;
  Variant editValue = Variant(42), displayed;
  int resets = 0, synchronized = 0, told = 0;
  rtl::TComponent* GetComponent() override { return &component; }
  String GetDisplayText() override { return u"forty-two"; }
  void SetInternalDisplayValue(const Variant& AValue) override { displayed = AValue; }
  Variant GetEditValue() override { return editValue; }
  bool GetModifiedAfterEnter() override { return modified; }
  void SetModifiedAfterEnter(bool AValue) override { modified = AValue; }
  bool IsDesigning() override { return designing; }
  bool IsFocused() override { return focused; }
  void ResetEditValue() override { ++resets; }
  void SynchronizeDisplayValue() override { ++synchronized; }
  TcxCustomEditProperties* GetActiveProperties() override { return active; }
  bool HasRepositoryItem() override { return repositoryItem; }
  void PropertiesChanged(TcxCustomEditProperties*) override { ++told; }
};

}  // namespace

// An unbound control keeps its value itself, is always editable and owns
// a neutral provider, which detaches itself from the properties when the
// binding goes.
TEST_F(EditDataBinding, AnUnboundControlIsAlwaysEditable) {
  BindingClient client;
  auto properties = NewProperties();
  client.active = properties.get();
  auto binding = std::unique_ptr<TcxEditDataBinding>(rtl::Create<TcxEditDataBinding>(&client));
  EXPECT_EQ(binding->GetOwner(), &client.component);
  ASSERT_NE(binding->IDefaultValuesProvider(), nullptr);
  EXPECT_TRUE(binding->GetIsDataAvailable());
  EXPECT_TRUE(binding->CanModify());
  EXPECT_FALSE(binding->IsInnerControlHaveToBeReadOnly());
  EXPECT_FALSE(binding->IsNull());
  EXPECT_EQ(rtl::VarToStr(binding->GetDisplayValue()), u"forty-two");
  EXPECT_EQ(rtl::VarToStr(binding->GetStoredValue()), u"42");
  binding->SetStoredValue(Variant(7));  // nowhere to store
  EXPECT_EQ(rtl::VarToStr(binding->GetStoredValue()), u"42");
  binding->SetDisplayValue(Variant(u"typed"));
  EXPECT_EQ(rtl::VarToStr(client.displayed), u"typed");

  EXPECT_TRUE(binding->CanCheckEditorValue());
  EXPECT_FALSE(binding->CanPostEditorValue());
  binding->SetModified();  // not focused: nothing
  EXPECT_FALSE(client.modified);
  client.focused = true;
  binding->SetModified();
  EXPECT_TRUE(client.modified);
  EXPECT_TRUE(binding->GetEditing());
  EXPECT_TRUE(binding->CanPostEditorValue());
  EXPECT_FALSE(binding->CanCheckEditorValue());
  client.designing = true;
  EXPECT_TRUE(binding->CanCheckEditorValue());
  client.modified = false;
  EXPECT_TRUE(binding->SetEditMode());
  EXPECT_TRUE(client.modified);
  binding->Reset();
  binding->UpdateDisplayValue();
  EXPECT_EQ(client.resets, 1);
  EXPECT_EQ(client.synchronized, 1);
  EXPECT_FALSE(binding->ExecuteAction(nullptr));

  // Neutral defaults.
  IcxEditDefaultValuesProvider* provider = binding->IDefaultValuesProvider();
  EXPECT_EQ(provider->DefaultPrecision(), 15);
  EXPECT_EQ(provider->DefaultBlobKind(), TcxBlobKind::bkMemo);
  EXPECT_EQ(provider->DefaultAlignment(), TAlignment::taLeftJustify);
  EXPECT_TRUE(provider->IsValidChar(u'x'));
  EXPECT_EQ(provider->GetInstance(), dynamic_cast<rtl::TObject*>(provider));
  properties->SetIDefaultValuesProvider(provider);
  binding.reset();
  EXPECT_EQ(properties->IDefaultValuesProvider(), nullptr);
}

// The defaults changed: the control's own properties tell their listener;
// a repository item's properties tell only this control.
TEST_F(EditDataBinding, DefaultsChangedReachOnlyThisControl) {
  for (bool repositoryItem : {false, true}) {
    BindingClient client;
    auto properties = NewProperties();
    PropertiesListener itemUsers;
    itemUsers.Attach(properties.get());
    client.active = properties.get();
    client.repositoryItem = repositoryItem;
    auto binding = std::unique_ptr<TcxEditDataBinding>(rtl::Create<TcxEditDataBinding>(&client));
    binding->DefaultValuesChanged();
    EXPECT_EQ(itemUsers.Count, repositoryItem ? 0 : 1) << repositoryItem;
    EXPECT_EQ(client.told, repositoryItem ? 1 : 0) << repositoryItem;
    EXPECT_FALSE(properties->ChangedLocked());
  }
}

namespace {

// A kind that publishes its bounds, as the numeric editors do.
class BoundedProperties : public TcxCustomEditProperties {
  RTL_CLASS(BoundedProperties, TcxCustomEditProperties)

 public:
  using TcxCustomEditProperties::TcxCustomEditProperties;
  static void Published(rtl::PropTable<BoundedProperties>& p) {
    p.Float("MaxValue", &BoundedProperties::MaxValue, &BoundedProperties::SetMaxValue);
  }
};

}  // namespace

// A zero bound is stored as its flag, and only where the kind publishes the
// bound; a non-zero bound is stored as the value.
TEST_F(EditProperties, AssignedFlagOfAZeroBoundIsStoredWhereTheBoundIsPublished) {
  auto plain = NewProperties();
  std::unique_ptr<BoundedProperties> bounded(rtl::Create<BoundedProperties>(nullptr));
  const rtl::PropInfo* flag = TcxCustomEditPropertiesValues::classInfo().FindProperty(u"MaxValue");
  ASSERT_NE(flag, nullptr);
  ASSERT_TRUE(static_cast<bool>(flag->Stored));
  for (TcxCustomEditProperties* p : {plain.get(), static_cast<TcxCustomEditProperties*>(bounded.get())}) {
    EXPECT_FALSE(flag->Stored(p->AssignedValues()));
    p->SetMaxValue(0);
  }
  EXPECT_FALSE(flag->Stored(plain->AssignedValues()));
  EXPECT_TRUE(flag->Stored(bounded->AssignedValues()));
  bounded->SetMaxValue(5);
  EXPECT_FALSE(flag->Stored(bounded->AssignedValues()));
  EXPECT_TRUE(bounded->IsMaxValueStored());
  EXPECT_FALSE(bounded->AssignedValues()->IsMinValueStored());
}
