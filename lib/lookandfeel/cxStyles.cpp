/*
 * Holds the styles (bitmap, colours, font) that controls draw with, and passes their changes to
 * whoever uses them. A style keeps a list of listeners; a TcxCustomStyles object is one, mapping
 * indexes to styles and falling back to a style sheet for indexes it has no entry for. A sheet
 * wraps a styles object of its own and keeps a list of its users, so a change runs from style to
 * styles object, on to the owning sheet and then to that sheet's users. Repositories list styles
 * and sheets and free them. These links are plain pointers, so an object taking part must unlink
 * itself before it dies, which the detach methods and destructors do.
 */
#include "lib/lookandfeel/cxStyles.h"

#include <algorithm>

#include "lib/core/dxCore.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/filer.h"
#include "platform/rtl/mathutil.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/controls.h"

namespace lookandfeel {

namespace {

// Erases the first match only, which is enough because the lists here are filled through a
// contains check. A value that is not listed is ignored, and pointers are only compared, so a
// pointer to a freed object may be passed.
template <class T>
void eraseValue(std::vector<T>& list, T value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

template <class T>
bool contains(const std::vector<T>& list, T value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The top of the owner chain of a persistent.
TPersistent* topOwner(TPersistent* p) {
  while (p && p->GetOwner()) p = p->GetOwner();
  // A null argument comes back as null.
  return p;
}

const rtl::EnumInfo& StyleValueNames() {
  static const rtl::EnumInfo info{u"TcxStyleValue",
                                  {u"svBitmap", u"svColor", u"svFont", u"svTextColor"}};
  return info;
}

// Form files name the style class when they are read back.
[[maybe_unused]] const bool kStyleRegistered = [] {
  // The constant exists only so that this lambda runs during static initialization.
  rtl::RegisterClass(TcxStyle::classInfo());
  return true;
}();

}  // namespace

// ===========================================================================
// TcxCustomStyle
// ===========================================================================

TcxCustomStyle::~TcxCustomStyle() { detach(); }

// Detaches while the object is still whole, so listeners are told about a complete style. The
// destructor calls detach again, and FDetached turns that second call into nothing.
void TcxCustomStyle::BeforeDestruction() {
  detach();
  TComponent::BeforeDestruction();
}

void TcxCustomStyle::detach() {
  if (FDetached) return;
  // Set before the listeners are called, so a re-entry from one of them returns at once.
  FDetached = true;
  // Each listener deletes its entries holding this style and so leaves the list.
  while (!FListeners.empty()) {
    // TcxCustomStyles answers StyleRemoved by deleting its entries, and that calls RemoveListener
    // here. The list therefore shrinks during the call, which is why the loop takes the last
    // element afresh instead of iterating.
    IcxStyleChangeListener* last = FListeners.back();
    last->StyleRemoved(this);
    eraseValue(FListeners, last);  // a listener that did not leave is dropped anyway
  }
  SetStyleRepository(nullptr);
}

void TcxCustomStyle::Changed() {
  // Last to first: a listener that leaves while told does not skip another.
  for (size_t i = FListeners.size(); i > 0; --i) {
    // The bound is checked again because a listener may remove others too. With three listeners,
    // if the one at 2 removes itself and the one at 1, the size drops to 1, position 1 is skipped
    // and position 0 is still told.
    if (i - 1 < FListeners.size()) FListeners[i - 1]->StyleChanged(this);
  }
}

// Null is ignored and a listener is listed once however often it registers, so a single
// RemoveListener ends its notifications.
void TcxCustomStyle::AddListener(IcxStyleChangeListener* AListener) {
  if (AListener && !contains(FListeners, AListener)) FListeners.push_back(AListener);
}

void TcxCustomStyle::RemoveListener(IcxStyleChangeListener* AListener) {
  eraseValue(FListeners, AListener);
}

// Keeps both sides of the link in step: the old repository drops the style before the new one
// lists it. The component owner is not touched; it may differ from the repository.
void TcxCustomStyle::SetStyleRepository(TcxStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) FStyleRepository->RemoveItem(this);
  FStyleRepository = Value;
  if (FStyleRepository) FStyleRepository->AddItem(this);
}

TComponent* TcxCustomStyle::GetParentComponent() const { return FStyleRepository; }

void TcxCustomStyle::SetParentComponent(TComponent* Value) {
  // During loading the link comes from ReadState, which takes it from the reader's parent.
  if (ComponentState().contains(rtl::TComponentStateItem::csLoading)) return;
  SetStyleRepository(rtl::As<TcxStyleRepository>(Value));
}

void TcxCustomStyle::ReadState(rtl::TReader* Reader) {
  // A parent of another class leaves the current link as it is.
  if (auto* repository = dynamic_cast<TcxStyleRepository*>(Reader->Parent()))
    SetStyleRepository(repository);
  TComponent::ReadState(Reader);
}

// ===========================================================================
// TcxStyle
// ===========================================================================

TcxStyle::TcxStyle(TComponent* AOwner)
    : TcxCustomStyle(AOwner),
      FBitmap(std::make_unique<ui::TBitmap>()),
      FFont(std::make_unique<ui::TFont>()) {
  // With these handlers, edits made directly on the object returned by Bitmap() or Font() also
  // update AssignedValues and reach the listeners.
  FBitmap->SetOnChange(rtl::TNotifyEvent::bind<&TcxStyle::BitmapChanged>(this));
  FFont->SetOnChange(rtl::TNotifyEvent::bind<&TcxStyle::FontChanged>(this));
}

TcxStyle::~TcxStyle() {
  // The bitmap and font outlive this body by a moment; cutting the handlers keeps their teardown
  // from calling into a style that is half destroyed.
  FBitmap->SetOnChange(nullptr);
  FFont->SetOnChange(nullptr);
}

void TcxStyle::Published(rtl::PropTable<TcxStyle>& p) {
  p.SetOf("AssignedValues", &TcxStyle::AssignedValues, &TcxStyle::SetAssignedValues,
          StyleValueNames())
      .Default(TcxStyleValues{});
  p.Object("Bitmap", &TcxStyle::Bitmap, &TcxStyle::SetBitmap).Stored(&TcxStyle::IsBitmapStored);
  p.Int("Color", &TcxStyle::Color, &TcxStyle::SetColor).Stored(&TcxStyle::IsColorStored);
  p.Object("Font", &TcxStyle::Font, &TcxStyle::SetFont).Stored(&TcxStyle::IsFontStored);
  p.Int("TextColor", &TcxStyle::TextColor, &TcxStyle::SetTextColor)
      .Stored(&TcxStyle::IsTextColorStored);
}

// A change made under the lock is dropped, not remembered. Code that raises FLockCount must call
// Changed itself after releasing it, as Assign and RestoreDefaults do.
void TcxStyle::Changed() {
  if (FLockCount == 0) TcxCustomStyle::Changed();
}

void TcxStyle::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TcxStyle*>(Source);
  if (!source) {
    TcxCustomStyle::Assign(Source);
    return;
  }
  {
    // The lock folds the notifications of four setters into the one at the end, and the scope
    // guard releases it even if a setter throws.
    ++FLockCount;
    rtl::ScopeExit unlock([this] { --FLockCount; });
    SetBitmap(source->Bitmap());
    SetColor(source->Color());
    SetFont(source->Font());
    SetTextColor(source->TextColor());
  }
  // The setters set flags of their own; the source's set is what counts.
  FAssignedValues = source->AssignedValues();
  Changed();
}

// Switches values on or off without touching them: a colour whose flag is taken out stays in its
// field and counts again once the flag returns.
void TcxStyle::SetAssignedValues(TcxStyleValues Value) {
  if (FAssignedValues == Value) return;
  FAssignedValues = Value;
  Changed();
}

// Sets neither flag nor notification itself; both come from BitmapChanged when the bitmap reports
// its change. Null empties the bitmap.
void TcxStyle::SetBitmap(ui::TBitmap* Value) {
  if (Value) {
    FBitmap->Assign(Value);
  } else {
    FBitmap->SetSize(0, 0);
  }
}

void TcxStyle::SetFont(ui::TFont* Value) {
  // Null leaves the font unchanged, unlike SetBitmap, where it clears.
  if (Value) FFont->Assign(Value);
}

// Shared by both colours. clDefault stands for no colour of its own, so setting it takes the flag
// out and lookups move on to the next source; another colour puts the flag in.
void TcxStyle::setColorValue(TColor& field, TColor value, TcxStyleValue flag) {
  if (field == value) return;
  field = value;
  if (value == ui::clDefault)
    FAssignedValues.Exclude(flag);
  else
    FAssignedValues.Include(flag);
  Changed();
}

void TcxStyle::SetColor(TColor Value) { setColorValue(FColor, Value, svColor); }
void TcxStyle::SetTextColor(TColor Value) { setColorValue(FTextColor, Value, svTextColor); }

void TcxStyle::BitmapChanged(TObject*) {
  if (FBitmap->Empty())
    FAssignedValues.Exclude(svBitmap);
  else
    FAssignedValues.Include(svBitmap);
  Changed();
}

// No font value means unassigned, so a change can only add svFont. It goes away through
// SetAssignedValues, Assign or RestoreDefaults.
void TcxStyle::FontChanged(TObject*) {
  FAssignedValues.Include(svFont);
  Changed();
}

void TcxStyle::RestoreDefaults() {
  {
    ++FLockCount;
    rtl::ScopeExit unlock([this] { --FLockCount; });
    // This may run BitmapChanged, which adjusts the flags while the lock holds back the
    // notification; the flags are therefore cleared last.
    FBitmap->SetSize(0, 0);
    FColor = ui::clDefault;
    FTextColor = ui::clDefault;
    // The font object keeps its settings; without svFont they are no longer used by lookups.
    FAssignedValues = {};
  }
  Changed();
}

void TcxStyle::ChangeScale(int M, int D) {
  // A font that is not assigned is left alone, since changing its height would make FontChanged
  // mark it as assigned. Scaling by 144/96 turns a height of -12 into -18.
  if (FAssignedValues.contains(svFont)) FFont->SetHeight(rtl::MulDiv(FFont->Height(), M, D));
}

// Accepts null, so callers can pass the result of a failed lookup straight in.
bool UseStyle(const TcxStyle* AStyle, TcxStyleValue AValue) {
  return AStyle && AStyle->AssignedValues().contains(AValue);
}

// ===========================================================================
// TcxCustomStyles
// ===========================================================================

TcxCustomStyles::~TcxCustomStyles() {
  // Must come first: Clear and SetStyleSheet report each index through DoChanged, which would
  // otherwise call the virtual Changed on an object being destroyed.
  FDestroying = true;
  Clear();
  SetStyleSheet(nullptr);
}

void TcxCustomStyles::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomStyles*>(Source)) {
    // Only the sheet link is taken over here, not the entries of Source. SetStyleSheet may still
    // refuse the sheet.
    SetStyleSheet(source->StyleSheet());
    return;
  }
  core::TcxInterfacedPersistent::Assign(Source);
}

