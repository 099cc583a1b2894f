/*
 * Draws a small chart in an edit control from an edit value that holds a serialized record set.
 * The properties object owns the data controller, the categories and the series; each binding
 * enters itself in the properties' list, and its place there is its column number in the
 * controller. For drawing, EditValueToDrawValue loads the value into the controller and copies the
 * columns into the view info, then Calculate works out valid points, ranges, bar width and pixel
 * geometry, and InternalPaint draws that geometry. EditValueToDrawValue has to run before
 * Calculate, because it creates the series view infos that Calculate fills. The controller holds
 * the records of one value at a time, so the view info keeps its own copy.
 */
#include "lib/editors_ext/dxSparkline.h"

#include <algorithm>
#include <cmath>

#include "lib/core/cxCanvasText.h"
#include "lib/core/cxGraphicsColors.h"
#include "lib/core/dxCore.h"
#include "lib/editors/cxEditConsts.h"
#include "platform/rtl/except.h"
#include "platform/rtl/streams.h"
#include "platform/ui/bitmap.h"
#include "platform/win/clipboard.h"

namespace editors_ext {

namespace {

// The length 24 is repeated as the modulus in dxSparklineDefaultSeriesColor; the two must change
// together.
constexpr TColor kSparklineColors[24] = {
    TColor(0x0204FF), TColor(0xB4835C), TColor(0x7C58A5), TColor(0x657C6C), TColor(0x6379E6), TColor(0x9AA05B),
    TColor(0x605DCF), TColor(0x6A8846), TColor(0x61A3F5), TColor(0x58999E), TColor(0x5A8CFF), TColor(0xAD977A),
    TColor(0x808E54), TColor(0x95C9B9), TColor(0x6763A5), TColor(0xAC8C4D), TColor(0x80E4FB), TColor(0x956349),
    TColor(0x4D50C0), TColor(0x67B48B), TColor(0xD6A584), TColor(0x73D8DD), TColor(0x89674D), TColor(0x9CB5A5)};

// Pixels from a computed coordinate: what is no finite number, or lies
// beyond the int range, is clamped so that no conversion is undefined.
int sparkRound(double AValue) {
  if (!std::isfinite(AValue)) return 0;
  // Under the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(AValue);
  if (r >= 2147483647.0) return 2147483647;
  // The limit is written as a subtraction because 2147483648 does not fit an int, so it cannot be
  // negated as an int literal.
  if (r <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(r);
}

// The range of the finite values of a list under a range type; no finite
// value gives 0..0.
TdxChartRange sparkRangeOf(const std::vector<float>& AValues, TdxSparklineMinMaxRangeType AType, double AMin,
                           double AMax) {
  TdxChartRange r;
  // Custom limits are passed on as they are, without a look at the values or at which limit is
  // larger.
  if (AType == TdxSparklineMinMaxRangeType::mmrtCustom) {
    r.Min = static_cast<float>(AMin);
    r.Max = static_cast<float>(AMax);
    return r;
  }
  bool first = true;
  for (float v : AValues) {
    if (!std::isfinite(v)) continue;
    if (first) {
      r.Max = v;
      // Outside the automatic type the minimum starts at zero, so {3, 5} gives 0..5 instead of
      // 3..5. Only the lower end is pulled to zero: {-5, -2} gives -5..-2 under both types.
      r.Min = AType == TdxSparklineMinMaxRangeType::mmrtAuto ? v : 0;
      first = false;
    }
    r.Min = std::min(r.Min, v);
    r.Max = std::max(r.Max, v);
  }
  return r;
}

// Makes room around a range of no extent, which ToCanvas could not scale. 4..4 becomes 3..5, so a
// lone value of 4 is drawn halfway up.
void sparkWiden(float& AMin, float& AMax) {
  if (AMin == AMax) {
    AMin -= 1;
    AMax += 1;
  }
}

}  // namespace

// Serves both axes. What is not numeric is replaced by its record index, so text categories are
// spaced evenly at 0, 1, 2 and so on. A numeric value that fails to convert becomes NaN, which the
// callers take as a point to leave out.
float dxSparkLineValueToFloat(const Variant& AValue, int AIndex) {
  if (rtl::VarIsNumeric(AValue)) {
    try {
      return static_cast<float>(AValue.AsDouble());
    } catch (const rtl::Exception&) {
      return std::numeric_limits<float>::quiet_NaN();
    }
  }
  return static_cast<float>(AIndex);
}

// Adding 24 before the second modulus keeps the index in range for negative input too: 25 gives
// entry 1 and -1 gives entry 23.
TColor dxSparklineDefaultSeriesColor(int AIndex) { return kSparklineColors[((AIndex % 24) + 24) % 24]; }

// ---- bindings --------------------------------------------------------------------------

TdxSparklineItemDataBinding::TdxSparklineItemDataBinding(rtl::TPersistent* AOwner,
                                                         TdxSparklineProperties* AProperties,
                                                         data::TcxValueTypeClass ADefaultValueType)
    : FOwner(AOwner), FProperties(AProperties), FDefaultValueType(ADefaultValueType) {
  // The list stores a plain pointer to this object, so the destructor has to take it out again.
  if (FProperties) FProperties->AddDataBinding(this);
}

TdxSparklineItemDataBinding::~TdxSparklineItemDataBinding() {
  if (FProperties) FProperties->RemoveDataBinding(this);
}

// Copies the value type only. Owner, properties and column index belong to the place where this
// binding was created and stay as they are.
void TdxSparklineItemDataBinding::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxSparklineItemDataBinding*>(Source)) {
    SetValueType(s->ValueType());
    return;
  }
  rtl::TPersistent::Assign(Source);
}

// The type of the live column comes first, then the type set by name, then the default. The stored
// name therefore counts only while there is no column with a type.
String TdxSparklineItemDataBinding::ValueType() const {
  if (FDataIndex >= 0 && FProperties && FProperties->DataController() &&
      FDataIndex < FProperties->DataController()->GetItemCount())
    if (data::TcxValueTypeClass type = FProperties->DataController()->GetItemValueTypeClass(FDataIndex))
      return type->Caption();
  if (!FValueType.empty()) return FValueType;
  return FDefaultValueType ? FDefaultValueType->Caption() : String();
}

