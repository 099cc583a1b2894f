/*
 * Declares the kind in layers through which one edit value passes. The properties object owns the
 * data controller, the category and series settings and the padding, and lists the bindings that
 * say which column each axis reads. View data is the step from properties and edit value to
 * drawing data, which the view info holds as category and value arrays, ranges and one view object
 * per drawn series. Each series view is calculated first and painted afterwards from the geometry
 * it stored. The control and the repository item both create the same properties class, and the
 * control's typed accessors rely on that.
 */
#pragma once
// The sparkline editor: a small chart of the records held in its edit value
// (a data controller stream), one or more series of lines, points, areas or
// bars over a category axis, with colours for special points.
#include <memory>
#include <vector>

#include "lib/core/cxGeometry.h"
#include "lib/core/dxGDIPlusClasses.h"
#include "lib/data/cxCustomData.h"
#include "lib/data/cxDataStorage.h"
#include "lib/editors/cxCustomEdit.h"
#include "lib/editors/cxEdit.h"
#include "lib/editors/cxEditViewInfo.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

using rtl::String;
using rtl::Variant;
using ui::TColor;
using ui::TPoint;
using ui::TRect;

class TdxSparklineProperties;

// Used by the categories and by the series collection, each with its own copy, so the two axes
// choose their range independently of each other.
enum class TdxSparklineMinMaxRangeType { mmrtAuto, mmrtZeroBasedAuto, mmrtCustom };
// A kind is a setting of the series and can change during its life. The drawing side has one view
// class per kind instead, where line builds on point and area builds on line.
enum class TdxSparklineSeriesType { stLine, stPoint, stArea, stBar };

struct TdxChartRange {
  // Single precision holds 24 significant bits, so large axis values lose detail: 16777217 is
  // stored as 16777216, and two such neighbours fall on the same place.
  float Min = 0;
  float Max = 0;
  // Compares the floats exactly, member by member, with no tolerance. A range that holds a NaN is
  // not even equal to itself.
  friend bool operator==(const TdxChartRange&, const TdxChartRange&) = default;
};
// The category range (Min, Max) and the value range.
struct TdxSeriesRange {
  // These two ends belong to the category axis; the ends of the value axis are one level down, in
  // Value.
  float Min = 0;
  float Max = 0;
  TdxChartRange Value;
  // Needs the comparison of TdxChartRange, because the nested value range takes part in it.
  friend bool operator==(const TdxSeriesRange&, const TdxSeriesRange&) = default;
};
// A pair in axis units, not pixels; ToCanvas makes the pixel position. The view info also uses
// this type for Step, where the two fields are one step for each axis.
struct TdxChartPoint {
  float Category = 0;
  float Value = 0;
  friend bool operator==(const TdxChartPoint&, const TdxChartPoint&) = default;
};
// All four numbers are 0, so a real range whose ends are all 0 compares equal to it and cannot be
// told apart from the null range.
inline constexpr TdxSeriesRange dxNullSeriesRange{};
// As with the null range, a real point at category 0 with value 0 compares equal to this one.
inline constexpr TdxChartPoint dxNullChartPoint{};

// A value as a number on its axis: a number is itself, anything else its
// position.
float dxSparkLineValueToFloat(const Variant& AValue, int AIndex);
// The default colour of the series at an index (24 colours, repeated).
TColor dxSparklineDefaultSeriesColor(int AIndex);

// ---- data ------------------------------------------------------------------------------

// One column of the records: the item of the data controller it reads.
class TdxSparklineItemDataBinding : public rtl::TPersistent {
  RTL_CLASS(TdxSparklineItemDataBinding, rtl::TPersistent)

 public:
  // Owner and properties are separate arguments because a binding sits inside a categories object
  // or a series, while the properties object is the one that lists all of them.
  TdxSparklineItemDataBinding(rtl::TPersistent* AOwner, TdxSparklineProperties* AProperties,
                              data::TcxValueTypeClass ADefaultValueType);
  ~TdxSparklineItemDataBinding() override;
  void Assign(rtl::TPersistent* Source) override;
  // Reports the object given to the constructor. It is a plain pointer, so the binding does not
  // keep its owner alive.
  rtl::TPersistent* GetOwner() const override { return FOwner; }