const TcxCustomStylesItem& TcxCustomStyles::GetItem(int Position) const {
  // An index out of range throws std::out_of_range; a negative one becomes a huge size_t and
  // throws too.
  return FItems.at(static_cast<size_t>(Position));
}

// Binary search, so FItems must stay sorted by Index. On a miss Position is the place to insert:
// with indexes 1, 4 and 7, looking for 5 returns false and position 2.
bool TcxCustomStyles::Find(int Index, int& Position) const {
  auto it = std::lower_bound(FItems.begin(), FItems.end(), Index,
                             [](const TcxCustomStylesItem& e, int i) { return e.Index < i; });
  Position = static_cast<int>(it - FItems.begin());
  return it != FItems.end() && it->Index == Index;
}

TcxCustomStyle* TcxCustomStyles::GetValue(int Index) const {
  int position;
  if (Find(Index, position)) return FItems[static_cast<size_t>(position)].Item;
  if (!FStyleSheet) return nullptr;
  // While the owner is written, sheet styles must not be stored as its own.
  if (auto* owner = dynamic_cast<TComponent*>(GetOwner());
      owner && owner->ComponentState().contains(rtl::TComponentStateItem::csWriting))
    return nullptr;
  // Recursive: the sheet's styles look in their own entries and then in their own sheet. A sheet
  // unlinks its users before it frees its styles object, so a linked sheet still has one.
  return FStyleSheet->GetStyles()->GetValue(Index);
}

