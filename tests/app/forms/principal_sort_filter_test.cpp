// The main window's record grid sorted and filtered by a person, over 153
// staged rows: header clicks, the column filter drop-down and the custom
// filter dialog reach the query, which reads its rows again in that order
// and selection; the navigator tells the focused row's place among all of
// them and enables its buttons by it.
#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/data/cxNavigator.h"
#include "lib/editors/cxButtons.h"
#include "lib/editors/cxDropDownEdit.h"
#include "lib/editors/cxFilterControlUtils.h"
#include "lib/editors/cxTextEdit.h"
#include "lib/grid/cxGridCustomTableViewInfo.h"
#include "lib/grid/cxGridFilterPopup.h"
#include "lib/gridviews/cxGridBandedTableView.h"
#include "lib/gridviews/cxGridBandedTableViewInfo.h"
#include "lib/lists/cxFilterDialog.h"
#include "platform/rtl/scoped.h"
#include "platform/rtl/threads.h"
#include "tests/app/forms/principal_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/sqlite_statement_log.h"

namespace forms_test {
namespace {

using gridviews::TcxGridDBBandedColumn;

// The custom filter dialog as shown to a person, who acts once it shows:
// one posted message after its show runs `Act` inside its modal loop.
class TSortFilterDialog : public lists::TcxFilterDialog {
  RTL_CLASS(TSortFilterDialog, lists::TcxFilterDialog)

 public:
  static constexpr win::UINT WM_ACT = win::WM_USER + 78;
  using lists::TcxFilterDialog::TcxFilterDialog;
  static inline std::function<void(lists::TcxFilterDialog*)> Act;
  static inline bool Shown = false;

 protected:
  void DoShow() override {
    lists::TcxFilterDialog::DoShow();
    win::PostMessageW(Handle(), WM_ACT, 0, 0);
  }
  void Dispatch(void* message) override {
    auto& m = *static_cast<ui::TMessage*>(message);
    if (m.Msg != WM_ACT) return lists::TcxFilterDialog::Dispatch(message);
    Shown = true;
    if (Act) Act(this);
    // A dialog the script left open is cancelled.
    if (Modal() && ModalResult() == ui::mrNone) SetModalResult(ui::mrCancel);
  }
};

constexpr int kSortFilterRows = 153;
constexpr int kSortFilterFirstId = 2000;

struct SortFilterRow {
  int id = 0;
  int km = 0;
  std::string placa;  // empty: NULL
  std::string inicio;
};

class PrincipalSortFilter : public PrincipalTest {
 protected:
  // The text editor's filter helper, which the custom filter dialog asks
  // for, as the program's start registers it.
  void SetUp() override {
    PrincipalTest::SetUp();
    if (IsSkipped()) return;
    editors::cxTextEditUnitStart();
    textUnit_ = true;
  }
  void TearDown() override {
    PrincipalTest::TearDown();
    if (textUnit_) editors::cxTextEditUnitStop();
  }
  bool textUnit_ = false;
  // Wide enough that the "Abastecimento" band shows whole.
  void ShowWide() {
    // The next run the status line shows, the same on both engines.
    SetResource("22/06/2026 08:00:00", 0);
    ShowWindow();
    window_->SetBounds(0, 0, 1240, 760);
    Process();
  }

  // KM, plate and start follow neither the id's order nor each other's;
  // KM and plates repeat, some plates are blank, some hold a quote.
  void StageRows() {
    std::string sql =
        "insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, erro_integracao, km, "
        "placa, codigo_empresa) values ";
    for (int i = 1; i <= kSortFilterRows; ++i) {
      SortFilterRow r;
      r.id = kSortFilterFirstId + i;
      r.km = 100 + (i * 37) % 90;
      if (i % 17 == 0)
        r.placa.clear();
      else if (i % 50 == 3)
        r.placa = "O'B-" + std::to_string(i);
      else
        r.placa = std::string("P") + char('A' + (i * 7) % 26) + "-" + std::to_string((i * 11) % 9);
      const int hours = (i * 53) % 167;
      char when[32];
      std::snprintf(when, sizeof when, "2026-06-%02d %02d:00:00", 15 + hours / 24, hours % 24);
      r.inicio = when;
      rows_.push_back(r);
      std::string plate = "NULL";
      if (!r.placa.empty()) {
        plate = "'";
        for (char c : r.placa) plate += c == '\'' ? std::string("''") : std::string(1, c);
        plate += "'";
      }
      if (i > 1) sql += ", ";
      sql += "(" + std::to_string(r.id) + ", 'Q" + std::to_string(r.id) + "', 'Finalizado', '" + r.inicio + "', 0, " +
             std::to_string(r.km) + ", " + plate + ", 17)";
    }
    Admin().ExecSQL(U16(sql));
  }