void TdxSparklineItemDataBinding::SetValueType(const String& AValue) {
  // The comparison is with the type in effect, which may come from the column or the default, not
  // with the stored name.
  if (AValue == ValueType()) return;
  FValueType = AValue;
  if (FDataIndex < 0 || !FProperties || !FProperties->DataController()) return;
  // The name is kept in FValueType even when no registered type has that caption; the column's
  // type is then left alone.
  if (data::TcxValueTypeClass type = data::cxValueTypeClassList()->ItemByCaption(AValue))
    FProperties->DataController()->SetItemValueTypeClass(FDataIndex, type);
}

// Without a default there is nothing to compare with, so the type is always stored. The comparison
// with the default ignores case.
bool TdxSparklineItemDataBinding::IsValueTypeStored() const {
  if (!FDefaultValueType) return true;
  return !rtl::SameText(ValueType(), FDefaultValueType->Caption());
}

// ---- categories ------------------------------------------------------------------------

TdxSparklineCategories::TdxSparklineCategories(TdxSparklineProperties* AProperties) : FProperties(AProperties) {
  FDataBinding = std::make_unique<TdxSparklineItemDataBinding>(this, AProperties,
                                                               data::TcxStringValueType::Instance());
}

TdxSparklineCategories::~TdxSparklineCategories() = default;

rtl::TPersistent* TdxSparklineCategories::GetOwner() const { return FProperties; }

// The limits are copied straight into the fields because SetMinValue and SetMaxValue would switch
// the range type to custom. It also leaves a single Changed call for the limits and the type
// together.
void TdxSparklineCategories::Assign(rtl::TPersistent* Source) {
  if (auto* s = dynamic_cast<TdxSparklineCategories*>(Source)) {
    FDataBinding->Assign(s->DataBinding());
    FMinValue = s->FMinValue;
    FMaxValue = s->FMaxValue;
    FMinMaxRangeType = s->FMinMaxRangeType;
    Changed();
    return;
  }
  rtl::TPersistent::Assign(Source);
}

void TdxSparklineCategories::Changed() {
  if (FProperties) FProperties->Changed();
}

void TdxSparklineCategories::SetMinMaxRangeType(TdxSparklineMinMaxRangeType AValue) {
  if (FMinMaxRangeType == AValue) return;
  FMinMaxRangeType = AValue;
  Changed();
}

// Giving a limit selects the custom range, the only type for which sparkRangeOf reads the limits.
// Writing the value already held returns early and leaves the range type as it was. SetMaxValue
// works the same way.
void TdxSparklineCategories::SetMinValue(double AValue) {
  if (FMinValue == AValue) return;
  FMinValue = AValue;
  FMinMaxRangeType = TdxSparklineMinMaxRangeType::mmrtCustom;
  Changed();
}

void TdxSparklineCategories::SetMaxValue(double AValue) {
  if (FMaxValue == AValue) return;
  FMaxValue = AValue;
  FMinMaxRangeType = TdxSparklineMinMaxRangeType::mmrtCustom;
  Changed();
}

// ---- series ----------------------------------------------------------------------------

TdxSparklineSeries::TdxSparklineSeries(rtl::TCollection* ACollection) : rtl::TCollectionItem(nullptr) {
  // The base constructor is given no collection, since it could not reach the SetCollection of
  // this class. Calling it here creates the data binding along with the membership.
  SetCollection(ACollection);
}

TdxSparklineSeries::~TdxSparklineSeries() {
  // The binding leaves the properties before the item leaves its collection.
  FDataBinding.reset();
}

// Null while the series is in no collection, or in one of another class; callers have to allow for
// that.
TdxSparklineProperties* TdxSparklineSeries::Properties() const {
  auto* c = dynamic_cast<TdxSparklineSeriesCollection*>(Collection());
  return c ? c->Properties() : nullptr;
}

void TdxSparklineSeries::SetCollection(rtl::TCollection* AValue) {
  // Membership is set first because Properties() finds its result through the collection.
  rtl::TCollectionItem::SetCollection(AValue);
  // The binding is made once, on joining the first collection. Later moves keep it, and leaving a
  // collection does not destroy it.
  if (FDataBinding || !AValue) return;
  TdxSparklineProperties* properties = Properties();
  if (properties) properties->BeginUpdate();
  FDataBinding = std::make_unique<TdxSparklineItemDataBinding>(this, properties, data::TcxFloatValueType::Instance());
  if (properties) properties->EndUpdate();
}

void TdxSparklineSeries::Assign(rtl::TPersistent* Source) {
  auto* s = dynamic_cast<TdxSparklineSeries*>(Source);
  if (!s) {
    rtl::TCollectionItem::Assign(Source);
    return;
  }
  // This copies the column's value type, not its index: each series keeps its own column.
  if (FDataBinding && s->FDataBinding) FDataBinding->Assign(s->FDataBinding.get());
  FSeriesType = s->FSeriesType;
  FVisible = s->FVisible;
  FColor = s->FColor;
  FAreaOpacity = s->FAreaOpacity;
  FLineWidth = s->FLineWidth;
  FMarkerSize = s->FMarkerSize;
  FMarkerColor = s->FMarkerColor;
  FStartPointColor = s->FStartPointColor;
  FEndPointColor = s->FEndPointColor;
  FMaxPointColor = s->FMaxPointColor;
  FMinPointColor = s->FMinPointColor;
  FNegativePointColor = s->FNegativePointColor;
  Changed(true);
}

void TdxSparklineSeries::SetSeriesType(TdxSparklineSeriesType AValue) {
  if (FSeriesType == AValue) return;
  FSeriesType = AValue;
  Changed(true);
}

void TdxSparklineSeries::SetVisible(bool AValue) {
  if (FVisible == AValue) return;
  FVisible = AValue;
  Changed(true);
}

// AField is the member itself, passed by reference, so one routine can compare, store and notify
// for any colour of the series.
void TdxSparklineSeries::SetItemColor(TColor& AField, TColor AValue) {
  if (AField == AValue) return;
  AField = AValue;
  Changed(false);
}

void TdxSparklineSeries::SetAreaOpacity(int AValue) {
  // The area painter casts the opacity to an unsigned byte. Without the clamp 300 would wrap to 44
  // instead of giving full opacity.
  AValue = std::clamp(AValue, 0, 255);
  if (FAreaOpacity == AValue) return;
  FAreaOpacity = AValue;
  Changed(false);
}

void TdxSparklineSeries::SetLineWidth(int AValue) {
  if (FLineWidth == AValue) return;
  FLineWidth = AValue;
  Changed(false);
}

void TdxSparklineSeries::SetMarkerSize(int AValue) {
  if (FMarkerSize == AValue) return;
  FMarkerSize = AValue;
  Changed(false);
}

