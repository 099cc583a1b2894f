// Groups ordered by their summaries: the flat group list as a tree, sorted
// level by level, written back one parent at a time.
#include <algorithm>

#include "lib/data/cxDataSummary.h"
#include "lib/data/cxVariants.h"
#include "lib/grid/cxGridCustomView.h"

namespace grid {

data::TcxSortingBySummaryEngineClass TcxCustomGridViewData::GetSortingBySummaryEngineClass() {
  return &data::MakeSortingBySummaryEngine<TcxGridSortingBySummaryEngine>;
}

// The new node's sibling index is the number of children before it, so the first child gets 0 and
// the third gets 2. Sorting later moves the node but leaves that number alone, and
// RebuildDataGroups relies on it to tell where the node stood before. The returned pointer stays
// valid as FChildren grows, because the vector holds owning pointers and not the nodes themselves.
TcxDataGroupNode* TcxDataGroupNode::AddChild(int ADataGroupIndex) {
  FChildren.push_back(std::make_unique<TcxDataGroupNode>(this, ADataGroupIndex, ChildCount()));
  return FChildren.back().get();
}

void TcxDataGroupNode::SortChildren(
    const std::function<int(const TcxDataGroupNode*, const TcxDataGroupNode*)>& ACompare) {
  // A stable sort leaves siblings that compare as 0 in the order they already had.
  std::stable_sort(FChildren.begin(), FChildren.end(),
                   [&](const std::unique_ptr<TcxDataGroupNode>& A, const std::unique_ptr<TcxDataGroupNode>& B) {
                     return ACompare(A.get(), B.get()) < 0;
                   });
}

TcxGridSortingBySummaryEngine::TcxGridSortingBySummaryEngine(data::TcxCustomDataControllerInfo* AInfo)
    : data::TcxSortingBySummaryEngine(AInfo), FRootNode(std::make_unique<TcxDataGroupNode>(nullptr, -1, 0)) {}

TcxGridSortingBySummaryEngine::~TcxGridSortingBySummaryEngine() = default;

// Gives -1 when there are no grouping fields, which Sort treats as nothing to do.
int TcxGridSortingBySummaryEngine::DeepestLevel() const {
  return static_cast<int>(DataControllerInfo()->GroupingFieldList().size()) - 1;
}

void TcxGridSortingBySummaryEngine::Sort() {
  data::TcxCustomDataControllerInfo* info = DataControllerInfo();
  if (info->GetDataGroupCount() == 0 || DeepestLevel() < 0) return;
  // The tree is built afresh for each sort, since its nodes hold data group indexes that an
  // earlier reordering has made stale.
  FRootNode = std::make_unique<TcxDataGroupNode>(nullptr, -1, 0);
  int cursor = 0;
  BuildNodes(FRootNode.get(), 0, cursor);
  SortNodes();
  RebuildDataGroups(FRootNode.get());
}

// Reads the flat list depth first. For groups with levels 0, 1, 1, 0 the root gets groups 0 and 3,
// and group 0 gets groups 1 and 2. A call stops at the first group of another level and leaves the
// shared cursor on it, so that the caller carries on from there.
void TcxGridSortingBySummaryEngine::BuildNodes(TcxDataGroupNode* ANode, int ALevel, int& ACursor) {
  data::TcxCustomDataControllerInfo* info = DataControllerInfo();
  while (ACursor < info->GetDataGroupCount() && info->GetDataGroup(ACursor).Level == ALevel) {
    TcxDataGroupNode* child = ANode->AddChild(ACursor);
    ++ACursor;
    if (ALevel < DeepestLevel()) BuildNodes(child, ALevel + 1, ACursor);
  }
}

void TcxGridSortingBySummaryEngine::SortNodes() {
  data::TcxCustomDataController* controller = GetDataController();
  data::TcxDataSummary* summary = controller->Summary();
  const data::TcxSortingFieldList& grouping = DataControllerInfo()->GroupingFieldList();
  FInfos.clear();
  for (int level = 0; level <= DeepestLevel(); ++level) {
    TcxSortingBySummaryInfo levelInfo;
    const data::TcxDataGroupSummaryItems* items = summary->GetGroupSummaryItems(level);
    if (const data::TcxDataSummaryItem* sorted = items ? items->SortedSummaryItem() : nullptr) {
      levelInfo.SummaryItemIndex = sorted->Index();
      // If a data item is named for sorting by summary, its sort order applies; with -1 the order
      // comes from the grouping field of this level.
      const int dataItem = controller->GetSortingBySummaryDataItemIndex();
      levelInfo.SortOrder =
          dataItem != -1 ? controller->GetItemSortOrder(dataItem) : grouping[static_cast<size_t>(level)].SortOrder;
    }
    // An entry is added even for a level without a sorted summary, because FInfos is indexed by
    // level.
    FInfos.push_back(levelInfo);
  }
  SortNodeRecursive(FRootNode.get(), 0);
}

// ALevel is the level of the children of ANode, not of ANode itself, hence the root goes with 0. A
// level without a sorted summary keeps its order but is still descended, as deeper levels may have
// one.
void TcxGridSortingBySummaryEngine::SortNodeRecursive(TcxDataGroupNode* ANode, int ALevel) {
  if (Infos(ALevel).SummaryItemIndex != -1)
    ANode->SortChildren([this](const TcxDataGroupNode* A, const TcxDataGroupNode* B) {
      return CompareGroupsBySummary(A, B);
    });
  if (ALevel < DeepestLevel())
    for (int i = 0; i < ANode->ChildCount(); ++i) SortNodeRecursive(ANode->GetChild(i), ALevel + 1);
}

int TcxGridSortingBySummaryEngine::CompareGroupsBySummary(const TcxDataGroupNode* ANode1,
                                                          const TcxDataGroupNode* ANode2) {
  data::TcxCustomDataControllerInfo* info = DataControllerInfo();
  const data::TcxDataGroupInfo& group1 = info->GetDataGroup(ANode1->DataGroupIndex());
  const data::TcxDataGroupInfo& group2 = info->GetDataGroup(ANode2->DataGroupIndex());
  const int level = group1.Level;
  const TcxSortingBySummaryInfo& levelInfo = Infos(level);
  const data::TcxDataSummary* summary = GetDataController()->Summary();
  auto valueOf = [&](int AGroupIndex) {
    const data::TcxDataSummaryValues* values = summary->GetGroupSummaryValues(AGroupIndex);
    const size_t at = static_cast<size_t>(levelInfo.SummaryItemIndex);
    // A group without a value at this index takes part in the comparison with an empty variant.
    return values && at < values->size() ? (*values)[at] : rtl::Variant();
  };
  const rtl::Variant value1 = valueOf(ANode1->DataGroupIndex());
  const rtl::Variant value2 = valueOf(ANode2->DataGroupIndex());
  // Values that cannot be compared answer -1 both ways: they count as equal
  // here, so that the sort sees one consistent order.
  int result = data::VarCompare(value1, value2);
  if (result < 0 && data::VarCompare(value2, value1) < 0) result = 0;
  if (result != 0) return levelInfo.SortOrder == data::soDescending ? -result : result;
  // Equal summaries fall back to comparing the first record of each group at this level; the
  // summary's sort order is not applied to that result.
  return info->CompareGroupRecords(info->GetInternalRecordIndex(group1.BeginRecordListIndex),
                                   info->GetInternalRecordIndex(group2.BeginRecordListIndex), level);
}

void TcxGridSortingBySummaryEngine::RebuildDataGroups(TcxDataGroupNode* ANode) {
  // Reordering the children of one group moves whole subtrees of constant
  // size, so the indexes of its siblings and of every ancestor stay valid
  // while the deeper levels are written first.
  std::vector<int> order;
  order.reserve(static_cast<size_t>(ANode->ChildCount()));
  bool moved = false;
  for (int i = 0; i < ANode->ChildCount(); ++i) {
    TcxDataGroupNode* child = ANode->GetChild(i);
    RebuildDataGroups(child);
    // Collects old positions in their new order: children 0, 1, 2 sorted as third, first, second
    // give 2, 0, 1. One child out of place is enough to set moved; otherwise this parent is not
    // written at all.
    order.push_back(child->SiblingIndex());
    moved = moved || child->SiblingIndex() != i;
  }
  if (moved) DataControllerInfo()->ReorderChildGroups(ANode->DataGroupIndex(), order);
}

}  // namespace grid
