#pragma once
// Undo and redo of a customized layout (whole-layout snapshots in the
// current storage format) and alignment constraints (one edge of several
// items lined up wherever they sit in the tree).
#include <cstdint>
#include <memory>
#include <vector>

#include "lib/layout/dxLayoutContainer.h"

namespace rtl {
class TMemoryStream;
}

namespace layout {

class TdxUndoRedoManager : public TPersistent {
  RTL_CLASS(TdxUndoRedoManager, TPersistent)

 public:
  explicit TdxUndoRedoManager(TdxLayoutContainer* AContainer);
  ~TdxUndoRedoManager() override;

  void AddRestorePoint();
  void Undo();
  void Redo();
  void RollBack();
  void DeleteRestorePoint();
  void Clear();
  bool IsCurrentLayoutStored() const { return FIndex < RestorePointCount(); }
  int GetUndoCount() const { return FIndex; }
  int GetRedoCount() const { return RestorePointCount() - FIndex - (IsCurrentLayoutStored() ? 1 : 0); }
  bool CanUndo() const { return GetUndoCount() > 0; }
  bool CanRedo() const { return GetRedoCount() > 0; }
  int RestorePointCount() const { return static_cast<int>(FRestorePoints.size()); }
  // The bytes one snapshot takes, and all of them together.
  std::int64_t RestorePointSize(int AIndex) const;
  std::int64_t RestorePointsSize() const;
  TdxLayoutContainer* Container() const { return FContainer; }
  // A number no other snapshot of this history had; 0 without snapshots.
  std::uint64_t LastRestorePointId() const { return FRestorePointIds.empty() ? 0 : FRestorePointIds.back(); }

 protected:
  void RestoreLayout(int AIndex);

 private:
  TdxLayoutContainer* FContainer;
  int FIndex = 0;
  std::vector<std::unique_ptr<rtl::TMemoryStream>> FRestorePoints;
  std::vector<std::uint64_t> FRestorePointIds;
  std::uint64_t FNextId = 1;
};

enum class TdxLayoutAlignmentConstraintKind { ackLeft, ackTop, ackRight, ackBottom };
using enum TdxLayoutAlignmentConstraintKind;

class TdxLayoutAlignmentConstraint : public TComponent {
  RTL_CLASS(TdxLayoutAlignmentConstraint, TComponent)

 public:
  explicit TdxLayoutAlignmentConstraint(TComponent* AOwner);
  ~TdxLayoutAlignmentConstraint() override;
  static void Published(rtl::PropTable<TdxLayoutAlignmentConstraint>& p);
  void BeforeDestruction() override;

  void AddItem(TdxCustomLayoutItem* AItem);
  void RemoveItem(TdxCustomLayoutItem* AItem);
  int Count() const { return static_cast<int>(FItems.size()); }
  TdxCustomLayoutItem* Items(int AIndex) const { return FItems[static_cast<std::size_t>(AIndex)]; }
  TdxLayoutAlignmentConstraintKind Kind() const { return FKind; }
  void SetKind(TdxLayoutAlignmentConstraintKind AValue);
  TdxLayoutContainer* Container() const { return FContainer; }
  void BeginUpdate();
  void EndUpdate();

  // Called by the item's AlignmentConstraint setter.
  void InternalAddItem(TdxCustomLayoutItem* AItem);
  void InternalRemoveItem(TdxCustomLayoutItem* AItem);

  // The calculation's side: border values of the items' view infos (-32000
  // for an item without one), and moving items by their left or top offset.
  int GetBorderValue(int AIndex) const;
  int GetMostBorderValue(int ACount) const;
  void AlignItemViewInfos(int ACount);
  bool AreItemViewInfosAligned(int ACount) const;
  void ChangeOffset(int AIndex, int ADelta);
  void ResetOffsets();
  TdxLayoutSide GetOffsetSide() const;

  TComponent* GetParentComponent() const override;
  bool HasParent() const override;
  void SetParentComponent(TComponent* AValue) override;

 protected:
  virtual bool CanAddItem(TdxCustomLayoutItem* AItem) const;
  virtual void Changed();

 private:
  friend class TdxLayoutContainer;
  TdxLayoutContainer* FContainer = nullptr;
  std::vector<TdxCustomLayoutItem*> FItems;
  TdxLayoutAlignmentConstraintKind FKind = ackLeft;
  bool FDestroying = false;
};

}  // namespace layout