// AProperties must not be null: it is asked for the series class before the body runs, although
// Update allows for a null pointer.
TdxSparklineSeriesCollection::TdxSparklineSeriesCollection(TdxSparklineProperties* AProperties)
    : rtl::TOwnedCollection(AProperties, AProperties->GetSeriesClass()), FProperties(AProperties) {}

void TdxSparklineSeriesCollection::Assign(rtl::TPersistent* Source) {
  // The base call copies the items; the range settings belong to the collection itself and follow
  // separately. They go straight into the fields, as the limit setters would force the custom
  // type.
  rtl::TOwnedCollection::Assign(Source);
  if (auto* s = dynamic_cast<TdxSparklineSeriesCollection*>(Source)) {
    BeginUpdate();
    FMinMaxRangeType = s->FMinMaxRangeType;
    FMinValue = s->FMinValue;
    FMaxValue = s->FMaxValue;
    EndUpdate();
  }
}

// The item is ignored: a change to one series or to all of them is reported the same way. Nothing
// is reported during destruction, when the collection is torn down from inside the properties'
// destructor.
void TdxSparklineSeriesCollection::Update(rtl::TCollectionItem*) {
  if (FProperties && !FProperties->Destroying()) FProperties->DataChanged();
}

void TdxSparklineSeriesCollection::SetMinMaxRangeType(TdxSparklineMinMaxRangeType AValue) {
  if (FMinMaxRangeType == AValue) return;
  FMinMaxRangeType = AValue;
  Changed();
}

// As with the categories, a new limit turns the range type to custom, while an unchanged one
// leaves it alone.
void TdxSparklineSeriesCollection::SetMinValue(double AValue) {
  if (FMinValue == AValue) return;
  FMinValue = AValue;
  FMinMaxRangeType = TdxSparklineMinMaxRangeType::mmrtCustom;
  Changed();
}

void TdxSparklineSeriesCollection::SetMaxValue(double AValue) {
  if (FMaxValue == AValue) return;
  FMaxValue = AValue;
  FMinMaxRangeType = TdxSparklineMinMaxRangeType::mmrtCustom;
  Changed();
}

// ---- data controller -------------------------------------------------------------------

TdxSparklineDataController::TdxSparklineDataController(TdxSparklineProperties* AProperties)
    : data::TcxDataController(nullptr), FProperties(AProperties) {}

// Index is a position in the binding list. A value out of range, negative ones included, makes
// at() throw std::out_of_range.
rtl::TObject* TdxSparklineDataController::GetItem(int Index) const {
  return FProperties->DataBindings().at(static_cast<size_t>(Index));
}

// Returns -1 for null and for objects that are no sparkline binding.
int TdxSparklineDataController::GetItemID(rtl::TObject* AItem) const {
  auto* binding = dynamic_cast<TdxSparklineItemDataBinding*>(AItem);
  return binding ? binding->DataIndex() : -1;
}

// Renumbers the bindings by their place in the list, so after the second of three goes, the third
// moves from index 2 to 1. This comes before the base call so that GetItemID already answers with
// the new numbers.
void TdxSparklineDataController::UpdateItemIndexes() {
  const auto& bindings = FProperties->DataBindings();
  for (size_t i = 0; i < bindings.size(); ++i) bindings[i]->SetDataIndex(static_cast<int>(i));
  data::TcxDataController::UpdateItemIndexes();
}

void TdxSparklineDataController::UpdateData() { FProperties->DataChanged(); }

void TdxSparklineDataController::DataChanged(data::TcxDataChange AKind, int AItemIndex, int ARecordIndex) {
  data::TcxDataController::DataChanged(AKind, AItemIndex, ARecordIndex);
  // The properties destroy this controller from their own destructor, so reports made at that
  // stage are held back; LayoutChanged does the same.
  if (!FProperties->Destroying()) FProperties->DataChanged();
}

void TdxSparklineDataController::LayoutChanged(data::TcxDataLayoutChanges AChanges) {
  data::TcxDataController::LayoutChanged(AChanges);
  if (!FProperties->Destroying()) FProperties->DataChanged();
}

// ---- properties ------------------------------------------------------------------------

TdxSparklineProperties::TdxSparklineProperties(rtl::TPersistent* AOwner) : editors::TcxCustomEditProperties(AOwner) {}

void TdxSparklineProperties::AfterConstruction() {
  editors::TcxCustomEditProperties::AfterConstruction();
  BeginUpdate();
  // The controller has to exist before the categories and series, because AddDataBinding adds a
  // column only when there is one. The categories come next, so that their binding is registered
  // ahead of any series binding. Until this method has run, these members are null and methods
  // such as DoAssign or LoadRecords must not be called.
  FDataController.reset(CreateDataController());
  FCategories.reset(CreateCategories());
  FSeries.reset(CreateSeriesCollection());
  FPadding = std::make_unique<core::TcxMargin>(this, 2);
  FPadding->SetOnChange(rtl::TNotifyEvent::bind<&TdxSparklineProperties::PaddingChanged>(this));
  EndUpdate(false);
}

TdxSparklineProperties::~TdxSparklineProperties() {
  // Set before anything is released: it stops RemoveDataBinding from touching the controller and
  // keeps the collection and the controller from calling DataChanged on a half-destroyed object.
  FDestroying = true;
  BeginUpdate();
  FPadding.reset();
  // Series and categories go while the binding list is still there, since their bindings take
  // themselves out of it on destruction. The controller goes last because RemoveDataBinding still
  // tests its pointer.
  FSeries.reset();
  FCategories.reset();
  FDataBindings.clear();
  FDataController.reset();
  EndUpdate(false);
}

void TdxSparklineProperties::AddDataBinding(TdxSparklineItemDataBinding* ABinding) {
  // The binding is listed before the controller hears of it, because GetItem and UpdateItemIndexes
  // both work from this list. The new binding goes to the end, so existing columns keep their
  // numbers.
  FDataBindings.push_back(ABinding);
  if (!FDataController) return;
  data::TcxCustomDataField* field = FDataController->AddItem(ABinding);
  FDataController->UpdateItemIndexes();
  // Set on the new field directly; SetValueType would return early if the type in effect already
  // had that name.
  if (field && ABinding->DefaultValueType()) field->SetValueTypeClass(ABinding->DefaultValueType());
}