  gridviews::TcxGridDBBandedTableView* View() { return window_->viewConsulta; }
  grid::TcxCustomGridTableViewInfo* Info() { return static_cast<grid::TcxCustomGridTableViewInfo*>(View()->ViewInfo()); }
  grid::TcxGridSite* Site() { return Info()->GetSite(); }
  ui::TPoint Screen(int x, int y) { return Site()->ClientToScreen(ui::TPoint{x, y}); }
  ui::TPoint Centre(const ui::TRect& r) { return Screen((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

  void Paint() {
    Process();
    win::headless::Screenshot(window_->Handle());
  }

  // Ids of the rows in an expected order: by `less`, then the query's own
  // order (newest id first).
  template <class Less>
  std::vector<int> Expected(Less less, bool (*keep)(const SortFilterRow&) = nullptr) {
    std::vector<SortFilterRow> rows;
    for (const SortFilterRow& r : rows_)
      if (!keep || keep(r)) rows.push_back(r);
    std::stable_sort(rows.begin(), rows.end(), [](const SortFilterRow& a, const SortFilterRow& b) { return a.id > b.id; });
    std::stable_sort(rows.begin(), rows.end(), less);
    std::vector<int> ids;
    for (const SortFilterRow& r : rows) ids.push_back(r.id);
    return ids;
  }

  // The ids the grid shows from its top row down, at most `count`.
  std::vector<int> ShownIds(int count) {
    data::TcxCustomDataController* dc = View()->DataController();
    std::vector<int> ids;
    const int index = window_->viewConsultaORDER_ID->Index();
    for (int row = 0; row < dc->GetRowCount() && static_cast<int>(ids.size()) < count; ++row) {
      const std::string text = U8(dc->GetDisplayText(dc->GetRowInfo(row).RecordIndex, index));
      ids.push_back(text.size() > 1 ? std::stoi(text.substr(1)) : 0);
    }
    return ids;
  }
  static std::vector<int> Head(const std::vector<int>& ids, int count) {
    return std::vector<int>(ids.begin(), ids.begin() + std::min<std::size_t>(ids.size(), count));
  }
  int FocusedId() {
    data::TcxCustomDataController* dc = View()->DataController();
    const int record = dc->GetFocusedRecordIndex();
    const std::string text = U8(dc->GetDisplayText(record, window_->viewConsultaORDER_ID->Index()));
    return text.size() > 1 ? std::stoi(text.substr(1)) : 0;
  }

  std::string InfoPanelText() { return U8(View()->Navigator()->InfoPanel()->GetFormattedText()); }
  // "FPNL": which of First, Prior, Next and Last the navigator draws
  // enabled ("-" for a disabled one).
  std::string NavigatorButtons() {
    Paint();
    data::TcxNavigatorViewInfo* nav = Info()->NavigatorSiteViewInfo()->NavigatorViewInfo();
    data::TcxCustomNavigatorButtons* buttons = View()->Navigator()->Buttons();
    std::string out;
    for (auto [index, letter] : {std::pair{data::NBDI_FIRST, 'F'}, std::pair{data::NBDI_PRIOR, 'P'},
                                 std::pair{data::NBDI_NEXT, 'N'}, std::pair{data::NBDI_LAST, 'L'}}) {
      data::TcxNavigatorButtonViewInfo* b = nav->GetButtonViewInfoByButton(buttons->StandardButton(index));
      out += b && b->Enabled ? letter : '-';
    }
    return out;
  }
  void ClickNavigator(int index) {
    Paint();
    data::TcxNavigatorViewInfo* nav = Info()->NavigatorSiteViewInfo()->NavigatorViewInfo();
    data::TcxNavigatorButtonViewInfo* b = nav->GetButtonViewInfoByButton(View()->Navigator()->Buttons()->StandardButton(index));
    ASSERT_NE(b, nullptr);
    const ui::TPoint p = Centre(b->Bounds);
    clock().Advance(600);
    win::headless::Click(p.x, p.y);
    Process();
  }

  gridviews::TcxGridColumnHeaderViewInfo* Header(TcxGridDBBandedColumn* column) {
    auto* info = static_cast<gridviews::TcxGridTableViewInfo*>(View()->ViewInfo());
    return info->HeaderViewInfo()->Items(column->VisibleIndex());
  }
  void ClickHeader(TcxGridDBBandedColumn* column, bool ctrl = false) {
    Paint();
    const ui::TRect r = Header(column)->Bounds;
    ASSERT_LT(r.right, Site()->ClientBounds().right) << "the header shows";
    const ui::TPoint p = Screen(r.left + 12, (r.top + r.bottom) / 2);
    clock().Advance(600);  // a person's pause: no double click
    win::headless::MouseMove(p.x, p.y);
    Process();
    // The pointer rests before the press: a header it left lets go of its
    // hot look as the tracking sees the pointer gone.
    clock().Advance(50);
    Process();
    if (ctrl) win::headless::KeyDown(win::VK_CONTROL);
    win::headless::Click(p.x, p.y);
    if (ctrl) win::headless::KeyUp(win::VK_CONTROL);
    Process();
  }

  // The pointer off the grid, over the window's title text, resting: the
  // header it left lets go of its hot look.
  void RestPointerOffTheGrid() {
    const ui::TPoint p = window_->ClientToScreen(ui::TPoint{600, 40});
    win::headless::MouseMove(p.x, p.y);
    Process();
    clock().Advance(50);
    Process();
  }

  // Drops the column's filter list by its header's button; answers its texts.
  std::vector<std::string> DropFilter(TcxGridDBBandedColumn* column) {
    Paint();
    const ui::TRect r = Header(column)->Bounds;
    const ui::TPoint over = Screen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    win::headless::MouseMove(over.x, over.y);
    Paint();
    auto* button = Header(column)->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>();
    EXPECT_NE(button, nullptr);
    if (!button) return {};
    const ui::TPoint p = Centre(button->Bounds);
    clock().Advance(600);
    win::headless::Click(p.x, p.y);
    Process();
    grid::TcxGridFilterPopup* popup = View()->Controller()->FilterPopup();
    EXPECT_TRUE(View()->Controller()->HasFilterPopup() && popup->IsVisible())
        << View()->Controller()->HasFilterPopup() << " button at " << p.x << "," << p.y << " active "
        << button->Active() << testing::PrintToString(BoxTexts());
    std::vector<std::string> texts;
    for (int i = 0; i < popup->ListBox()->Items()->Count(); ++i) texts.push_back(U8(popup->ListBox()->Items()->Strings(i)));
    return texts;
  }
  // Clicks the dropped list's entry of that text.
  void PickFilter(const std::string& text) {
    grid::TcxGridFilterPopup* popup = View()->Controller()->FilterPopup();
    lists::TcxListBox* list = popup->ListBox();
    int index = -1;
    for (int i = 0; i < list->Items()->Count(); ++i)
      if (U8(list->Items()->Strings(i)) == text) index = i;
    ASSERT_GE(index, 0) << text;
    list->SetTopIndex(std::max(0, index - 2));
    Process();
    const ui::TRect item = list->InnerListBox()->ItemRect(index);
    const ui::TPoint p = list->InnerListBox()->ClientToScreen(ui::TPoint{(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    clock().Advance(600);
    win::headless::MouseMove(p.x, p.y);
    win::headless::Click(p.x, p.y);
    Process();
    // A value's entry is checked and the list stays for more: a person
    // closes it with Escape.
    if (View()->Controller()->HasFilterPopup() && popup->IsVisible()) {
      win::headless::PressKey(win::VK_ESCAPE);
      Process();
    }
    EXPECT_FALSE(View()->Controller()->HasFilterPopup() && popup->IsVisible());
  }

  std::vector<SortFilterRow> rows_;
};

bool SortFilterByKm(const SortFilterRow& a, const SortFilterRow& b) { return a.km < b.km; }
bool SortFilterByKmDesc(const SortFilterRow& a, const SortFilterRow& b) { return a.km > b.km; }
bool SortFilterNewest(const SortFilterRow&, const SortFilterRow&) { return false; }

TEST_P(PrincipalSortFilter, HeaderClicksSortTheWholeQueryAndCtrlClickRestoresItsOrder) {
  StageRows();
  ShowWide();
  const int page = 12;
  ASSERT_EQ(ShownIds(page), Head(Expected(SortFilterNewest), page));
  EXPECT_EQ(InfoPanelText(), "1 de 153");

  struct Step {
    const char* name;
    TcxGridDBBandedColumn* column;
    bool ctrl;
    std::vector<int> ids;
    data::TdxSortOrder mark;
  };
  const Step steps[] = {
      {"KM ascending", window_->viewConsultaKM, false, Expected(SortFilterByKm), data::soAscending},
      {"KM descending", window_->viewConsultaKM, false, Expected(SortFilterByKmDesc), data::soDescending},
      {"the query's order again", window_->viewConsultaKM, true, Expected(SortFilterNewest), data::soNone},
      {"plate ascending",
       window_->viewConsultaPLACA,
       false,
       Expected([](const SortFilterRow& a, const SortFilterRow& b) {
         // A blank sorts first.
         return a.placa.empty() != b.placa.empty() ? a.placa.empty() : a.placa < b.placa;
       }),
       data::soAscending},
      {"start ascending", window_->viewConsultaDATA_INICIO, false,
       Expected([](const SortFilterRow& a, const SortFilterRow& b) { return a.inicio < b.inicio; }), data::soAscending},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // The focus starts elsewhere: sorting focuses the top row.
    window_->grdConsulta->SetFocus();
    win::headless::PressKey(win::VK_NEXT);
    Process();
    ClickHeader(s.column, s.ctrl);
    EXPECT_EQ(s.column->SortOrder(), s.mark);
    EXPECT_EQ(ShownIds(page), Head(s.ids, page));
    EXPECT_EQ(FocusedId(), s.ids.front());
    EXPECT_EQ(InfoPanelText(), "1 de 153");
    // The last rows are the order's last ones too.
    win::headless::KeyDown(win::VK_CONTROL);
    win::headless::PressKey(win::VK_END);
    win::headless::KeyUp(win::VK_CONTROL);
    Process();
    EXPECT_EQ(FocusedId(), s.ids.back());
    EXPECT_EQ(InfoPanelText(), "153 de 153");
  }
  // The order stays through "Localizar" and a run's refresh.
  window_->btnLocalizar->Click();
  Process();
  EXPECT_EQ(window_->viewConsultaDATA_INICIO->SortOrder(), data::soAscending);
  EXPECT_EQ(ShownIds(page),
            Head(Expected([](const SortFilterRow& a, const SortFilterRow& b) { return a.inicio < b.inicio; }), page));

  // What the picture shows: the start column's rows in their order, the
  // navigator's position.
  ClickHeader(window_->viewConsultaKM);
  RestPointerOffTheGrid();
  Paint();
  EXPECT_EQ(InfoPanelText(), "1 de 153");
  EXPECT_EQ(U8(View()->DataController()->GetDisplayText(View()->DataController()->GetFocusedRecordIndex(),
                                                        window_->viewConsultaKM->Index())),
            "100");
  EXPECT_EQ(Caption(window_->lblProximaConsulta), "22/06/2026 08:00:00");
  testing_support::GoldenOptions options;
  options.channelTolerance = 40;
  options.maxDifferingPixels = 200;
  EXPECT_GOLDEN(win::headless::Screenshot(window_->Handle()), "app", "principal_sorted", options);
}

TEST_P(PrincipalSortFilter, TheNavigatorCountsTheQueryAndFollowsTheFocus) {
  StageRows();
  ShowWide();
  window_->grdConsulta->SetFocus();
  Process();
  const std::vector<int> ids = Expected(SortFilterNewest);
  struct Move {
    const char* name;
    std::function<void()> act;
    int position;  // 1-based
    const char* buttons;
  };
  const Move moves[] = {
      {"at the start", [] {}, 1, "--NL"},
      {"down", [] { win::headless::PressKey(win::VK_DOWN); }, 2, "FPNL"},
      {"a page down", [] { win::headless::PressKey(win::VK_NEXT); }, 0, "FPNL"},
      {"Ctrl+End",
       [] {
         win::headless::KeyDown(win::VK_CONTROL);
         win::headless::PressKey(win::VK_END);
         win::headless::KeyUp(win::VK_CONTROL);
       },
       153, "FP--"},
      {"the navigator's Prior", [this] { ClickNavigator(data::NBDI_PRIOR); }, 152, "FPNL"},
      {"the navigator's First", [this] { ClickNavigator(data::NBDI_FIRST); }, 1, "--NL"},
      {"a click on the third row",
       [this] {
         Paint();
         grid::TcxCustomGridRecordViewInfo* record = Info()->RecordsViewInfo()->Items(2);
         const ui::TRect r = record->GetCellViewInfoByItem(window_->viewConsultaPLACA)->Bounds;
         const ui::TPoint p = Centre(r);
         clock().Advance(600);
         win::headless::Click(p.x, p.y);
       },
       3, "FPNL"},
      {"the navigator's Last", [this] { ClickNavigator(data::NBDI_LAST); }, 153, "FP--"},
      {"by code", [this] { View()->DataController()->SetRecNo(40); }, 40, "FPNL"},
  };
  int expected = 1;
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    m.act();
    Process();
    const int at = View()->DataController()->RecNo();
    if (m.position) {
      EXPECT_EQ(at, m.position);
      expected = m.position;
    } else {
      EXPECT_GT(at, expected + 5);
      expected = at;
    }
    EXPECT_EQ(FocusedId(), ids[static_cast<std::size_t>(at - 1)]);
    EXPECT_EQ(InfoPanelText(), std::to_string(at) + " de 153");
    EXPECT_EQ(NavigatorButtons(), m.buttons);
  }
}

// The navigator's Refresh shows the rows as the database holds them now:
// one another connection marked with an error leaves the grid, one it added
// comes in on top, one it changed shows its new plate, and the focus stays on
// the row it was on.
TEST_P(PrincipalSortFilter, TheNavigatorsRefreshShowsWhatAnotherConnectionWrote) {
  StageRows();
  ShowWide();
  window_->grdConsulta->SetFocus();
  Process();
  std::vector<int> ids = Expected(SortFilterNewest);
  win::headless::PressKey(win::VK_DOWN);
  win::headless::PressKey(win::VK_DOWN);
  Process();
  const int focused = ids[2];
  ASSERT_EQ(FocusedId(), focused);
  ASSERT_EQ(InfoPanelText(), "3 de 153");

  const int added = kSortFilterFirstId + kSortFilterRows + 1;
  Admin().ExecSQL(U16("update vorna_mat.quelora set erro_integracao = 1 where id_quelora = " + std::to_string(ids[0])));
  Admin().ExecSQL(U16("update vorna_mat.quelora set placa = 'ZZ-9' where id_quelora = " + std::to_string(ids[3])));
  Admin().ExecSQL(U16("insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, "
                      "erro_integracao, km, placa, codigo_empresa) values (" +
                      std::to_string(added) + ", 'Q" + std::to_string(added) +
                      "', 'Finalizado', '2026-06-16 10:00:00', 0, 120, 'NEW-1', 17)"));
  ClickNavigator(data::NBDI_REFRESH);
  ids.erase(ids.begin());
  ids.insert(ids.begin(), added);
  EXPECT_EQ(ShownIds(5), Head(ids, 5));
  EXPECT_EQ(FocusedId(), focused);
  EXPECT_EQ(InfoPanelText(), "3 de 153");
  data::TcxCustomDataController* dc = View()->DataController();
  EXPECT_EQ(U8(dc->GetDisplayText(dc->GetRowInfo(3).RecordIndex, window_->viewConsultaPLACA->Index())), "ZZ-9");
  EXPECT_EQ(U8(dc->GetDisplayText(dc->GetRowInfo(0).RecordIndex, window_->viewConsultaPLACA->Index())), "NEW-1");
}

TEST_P(PrincipalSortFilter, ColumnFiltersSelectAtTheQueryWithTypedValuesKeptAsTyped) {
  StageRows();
  ShowWide();
  const int page = 12;
  // The plate's list: the blank entries and every distinct plate, sorted.
  std::vector<std::string> texts = DropFilter(window_->viewConsultaPLACA);
  std::vector<std::string> plates;
  for (const SortFilterRow& r : rows_)
    if (!r.placa.empty()) plates.push_back(r.placa);
  std::sort(plates.begin(), plates.end());
  plates.erase(std::unique(plates.begin(), plates.end()), plates.end());
  ASSERT_GE(texts.size(), plates.size() + 3) << testing::PrintToString(texts);
  const std::vector<std::string> values(texts.end() - static_cast<std::ptrdiff_t>(plates.size()), texts.end());
  EXPECT_EQ(values, plates);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "(Blanks)"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "(NonBlanks)"), texts.end());

  // A plate.
  const std::string plate = rows_[4].placa;
  PickFilter(plate);
  static std::string picked;
  picked = plate;
  std::vector<int> ids = Expected(SortFilterNewest, [](const SortFilterRow& r) { return r.placa == picked; });
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ShownIds(page), Head(ids, page));
  EXPECT_EQ(InfoPanelText(), "1 de " + std::to_string(ids.size()));
  Paint();
  auto* button = Header(window_->viewConsultaPLACA)->FindArea<gridviews::TcxGridColumnHeaderFilterButtonViewInfo>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->Active()) << "the filter button shows the column filtered";
  // The filter and a sort together, and through "Localizar".
  ClickHeader(window_->viewConsultaKM);
  window_->btnLocalizar->Click();
  Process();
  ids = Expected(SortFilterByKm, [](const SortFilterRow& r) { return r.placa == picked; });
  EXPECT_EQ(ShownIds(page), Head(ids, page));
  ClickHeader(window_->viewConsultaKM, true);

  // The blanks alone: every row back first, then the blank entry checked.
  DropFilter(window_->viewConsultaPLACA);
  PickFilter("(All)");
  EXPECT_EQ(InfoPanelText(), "1 de 153");
  DropFilter(window_->viewConsultaPLACA);
  PickFilter("(Blanks)");
  ids = Expected(SortFilterNewest, [](const SortFilterRow& r) { return r.placa.empty(); });
  EXPECT_EQ(ShownIds(page), Head(ids, page));
  EXPECT_EQ(InfoPanelText(), "1 de " + std::to_string(ids.size()));

  // A custom LIKE '%'%' typed in the custom filter dialog.
  const lists::TcxFilterDialogClass previous = lists::cxFilterDialogClass;
  lists::cxFilterDialogClass = lists::TcxFilterDialogClass::of<TSortFilterDialog>();
  TSortFilterDialog::Shown = false;
  TSortFilterDialog::Act = [](lists::TcxFilterDialog* dialog) {
    editors::TcxComboBox* op = dialog->cbOperator1;
    const rtl::String likeText = editors::GetFilterControlOperatorText(editors::TcxFilterControlOperator::fcoLike);
    int like = -1;
    for (int i = 0; i < op->Properties()->Items()->Count(); ++i)
      if (op->Properties()->Items()->Strings(i) == likeText) like = i;
    ASSERT_GE(like, 0);
    op->SetItemIndex(like);
    dialog->Edit1()->SetFocus();
    win::headless::TypeText(u"%'%");
    win::headless::ProcessMessages();
    dialog->btnOK->Click();
  };
  DropFilter(window_->viewConsultaPLACA);
  PickFilter("(All)");
  DropFilter(window_->viewConsultaPLACA);
  PickFilter("(Custom...)");
  Process();
  lists::cxFilterDialogClass = previous;
  TSortFilterDialog::Act = nullptr;
  EXPECT_TRUE(TSortFilterDialog::Shown);
  ids = Expected(SortFilterNewest, [](const SortFilterRow& r) { return r.placa.find('\'') != std::string::npos; });
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ShownIds(page), Head(ids, page));
  EXPECT_EQ(InfoPanelText(), "1 de " + std::to_string(ids.size()));
  EXPECT_EQ(U8(View()->DataController()->Filter()->GetFilterText()), "(placa LIKE '%''%')");