void TcxCustomStyles::SetValue(int Index, TcxCustomStyle* Style) {
  if (Style && !Style->Name().empty()) {
    // A style of an ancestor form is replaced by the inherited form's copy of
    // the same name; a same-named component that is no style is not one.
    auto* top = dynamic_cast<TComponent*>(topOwner(GetOwner()));
    TComponent* styleOwner = Style->Owner();
    // Applies when the top owner's class descends from the class that owns the style. If the style
    // "Header" belongs to a base form and this object sits on a derived form, the derived form's
    // own "Header" is taken.
    if (top && styleOwner && top != styleOwner && top->InheritsFrom(styleOwner->ClassType())) {
      if (auto* found = dynamic_cast<TcxCustomStyle*>(top->FindComponent(Style->Name())))
        Style = found;
    }
  }
  // GetValue also looks in the sheet, so setting the style the sheet already supplies makes no
  // entry here.
  if (Style == GetValue(Index)) return;
  int position;
  if (Find(Index, position)) {
    auto& entry = FItems[static_cast<size_t>(position)];
    entry.Item->RemoveListener(this);
    if (Style) {
      entry.Item = Style;
      Style->AddListener(this);
    } else {
      // Entries never hold null; clearing an index removes its entry and lets the sheet's style
      // show through.
      FItems.erase(FItems.begin() + position);
    }
    DoChanged(Index);
  } else if (Style) {
    // Find left position at the insertion point, which keeps the list sorted.
    FItems.insert(FItems.begin() + position, TcxCustomStylesItem{Index, Style});
    Style->AddListener(this);
    DoChanged(Index);
  }
}