void TdxSparklineProperties::RemoveDataBinding(TdxSparklineItemDataBinding* ABinding) {
  auto it = std::find(FDataBindings.begin(), FDataBindings.end(), ABinding);
  // A binding that is not listed is ignored, so a second removal does no harm.
  if (it == FDataBindings.end()) return;
  // The controller drops the column while the binding is still listed, so GetItem can still find
  // it by its old index.
  if (FDataController && !FDestroying) FDataController->RemoveItem(ABinding);
  // The position is looked up again after the call to the controller instead of relying on the
  // iterator taken before it.
  FDataBindings.erase(std::find(FDataBindings.begin(), FDataBindings.end(), ABinding));
  // Closes the gap in the numbering, which must match the list positions again before a column is
  // read by DataIndex.
  if (FDataController && !FDestroying) FDataController->UpdateItemIndexes();
}

void TdxSparklineProperties::SetAntialiasing(bool AValue) {
  if (FAntialiasing == AValue) return;
  FAntialiasing = AValue;
  Changed();
}

editors::TcxCustomEditClass TdxSparklineProperties::GetContainerClass() {
  return editors::cxEditClassOf<TdxSparklineEdit>();
}

editors::TcxCustomEditViewInfo* TdxSparklineProperties::CreateViewInfo() { return new TdxSparklineViewInfo(); }

editors::TcxCustomEditViewData* TdxSparklineProperties::NewViewData(editors::TcxCustomEditStyle* AStyle,
                                                                    bool AIsInplace) {
  return new TdxSparklineViewData(this, AStyle, AIsInplace);
}

// The empty set means that no optional edit operation is offered.
editors::TcxEditSupportedOperations TdxSparklineProperties::GetSupportedOperations() { return {}; }

// Takes over settings and series but no records, since those come from the edit value in
// LoadRecords. Properties of another class give only what the base assignment copies.
void TdxSparklineProperties::DoAssign(editors::TcxCustomEditProperties* AProperties) {
  editors::TcxCustomEditProperties::DoAssign(AProperties);
  auto* s = dynamic_cast<TdxSparklineProperties*>(AProperties);
  if (!s) return;
  SetAntialiasing(s->Antialiasing());
  FCategories->Assign(s->Categories());
  FSeries->Assign(s->Series());
  FPadding->Assign(s->Padding());
}

// Replaces the controller's records with those serialized in the edit value and returns their
// indexes, 0, 1 and 2 for three records. A null or empty value gives none.
void TdxSparklineProperties::LoadRecords(const Variant& AEditValue, std::vector<int>& ARecords) {
  ARecords.clear();
  // Records of the value loaded before must go first, or a null value would show the chart of the
  // previous one.
  FDataController->SetRecordCount(0);
  if (rtl::VarIsNull(AEditValue) || rtl::VarIsEmpty(AEditValue)) return;
  try {
    const std::string bytes = AEditValue.AsAnsiString();
    rtl::TMemoryStream stream;
    // The length is passed explicitly, so zero bytes inside the data are written like any others.
    stream.Write(bytes.data(), static_cast<rtl::Int64>(bytes.size()));
    // Writing leaves the position at the end of the stream; loading has to start from the
    // beginning.
    stream.SetPosition(0);
    FDataController->LoadFromStream(&stream);
  } catch (const rtl::Exception&) {
    // A value that is no stream of these columns shows no records.
    FDataController->SetRecordCount(0);
  }
  const int count = FDataController->GetRecordCount();
  ARecords.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) ARecords.push_back(i);
}

// ---- series view infos -----------------------------------------------------------------

TdxSparklineSeriesViewInfo::TdxSparklineSeriesViewInfo(TdxSparklineViewInfo* AOwner, TdxSparklineSeries* ASeries,
                                                       int AValuesIndex)
    : FOwner(AOwner), FSeries(ASeries), FValuesIndex(AValuesIndex) {}

// False until Calculate has filled PointValid, and also when each point was left out.
// InternalPaint then shows the text instead of a chart.
bool TdxSparklineSeriesViewInfo::HasData() const {
  return std::find(PointValid.begin(), PointValid.end(), true) != PointValid.end();
}

// Maps a data point to pixels; sx and sy are data units per pixel. With categories 0..10 on a
// chart 100 wide starting at x = 5, sx is 0.1 and category 5 lands at 55. The value axis is
// measured up from the bottom, because pixel rows grow downwards. An axis without extent gives -1,
// which avoids a division by zero. Points outside a custom range land outside ChartRect, as
// nothing is clipped here.
core::TdxPointF TdxSparklineSeriesViewInfo::ToCanvas(float ACategory, float AValue) const {
  const TdxSeriesRange& r = FOwner->DataRange;
  const float width = static_cast<float>(ChartRect.right - ChartRect.left);
  const float height = static_cast<float>(ChartRect.bottom - ChartRect.top);
  const float sx = width > 0 ? (r.Max - r.Min) / width : 0;
  const float sy = height > 0 ? (r.Value.Max - r.Value.Min) / height : 0;
  core::TdxPointF p;
  p.X = sx != 0 ? (ACategory - r.Min) / sx + ChartRect.left : -1;
  p.Y = sy != 0 ? ChartRect.bottom - (AValue - r.Value.Min) / sy : -1;
  return p;
}

// Finds colours and valid points from the values alone, without DataRange or ChartRect. That is
// why the view data can run it once before the ranges are known and again as part of the full
// calculation.
void TdxSparklineSeriesViewInfo::Calculate() {
  const int index = FSeries->Index();
  // clNone switches a colour off, clDefault takes a tint of the palette colour for this series,
  // and any other colour is used as given.
  auto resolve = [index](TColor AColor, int ATint) {
    if (AColor == ui::clNone) return ui::clNone;
    if (AColor == ui::clDefault) return core::dxGetColorTint(dxSparklineDefaultSeriesColor(index), ATint);
    return AColor;
  };
  Color = resolve(FSeries->Color(), 0);
  const TColor start = resolve(FSeries->StartPointColor(), -50);
  const TColor end = resolve(FSeries->EndPointColor(), 50);
  const TColor maxColor = resolve(FSeries->MaxPointColor(), 70);
  const TColor minColor = resolve(FSeries->MinPointColor(), -70);
  const TColor negative = resolve(FSeries->NegativePointColor(), 30);
  PointColor = GetPointColor();
  const int n = static_cast<int>(FOwner->Values[FValuesIndex].size());
  PointColors.assign(static_cast<size_t>(n), ui::clNone);
  PointValid.assign(static_cast<size_t>(n), false);
  std::vector<float> values;
  for (int i = 0; i < n; ++i) values.push_back(FOwner->ValueAt(FValuesIndex, i));
  // Always the automatic range, whatever the collection's setting, so the highest and lowest marks
  // follow the data and not the custom limits.
  ValueRange = sparkRangeOf(values, TdxSparklineMinMaxRangeType::mmrtAuto, 0, 0);
  for (int i = 0; i < n; ++i) {
    const float v = values[i];
    // Values that are no finite number on either axis are left out of the chart.
    if (!std::isfinite(v) || !std::isfinite(FOwner->CategoryAt(i))) continue;
    PointValid[i] = true;
    TColor c = PointColor;
    // The first match wins, and a colour of clNone passes the point on to the next test. For {3,
    // -1, 7, 2} with all colours set, they are start, minimum, maximum and end; -1 does not get
    // the negative colour because it is already the minimum. Start and end go by record position,
    // and a single record counts as the start.
    if (i == 0 && start != ui::clNone)
      c = start;
    else if (i == n - 1 && end != ui::clNone)
      c = end;
    else if (v == ValueRange.Min && minColor != ui::clNone)
      c = minColor;
    else if (v == ValueRange.Max && maxColor != ui::clNone)
      c = maxColor;
    else if (v < 0 && negative != ui::clNone)
      c = negative;
    PointColors[i] = c;
  }
}