  testing_support::GoldenOptions options;
  options.channelTolerance = 40;
  options.maxDifferingPixels = 200;
  Paint();
  EXPECT_EQ(Caption(window_->lblProximaConsulta), "22/06/2026 08:00:00");
  EXPECT_EQ(NavigatorButtons(), "--NL");
  EXPECT_GOLDEN(win::headless::Screenshot(window_->Handle()), "app", "principal_filtered", options);
}


// What one click costs the window: the grid's layouts, the paints of each
// window with the area each paints, the data controller's change
// notifications and whether the locked-state picture existed while the
// data changed.
class ClickCost : public rtl::TObject {
 public:
  struct Paint {
    win::HWND wnd;
    ui::TRect rect;
  };
  ClickCost(grid::TcxCustomGrid* AGrid, data::TcxCustomDataController* AData) : grid_(AGrid), data_(AData) {
    current = this;
    hook_ = win::SetWindowsHookExW(win::WH_CALLWNDPROC, &hook, nullptr, 0);
    queuedHook_ = win::SetWindowsHookExW(win::WH_GETMESSAGE, &queued, nullptr, 0);
    grid_->SetOnLayoutChanged(grid::TcxGridLayoutChangedEvent::bind<&ClickCost::layoutChanged>(this));
    data_->AddDataChangedListener(this, rtl::TNotifyEvent::bind<&ClickCost::dataChanged>(this));
  }
  ~ClickCost() override {
    data_->RemoveDataChangedListener(this, rtl::TNotifyEvent::bind<&ClickCost::dataChanged>(this));
    grid_->SetOnLayoutChanged({});
    if (win::IsHookInstalled(hook_)) win::UnhookWindowsHookEx(hook_);
    if (win::IsHookInstalled(queuedHook_)) win::UnhookWindowsHookEx(queuedHook_);
    current = nullptr;
  }
  void Reset() {
    layouts = dataChanges = lockedWhileChanging = 0;
    paints.clear();
    moved.clear();
  }
  int layouts = 0, dataChanges = 0, lockedWhileChanging = 0;
  std::vector<Paint> paints;
  // The windows moved or sized.
  std::vector<win::HWND> moved;