  int DataIndex() const { return FDataIndex; }
  // Stores the index as given, with no range check and no change report, so setting it does not by
  // itself cause a reload or a repaint.
  void SetDataIndex(int AValue) { FDataIndex = AValue; }
  // The caption of the item's value type.
  String ValueType() const;
  void SetValueType(const String& AValue);
  bool IsValueTypeStored() const;
  data::TcxValueTypeClass DefaultValueType() const { return FDefaultValueType; }
  TdxSparklineProperties* Properties() const { return FProperties; }

 private:
  rtl::TPersistent* FOwner;
  // A back pointer that is not owned; the properties object has to outlive the binding.
  TdxSparklineProperties* FProperties;
  data::TcxValueTypeClass FDefaultValueType;
  // Stays -1 until an index is set, so a fresh binding cannot be mistaken for one that reads item
  // 0.
  int FDataIndex = -1;
  String FValueType;
};

// Joins the column that feeds the category axis with the range setting of that axis. There is one
// such object for each properties object, shared by all its series.
class TdxSparklineCategories : public rtl::TPersistent {
  RTL_CLASS(TdxSparklineCategories, rtl::TPersistent)

 public:
  explicit TdxSparklineCategories(TdxSparklineProperties* AProperties);
  ~TdxSparklineCategories() override;
  void Assign(rtl::TPersistent* Source) override;
  // Defined out of line: the properties class is still incomplete at this point, so its pointer
  // could not be converted to the base class here.
  rtl::TPersistent* GetOwner() const override;

  // The binding stays owned by this object; the pointer is good only as long as the categories
  // object lives.
  TdxSparklineItemDataBinding* DataBinding() const { return FDataBinding.get(); }
  TdxSparklineMinMaxRangeType MinMaxRangeType() const { return FMinMaxRangeType; }
  void SetMinMaxRangeType(TdxSparklineMinMaxRangeType AValue);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double AValue);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double AValue);

 private:
  void Changed();
  TdxSparklineProperties* FProperties;
  rtl::OwnedPtr<TdxSparklineItemDataBinding> FDataBinding;
  TdxSparklineMinMaxRangeType FMinMaxRangeType = TdxSparklineMinMaxRangeType::mmrtAuto;
  // The limits are kept in double precision, while the ranges used for drawing are floats, so a
  // limit with many digits can be rounded on its way to the chart.
  double FMinValue = 0;
  double FMaxValue = 0;
};

class TdxSparklineSeriesCollection;

class TdxSparklineSeries : public rtl::TCollectionItem {
  RTL_CLASS(TdxSparklineSeries, rtl::TCollectionItem)

 public:
  explicit TdxSparklineSeries(rtl::TCollection* ACollection);
  ~TdxSparklineSeries() override;
  void Assign(rtl::TPersistent* Source) override;
  // The binding is made when the series joins a collection of a properties object.
  void SetCollection(rtl::TCollection* AValue) override;

  // Can be null, for example on a series that has not yet joined a collection of a properties
  // object, so callers must test it.
  TdxSparklineItemDataBinding* DataBinding() const { return FDataBinding.get(); }
  TdxSparklineSeriesType SeriesType() const { return FSeriesType; }
  void SetSeriesType(TdxSparklineSeriesType AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  TColor Color() const { return FColor; }
  // Passes the field itself by reference; the seven colour setters differ only in the field they
  // hand over and share one implementation.
  void SetColor(TColor AValue) { SetItemColor(FColor, AValue); }
  int AreaOpacity() const { return FAreaOpacity; }
  void SetAreaOpacity(int AValue);
  int LineWidth() const { return FLineWidth; }
  void SetLineWidth(int AValue);
  int MarkerSize() const { return FMarkerSize; }
  void SetMarkerSize(int AValue);
  TColor MarkerColor() const { return FMarkerColor; }
  void SetMarkerColor(TColor AValue) { SetItemColor(FMarkerColor, AValue); }
  TColor StartPointColor() const { return FStartPointColor; }
  void SetStartPointColor(TColor AValue) { SetItemColor(FStartPointColor, AValue); }
  TColor EndPointColor() const { return FEndPointColor; }
  void SetEndPointColor(TColor AValue) { SetItemColor(FEndPointColor, AValue); }
  TColor MaxPointColor() const { return FMaxPointColor; }
  void SetMaxPointColor(TColor AValue) { SetItemColor(FMaxPointColor, AValue); }
  TColor MinPointColor() const { return FMinPointColor; }
  void SetMinPointColor(TColor AValue) { SetItemColor(FMinPointColor, AValue); }
  TColor NegativePointColor() const { return FNegativePointColor; }
  void SetNegativePointColor(TColor AValue) { SetItemColor(FNegativePointColor, AValue); }
  TdxSparklineProperties* Properties() const;

 private:
  // Takes the field by reference, so a new colour needs only a field, a getter and a one-line
  // setter to behave like the others.
  void SetItemColor(TColor& AField, TColor AValue);
  rtl::OwnedPtr<TdxSparklineItemDataBinding> FDataBinding;
  TdxSparklineSeriesType FSeriesType = TdxSparklineSeriesType::stLine;
  bool FVisible = true;
  // clDefault leaves the colour open instead of naming one. That is a different state from clNone,
  // which the marker and special point colours below start with.
  TColor FColor = ui::clDefault;
  int FAreaOpacity = 127;
  int FLineWidth = 1;
  int FMarkerSize = 3;
  TColor FMarkerColor = ui::clNone;
  TColor FStartPointColor = ui::clNone;
  TColor FEndPointColor = ui::clNone;
  TColor FMaxPointColor = ui::clNone;
  TColor FMinPointColor = ui::clNone;
  TColor FNegativePointColor = ui::clNone;
};

// Keeps one range setting for the whole collection and not one per series; a single series has no
// limits of its own to set.
class TdxSparklineSeriesCollection : public rtl::TOwnedCollection {
  RTL_CLASS(TdxSparklineSeriesCollection, rtl::TOwnedCollection)