// clNone is returned unchanged, so ordinary points get no marker while points with a highlight
// colour of their own still do.
TColor TdxSparklinePointSeriesViewInfo::GetPointColor() {
  const TColor marker = FSeries->MarkerColor();
  if (marker == ui::clDefault) return core::dxGetColorTint(dxSparklineDefaultSeriesColor(FSeries->Index()), 0);
  return marker;
}

void TdxSparklinePointSeriesViewInfo::Calculate() {
  TdxSparklineSeriesViewInfo::Calculate();
  MarkerWidth = FSeries->MarkerSize() / 2.0f;
  // Kept parallel to PointValid. Entries of invalid points stay at their initial value and are no
  // positions, so readers have to check PointValid first.
  PointArray.assign(PointValid.size(), core::TdxPointF{});
  for (size_t i = 0; i < PointValid.size(); ++i)
    if (PointValid[i])
      PointArray[i] = ToCanvas(FOwner->CategoryAt(static_cast<int>(i)), FOwner->ValueAt(FValuesIndex, static_cast<int>(i)));
}

void TdxSparklinePointSeriesViewInfo::PaintMarkers(core::TdxGPCanvas* ACanvas) {
  const float radius = FSeries->MarkerSize() / 2.0f;
  for (size_t i = 0; i < PointArray.size(); ++i) {
    if (!PointValid[i] || PointColors[i] == ui::clNone) continue;
    const core::TdxPointF& p = PointArray[i];
    ACanvas->Ellipse(core::TdxRectF{p.X - radius, p.Y - radius, p.X + radius, p.Y + radius}, PointColors[i],
                     PointColors[i]);
  }
}

void TdxSparklinePointSeriesViewInfo::Paint(core::TdxGPCanvas* ACanvas) { PaintMarkers(ACanvas); }

// Invalid points are dropped and not treated as breaks: if the second of three is invalid, the
// line runs straight from the first to the third.
void TdxSparklineLineSeriesViewInfo::PaintLine(core::TdxGPCanvas* ACanvas) {
  std::vector<core::TdxGpPointF> points;
  for (size_t i = 0; i < PointArray.size(); ++i)
    if (PointValid[i]) points.push_back(core::TdxGpPointF{PointArray[i].X, PointArray[i].Y});
  if (points.size() >= 2 && Color != ui::clNone)
    ACanvas->Polyline(points, Color, static_cast<float>(FSeries->LineWidth()));
}

void TdxSparklineLineSeriesViewInfo::Paint(core::TdxGPCanvas* ACanvas) {
  // The line goes first so that the markers lie on top of it.
  PaintLine(ACanvas);
  PaintMarkers(ACanvas);
}

// Closes the line into a shape that stands on the bottom of the value range, not on zero. The
// first and last corners lie at the ends of the category range, which under a custom range may be
// away from the outermost points.
void TdxSparklineAreaSeriesViewInfo::Calculate() {
  TdxSparklineLineSeriesViewInfo::Calculate();
  PolygonPoints.clear();
  const TdxSeriesRange& r = FOwner->DataRange;
  PolygonPoints.push_back(ToCanvas(r.Min, r.Value.Min));
  for (size_t i = 0; i < PointArray.size(); ++i)
    if (PointValid[i]) PolygonPoints.push_back(PointArray[i]);
  PolygonPoints.push_back(ToCanvas(r.Max, r.Value.Min));
}

void TdxSparklineAreaSeriesViewInfo::Paint(core::TdxGPCanvas* ACanvas) {
  // Two entries are the bottom corners, so more than three means at least two data points; with a
  // single point only its marker is drawn.
  if (PolygonPoints.size() > 3 && Color != ui::clNone) {
    std::vector<core::TdxGpPointF> points;
    for (const core::TdxPointF& p : PolygonPoints) points.push_back(core::TdxGpPointF{p.X, p.Y});
    ACanvas->Polygon(points, ui::clNone, Color, 1, ui::psSolid, 0, static_cast<std::uint8_t>(FSeries->AreaOpacity()));
  }
  // Line and markers are painted over the filled area.
  TdxSparklineLineSeriesViewInfo::Paint(ACanvas);
}

void TdxSparklineBarSeriesViewInfo::Calculate() {
  TdxSparklineSeriesViewInfo::Calculate();
  const TdxSeriesRange& r = FOwner->DataRange;
  // Bars grow from zero if the value range spans it, otherwise from the end nearest to zero: -3..5
  // gives 0, 2..8 gives 2 and -8..-2 gives -2.
  float base = 0;
  if (r.Value.Min >= 0)
    base = r.Value.Min;
  else if (r.Value.Max <= 0)
    base = r.Value.Max;
  const int b = FOwner->BarSeriesCount;
  const int barWidth = FOwner->BarWidth;
  const int groupWidth = b * barWidth;
  // Records that are skipped below keep an empty rectangle, which Paint recognises by its width.
  BarRectArray.assign(PointValid.size(), TRect{});
  bool kept = false;
  int lastGroupLeft = 0;
  for (size_t i = 0; i < PointValid.size(); ++i) {
    if (!PointValid[i]) continue;
    const float c = FOwner->CategoryAt(static_cast<int>(i));
    const core::TdxPointF top = ToCanvas(c, FOwner->ValueAt(FValuesIndex, static_cast<int>(i)));
    const core::TdxPointF bottom = ToCanvas(c, base);
    const int upper = sparkRound(std::min(top.Y, bottom.Y));
    const int lower = sparkRound(std::max(top.Y, bottom.Y));
    // Centres the group of bars on the category. With two bar series of width 6 and a category at
    // x = 50, the group starts at 44; the bars cover 44..50 and 50..56, and the next group is
    // drawn only from 57 on.
    const int groupLeft = sparkRound(top.X) - sparkRound(groupWidth / 2.0);
    // With several bar series a group that would overlap the last one drawn is left out.
    if (b > 1 && kept && groupLeft < lastGroupLeft + groupWidth + 1) continue;
    kept = true;
    lastGroupLeft = groupLeft;
    TRect& R = BarRectArray[i];
    R.bottom = lower;
    // A bar is at least one pixel high, so a value equal to the base still shows: both at row 30
    // gives 29..30.
    R.top = std::min(lower - 1, upper);
    R.left = groupLeft + FBarIndex * barWidth;
    R.right = R.left + barWidth;
  }
}