void TcxCustomStyles::Delete(int Position) {
  // A copy, because the index is still needed after the erase. The notification comes last, so
  // handlers already see the list without the entry.
  const TcxCustomStylesItem entry = GetItem(Position);
  entry.Item->RemoveListener(this);
  FItems.erase(FItems.begin() + Position);
  DoChanged(entry.Index);
}

void TcxCustomStyles::Clear() {
  for (int i = GetCount() - 1; i >= 0; --i) Delete(i);
}

void TcxCustomStyles::StyleChanged(TcxCustomStyle* AStyle) {
  // Indexes are gathered first because DoChanged may alter FItems and so invalidate a running
  // iteration. One style can stand under several indexes, and each is reported.
  std::vector<int> indexes;
  for (const auto& e : FItems)
    if (e.Item == AStyle) indexes.push_back(e.Index);
  for (int index : indexes) DoChanged(index);
}

void TcxCustomStyles::StyleRemoved(TcxCustomStyle* AStyle) {
  // Delete notifies, and a handler may shorten the list, hence the second check of i against the
  // count.
  for (int i = GetCount() - 1; i >= 0; --i)
    if (i < GetCount() && FItems[static_cast<size_t>(i)].Item == AStyle) Delete(i);
}

// Reports the index to this object, then, if it belongs to a sheet, to that sheet's users. Sheets
// can be chained: a change in sheet A reaches sheet B that uses it, and from there the users of B.
// A user is told even if its own entry hides the sheet's.
void TcxCustomStyles::DoChanged(int Index) {
  if (FDestroying) return;
  Changed(Index);
  if (FOwnerStyleSheet) FOwnerStyleSheet->DoStyleChanged(Index);
}

// Adds the indexes set anywhere along the chain that starts at Sheet, each once, keeping what
// Indexes already holds. A null Sheet adds nothing.
void TcxCustomStyles::collectSheetIndexes(TcxCustomStyleSheet* Sheet,
                                          std::vector<int>& Indexes) const {
  // A cycle cannot be set, but a bounded walk costs nothing.
  std::vector<TcxCustomStyleSheet*> seen;
  while (Sheet && !contains(seen, Sheet)) {
    seen.push_back(Sheet);
    TcxCustomStyles* styles = Sheet->GetStyles();
    for (int i = 0; i < styles->GetCount(); ++i) {
      const int index = styles->GetItem(i).Index;
      if (!contains(Indexes, index)) Indexes.push_back(index);
    }
    Sheet = styles->StyleSheet();
  }
}

// An unsuitable sheet is ignored silently. Indexes of the old and new chains are merged, since
// either may change what is seen: with 1 and 3 before and 3 and 5 after, 1, 3 and 5 are reported
// once each.
void TcxCustomStyles::SetStyleSheet(TcxCustomStyleSheet* Value) {
  if (Value == FStyleSheet || !IsValidStyleSheet(Value)) return;
  std::vector<int> indexes;
  if (!FDestroying) collectSheetIndexes(FStyleSheet, indexes);
  collectSheetIndexes(Value, indexes);
  if (FStyleSheet) FStyleSheet->RemoveStyles(this);
  FStyleSheet = Value;
  if (FStyleSheet) FStyleSheet->AddStyles(this);
  // Told only after the switch, so a handler calling GetValue gets the new sheet's styles.
  for (int index : indexes) DoChanged(index);
}