 public:
  explicit TdxSparklineSeriesCollection(TdxSparklineProperties* AProperties);
  void Assign(rtl::TPersistent* Source) override;
  // The cast holds only while the collection creates TdxSparklineSeries items or classes derived
  // from it. GetSeriesClass keeps to that through its return type.
  TdxSparklineSeries* Add() { return static_cast<TdxSparklineSeries*>(rtl::TCollection::Add()); }
  TdxSparklineSeries* Items(int AIndex) const {
    return static_cast<TdxSparklineSeries*>(rtl::TCollection::Items(AIndex));
  }
  TdxSparklineProperties* Properties() const { return FProperties; }
  TdxSparklineMinMaxRangeType MinMaxRangeType() const { return FMinMaxRangeType; }
  void SetMinMaxRangeType(TdxSparklineMinMaxRangeType AValue);
  double MinValue() const { return FMinValue; }
  void SetMinValue(double AValue);
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double AValue);

 protected:
  void Update(rtl::TCollectionItem* Item) override;

 private:
  TdxSparklineProperties* FProperties;
  TdxSparklineMinMaxRangeType FMinMaxRangeType = TdxSparklineMinMaxRangeType::mmrtAuto;
  double FMinValue = 0;
  double FMaxValue = 0;
};

// The records of one edit value; its items are the bindings.
class TdxSparklineDataController : public data::TcxDataController {
  RTL_CLASS(TdxSparklineDataController, data::TcxDataController)

 public:
  explicit TdxSparklineDataController(TdxSparklineProperties* AProperties);
  // Hands a binding out as a plain TObject, so the data controller base needs no knowledge of
  // bindings. GetItemID is given objects of the same sort.
  rtl::TObject* GetItem(int Index) const override;
  int GetItemID(rtl::TObject* AItem) const override;
  void UpdateItemIndexes() override;
  void UpdateData() override;
  void DataChanged(data::TcxDataChange AKind, int AItemIndex, int ARecordIndex) override;
  void LayoutChanged(data::TcxDataLayoutChanges AChanges) override;

 private:
  // Not owned: the ownership runs the other way, from the properties object to this controller.
  TdxSparklineProperties* FProperties;
};

// ---- properties ------------------------------------------------------------------------

class TdxSparklineProperties : public editors::TcxCustomEditProperties {
  RTL_CLASS(TdxSparklineProperties, editors::TcxCustomEditProperties)

 public:
  explicit TdxSparklineProperties(rtl::TPersistent* AOwner);
  ~TdxSparklineProperties() override;
  // A virtual call inside a C++ constructor does not reach an override in a derived class. Work
  // that depends on the virtual Create methods below therefore belongs here and not in the
  // constructor.
  void AfterConstruction() override;

