// What the tab strip writes to and reads from component streams: the
// published settings with their defaults.
#include "lib/lists/cxPC.h"

namespace lists {

namespace {

// The names stand without values, so the place in the list is what ties a name to its enumerator;
// the order must follow the enum. The table is a function-local static, built on first use and
// valid for the rest of the program, so returning a reference is fine.
const rtl::EnumInfo& publishedButtonModeNames() {
  static const rtl::EnumInfo info{u"TcxPCButtonMode",
                                  {u"cbmNone", u"cbmActiveTab", u"cbmEveryTab", u"cbmActiveAndHoverTabs"}};
  return info;
}
const rtl::EnumInfo& publishedNavigatorPositionNames() {
  static const rtl::EnumInfo info{u"TcxPCNavigatorPosition",
                                  {u"npLeftTop", u"npLeftBottom", u"npRightTop", u"npRightBottom"}};
  return info;
}
const rtl::EnumInfo& publishedNewButtonModeNames() {
  static const rtl::EnumInfo info{u"TcxPCNewButtonMode", {u"nbmNone", u"nbmTab"}};
  return info;
}
// These names serve a set property, so several can be stored together. Inserting one in the middle
// would shift all that follow and tie them to the wrong options.
const rtl::EnumInfo& publishedOptionNames() {
  static const rtl::EnumInfo info{u"TcxPCOption",
                                  {u"pcoAlwaysShowGoDialogButton", u"pcoCloseButton", u"pcoFixedTabWidthWhenRotated",
                                   u"pcoGoDialog", u"pcoGradient", u"pcoGradientClientArea", u"pcoNoArrows",
                                   u"pcoRedrawOnResize", u"pcoSort", u"pcoTopToBottomText", u"pcoUsePageColorForTab"}};
  return info;
}
const rtl::EnumInfo& publishedAlignmentNames() {
  static const rtl::EnumInfo info{u"TAlignment", {u"taLeftJustify", u"taRightJustify", u"taCenter"}};
  return info;
}
const rtl::EnumInfo& publishedTabPositionNames() {
  static const rtl::EnumInfo info{u"TcxTabPosition", {u"tpTop", u"tpBottom", u"tpLeft", u"tpRight"}};
  return info;
}
const rtl::EnumInfo& publishedButtonPositionNames() {
  static const rtl::EnumInfo info{u"TcxPCButtonPosition", {u"pcbpTabs", u"pcbpHeader", u"pcbpTabsAndHeader"}};
  return info;
}
const rtl::EnumInfo& publishedSlantKindNames() {
  static const rtl::EnumInfo info{u"TcxTabSlantKind", {u"skCutCorner", u"skSlant"}};
  return info;
}
const rtl::EnumInfo& publishedSlantPositionNames() {
  static const rtl::EnumInfo info{u"TcxTabSlantPosition", {u"spLeft", u"spRight"}};
  return info;
}

}  // namespace

// As usual in VCL-style streaming, a value equal to its default is left out of the stream. A
// default given here therefore has to match the value a new button starts with, or a setting left
// out would come back different.
void TcxPCButton::Published(rtl::PropTable<TcxPCButton>& p) {
  using C = TcxPCButton;
  p.Bool("Enabled", &C::Enabled, &C::SetEnabled).Default(true);
  p.Int("HeaderImageIndex", &C::HeaderImageIndex, &C::SetHeaderImageIndex).Default(-1);
  p.Str("Hint", &C::Hint, &C::SetHint);
  p.Enum("Position", &C::Position, &C::SetPosition, publishedButtonPositionNames())
      .Default(TcxPCButtonPosition::pcbpHeader);
  p.Int("TabImageIndex", &C::TabImageIndex, &C::SetTabImageIndex).Default(-1);
  p.Bool("Visible", &C::Visible, &C::SetVisible).Default(true);
}

// Buttons and Mode are entries of the nested custom-buttons object, which the settings publish as
// CustomButtons. Buttons hands over the collection made in AfterConstruction.
void TcxPCCustomButtons::Published(rtl::PropTable<TcxPCCustomButtons>& p) {
  using C = TcxPCCustomButtons;
  p.Object("Buttons", &C::Buttons, &C::SetButtons);
  p.Enum("Mode", &C::Mode, &C::SetMode, publishedButtonModeNames()).Default(TcxPCButtonMode::cbmNone);
}

void TcxTabSlants::Published(rtl::PropTable<TcxTabSlants>& p) {
  using C = TcxTabSlants;
  p.Enum("Kind", &C::Kind, &C::SetKind, publishedSlantKindNames()).Default(TcxTabSlantKind::skSlant);
  // The default is itself a set holding just spLeft, so an empty set differs from it and has to be
  // stored.
  p.SetOf("Positions", &C::Positions, &C::SetPositions, publishedSlantPositionNames())
      .Default(TcxTabSlantPositions{TcxTabSlantPosition::spLeft});
}

// Values read from a stream pass through the setters, so their checks apply to stored data too: a
// negative ImageBorder is ignored and a negative RotatedTabsMaxWidth becomes 0. IsTabsContainer
// and TabIndex, which DoAssign does copy, are not listed; the control's table has the TabIndex
// entry.
void TcxCustomTabControlProperties::Published(rtl::PropTable<TcxCustomTabControlProperties>& p) {
  using C = TcxCustomTabControlProperties;
  // This and TabsScroll are the two switches here that default to true; the other boolean settings
  // start from false.
  p.Bool("ActivateFocusedTab", &C::ActivateFocusedTab, &C::SetActivateFocusedTab).Default(true);
  p.Bool("AllowDisabledTabAccess", &C::AllowDisabledTabAccess, &C::SetAllowDisabledTabAccess).Default(false);
  p.Bool("AllowTabDragDrop", &C::AllowTabDragDrop, &C::SetAllowTabDragDrop).Default(false);
  p.Enum("CloseButtonMode", &C::CloseButtonMode, &C::SetCloseButtonMode, publishedButtonModeNames())
      .Default(TcxPCButtonMode::cbmNone);
  p.Bool("CloseTabWithMiddleClick", &C::CloseTabWithMiddleClick, &C::SetCloseTabWithMiddleClick).Default(false);
  p.Object("CustomButtons", &C::CustomButtons, &C::SetCustomButtons);
  p.Object("DragImage", &C::DragImage, &C::SetDragImage);
  p.Bool("HideTabs", &C::HideTabs, &C::SetHideTabs).Default(false);
  // The getter and setter forward to the base lists of FImages, so what is published is the image
  // list assigned from outside, not the wrapper around it. Images works the same way.
  p.Object("HotImages", &C::HotImages, &C::SetHotImages);
  p.Bool("HotTrack", &C::HotTrack, &C::SetHotTrack).Default(false);
  p.Int("ImageBorder", &C::ImageBorder, &C::SetImageBorder).Default(0);
  p.Object("Images", &C::Images, &C::SetImages);
  p.Bool("MultiLine", &C::MultiLine, &C::SetMultiLine).Default(false);
  p.Enum("NavigatorPosition", &C::NavigatorPosition, &C::SetNavigatorPosition, publishedNavigatorPositionNames())
      .Default(TcxPCNavigatorPosition::npRightTop);
  // Reading and writing this goes through the new button of FTabs, so the tabs must exist before
  // the table is used on an object.
  p.Enum("NewButtonMode", &C::NewButtonMode, &C::SetNewButtonMode, publishedNewButtonModeNames())
      .Default(TcxPCNewButtonMode::nbmNone);
  // The default is the shared constant cxPCDefaultOptions; changing that constant also changes the
  // meaning of streams that left Options out.
  p.SetOf("Options", &C::Options, &C::SetOptions, publishedOptionNames()).Default(cxPCDefaultOptions);
  p.Bool("OwnerDraw", &C::OwnerDraw, &C::SetOwnerDraw).Default(false);
  p.Bool("RaggedRight", &C::RaggedRight, &C::SetRaggedRight).Default(false);
  p.Bool("Rotate", &C::Rotate, &C::SetRotate).Default(false);
  p.Int("RotatedTabsMaxWidth", &C::RotatedTabsMaxWidth, &C::SetRotatedTabsMaxWidth).Default(0);
  p.Bool("ScrollOpposite", &C::ScrollOpposite, &C::SetScrollOpposite).Default(false);
  p.Bool("ShowButtonHints", &C::ShowButtonHints, &C::SetShowButtonHints).Default(false);
  p.Bool("ShowFrame", &C::ShowFrame, &C::SetShowFrame).Default(false);
  p.Bool("ShowTabHints", &C::ShowTabHints, &C::SetShowTabHints).Default(false);
  // SetStyle replaces a style without a painter by 0, so the painters have to be registered before
  // a stream naming one is read. Otherwise the stored style is lost on the next save.
  p.Int("Style", &C::Style, &C::SetStyle).Default(0);
  p.Enum("TabCaptionAlignment", &C::TabCaptionAlignment, &C::SetTabCaptionAlignment, publishedAlignmentNames())
      .Default(ui::TAlignment::taCenter);
  // TabHeight and TabWidth are narrowed to 16 bits by their setters, so a stored 70000 comes back
  // as 4464.
  p.Int("TabHeight", &C::TabHeight, &C::SetTabHeight).Default(0);
  p.Enum("TabPosition", &C::TabPosition, &C::SetTabPosition, publishedTabPositionNames())
      .Default(TcxTabPosition::tpTop);
  p.Bool("TabsScroll", &C::TabsScroll, &C::SetTabsScroll).Default(true);
  p.Object("TabSlants", &C::TabSlants, &C::SetTabSlants);
  p.Int("TabWidth", &C::TabWidth, &C::SetTabWidth).Default(0);
}

// The control repeats many of the settings under its own name. Stored(false) keeps those copies
// out of the stream, so each such value has one place where it is written, the Properties object.
void TcxCustomTabControl::Published(rtl::PropTable<TcxCustomTabControl>& p) {
  using C = TcxCustomTabControl;
  p.Bool("Focusable", &C::Focusable, &C::SetFocusable).Default(true);
  // This entry carries the settings into the stream, including those listed further down as not
  // stored.
  p.Object("Properties", &C::Properties, &C::SetProperties);
  // Shown as the control's own; the settings store them.
  p.Bool("HideTabs", &C::HideTabs, &C::SetHideTabs).Stored(false);
  p.Bool("HotTrack", &C::HotTrack, &C::SetHotTrack).Stored(false);
  p.Int("ImageBorder", &C::ImageBorder, &C::SetImageBorder).Stored(false);
  p.Object("Images", &C::Images, &C::SetImages).Stored(false);
  p.Bool("MultiLine", &C::MultiLine, &C::SetMultiLine).Stored(false);
  p.Enum("NavigatorPosition", &C::NavigatorPosition, &C::SetNavigatorPosition, publishedNavigatorPositionNames())
      .Stored(false);
  p.SetOf("Options", &C::Options, &C::SetOptions, publishedOptionNames()).Stored(false);
  p.Bool("OwnerDraw", &C::OwnerDraw, &C::SetOwnerDraw).Stored(false);
  p.Bool("RaggedRight", &C::RaggedRight, &C::SetRaggedRight).Stored(false);
  p.Bool("Rotate", &C::Rotate, &C::SetRotate).Stored(false);
  // The same limit is called RotatedTabsMaxWidth in the settings. Property names are part of the
  // stream format, so neither can be renamed without losing values already saved under it.
  p.Int("MaxRotatedTabWidth", &C::MaxRotatedTabWidth, &C::SetMaxRotatedTabWidth).Stored(false);
  p.Bool("ScrollOpposite", &C::ScrollOpposite, &C::SetScrollOpposite).Stored(false);
  p.Bool("ShowFrame", &C::ShowFrame, &C::SetShowFrame).Stored(false);
  p.Int("Style", &C::Style, &C::SetStyle).Stored(false);
  p.Int("TabHeight", &C::TabHeight, &C::SetTabHeight).Stored(false);
  p.Enum("TabPosition", &C::TabPosition, &C::SetTabPosition, publishedTabPositionNames()).Stored(false);
  p.Object("TabSlants", &C::TabSlants, &C::SetTabSlants);
  p.Int("TabWidth", &C::TabWidth, &C::SetTabWidth).Stored(false);
  // Unlike most entries above, this one is stored by the control, since the settings' table has no
  // TabIndex. The default of -1 means no selected tab. The settings accept an index unchecked
  // while their owner is loading, so it need not wait for the tabs.
  p.Int("TabIndex", &C::TabIndex, &C::SetTabIndex).Default(-1);
}

// The active page is written here; the page control's own ActivePage entry is marked as not
// stored, which keeps the page from being recorded twice.
void TcxPageControlProperties::Published(rtl::PropTable<TcxPageControlProperties>& p) {
  using C = TcxPageControlProperties;
  p.Object("ActivePage", &C::ActivePage, &C::SetActivePage);
}

// Sheets are stored one by one with their own tab attributes. Caption and TabHint have no declared
// default, while the switches and the image index do.
void TcxTabSheet::Published(rtl::PropTable<TcxTabSheet>& p) {
  using C = TcxTabSheet;
  p.Str("Caption", &C::Caption, &C::SetCaption);
  p.Bool("AllowCloseButton", &C::AllowCloseButton, &C::SetAllowCloseButton).Default(true);
  p.Bool("Highlighted", &C::Highlighted, &C::SetHighlighted).Default(false);
  p.Int("ImageIndex", &C::ImageIndex, &C::SetImageIndex).Default(-1);
  // The child order is the page order.
  p.Int("PageIndex", &C::PageIndex, &C::SetPageIndex).Stored(false);
  p.Str("TabHint", &C::TabHint, &C::SetTabHint);
  // With true as default, a sheet whose tab is hidden is the case that leaves a trace in the
  // stream.
  p.Bool("TabVisible", &C::TabVisible, &C::SetTabVisible).Default(true);
}

// Offers ActivePage on the control for convenience; the value is stored through
// TcxPageControlProperties.
void TcxPageControl::Published(rtl::PropTable<TcxPageControl>& p) {
  using C = TcxPageControl;
  p.Object("ActivePage", &C::ActivePage, &C::SetActivePage).Stored(false);
}

}  // namespace lists
