// The light pointer list and its owning form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/core/dxCoreClasses.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

namespace core {
namespace {

// Turns small numbers into pointers that are compared but never followed.
void* P(std::uintptr_t n) { return reinterpret_cast<void*>(n); }

// The reverse of P, so that a list's content can be compared as plain numbers.
std::vector<std::uintptr_t> itemsOf(const TdxFastList& l) {
  std::vector<std::uintptr_t> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(reinterpret_cast<std::uintptr_t>(l[i]));
  return out;
}

// Other exception types pass through and fail the test, so "no error" means the call really
// completed.
template <class F>
std::string listErrorOf(F&& f) {
  try {
    f();
  } catch (const rtl::EListError& e) {
    return rtl::StringToUtf8(e.Message());
  }
  return "no error";
}

// Capacity doubles from 16 to 64, then grows by 32 up to 160, and from there by half: 160, 240,
// 360, 540. The 361st item is the one that no longer fits in 360.
TEST(FastList, GrowthSteps) {
  TdxFastList list;
  std::vector<int> capacities;
  for (int i = 0; i < 361; ++i) {
    list.Add(P(i));
    if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{16, 32, 64, 96, 128, 160, 240, 360, 540}));
  // The constructor argument sets the starting capacity, and the 201st item enlarges it by half,
  // to 300.
  TdxFastList big(200);
  for (int i = 0; i < 201; ++i) big.Add(P(i));
  EXPECT_EQ(big.Capacity(), 300);
  TdxFastList inserted;
  // Each insertion at the front pushes the others back, so the last value, 16, ends up first.
  // Insert grows the list by the same steps as Add.
  for (int i = 0; i < 17; ++i) inserted.Insert(0, P(i));
  EXPECT_EQ(inserted.Capacity(), 32);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(inserted.First()), 16u);
}

TEST(FastList, IndexErrorsNameTheOffendingValue) {
  // With two items the valid indexes are 0 and 1; Insert also accepts 2, which is why its first
  // failing index is 3.
  TdxFastList list;
  list.Add(P(1));
  list.Add(P(2));
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"Insert(Count+1)", [&] { list.Insert(3, P(9)); }, "List index out of bounds (3)"},
      {"Insert(-1)", [&] { list.Insert(-1, P(9)); }, "List index out of bounds (-1)"},
      {"Delete(Count)", [&] { list.Delete(2); }, "List index out of bounds (2)"},
      {"Items(-1)", [&] { list.Items(-1); }, "List index out of bounds (-1)"},
      {"SetItems(2)", [&] { list.SetItems(2, nullptr); }, "List index out of bounds (2)"},
      {"ExtractByIndex(5)", [&] { list.ExtractByIndex(5); }, "List index out of bounds (5)"},
      {"Move(0,3)", [&] { list.Move(0, 3); }, "List index out of bounds (3)"},
      {"Move(4,1)", [&] { list.Move(4, 1); }, "List index out of bounds (4)"},
      {"Capacity below count", [&] { list.SetCapacity(1); }, "List capacity out of bounds (1)"},
      {"negative count", [&] { list.SetCount(-2); }, "List count out of bounds (-2)"},
  };
  for (const Case& c : cases) EXPECT_EQ(listErrorOf(c.call), c.message) << c.what;
  EXPECT_EQ(itemsOf(list), (std::vector<std::uintptr_t>{1, 2}));  // nothing changed

  TdxFastList empty;
  EXPECT_EQ(listErrorOf([&] { empty.First(); }), "List index out of bounds (0)");
  // The last index is Count - 1, so an empty list reports -1.
  EXPECT_EQ(listErrorOf([&] { empty.Last(); }), "List index out of bounds (-1)");
  // Moving an item onto itself is a no-op that comes before the range check, even for an index the
  // list doesn't have.
  EXPECT_EQ(listErrorOf([&] { empty.Move(5, 5); }), "no error");
}

TEST(FastList, InsertMoveExtractAndSearchDirections) {
  TdxFastList list;
  for (int i : {1, 2, 3, 2, 4}) list.Add(P(i));
  list.Insert(list.Count(), P(5));  // Insert(Count) appends
  EXPECT_EQ(itemsOf(list), (std::vector<std::uintptr_t>{1, 2, 3, 2, 4, 5}));
  EXPECT_EQ(list.IndexOf(P(2)), 1);
  EXPECT_EQ(list.IndexOf(P(2), TdxListDirection::ldFromEnd), 3);
  EXPECT_EQ(list.IndexOf(P(7)), -1);
  // The search from the end takes the 2 at index 3 and leaves the one at index 1.
  EXPECT_EQ(list.Extract(P(2), TdxListDirection::ldFromEnd), P(2));
  EXPECT_EQ(itemsOf(list), (std::vector<std::uintptr_t>{1, 2, 3, 4, 5}));
  // Extract answers null for an absent item, where Remove answers -1.
  EXPECT_EQ(list.Extract(P(9)), nullptr);
  // The second argument is the item's final index after the move: 1 goes from the front to index 4
  // and the rest close up.
  list.Move(0, 4);
  EXPECT_EQ(itemsOf(list), (std::vector<std::uintptr_t>{2, 3, 4, 5, 1}));
  list.Move(3, 1);
  EXPECT_EQ(itemsOf(list), (std::vector<std::uintptr_t>{2, 5, 3, 4, 1}));
  EXPECT_EQ(list.Remove(P(3)), 2);
  EXPECT_EQ(list.Remove(P(3)), -1);
  EXPECT_EQ(list.ExtractByIndex(0), P(2));
  EXPECT_EQ(itemsOf(list), (std::vector<std::uintptr_t>{5, 4, 1}));
}