bool TcxCustomStyles::IsValidStyleSheet(TcxCustomStyleSheet* Value) const {
  if (!Value) return true;
  if (Value == FOwnerStyleSheet) return false;
  // The styles class must be exactly this object's class; a descendant is refused too, because an
  // index has meaning only within its class.
  if (&Value->GetStylesClass() != ClassType()) return false;
  if (FOwnerStyleSheet) {
    std::vector<TcxCustomStyleSheet*> seen;
    // Refuses a sheet whose chain leads back to the owner, which would make GetValue recurse
    // without end. If B uses A, giving B to A's styles walks from B to A and stops there.
    for (TcxCustomStyleSheet* sheet = Value; sheet && !contains(seen, sheet);
         sheet = sheet->GetStyles()->StyleSheet()) {
      if (sheet == FOwnerStyleSheet) return false;
      seen.push_back(sheet);
    }
  }
  return true;
}

// ===========================================================================
// TcxStyles
// ===========================================================================

TcxStyle* TcxStyles::GetStyle(int Index) const { return dynamic_cast<TcxStyle*>(GetValue(Index)); }

// Null if the flag is off or the bitmap is empty.
ui::TBitmap* TcxStyles::GetBitmap(int Index) const {
  TcxStyle* style = GetStyle(Index);
  if (UseStyle(style, svBitmap) && !style->Bitmap()->Empty()) return style->Bitmap();
  return nullptr;
}

// Each value is chosen on its own: first AStyle, then the style at Index, then the defaults. If
// AStyle assigns just a colour and the indexed style a colour and a font, the colour comes from
// AStyle, the font from the indexed style and the text colour from the defaults. Bitmap and font
// are handed out as pointers into the styles, which keep ownership.
void TcxStyles::GetViewParams(int Index, void* AData, TcxViewParams& AParams, TcxStyle* AStyle) {
  TcxStyle* indexed = GetStyle(Index);
  auto pick = [&](TcxStyleValue value) -> TcxStyle* {
    if (UseStyle(AStyle, value)) return AStyle;
    if (UseStyle(indexed, value)) return indexed;
    return nullptr;
  };
  AParams = TcxViewParams{};
  if (BitmapInViewParams)
    if (TcxStyle* s = pick(svBitmap)) AParams.Bitmap = s->Bitmap();
  if (TcxStyle* s = pick(svColor)) AParams.Color = s->Color();
  if (TcxStyle* s = pick(svFont)) AParams.Font = s->Font();
  if (TcxStyle* s = pick(svTextColor)) AParams.TextColor = s->TextColor();

  // The defaults are computed only if something is still open. An assigned flag whose value is
  // clDefault counts as open as well.
  const bool open = (BitmapInViewParams && !AParams.Bitmap) || AParams.Color == ui::clDefault ||
                    !AParams.Font || AParams.TextColor == ui::clDefault;
  if (!open) return;
  TcxViewParams defaults;
  GetDefaultViewParams(Index, AData, defaults);
  if (!AParams.Bitmap) AParams.Bitmap = defaults.Bitmap;
  if (AParams.Color == ui::clDefault) AParams.Color = defaults.Color;
  if (!AParams.Font) AParams.Font = defaults.Font;
  if (AParams.TextColor == ui::clDefault) AParams.TextColor = defaults.TextColor;
}

// The base gives empty defaults but records the highest index asked for, which bounds the loop in
// DefaultFontChanged. An override should call it, or higher indexes may be missed there.
void TcxStyles::GetDefaultViewParams(int Index, void*, TcxViewParams& AParams) {
  AParams = TcxViewParams{};
  FMaxDefaultViewParamsIndex = std::max(FMaxDefaultViewParamsIndex, Index);
}

bool TcxStyles::IsDefaultFont(int Index) const { return !UseStyle(GetStyle(Index), svFont); }

// Visits the indexes up to the highest one recorded and reports those that really show AFont: no
// assigned font, and a default font that is this very object. Overrides of GetDefaultViewParams
// must cope with the null AData passed here.
void TcxStyles::DefaultFontChanged(TObject*, ui::TFont* AFont) {
  for (int index = 0; index <= FMaxDefaultViewParamsIndex; ++index) {
    if (!IsDefaultFont(index)) continue;
    TcxViewParams defaults;
    GetDefaultViewParams(index, nullptr, defaults);
    if (defaults.Font == AFont) DoChanged(index);
  }
}

