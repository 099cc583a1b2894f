// The program's own values in the stored layout: the window's events beside
// what the container and its items store.
#include "lib/layout/dxLayoutControl.h"

namespace layout {

// Lets a program keep its own named values in a stored layout. A request arrives at the container
// overrides, which hand it to the layout control, and the control's Do methods fire the matching
// event when a handler is assigned. For layout-wide values the base container does its own work
// first, while the item overrides only forward. Without a control or a handler the request passes
// through with nothing added.
bool TdxLayoutControlContainer::GetProperties(rtl::TStrings* AProperties) {
  const bool result = TdxLayoutContainer::GetProperties(AProperties);
  if (FControl) FControl->DoGetStoredProperties(AProperties);
  // The result is the base container's answer alone; names a handler adds to AProperties do not
  // change it.
  return result;
}

void TdxLayoutControlContainer::GetPropertyValue(const String& AName, rtl::Variant& AValue) {
  TdxLayoutContainer::GetPropertyValue(AName, AValue);
  // Comes after the base call, so the handler receives AValue as the base container left it.
  if (FControl) FControl->DoGetStoredPropertyValue(AName, AValue);
}

void TdxLayoutControlContainer::SetPropertyValue(const String& AName, const rtl::Variant& AValue) {
  TdxLayoutContainer::SetPropertyValue(AName, AValue);
  // The handler is called for each name, including those the base container has just applied, so
  // it has to pick out its own by AName.
  if (FControl) FControl->DoSetStoredPropertyValue(AName, AValue);
}

void TdxLayoutControlContainer::GetItemStoredCustomProperties(TdxCustomLayoutItem* AItem,
                                                              rtl::TStrings* AProperties) {
  // One event serves the items of the whole layout, so AItem is passed along to tell the handler
  // whose properties are being listed.
  if (FControl) FControl->DoGetItemStoredProperties(AItem, AProperties);
}

void TdxLayoutControlContainer::GetItemStoredCustomPropertyValue(TdxCustomLayoutItem* AItem, const String& AName,
                                                                 rtl::Variant& AValue) {
  if (FControl) FControl->DoGetItemStoredPropertyValue(AItem, AName, AValue);
}

void TdxLayoutControlContainer::SetItemStoredCustomPropertyValue(TdxCustomLayoutItem* AItem, const String& AName,
                                                                 const rtl::Variant& AValue) {
  if (FControl) FControl->DoSetItemStoredPropertyValue(AItem, AName, AValue);
}

void TdxCustomLayoutControl::DoGetStoredProperties(rtl::TStrings* AProperties) {
  // The sender is the layout control, not the container that forwarded the request.
  if (FOnGetStoredProperties) FOnGetStoredProperties(this, AProperties);
}

void TdxCustomLayoutControl::DoGetStoredPropertyValue(const String& AName, rtl::Variant& AValue) {
  if (FOnGetStoredPropertyValue) FOnGetStoredPropertyValue(this, AName, AValue);
}

void TdxCustomLayoutControl::DoSetStoredPropertyValue(const String& AName, const rtl::Variant& AValue) {
  if (FOnSetStoredPropertyValue) FOnSetStoredPropertyValue(this, AName, AValue);
}

void TdxCustomLayoutControl::DoGetItemStoredProperties(TdxCustomLayoutItem* AItem, rtl::TStrings* AProperties) {
  if (FOnGetItemStoredProperties) FOnGetItemStoredProperties(this, AItem, AProperties);
}

void TdxCustomLayoutControl::DoGetItemStoredPropertyValue(TdxCustomLayoutItem* AItem, const String& AName,
                                                          rtl::Variant& AValue) {
  if (FOnGetItemStoredPropertyValue) FOnGetItemStoredPropertyValue(this, AItem, AName, AValue);
}

void TdxCustomLayoutControl::DoSetItemStoredPropertyValue(TdxCustomLayoutItem* AItem, const String& AName,
                                                          const rtl::Variant& AValue) {
  if (FOnSetItemStoredPropertyValue) FOnSetItemStoredPropertyValue(this, AItem, AName, AValue);
}

}  // namespace layout