 private:
  void layoutChanged(grid::TcxCustomGrid*, grid::TcxCustomGridView*) { ++layouts; }
  void dataChanged(rtl::TObject*) {
    ++dataChanges;
    if (grid_->LockedStatePaintHelper()->IsActive()) ++lockedWhileChanging;
  }
  static win::LRESULT hook(int code, win::WPARAM wParam, win::LPARAM lParam) {
    const auto* c = reinterpret_cast<const win::CWPSTRUCT*>(lParam);
    if (current && code == win::HC_ACTION && c->message == win::WM_PAINT) {
      win::RECT r{};
      win::GetUpdateRect(c->hwnd, &r, win::FALSE);
      current->paints.push_back({c->hwnd, ui::TRect{r.left, r.top, r.right, r.bottom}});
    }
    if (current && code == win::HC_ACTION && c->message == win::WM_WINDOWPOSCHANGED) current->moved.push_back(c->hwnd);
    return win::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  // A paint the message loop hands out (sent ones come through `hook`).
  static win::LRESULT queued(int code, win::WPARAM wParam, win::LPARAM lParam) {
    const auto* m = reinterpret_cast<const win::MSG*>(lParam);
    if (current && code == win::HC_ACTION && wParam == win::PM_REMOVE && m->message == win::WM_PAINT) {
      win::RECT r{};
      win::GetUpdateRect(m->hwnd, &r, win::FALSE);
      current->paints.push_back({m->hwnd, ui::TRect{r.left, r.top, r.right, r.bottom}});
    }
    return win::CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline ClickCost* current = nullptr;
  grid::TcxCustomGrid* grid_;
  data::TcxCustomDataController* data_;
  win::HHOOK hook_ = nullptr;
  win::HHOOK queuedHook_ = nullptr;
};

// A header click and a column filter cost the grid one layout and one paint
// of itself: nothing outside the grid is painted, nor the grid's own window
// around its site, its site's rows once in full, the site never moved, and the
// locked-state picture, which nothing paints during the sort, is never
// copied; what shows is what a full repaint shows. A column made wider
// paints the site once and moves nothing either.
TEST_P(PrincipalSortFilter, SortsAndFiltersLayOutOnceAndPaintOnlyTheGridOnce) {
  StageRows();
  ShowWide();
  // The grid has the focus, as after a person's first click in it.
  window_->grdConsulta->SetFocus();
  // A person's pause: what the first show left to its timers is done.
  clock().Advance(1000);
  Paint();
  ClickCost cost(window_->grdConsulta, View()->DataController());
  data::TcxDataFilterCriteria* criteria = View()->DataController()->Filter();
  static std::string plate;
  plate = rows_[4].placa;
  const auto filterPlate = [&] {
    criteria->BeginUpdate();
    criteria->Root()->Clear();
    criteria->AddItem(nullptr, window_->viewConsultaPLACA, data::TcxFilterOperatorKind::foEqual,
                      rtl::Variant(U16(plate)), U16(plate));
    criteria->SetActive(true);
    criteria->EndUpdate();
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    std::vector<int> ids;
  };
  const Step steps[] = {
      {"KM ascending", [&] { ClickHeader(window_->viewConsultaKM); }, Expected(SortFilterByKm)},
      {"KM descending", [&] { ClickHeader(window_->viewConsultaKM); }, Expected(SortFilterByKmDesc)},
      {"the query's order", [&] { ClickHeader(window_->viewConsultaKM, true); }, Expected(SortFilterNewest)},
      {"a plate", filterPlate,
       Expected(SortFilterNewest, [](const SortFilterRow& r) { return r.placa == plate; })},
      {"every plate", [&] { criteria->Clear(); }, Expected(SortFilterNewest)},
  };
  const win::HWND gridWnd = window_->grdConsulta->Handle();
  const win::HWND siteWnd = Site()->Handle();
  win::RECT site{};
  win::GetClientRect(siteWnd, &site);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    Paint();
    cost.Reset();
    const bool barShown = Site()->VScrollBarVisible();
    s.act();
    Process();
    // A scroll bar that comes or goes changes the client's width: the rows
    // are laid out once more at the new width.
    EXPECT_EQ(cost.layouts, Site()->VScrollBarVisible() != barShown ? 2 : 1);
    EXPECT_EQ(cost.dataChanges, 1);
    EXPECT_EQ(cost.lockedWhileChanging, 0);
    // The site's rows once, from side to side down to the client's bottom,
    // or to the site's when the navigator under it changed too; the header
    // cells and band captions that show what they showed are left.
    const int clientBottom = Site()->ClientBounds().bottom;
    int rowsPaints = 0;
    for (const ClickCost::Paint& p : cost.paints) {
      EXPECT_TRUE(win::IsChild(gridWnd, p.wnd)) << U8(ui::TWinControl::FindControl(p.wnd)->Name());
      if (p.wnd == siteWnd && p.rect.left == site.left && p.rect.right == site.right &&
          (p.rect.bottom == site.bottom || p.rect.bottom == clientBottom))
        ++rowsPaints;
    }
    EXPECT_EQ(rowsPaints, 1);
    EXPECT_EQ(std::count(cost.moved.begin(), cost.moved.end(), siteWnd), 0);
    // What shows is what painting everything again shows.
    const gdi::ImageBGRA shown = win::headless::Screenshot(window_->Handle());
    win::RedrawWindow(window_->Handle(), nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
    EXPECT_TRUE(shown == win::headless::Screenshot(window_->Handle()));
    const int page = std::min<int>(12, static_cast<int>(s.ids.size()));
    EXPECT_EQ(ShownIds(page), Head(s.ids, page));
    EXPECT_EQ(InfoPanelText(), "1 de " + std::to_string(s.ids.size()));
  }
  // KM 8 pixels wider, as its header's edge dragged.
  TcxGridDBBandedColumn* km = window_->viewConsultaKM;
  Paint();
  cost.Reset();
  km->ForceWidth(km->Width() + 8);
  Process();
  EXPECT_EQ(cost.layouts, 1);
  EXPECT_EQ(std::count(cost.moved.begin(), cost.moved.end(), siteWnd), 0);
  int sitePaints = 0;
  for (const ClickCost::Paint& p : cost.paints) {
    EXPECT_TRUE(win::IsChild(gridWnd, p.wnd)) << U8(ui::TWinControl::FindControl(p.wnd)->Name());
    if (p.wnd == siteWnd) ++sitePaints;
  }
  EXPECT_EQ(sitePaints, 1);
  const gdi::ImageBGRA shown = win::headless::Screenshot(window_->Handle());
  win::RedrawWindow(window_->Handle(), nullptr, nullptr,
                    win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  EXPECT_TRUE(shown == win::headless::Screenshot(window_->Handle()));
}

// The query opened again by code (a run's refresh, "Localizar") while a
// person holds the filter list dropped or a header pressed: the list still
// lists the query's plates and filters by the one picked; the header
// released sorts the rows the query now holds.
TEST_P(PrincipalSortFilter, AQueryOpenedAgainWhileAListIsDroppedOrAHeaderHeldKeepsWhatTheyShowTrue) {
  StageRows();
  ShowWide();
  const int page = 12;
  const std::vector<std::string> before = DropFilter(window_->viewConsultaPLACA);
  window_->btnLocalizar->Click();
  Process();
  static std::string plate;
  plate = rows_[7].placa.empty() ? rows_[4].placa : rows_[7].placa;
  // The list stays dropped over the rows listed again.
  grid::TcxGridFilterPopup* popup = View()->Controller()->FilterPopup();
  ASSERT_TRUE(View()->Controller()->HasFilterPopup() && popup->IsVisible());
  std::vector<std::string> now;
  for (int i = 0; i < popup->ListBox()->Items()->Count(); ++i) now.push_back(U8(popup->ListBox()->Items()->Strings(i)));
  EXPECT_EQ(now, before);
  PickFilter(plate);
  std::vector<int> ids = Expected(SortFilterNewest, [](const SortFilterRow& r) { return r.placa == plate; });
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ShownIds(page), Head(ids, page));
  EXPECT_EQ(InfoPanelText(), "1 de " + std::to_string(ids.size()));
  View()->DataController()->Filter()->Clear();
  Process();

  // KM's header pressed, the query opened again, the header released.
  Paint();
  const ui::TRect r = Header(window_->viewConsultaKM)->Bounds;
  const ui::TPoint p = Screen(r.left + 12, (r.top + r.bottom) / 2);
  clock().Advance(600);
  win::headless::MouseMove(p.x, p.y);
  Process();
  win::headless::MouseDown(win::MouseButton::Left, p.x, p.y);
  Process();
  window_->btnLocalizar->Click();
  Process();
  win::headless::MouseUp(win::MouseButton::Left, p.x, p.y);
  Process();
  ids = Expected(SortFilterByKm);
  EXPECT_EQ(ShownIds(page), Head(ids, page));
  EXPECT_EQ(InfoPanelText(), "1 de " + std::to_string(ids.size()));
  const gdi::ImageBGRA shown = win::headless::Screenshot(window_->Handle());
  win::RedrawWindow(window_->Handle(), nullptr, nullptr,
                    win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_ALLCHILDREN | win::RDW_UPDATENOW);
  EXPECT_TRUE(shown == win::headless::Screenshot(window_->Handle()));
}

INSTANTIATE_FOR_DRIVERS(PrincipalSortFilter);

using test_support::StatementLog;

using PrincipalSourceStatements = PrincipalSortFilter;

// A header click or a column filter picked reads the query once at its
// source: the rows the grid's window shows (and the next, which tells
// whether more follow) in their new order or selection and, since more rows
// remain than the window holds, a count of them for the navigator,
// unsorted, unless the reader counted that selection before and nothing was
// written since. The statement read before ends first, so the one reader the
// rows were read on reads each change, with the counts it kept: no
// connection opens however often the view changes.
TEST_P(PrincipalSourceStatements, EachChangeRunsItsStatementAndCountsASelectionOnceOnAReaderKept) {
  StageRows();
  // More rows than a page of 300, KM and plates repeating.
  Admin().ExecSQL(
      u"insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, erro_integracao, km, "
      u"placa, codigo_empresa) with recursive n(i) as (select 1 union all select i + 1 from n where i < 400) "
      u"select 5000 + i, 'Q' || (5000 + i), 'Finalizado', '2026-06-16 10:00:00', 0, 100 + i % 77, 'X-' || (i % 5), "
      u"17 from n");
  const int total = kSortFilterRows + 400;
  StatementLog log;
  ShowWide();
  ASSERT_EQ(InfoPanelText(), "1 de " + std::to_string(total));
  log.Take();

  struct Reads {
    int selects = 0, counts = 0, sortedCounts = 0, opens = 0;  // opens: readers
    std::string all;
  };
  auto reads = [&](const std::vector<std::string>& texts) {
    Reads r;
    for (const std::string& text : texts) {
      r.all += text + "\n---\n";
      std::string lower = text;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower.rfind("attach ?1 as vorna_mat", 0) == 0) ++r.opens;
      if (lower.find("vorna_mat.quelora") == std::string::npos) continue;
      if (lower.rfind("select count(*)", 0) == 0) {
        ++r.counts;
        if (lower.find("order by") != std::string::npos) ++r.sortedCounts;
      } else {
        ++r.selects;
      }
    }
    return r;
  };
  auto pick = [&](const std::string& text) {
    DropFilter(window_->viewConsultaPLACA);
    log.Take();  // the list's own statement
    PickFilter(text);
  };
  const std::string all = "1 de " + std::to_string(total);
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string info;
    // The counts in each round: none when the grid's window holds every
    // row or the reader counted the selection before (the open counted
    // every row).
    int counts[2];
  };
  const Step steps[] = {
      {"KM ascending", [&] { ClickHeader(window_->viewConsultaKM); }, all, {0, 0}},
      {"one plate", [&] { pick("X-1"); }, "1 de 80", {1, 0}},
      {"every plate", [&] { pick("(All)"); }, all, {0, 0}},
      {"KM descending", [&] { ClickHeader(window_->viewConsultaKM); }, all, {0, 0}},
      {"non-blank plates", [&] { pick("(NonBlanks)"); }, "1 de " + std::to_string(total - kSortFilterRows / 17), {1, 0}},
      {"every plate again", [&] { pick("(All)"); }, all, {0, 0}},
      {"a plate of one row", [&] { pick("PA-7"); }, "1 de 1", {0, 0}},
      {"every plate once more", [&] { pick("(All)"); }, all, {0, 0}},
      {"the query's order", [&] { ClickHeader(window_->viewConsultaKM, true); }, all, {0, 0}},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Step& s : steps) {
      SCOPED_TRACE(std::string(s.name) + ", round " + std::to_string(round + 1));
      Paint();
      log.Take();
      s.act();
      Paint();
      const Reads r = reads(log.Take());
      EXPECT_EQ(r.selects, 1) << r.all;
      EXPECT_EQ(r.counts, s.counts[round]) << r.all;
      EXPECT_EQ(r.sortedCounts, 0) << r.all;
      EXPECT_EQ(r.opens, 0) << r.all;
      EXPECT_EQ(InfoPanelText(), s.info);
      // The rows read: the grid's window and the next, or every row when fewer.
      const int window = View()->DataController()->DataSet()->BufferCount();
      const int listed = std::stoi(s.info.substr(s.info.rfind(' ') + 1));
      EXPECT_EQ(static_cast<dac::TQuery*>(View()->DataController()->DataSet())->RowsRead(), std::min(window + 1, listed));
    }
  }
  // A row written since: the reader counts again, once, and the navigator
  // says so.
  Admin().ExecSQL(
      u"insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, data_inicio, erro_integracao, km, "
      u"placa, codigo_empresa) values (9001, 'Q9001', 'Finalizado', '2026-06-16 11:00:00', 0, 150, 'X-1', 17)");
  const std::string more = "1 de " + std::to_string(total + 1);
  for (int click = 0; click < 2; ++click) {
    SCOPED_TRACE("after a write, click " + std::to_string(click + 1));
    Paint();
    log.Take();
    ClickHeader(window_->viewConsultaKM);
    Paint();
    const Reads r = reads(log.Take());
    EXPECT_EQ(r.counts, click == 0 ? 1 : 0) << r.all;
    EXPECT_EQ(InfoPanelText(), more);
  }
  // A plate picked again, its count kept from before the write: counted
  // again, the row written among those listed; picked once more, the count
  // made after the write holds.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("after a write, the plate picked, round " + std::to_string(round + 1));
    Paint();
    log.Take();
    pick("X-1");
    Paint();
    const Reads r = reads(log.Take());
    EXPECT_EQ(r.selects, 1) << r.all;
    EXPECT_EQ(r.counts, round == 0 ? 1 : 0) << r.all;
    EXPECT_EQ(InfoPanelText(), "1 de 81");
    pick("(All)");
  }
  // Written again between two picks of the same plate: the next shows it.
  Admin().ExecSQL(u"delete from vorna_mat.quelora where id_quelora = 9001");
  Paint();
  pick("X-1");
  Paint();
  EXPECT_EQ(InfoPanelText(), "1 de 80");
}

INSTANTIATE_TEST_SUITE_P(Drivers, PrincipalSourceStatements, testing::Values(dac::DriverKind::SQLite),
                         ::forms_test::DriverLabel);

}  // namespace
}  // namespace forms_test