// ===========================================================================
// TcxCustomStyleSheet
// ===========================================================================

TcxCustomStyleSheet::TcxCustomStyleSheet(TComponent* AOwner) : core::TcxComponent(AOwner) {
  // The owner's state is checked as well as the sheet's own. Reading a stored BuiltIn value
  // replaces this later.
  FBuiltIn = ComponentState().contains(rtl::TComponentStateItem::csDesigning) ||
             (AOwner && AOwner->ComponentState().contains(rtl::TComponentStateItem::csDesigning));
}

TcxCustomStyleSheet::~TcxCustomStyleSheet() { detach(); }

void TcxCustomStyleSheet::Published(rtl::PropTable<TcxCustomStyleSheet>& p) {
  p.Str("Caption", &TcxCustomStyleSheet::GetCaption, &TcxCustomStyleSheet::SetCaption)
      .Stored(&TcxCustomStyleSheet::IsCaptionStored);
  p.Object("Styles", &TcxCustomStyleSheet::GetStyles, &TcxCustomStyleSheet::SetStyles);
}

void TcxCustomStyleSheet::AfterConstruction() {
  core::TcxComponent::AfterConstruction();
  GetStyles();  // the styles class is virtual, so it is known only now
}

void TcxCustomStyleSheet::BeforeDestruction() {
  detach();
  core::TcxComponent::BeforeDestruction();
}

// The order matters. Users unlink first, because SetStyleSheet still walks this sheet's styles to
// learn which indexes change; only then may FStyles be freed.
void TcxCustomStyleSheet::detach() {
  if (FDetached) return;
  FDetached = true;
  while (!FStylesList.empty()) {
    TcxCustomStyles* user = FStylesList.back();
    user->SetStyleSheet(nullptr);
    // Normally RemoveStyles has done this already; repeating it guarantees that the loop ends.
    eraseValue(FStylesList, user);
  }
  SetStyleRepository(nullptr);
  FStyles.reset();
}

// Creates the styles object on first use and owns it. Once the sheet is detached no new one is
// made and the result is null after the old one is freed.
TcxCustomStyles* TcxCustomStyleSheet::GetStyles() {
  if (!FStyles && !FDetached) {
    const rtl::ClassInfo& cls = GetStylesClass();
    rtl::ClassRef<TcxCustomStyles> ref(cls);
    FStyles.reset(ref.Create(this));
    // Set after construction; from here on DoChanged forwards changes to this sheet's users.
    FStyles->FOwnerStyleSheet = this;
  }
  return FStyles.get();
}

void TcxCustomStyleSheet::SetStyles(TcxCustomStyles* Value) { GetStyles()->Assign(Value); }

void TcxCustomStyleSheet::AddStyles(TcxCustomStyles* AStyles) {
  if (!contains(FStylesList, AStyles)) FStylesList.push_back(AStyles);
}

void TcxCustomStyleSheet::RemoveStyles(TcxCustomStyles* AStyles) { eraseValue(FStylesList, AStyles); }

rtl::String TcxCustomStyleSheet::GetCaption() const { return FCaption.empty() ? Name() : FCaption; }

void TcxCustomStyleSheet::SetCaption(const rtl::String& Value) {
  if (FCaption == Value) return;
  // A caption equal to the name, ignoring case, is kept as empty, so it follows later renames. For
  // a sheet named "Sheet1", setting "sheet1" clears the field and GetCaption returns "Sheet1".
  if (rtl::SameText(Value, Name()))
    FCaption.clear();
  else
    FCaption = Value;
}

void TcxCustomStyleSheet::Assign(TPersistent* Source) {
  if (auto* source = dynamic_cast<TcxCustomStyleSheet*>(Source)) {
    // Takes the caption as shown, so a source without one passes on its name. The repository link
    // and BuiltIn are not copied.
    SetCaption(source->GetCaption());
    SetStyles(source->GetStyles());
    return;
  }
  core::TcxComponent::Assign(Source);
}

void TcxCustomStyleSheet::DoStyleChanged(int Index) {
  // The copy keeps the loop valid, and the check against the live list skips a user that has left
  // or been destroyed meanwhile, since its destructor unlinks it.
  const std::vector<TcxCustomStyles*> users = FStylesList;  // a user may leave while told
  for (TcxCustomStyles* user : users)
    if (contains(FStylesList, user)) user->DoChanged(Index);
}