TEST(FastList, PackRemovesEveryEqualEntryKeepingOrder) {
  struct Case {
    std::vector<std::uintptr_t> items;
    std::uintptr_t value;
    std::vector<std::uintptr_t> expected;
  };
  // The cases place the value at both ends, in neighbouring runs, in every slot and nowhere.
  const Case cases[] = {
      {{0, 1, 0, 2, 0}, 0, {1, 2}},
      {{0, 0, 0}, 0, {}},
      {{1, 2, 3}, 0, {1, 2, 3}},
      {{7, 1, 1, 7, 7, 2, 3, 7}, 7, {1, 1, 2, 3}},
      {{}, 0, {}},
  };
  for (const Case& c : cases) {
    TdxFastList list;
    for (auto v : c.items) list.Add(P(v));
    list.Pack(P(c.value));
    EXPECT_EQ(itemsOf(list), c.expected);
  }
}

TEST(FastList, CountAndCapacity) {
  TdxFastList list;
  // SetCount on an empty list allocates exactly what is asked, not the first growth step of 16.
  list.SetCount(10);
  EXPECT_EQ(list.Capacity(), 10);
  EXPECT_EQ(itemsOf(list), std::vector<std::uintptr_t>(10, 0));
  // Slot 9 is filled before the list shrinks and regrows, so a stale 3 would show if the new slots
  // weren't cleared.
  list.SetItems(9, P(3));
  list.SetCount(2);
  list.SetCount(10);  // new slots are nil again
  EXPECT_EQ(list[9], nullptr);
  // Clear also gives up the storage, so both the capacity and the array pointer are reset.
  list.Clear();
  EXPECT_EQ(list.Capacity(), 0);
  EXPECT_EQ(list.List(), nullptr);
  // The static form takes a pointer and counts a null list as empty.
  EXPECT_TRUE(TdxFastList::Empty(nullptr));
  EXPECT_TRUE(list.Empty());
}

// Records which objects are freed, in order.
std::vector<int> gFreed;
class FastListTracked : public rtl::TObject {
 public:
  explicit FastListTracked(int id) : id_(id) {}
  ~FastListTracked() override { gFreed.push_back(id_); }

 private:
  int id_;
};

class FastObjectList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is global and outlives a test, so it is emptied before each one.
    gFreed.clear();
    // The fixture doesn't free these objects; each test has to pass them to an owning list.
    for (int i = 0; i < 5; ++i) objects[i] = new FastListTracked(i);
  }
  FastListTracked* objects[5];
};

TEST_F(FastObjectList, OwningListFreesWhatLeavesIt) {
  {
    TdxFastObjectList list(true);
    for (FastListTracked* o : objects) list.Add(o);
    // Shrinking an owning list frees the cut tail from the lower index up.
    list.SetCount(2);
    EXPECT_EQ(gFreed, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(list.Extract(objects[0]), objects[0]);  // never frees
    EXPECT_EQ(gFreed.size(), 3u);
    // The index is checked before anything is freed, so the record still holds three entries.
    EXPECT_THROW(list.Delete(5), rtl::EListError);
    EXPECT_EQ(gFreed.size(), 3u);
    // Object 1 moved to index 0 when object 0 was extracted, hence the result 0.
    EXPECT_EQ(list.Remove(objects[1]), 0);
    EXPECT_EQ(gFreed, (std::vector<int>{2, 3, 4, 1}));
    list.Add(objects[0]);
  }
  EXPECT_EQ(gFreed, (std::vector<int>{2, 3, 4, 1, 0}));  // destruction clears
}

TEST_F(FastObjectList, ClearFreesFirstToLastAndNonOwningFreesNothing) {
  {
    TdxFastObjectList list(false);
    for (FastListTracked* o : objects) list.Add(o);
    // Delete, a smaller count and Clear are three ways out of a list, and none of them may free
    // here.
    list.Delete(0);
    list.SetCount(1);
    list.Clear();
  }
  EXPECT_TRUE(gFreed.empty());
  // The same objects go to an owning list next, which depends on the first list having left them
  // alive.
  TdxFastObjectList owner(true);
  for (FastListTracked* o : objects) owner.Add(o);
  // A null entry is allowed in an owning list; Clear passes over it and no extra record appears.
  owner.Add(nullptr);
  owner.Clear();
  EXPECT_EQ(gFreed, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace core