void TdxSparklineBarSeriesViewInfo::Paint(core::TdxGPCanvas* ACanvas) {
  for (size_t i = 0; i < BarRectArray.size(); ++i) {
    const TRect& R = BarRectArray[i];
    if (R.right <= R.left || R.bottom <= R.top || PointColors[i] == ui::clNone) continue;
    ACanvas->FillRectangle(R, core::dxColorToAlphaColor(PointColors[i]));
  }
}

// ---- view info -------------------------------------------------------------------------

TdxSparklineViewInfo::~TdxSparklineViewInfo() = default;

// Goes as a whole, because the series view infos hold indexes into Values and make no sense
// without it.
void TdxSparklineViewInfo::ClearData() {
  Categories.clear();
  Values.clear();
  SeriesViewInfos.clear();
  DataRange = dxNullSeriesRange;
  Step = dxNullChartPoint;
  BarWidth = 0;
  BarSeriesCount = 0;
}

float TdxSparklineViewInfo::CategoryAt(int AIndex) const {
  return dxSparkLineValueToFloat(Categories[static_cast<size_t>(AIndex)], AIndex);
}

float TdxSparklineViewInfo::ValueAt(int ASeries, int AIndex) const {
  return dxSparkLineValueToFloat(Values[static_cast<size_t>(ASeries)][static_cast<size_t>(AIndex)], AIndex);
}

bool TdxSparklineViewInfo::HasSeriesData() const {
  for (const auto& s : SeriesViewInfos)
    if (s->HasData()) return true;
  return false;
}

// Moves finished geometry without a new calculation. Anything else that comes to store coordinates
// has to be moved here as well.
void TdxSparklineViewInfo::Offset(int DX, int DY) {
  editors::TcxCustomEditViewInfo::Offset(DX, DY);
  ContentRect = core::cxRectOffset(ContentRect, DX, DY);
  for (auto& s : SeriesViewInfos) {
    s->ChartRect = core::cxRectOffset(s->ChartRect, DX, DY);
    // The type tests are not exclusive: an area series has both points and a polygon, and both
    // have to move.
    if (auto* p = dynamic_cast<TdxSparklinePointSeriesViewInfo*>(s.get()))
      for (auto& pt : p->PointArray) pt = core::TdxPointF{pt.X + DX, pt.Y + DY};
    if (auto* a = dynamic_cast<TdxSparklineAreaSeriesViewInfo*>(s.get()))
      for (auto& pt : a->PolygonPoints) pt = core::TdxPointF{pt.X + DX, pt.Y + DY};
    if (auto* b = dynamic_cast<TdxSparklineBarSeriesViewInfo*>(s.get()))
      for (auto& r : b->BarRectArray)
        if (r.right > r.left) r = core::cxRectOffset(r, DX, DY);
  }
}

void TdxSparklineViewInfo::InternalPaint(core::TcxCanvas* ACanvas) {
  editors::TcxCustomEditViewInfo::InternalPaint(ACanvas);
  if (!HasSeriesData()) {
    ACanvas->Font()->Assign(Font);
    // ClearData leaves fonts and colours alone, so the text can be drawn even when no value was
    // loaded; a default colour becomes the window text colour.
    ACanvas->Font()->SetColor(TextColor == ui::clDefault ? ui::clWindowText : TextColor);
    ACanvas->Brush()->SetStyle(ui::bsClear);
    ACanvas->DrawText(core::cxGetResourceString(&editors::sdxSparklineNoData), ClientRect,
                      core::cxAlignHCenter | core::cxAlignVCenter | core::cxSingleLine);
    // The brush was set to clear for the text and is set to solid again for whoever uses the
    // canvas next.
    ACanvas->Brush()->SetStyle(ui::bsSolid);
    return;
  }
  core::TdxGPPaintCanvas* gp = core::dxGPPaintCanvas();
  // BeginPaint and EndPaint enclose all series painting. Series are painted in collection order,
  // so later ones cover earlier ones.
  gp->BeginPaint(ACanvas->Handle(), Bounds);
  gp->SetSmoothingMode(Antialiasing ? core::TdxGPSmoothingMode::smAntiAlias : core::TdxGPSmoothingMode::smDefault);
  for (auto& s : SeriesViewInfos)
    if (s->HasData()) s->Paint(gp);
  gp->EndPaint();
}

// ---- view data -------------------------------------------------------------------------