  bool Antialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool AValue);
  TdxSparklineCategories* Categories() const { return FCategories.get(); }
  TdxSparklineSeriesCollection* Series() const { return FSeries.get(); }
  core::TcxMargin* Padding() const { return FPadding.get(); }
  TdxSparklineDataController* DataController() const { return FDataController.get(); }
  // A reference to the live list, not a copy. Adding or removing a binding while walking it
  // invalidates the iterators.
  const std::vector<TdxSparklineItemDataBinding*>& DataBindings() const { return FDataBindings; }
  bool Destroying() const { return FDestroying; }

  editors::TcxCustomEditClass GetContainerClass() override;
  editors::TcxCustomEditViewInfo* CreateViewInfo() override;
  // Treats changed data like a changed property, so both kinds of change reach the listeners by
  // the one route, Changed.
  void DataChanged() override { Changed(); }
  editors::TcxEditSupportedOperations GetSupportedOperations() override;

  virtual void AddDataBinding(TdxSparklineItemDataBinding* ABinding);
  virtual void RemoveDataBinding(TdxSparklineItemDataBinding* ABinding);
  // This and the next two methods return a new heap object that the receiver must take over. A
  // derived class can supply its own type by overriding them.
  virtual TdxSparklineCategories* CreateCategories() { return new TdxSparklineCategories(this); }
  virtual TdxSparklineDataController* CreateDataController() { return new TdxSparklineDataController(this); }
  virtual TdxSparklineSeriesCollection* CreateSeriesCollection() { return new TdxSparklineSeriesCollection(this); }
  virtual rtl::ClassRef<TdxSparklineSeries> GetSeriesClass() { return TdxSparklineSeries::classInfo(); }
  // At least one series.
  virtual bool IsActive() { return FSeries && FSeries->Count() > 0; }
  // Loads an edit value into the records (nothing on a bad value) and
  // lists their indexes.
  virtual void LoadRecords(const Variant& AEditValue, std::vector<int>& ARecords);

 protected:
  void DoAssign(editors::TcxCustomEditProperties* AProperties) override;
  // Makes exactly this class. A derived properties class that wants its own type from here has to
  // override this too.
  editors::TcxCustomEditProperties* NewInstance(rtl::TPersistent* AOwner) override {
    return new TdxSparklineProperties(AOwner);
  }
  editors::TcxCustomEditViewData* NewViewData(editors::TcxCustomEditStyle* AStyle, bool AIsInplace) override;

 private:
  // Adapts a notification of the margin object to Changed; the sender is not needed, as there is
  // only one padding.
  void PaddingChanged(rtl::TObject* Sender) { Changed(); }

  bool FAntialiasing = true;
  bool FDestroying = false;
  // Plain pointers: each binding is owned by the categories object or by its series. An entry must
  // be taken out before its binding dies, or the list is left with a dangling pointer.
  std::vector<TdxSparklineItemDataBinding*> FDataBindings;
  // Members are destroyed in reverse order of declaration, so series and categories, with the
  // bindings they own, go before this controller and the list above. Moving the declarations would
  // change that order.
  rtl::OwnedPtr<TdxSparklineDataController> FDataController;
  rtl::OwnedPtr<TdxSparklineCategories> FCategories;
  rtl::OwnedPtr<TdxSparklineSeriesCollection> FSeries;
  rtl::OwnedPtr<core::TcxMargin> FPadding;
};

// ---- view --------------------------------------------------------------------------------

class TdxSparklineViewInfo;

// One drawn series: its colours, points and per-kind geometry.
class TdxSparklineSeriesViewInfo {
 public:
  // The values index is passed in and not read from the series' place in its collection, so the
  // two numbers need not agree.
  TdxSparklineSeriesViewInfo(TdxSparklineViewInfo* AOwner, TdxSparklineSeries* ASeries, int AValuesIndex);
  // Must be virtual, because the view info deletes the derived kinds through a pointer to this
  // base.
  virtual ~TdxSparklineSeriesViewInfo() = default;
  virtual void Calculate();
  // Draws nothing here; the point, line, area and bar kinds each override it and rely on Calculate
  // having run first.
  virtual void Paint(core::TdxGPCanvas* ACanvas) {}
  bool HasData() const;

  TdxSparklineSeries* Series() const { return FSeries; }
  int ValuesIndex() const { return FValuesIndex; }
  TRect ChartRect;
  TdxChartRange ValueRange;
  TColor Color = ui::clNone;
  TColor PointColor = ui::clNone;
  // One colour per value (clNone: not drawn); values left out stay clNone.
  std::vector<TColor> PointColors;
  // Whether a value is drawn (a number that is finite on both axes).
  std::vector<bool> PointValid;

