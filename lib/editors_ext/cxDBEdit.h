#pragma once
// Editor defaults read from a dataset field: what editor properties take
// when a value of theirs is not assigned (alignment, formats, mask, limits,
// precision, read-only state, currency, BLOB kind) and whether editing may
// start, for one field of one data source.
#include <memory>

#include "lib/core/dxCoreClasses.h"
#include "lib/editors/cxEdit.h"
#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/rtl/owned.h"

namespace editors_ext {

class TcxCustomDBEditDefaultValuesProvider : public editors::TcxCustomEditDefaultValuesProvider {
  RTL_CLASS(TcxCustomDBEditDefaultValuesProvider, editors::TcxCustomEditDefaultValuesProvider)

 public:
  explicit TcxCustomDBEditDefaultValuesProvider(rtl::TPersistent* AOwner = nullptr);
  ~TcxCustomDBEditDefaultValuesProvider() override;

  bool CanSetEditMode() override;
  ui::TAlignment DefaultAlignment() override;
  editors::TcxBlobKind DefaultBlobKind() override;
  bool DefaultCanModify() override;
  rtl::String DefaultDisplayFormat() override;
  rtl::String DefaultEditFormat() override;
  rtl::String DefaultEditMask() override;
  bool DefaultIsFloatValue() override;
  int DefaultMaxLength() override;
  double DefaultMaxValue() override;
  double DefaultMinValue() override;
  int DefaultPrecision() override;
  bool DefaultReadOnly() override;
  bool DefaultRequired() override;
  bool IsBlob() override;
  bool IsCurrency() override;
  bool IsDataAvailable() override;
  bool IsDataStorage() override { return true; }
  bool IsDisplayFormatDefined(bool AIsCurrencyValueAccepted) override;
  bool IsOnGetTextAssigned() override;
  bool IsOnSetTextAssigned() override;
  bool IsValidChar(rtl::Char AChar) override;
  // The field's dataset's, where it keeps settings of its own.
  const rtl::TFormatSettings* DefaultFormatSettings() override;

  // A field is bound; says nothing of its dataset's state.
  bool IsDefaultDataAvailable() const { return FField != nullptr; }
  db::TDataSource* DataSource() const { return FDataSource; }
  void SetDataSource(db::TDataSource* Value);
  db::TField* Field() const { return FField; }
  void SetField(db::TField* Value);

 private:
  void FieldFreeNotification(rtl::TComponent* Sender);
  double boundValue(bool AMax);

  db::TDataSource* FDataSource = nullptr;
  db::TField* FField = nullptr;
  rtl::OwnedPtr<core::TcxFreeNotificator> FFreeNotifier;
};

}  // namespace editors_ext