void TdxSparklineViewData::EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) {
  auto* vi = static_cast<TdxSparklineViewInfo*>(AViewInfo);
  vi->ClearData();
  TdxSparklineProperties* props = Properties();
  // Inactive properties leave the view info cleared, which paints as a chart without data.
  if (!props->IsActive()) return;
  // Loading changes the controller, which reports back to the properties through DataChanged. The
  // lock spans loading and reading, so an early return added in between would have to release it.
  props->LockUpdate(true);
  std::vector<int> records;
  props->LoadRecords(AEditValue, records);
  const int n = static_cast<int>(records.size());
  TdxSparklineDataController* dc = props->DataController();
  // Hidden series are skipped, so the numbers used below are places among the visible series.
  // Default colours still go by the index in the collection and do not shift when a series is
  // hidden.
  std::vector<TdxSparklineSeries*> visible;
  for (int i = 0; i < props->Series()->Count(); ++i)
    if (props->Series()->Items(i)->Visible()) visible.push_back(props->Series()->Items(i));
  vi->Categories.resize(static_cast<size_t>(n));
  // Indexed by visible series first and by record second.
  vi->Values.assign(visible.size(), std::vector<Variant>(static_cast<size_t>(n)));
  int bars = 0;
  for (size_t s = 0; s < visible.size(); ++s) {
    std::unique_ptr<TdxSparklineSeriesViewInfo> info;
    switch (visible[s]->SeriesType()) {
      case TdxSparklineSeriesType::stLine: info = std::make_unique<TdxSparklineLineSeriesViewInfo>(vi, visible[s], int(s)); break;
      case TdxSparklineSeriesType::stPoint: info = std::make_unique<TdxSparklinePointSeriesViewInfo>(vi, visible[s], int(s)); break;
      case TdxSparklineSeriesType::stArea: info = std::make_unique<TdxSparklineAreaSeriesViewInfo>(vi, visible[s], int(s)); break;
      // bars counts bar series only and gives each its place within a group: for line, bar, area,
      // bar the two bar series get 0 and 1, and BarSeriesCount becomes 2.
      case TdxSparklineSeriesType::stBar: info = std::make_unique<TdxSparklineBarSeriesViewInfo>(vi, visible[s], int(s), bars++); break;
    }
    vi->SeriesViewInfos.push_back(std::move(info));
  }
  vi->BarSeriesCount = bars;
  const int categoryItem = props->Categories()->DataBinding()->DataIndex();
  // Values are copied out of the controller because the next call of LoadRecords empties it.
  for (int r = 0; r < n; ++r) {
    vi->Categories[r] = dc->GetValue(records[r], categoryItem);
    for (size_t s = 0; s < visible.size(); ++s) vi->Values[s][r] = dc->GetValue(records[r], visible[s]->DataBinding()->DataIndex());
  }
  props->LockUpdate(false);
}

void TdxSparklineViewData::CalculateRanges(TdxSparklineViewInfo* AViewInfo, TdxSparklineProperties* AProperties) {
  TdxSparklineViewInfo* vi = AViewInfo;
  if (vi->Categories.empty() || vi->Values.empty()) {
    vi->DataRange = dxNullSeriesRange;
    vi->Step = dxNullChartPoint;
    return;
  }
  const int n = static_cast<int>(vi->Categories.size());
  std::vector<float> categories;
  for (int i = 0; i < n; ++i) categories.push_back(vi->CategoryAt(i));
  TdxSparklineCategories* cat = AProperties->Categories();
  const TdxChartRange c = sparkRangeOf(categories, cat->MinMaxRangeType(), cat->MinValue(), cat->MaxValue());
  vi->DataRange.Min = c.Min;
  vi->DataRange.Max = c.Max;
  TdxSparklineSeriesCollection* series = AProperties->Series();
  TdxChartRange v;
  size_t largest = 0;
  bool first = true;
  for (size_t s = 0; s < vi->Values.size(); ++s) {
    std::vector<float> values;
    for (int i = 0; i < n; ++i)
      if (std::isfinite(categories[i])) values.push_back(vi->ValueAt(static_cast<int>(s), i));
    largest = std::max(largest, vi->Values[s].size());
    const TdxChartRange r = sparkRangeOf(values, series->MinMaxRangeType(), series->MinValue(), series->MaxValue());
    const bool any = series->MinMaxRangeType() == TdxSparklineMinMaxRangeType::mmrtCustom ||
                     std::any_of(values.begin(), values.end(), [](float x) { return std::isfinite(x); });
    // A series without finite values has the range 0..0. Merging it would pull a range of 5..9
    // down to 0..9, so it is skipped. A custom range counts even without values.
    if (!any) continue;
    if (first) {
      v = r;
      first = false;
    } else {
      v.Min = std::min(v.Min, r.Min);
      v.Max = std::max(v.Max, r.Max);
    }
  }
  vi->DataRange.Value = v;
  // Widening comes before the finiteness check and the steps, which then see a range with some
  // extent, as does ToCanvas.
  sparkWiden(vi->DataRange.Min, vi->DataRange.Max);
  sparkWiden(vi->DataRange.Value.Min, vi->DataRange.Value.Max);
  // A range too wide for single precision is no range to draw in.
  if (!std::isfinite(vi->DataRange.Max - vi->DataRange.Min) ||
      !std::isfinite(vi->DataRange.Value.Max - vi->DataRange.Value.Min)) {
    vi->DataRange = dxNullSeriesRange;
    vi->Step = dxNullChartPoint;
    // Clearing the valid flags makes HasSeriesData false, so the text appears. The flags must have
    // been filled beforehand, which Calculate sees to.
    for (auto& info : vi->SeriesViewInfos) std::fill(info->PointValid.begin(), info->PointValid.end(), false);
    return;
  }
  // The step is the smallest distance between consecutive records, in record order and without
  // sorting: 0, 1, 3 gives 1. It starts from the whole range, which is what remains with a single
  // category.
  float step = vi->DataRange.Max - vi->DataRange.Min;
  float previous = 0;
  bool havePrevious = false;
  for (float x : categories) {
    if (!std::isfinite(x)) continue;
    if (havePrevious) step = std::min(step, std::fabs(x - previous));
    previous = x;
    havePrevious = true;
  }
  // Repeated neighbours such as 2, 2, 5 give a distance of 0. It is replaced by 1 because
  // Calculate divides by this step.
  vi->Step.Category = step == 0 ? 1 : step;
  // The value range shared out over the number of records: 0..10 with five records gives 2.
  float valueStep = largest > 0 ? (vi->DataRange.Value.Max - vi->DataRange.Value.Min) / static_cast<float>(largest) : 0;
  vi->Step.Value = valueStep == 0 ? 1 : valueStep;
}

// The extent holds a width for each side and is no position, so the padding is added on the right
// and bottom too.
TRect TdxSparklineViewData::GetClientExtent(core::TcxCanvas* ACanvas, editors::TcxCustomEditViewInfo* AViewInfo) {
  TRect r = editors::TcxCustomEditViewData::GetClientExtent(ACanvas, AViewInfo);
  const TRect& pad = Properties()->Padding()->Margin();
  r.left += pad.left;
  r.top += pad.top;
  r.right += pad.right;
  r.bottom += pad.bottom;
  return r;
}