void TcxCustomStyleSheet::SetStyleRepository(TcxStyleRepository* Value) {
  if (FStyleRepository == Value) return;
  if (FStyleRepository) FStyleRepository->RemoveStyleSheet(this);
  FStyleRepository = Value;
  if (FStyleRepository) FStyleRepository->AddStyleSheet(this);
}

TComponent* TcxCustomStyleSheet::GetParentComponent() const { return FStyleRepository; }

void TcxCustomStyleSheet::SetParentComponent(TComponent* Value) {
  if (ComponentState().contains(rtl::TComponentStateItem::csLoading)) return;
  SetStyleRepository(rtl::As<TcxStyleRepository>(Value));
}

void TcxCustomStyleSheet::ReadState(rtl::TReader* Reader) {
  if (auto* repository = dynamic_cast<TcxStyleRepository*>(Reader->Parent()))
    SetStyleRepository(repository);
  core::TcxComponent::ReadState(Reader);
}

// Lists the components outside the sheet's own owner that use this sheet, each once. Users whose
// owner is not a component are passed over, and a sheet without an owner reports nothing.
void TcxCustomStyleSheet::GetFakeComponentLinks(std::vector<TComponent*>& AList) {
  if (!Owner()) return;
  for (TcxCustomStyles* user : FStylesList) {
    auto* owner = dynamic_cast<TComponent*>(user->GetOwner());
    if (owner && owner != Owner() && !contains(AList, owner)) AList.push_back(owner);
  }
}

void TcxCustomStyleSheet::DefineProperties(rtl::TFiler* Filer) {
  core::TcxComponent::DefineProperties(Filer);
  // BuiltIn goes through the filer by hand because it is not among the published properties; the
  // final true has it written whatever its value.
  Filer->DefineProperty(
      u"BuiltIn", [this](rtl::TReader* reader) { FBuiltIn = reader->ReadBoolean(); },
      [this](rtl::TWriter* writer) { writer->WriteBoolean(FBuiltIn); }, true);
}

// ===========================================================================
// TcxStyleRepository
// ===========================================================================

TcxStyleRepository::TcxStyleRepository(TComponent* AOwner) : core::TcxScalableComponent(AOwner) {
  // Styles keep their sizes when a form made at another resolution loads.
  SetScalable(false);
}

// Styles go first, so each one leaves the sheets' entries before the sheets themselves are freed.
TcxStyleRepository::~TcxStyleRepository() {
  Clear();
  ClearStyleSheets();
}

void TcxStyleRepository::ChangeScale(int M, int D) {
  core::TcxScalableComponent::ChangeScale(M, D);
  for (TcxCustomStyle* style : FItems) style->ChangeScale(M, D);
}

TcxCustomStyle* TcxStyleRepository::CreateItem(rtl::ClassRef<TcxCustomStyle> AStyleClass) {
  return CreateItemEx(AStyleClass, this);
}

// AOwner becomes the component owner while this repository lists the style. Clear frees listed
// styles whoever owns them.
TcxCustomStyle* TcxStyleRepository::CreateItemEx(rtl::ClassRef<TcxCustomStyle> AStyleClass,
                                                 TComponent* AOwner) {
  TcxCustomStyle* style = AStyleClass.Create(AOwner);
  style->SetStyleRepository(this);
  return style;
}

TcxCustomStyleSheet* TcxStyleRepository::CreateStyleSheet(
    rtl::ClassRef<TcxCustomStyleSheet> ASheetClass) {
  return CreateStyleSheetEx(ASheetClass, this);
}

TcxCustomStyleSheet* TcxStyleRepository::CreateStyleSheetEx(
    rtl::ClassRef<TcxCustomStyleSheet> ASheetClass, TComponent* AOwner) {
  TcxCustomStyleSheet* sheet = ASheetClass.Create(AOwner);
  sheet->SetStyleRepository(this);
  return sheet;
}

// Meant to be reached through SetStyleRepository; called alone, it would list a style that does
// not know its repository.
void TcxStyleRepository::AddItem(TcxCustomStyle* AItem) {
  if (!contains(FItems, AItem)) FItems.push_back(AItem);
}

void TcxStyleRepository::RemoveItem(TcxCustomStyle* AItem) { eraseValue(FItems, AItem); }

void TcxStyleRepository::AddStyleSheet(TcxCustomStyleSheet* ASheet) {
  if (!contains(FStyleSheets, ASheet)) FStyleSheets.push_back(ASheet);
}

