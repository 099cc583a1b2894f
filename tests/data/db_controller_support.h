// A dataset-bound controller for tests: items made on demand and bound to
// fields by name, and a count of the full reloads smart refresh avoids; and
// an open SQLite connection over a test's own folder, and an editable query
// over its table itens.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "lib/data/cxDBData.h"
#include "platform/dac/dac.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

namespace data_test {

// The database file lives in AFolder, which the test owns and removes.
inline std::unique_ptr<dac::TConnection> openSqliteConnection(const std::filesystem::path& AFolder) {
  auto connection = std::make_unique<dac::TConnection>(nullptr);
  connection->SetDriverName(u"SQLite");
  connection->Params().Add(u"DATABASE=TESTE");
  connection->Params().Add(u"USER_NAME=tester");
  connection->Params().Add(u"DEFAULT COMPANY=17");
  connection->Params().Add(u"Directory=" + rtl::Utf8ToString(AFolder.string()));
  connection->Open();
  return connection;
}

// An open query of ASql over table itens, whose edits go back to itens by id.
inline std::unique_ptr<dac::TQuery> openItensQuery(dac::TConnection* AConnection, const rtl::String& ASql) {
  auto query = std::make_unique<dac::TQuery>(nullptr);
  query->SetConnection(AConnection);
  query->SQL().SetText(ASql);
  query->SetUpdateTableName(u"itens");
  query->SetKeyFields(u"id");
  query->Open();
  return query;
}

class CountingDBController : public data::TcxDBDataController {
 public:
  CountingDBController() : data::TcxDBDataController(nullptr) {}
  rtl::TObject* GetItem(int index) const override { return items.at(static_cast<size_t>(index)).get(); }
  int addItem(const rtl::String& fieldName) {
    items.push_back(std::make_unique<rtl::TComponent>(nullptr));
    const int index = AddItem(items.back().get())->GetIndex();
    ChangeFieldName(index, fieldName);
    return index;
  }
  void LoadStorage() override {
    ++loads;
    data::TcxDBDataController::LoadStorage();
  }
  std::vector<std::unique_ptr<rtl::TComponent>> items;
  int loads = 0;
};

}  // namespace data_test