 protected:
  // The canvas point of a data point; -1 on an axis without scale.
  core::TdxPointF ToCanvas(float ACategory, float AValue) const;
  // The plain series colour serves kinds without a marker colour of their own, such as bars; the
  // point kind and those built on it override this.
  virtual TColor GetPointColor() { return Color; }
  // The view info owns its series views, so this back pointer does not own and stays good for
  // their whole life.
  TdxSparklineViewInfo* FOwner;
  TdxSparklineSeries* FSeries;
  int FValuesIndex;
};

// Also the base of lines and areas, which reuse its point array and its markers.
class TdxSparklinePointSeriesViewInfo : public TdxSparklineSeriesViewInfo {
 public:
  using TdxSparklineSeriesViewInfo::TdxSparklineSeriesViewInfo;
  void Calculate() override;
  void Paint(core::TdxGPCanvas* ACanvas) override;
  std::vector<core::TdxPointF> PointArray;
  float MarkerWidth = 0;

 protected:
  TColor GetPointColor() override;
  // Kept apart from Paint, so a derived kind can draw markers at its own moment among its other
  // parts.
  void PaintMarkers(core::TdxGPCanvas* ACanvas);
};

// Overrides no Calculate: a line is drawn through the same points that the point kind works out,
// so only the painting differs.
class TdxSparklineLineSeriesViewInfo : public TdxSparklinePointSeriesViewInfo {
 public:
  using TdxSparklinePointSeriesViewInfo::TdxSparklinePointSeriesViewInfo;
  void Paint(core::TdxGPCanvas* ACanvas) override;

 protected:
  void PaintLine(core::TdxGPCanvas* ACanvas);
};

// Keeps a closed shape of its own in PolygonPoints beside the inherited points, which is why it
// extends Calculate where the line kind does not.
class TdxSparklineAreaSeriesViewInfo : public TdxSparklineLineSeriesViewInfo {
 public:
  using TdxSparklineLineSeriesViewInfo::TdxSparklineLineSeriesViewInfo;
  void Calculate() override;
  void Paint(core::TdxGPCanvas* ACanvas) override;
  std::vector<core::TdxPointF> PolygonPoints;
};

// Derives straight from the base, since a bar needs a rectangle and not a point; it has no marker
// or line painting.
class TdxSparklineBarSeriesViewInfo : public TdxSparklineSeriesViewInfo {
 public:
  // Takes one index more than the other kinds: the values index tells which data to read, the bar
  // index tells this series from other bar series.
  TdxSparklineBarSeriesViewInfo(TdxSparklineViewInfo* AOwner, TdxSparklineSeries* ASeries, int AValuesIndex,
                                int ABarIndex)
      : TdxSparklineSeriesViewInfo(AOwner, ASeries, AValuesIndex), FBarIndex(ABarIndex) {}
  void Calculate() override;
  void Paint(core::TdxGPCanvas* ACanvas) override;
  std::vector<TRect> BarRectArray;

 private:
  int FBarIndex;
};

class TdxSparklineViewInfo : public editors::TcxCustomEditViewInfo {
 public:
  TdxSparklineViewInfo() = default;
  ~TdxSparklineViewInfo() override;
  void Offset(int DX, int DY) override;

  // Drawing data made from the edit value.
  std::vector<Variant> Categories;
  // The first index is the series and the second the position within it, in the order that ValueAt
  // takes its arguments.
  std::vector<std::vector<Variant>> Values;
  TdxSeriesRange DataRange;
  TdxChartPoint Step;
  int BarWidth = 0;
  int BarSeriesCount = 0;
  bool Antialiasing = true;
  TRect ContentRect;
  std::vector<std::unique_ptr<TdxSparklineSeriesViewInfo>> SeriesViewInfos;

  void ClearData();
  // Categories as numbers (non-finite ones are left out later).
  float CategoryAt(int AIndex) const;
  // Takes the series first and then the position; the position is the same one that CategoryAt
  // takes, which pairs a value with its category.
  float ValueAt(int ASeries, int AIndex) const;
  bool HasSeriesData() const;

 protected:
  void InternalPaint(core::TcxCanvas* ACanvas) override;
};

class TdxSparklineViewData : public editors::TcxCustomEditViewData {
  RTL_CLASS(TdxSparklineViewData, editors::TcxCustomEditViewData)