void TdxSparklineViewData::Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P,
                                     lookandfeel::TcxMouseButton AButton, ui::TShiftState AShift,
                                     editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base call comes first, since ClientRect is read from the view info right after it.
  editors::TcxCustomEditViewData::Calculate(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* vi = static_cast<TdxSparklineViewInfo*>(AViewInfo);
  TdxSparklineProperties* props = Properties();
  vi->Antialiasing = props->Antialiasing();
  vi->ContentRect = vi->ClientRect;
  // Colours and validity first: they tell which points the ranges take.
  for (auto& info : vi->SeriesViewInfos) info->TdxSparklineSeriesViewInfo::Calculate();
  CalculateRanges(vi, props);
  const TRect client = vi->ClientRect;
  vi->BarWidth = 0;
  if (vi->BarSeriesCount > 0) {
    // k is the number of category steps, which makes k + 1 groups of b bars. The width w comes
    // from filling the client width with these groups and k gaps of half a bar. For 100 pixels, k
    // = 4 and b = 1, the result is 200 / 14, rounded to 14; five bars and four gaps of 7 then take
    // 98.
    const int k = sparkRound((vi->DataRange.Max - vi->DataRange.Min) / vi->Step.Category);
    const int b = vi->BarSeriesCount;
    const double denominator = k + 2.0 * b * (k + 1);
    int w = denominator > 0 ? sparkRound(2.0 * (client.right - client.left) / denominator) : 2;
    // An even width lets a group be halved in whole pixels, both for the inset below and for
    // centring it on its category. The result is at least 2, even if the bars then overlap.
    if (w % 2 != 0) w -= 1;
    vi->BarWidth = std::max(w, 2);
  }
  for (auto& info : vi->SeriesViewInfos) {
    TRect chart = client;
    if (dynamic_cast<TdxSparklineBarSeriesViewInfo*>(info.get())) {
      // Bars are centred on their category, so half a group is kept free on each side for the
      // first and last ones.
      const int half = (vi->BarSeriesCount * vi->BarWidth) / 2;
      chart = TRect{chart.left + half, chart.top + 1, chart.right - half, chart.bottom - 1};
    } else {
      // Inset by the marker radius, so that markers at the ends of the ranges stay inside the
      // client area.
      const int m = sparkRound(info->Series()->MarkerSize() / 2.0);
      chart = TRect{chart.left + m, chart.top + m, chart.right - m, chart.bottom - m};
    }
    info->ChartRect = chart;
    // Without a range there is nothing to scale to; the result of the first pass stands and no
    // geometry is made.
    if (vi->DataRange == dxNullSeriesRange) continue;
    // This time the call is virtual and adds the points, polygons or bars. It needs ChartRect,
    // DataRange and BarWidth to be set already.
    info->Calculate();
  }
}

ui::TSize TdxSparklineViewData::InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant&,
                                                       const editors::TcxEditSizeProperties&) {
  const ui::TSize correction = GetEditContentSizeCorrection();
  // The height is that of one text line, measured on letters that reach above and below, plus the
  // correction; it does not depend on the value.
  return ui::TSize{100, (Style() && Style()->GetVisibleFont() ? core::cxTextHeight(Style()->GetVisibleFont())
                                                          : ACanvas->TextHeight(u"Zg")) +
                        correction.cy};
}

// ---- control ---------------------------------------------------------------------------

void TdxCustomSparklineEdit::Initialize() {
  editors::TcxCustomEdit::Initialize();
  // The content size of the view data is only one text line high, so automatic sizing is switched
  // off before the control gets its fixed starting size.
  SetEditAutoSize(false);
  SetBounds(Left(), Top(), 121, 42);
}

// Only an in-place editor takes the focus; a control standing on its own just displays the chart.
bool TdxCustomSparklineEdit::CanFocus() { return IsInplace() && editors::TcxCustomEdit::CanFocus(); }

void TdxCustomSparklineEdit::InitializeViewData(editors::TcxCustomEditViewData* AViewData) {
  editors::TcxCustomEdit::InitializeViewData(AViewData);
  // Fills the view info from the current value, which the calculation of the view data relies on.
  AViewData->EditValueToDrawValue(GetEditValue(), ViewInfo());
}

void TdxCustomSparklineEdit::InternalSetEditValue(const Variant& Value, bool AValidateEditValue) {
  editors::TcxCustomEdit::InternalSetEditValue(Value, AValidateEditValue);
  ShortRefreshContainer(false);
  // The chart is drawn from the value, which the container's state does not show.
  if (HandleAllocated()) Invalidate();
}

void TdxCustomSparklineEdit::KeyPress(rtl::Char& Key) {
  // Ctrl+C arrives as character 3. Setting Key to 0 marks it as handled, and the base class does
  // not see it.
  if (Key == 3) {
    CopyToClipboard();
    Key = 0;
    return;
  }
  editors::TcxCustomEdit::KeyPress(Key);
}

void TdxCustomSparklineEdit::CopyToClipboard() {
  ui::TBitmap bitmap;
  bitmap.SetPixelFormat(ui::pf24bit);
  bitmap.SetSize(ClientWidth(), ClientHeight());
  // The picture is finished before the clipboard is opened, so other programs are shut out only
  // briefly.
  PaintTo(bitmap.Canvas(), 0, 0);
  if (!win::OpenClipboard(HandleAllocated() ? Handle() : nullptr)) return;
  win::EmptyClipboard();
  // After SetClipboardData succeeds the system owns the handle. It is therefore released from the
  // bitmap first, whose destructor would otherwise delete the picture on the clipboard.
  if (gdi::HBITMAP h = bitmap.ReleaseHandle()) win::SetClipboardData(win::CF_BITMAP, h);
  win::CloseClipboard();
}

// ---- unit ------------------------------------------------------------------------------

void dxSparklineUnitStart() {
  // Classes are registered first, then the properties under their display name, and last the link
  // from the properties class to the edit that hosts it.
  rtl::RegisterClasses({&TcxEditRepositorySparklineItem::classInfo(), &TdxSparklineItemDataBinding::classInfo(), &TdxSparklineSeries::classInfo(),
                        &TdxSparklineCategories::classInfo(), &TdxSparklineProperties::classInfo()});
  editors::GetRegisteredEditProperties()->Register(
      &TdxSparklineProperties::classInfo(), core::cxGetResourceString(&editors::scxSEditRepositorySparklineItem));
  editors::RegisterEditContainerClass(&TdxSparklineProperties::classInfo(), editors::cxEditClassOf<TdxSparklineEdit>());
}

// Takes back the properties entry and its link to the edit class, using the same class information
// as at the start.
void dxSparklineUnitStop() {
  editors::GetRegisteredEditProperties()->Unregister(&TdxSparklineProperties::classInfo());
  editors::UnregisterEditContainerClass(&TdxSparklineProperties::classInfo());
}

}  // namespace editors_ext