void TcxStyleRepository::RemoveStyleSheet(TcxCustomStyleSheet* ASheet) {
  eraseValue(FStyleSheets, ASheet);
}

// Hands out only what Root owns, styles before the sheets that may refer to them.
void TcxStyleRepository::GetChildren(rtl::TGetChildProc Proc, TComponent* Root) {
  for (TcxCustomStyle* style : FItems)
    if (style->Owner() == Root) Proc(style);
  for (TcxCustomStyleSheet* sheet : FStyleSheets)
    if (sheet->Owner() == Root) Proc(sheet);
}

void TcxStyleRepository::Clear() {
  while (!FItems.empty()) {
    TcxCustomStyle* style = FItems.back();
    style->Free();  // leaves FItems on its way out
    // Only compares the freed pointer, and makes sure the loop moves on.
    eraseValue(FItems, style);
  }
}

void TcxStyleRepository::ClearStyleSheets() {
  while (!FStyleSheets.empty()) {
    TcxCustomStyleSheet* sheet = FStyleSheets.back();
    // The sheet's detach unlinks its users and takes it out of FStyleSheets.
    sheet->Free();
    eraseValue(FStyleSheets, sheet);
  }
}

// ===========================================================================
// style-sheet classes
// ===========================================================================

namespace {

// A function-local static, so classes can be registered from static initializers in any order.
// Returning the pointer lets lookups see that no list exists without making one.
std::unique_ptr<core::TcxRegisteredClasses>& styleSheetClassesInstance() {
  static std::unique_ptr<core::TcxRegisteredClasses> instance;
  return instance;
}

// The list, made (and its stop listed with the units loader) on first use.
core::TcxRegisteredClasses& styleSheetClasses() {
  auto& instance = styleSheetClassesInstance();
  if (!instance) {
    instance = std::make_unique<core::TcxRegisteredClasses>();
    // Listed once: a stop frees the list, and the same stop serves a new one.
    [[maybe_unused]] static const bool listed = [] {
      core::dxUnitsLoader()->AddUnit(nullptr, &cxStylesUnitStop);
      return true;
    }();
  }
  return *instance;
}

}  // namespace

void cxRegisterStyleSheetClass(rtl::ClassRef<TcxCustomStyleSheet> AStyleSheetClass) {
  if (!AStyleSheetClass) return;
  styleSheetClasses().Register(AStyleSheetClass.get(), AStyleSheetClass->ClassName());
}

void cxUnregisterStyleSheetClass(rtl::ClassRef<TcxCustomStyleSheet> AStyleSheetClass) {
  // Nothing to take out of a list that was never made (or already freed).
  if (auto& instance = styleSheetClassesInstance()) instance->Unregister(AStyleSheetClass.get());
}

// Returns a null reference both for an unknown name and when there is no list.
rtl::ClassRef<TcxCustomStyleSheet> cxFindStyleSheetClass(const rtl::String& AClassName) {
  const auto& instance = styleSheetClassesInstance();
  if (!instance) return nullptr;
  const rtl::TClass found = instance->FindByClassName(AClassName);
  return found ? rtl::ClassRef<TcxCustomStyleSheet>(*found) : nullptr;
}

int cxStyleSheetClassCount() {
  const auto& instance = styleSheetClassesInstance();
  return instance ? instance->Count() : 0;
}

rtl::ClassRef<TcxCustomStyleSheet> cxStyleSheetClass(int AIndex) {
  const auto& instance = styleSheetClassesInstance();
  // Without a list no index is valid, so this raises the usual list index error.
  if (!instance) rtl::ListIndexError(AIndex);
  return rtl::ClassRef<TcxCustomStyleSheet>(*instance->Items(AIndex));
}

void cxStylesUnitStart() {
  // Puts the three base classes and their descendants in the same class group as TControl.
  for (const rtl::ClassInfo* cls : {&TcxCustomStyle::classInfo(), &TcxCustomStyleSheet::classInfo(),
                                    &TcxStyleRepository::classInfo()})
    rtl::GroupDescendentsWith(*cls, ui::TControl::classInfo());
  rtl::RegisterClass(TcxStyle::classInfo());
}

// Afterwards the count is 0 and lookups find nothing until a new registration builds another list.
void cxStylesUnitStop() { styleSheetClassesInstance().reset(); }

}  // namespace lookandfeel