 public:
  using editors::TcxCustomEditViewData::TcxCustomEditViewData;
  void Calculate(core::TcxCanvas* ACanvas, const TRect& ABounds, const TPoint& P, lookandfeel::TcxMouseButton AButton,
                 ui::TShiftState AShift, editors::TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) override;
  void EditValueToDrawValue(const Variant& AEditValue, editors::TcxCustomEditViewInfo* AViewInfo) override;
  TRect GetClientExtent(core::TcxCanvas* ACanvas, editors::TcxCustomEditViewInfo* AViewInfo) override;
  // Hides the base accessor to give the exact type. The unchecked cast is right only for view data
  // created by sparkline properties.
  TdxSparklineProperties* Properties() { return static_cast<TdxSparklineProperties*>(editors::TcxCustomEditViewData::Properties()); }

  // The ranges and steps of the drawing data.
  static void CalculateRanges(TdxSparklineViewInfo* AViewInfo, TdxSparklineProperties* AProperties);

 protected:
  ui::TSize InternalGetEditContentSize(core::TcxCanvas* ACanvas, const Variant& AEditValue,
                                   const editors::TcxEditSizeProperties& AEditSizeProperties) override;
};

// ---- control ---------------------------------------------------------------------------

class TdxCustomSparklineEdit : public editors::TcxCustomEdit {
  RTL_CLASS(TdxCustomSparklineEdit, editors::TcxCustomEdit)

 public:
  using editors::TcxCustomEdit::TcxCustomEdit;
  // This and the next two accessors hide the base versions and cast without a check, so they rely
  // on the control being given only sparkline properties and a sparkline view info.
  TdxSparklineProperties* ActiveProperties() {
    return static_cast<TdxSparklineProperties*>(editors::TcxCustomEdit::ActiveProperties());
  }
  TdxSparklineProperties* Properties() {
    return static_cast<TdxSparklineProperties*>(editors::TcxCustomEdit::Properties());
  }
  TdxSparklineViewInfo* ViewInfo() {
    return static_cast<TdxSparklineViewInfo*>(editors::TcxCustomEdit::ViewInfo());
  }
  bool CanFocus() override;
  // Ctrl+C: a picture of the control.
  void CopyToClipboard() override;

 protected:
  editors::TcxCustomEditProperties* CreateProperties() override {
    return rtl::Create<TdxSparklineProperties>(this);
  }
  // Must name the class that CreateProperties makes, because the casts above assume that type.
  const rtl::ClassInfo* GetPropertiesClass() override { return &TdxSparklineProperties::classInfo(); }
  void Initialize() override;
  void InitializeViewData(editors::TcxCustomEditViewData* AViewData) override;
  void InternalSetEditValue(const Variant& Value, bool AValidateEditValue) override;
  void KeyPress(rtl::Char& Key) override;
};

// Adds no behaviour; it is the concrete name under which the control is used.
class TdxSparklineEdit : public TdxCustomSparklineEdit {
  RTL_CLASS(TdxSparklineEdit, TdxCustomSparklineEdit)

 public:
  using TdxCustomSparklineEdit::TdxCustomSparklineEdit;
};

// The repository item of this kind.
class TcxEditRepositorySparklineItem : public editors::TcxEditRepositoryItem {
  RTL_CLASS(TcxEditRepositorySparklineItem, editors::TcxEditRepositoryItem)

 public:
  // The property name is part of what saved forms contain, so renaming it would keep older ones
  // from loading.
  static void Published(rtl::PropTable<TcxEditRepositorySparklineItem>& p) {
    p.Object("Properties", &TcxEditRepositorySparklineItem::Properties, &TcxEditRepositorySparklineItem::SetProperties);
  }
  using editors::TcxEditRepositoryItem::TcxEditRepositoryItem;
  TdxSparklineProperties* Properties() const { return rtl::As<TdxSparklineProperties>(editors::TcxEditRepositoryItem::Properties()); }
  void SetProperties(TdxSparklineProperties* Value) { editors::TcxEditRepositoryItem::SetProperties(Value); }

 protected:
  editors::TcxCustomEditProperties* CreateEditProperties() override { return rtl::Create<TdxSparklineProperties>(this); }
};

void dxSparklineUnitStart();
// The counterpart of the start call. Both are plain functions, so the caller decides when they
// run, and the order does not hang on static initialisers.
void dxSparklineUnitStop();

}  // namespace editors_ext
