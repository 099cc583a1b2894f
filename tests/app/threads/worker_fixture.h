/*
 * Drives the integration worker thread end to end from gtest, seeding rows and scripting HTTP
 * answers beforehand and reading tables and log afterwards. SetUp freezes the clock, writes both
 * configuration files into a temporary folder, opens an admin connection and points the stored API
 * address at the local server. A test queues answers and calls RunWorker, which serves the main
 * thread until no worker is live. Queries pass through Live, which hides rows archived from
 * earlier runs, while Exec reaches the real tables. A run leaves the flag at 0, so tests that run
 * again call SetResource first.
 */
#pragma once
// A whole integration run against a real database (an embedded one in the
// test's folder, or the process's own PostgreSQL database) and the in-process
// API stand-in, with the test clock in charge of every pause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/run/config.h"
#include "app/run/log_lines.h"
#include "app/run/untThreadClass.h"
#include "platform/dac/dac.h"
#include "platform/db/db.h"
#include "platform/rtl/rtl.h"
#include "tests/support/pg_test_db.h"
#include "tests/support/test_support.h"
#include "tools/api_standin/standin.h"

namespace worker_test {

using rtl::String;

inline std::string U8(const String& s) { return rtl::StringToUtf8(s); }
inline String U16(const std::string& s) { return rtl::Utf8ToString(s); }

// Tests read these numbers back: 99 and 10 as empresa and posto in the request, 1234 as
// codigo_funcionario, 3001 as codigo_empenho, and fuel code 1 as material 50012. Changing one here
// means changing those assertions.
inline const char kDemoConfig[] = R"({
  "Parametros": {"CodigoEmpresa": 17, "Solicitante": 1234, "Movimentacao": 5, "Almoxarifado": 1,
                 "ContaContabil": 3001, "CodigoPosto": 10, "CodigoEmpresaQuelora": 99},
  "Materiais": [
    {"CodigoQuelora": 1, "DescricaoQuelora": "DIESEL S10", "CodigoMardova": 50012},
    {"CodigoQuelora": 2, "Descricao": "GASOLINA COMUM", "CodigoMardova": 50013},
    {"CodigoQuelora": 3, "DescricaoQuelora": "ETANOL", "CodigoMardova": 50014}
  ]
})";

// One element of "abastecimentos".
inline std::string Element(const std::string& id, const std::string& placa, const std::string& fuel = "1",
                           const std::string& volume = "45.5") {
  // The id, fuel and volume are pasted in without quotes, so the caller picks their JSON type:
  // 1523001 becomes a number, and a text would have to bring its own quotes.
  return "{\"id\":" + id +
         ",\"data_inicio\":\"27/06/2025\",\"hora_inicio\":\"08:15:00\",\"data_fim\":\"27/06/2025\","
         "\"hora_fim\":\"08:20:10\",\"volume\":" + volume +
         ",\"horimetro\":\"\",\"odometro\":123456.7,\"veiculo\":{\"placa\":\"" + placa +
         "\"},\"combustivel\":{\"codigo\":" + fuel + "}}";
}

// The codigo is pasted raw, which lets a test send "002" as a text, 1 as a number or null. With no
// elements the list is a valid empty [].
inline std::string Body(const std::vector<std::string>& elements, const std::string& codigo = "\"001\"") {
  std::string body = "{\"status\":{\"codigo\":" + codigo + ",\"mensagem\":\"OK\"},\"abastecimentos\":[";
  for (std::size_t i = 0; i < elements.size(); ++i) body += (i ? "," : "") + elements[i];
  return body + "]}";
}

inline api_standin::Response Json(std::string body, int status = 200, std::string reason = "OK") {
  api_standin::Response r;
  r.status = status;
  r.reason = std::move(reason);
  r.headers.emplace_back("Content-Type", "application/json; charset=utf-8");
  r.body = std::move(body);
  return r;
}

// The log pane of the test: keeps every line; a hook sees each as it comes.
class TestLog : public integrador::ILogLines {
 public:
  class Lines_ : public rtl::TStringList {
   public:
    int Add(const String& s) override {
      int i = rtl::TStringList::Add(s);
      // The line is stored before the hook runs, so a hook that reads the list already finds it
      // there.
      if (onLine) onLine(s);
      return i;
    }
    std::function<void(const String&)> onLine;
  };
  rtl::TStrings& Lines() override { return lines; }
  // The texts without their "hh:nn:ss - " prefix.
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (int i = 0; i < lines.Count(); ++i) {
      std::string line = U8(lines[i]);
      // The prefix "14:03:27 - " is 8 + 3 = 11 ASCII characters. A shorter line is kept whole,
      // because substr throws when it starts past the end.
      out.push_back(line.size() >= 11 ? line.substr(11) : line);
    }
    return out;
  }
  std::string All() const { return U8(lines.Text()); }
  Lines_ lines;
};

// '*' matches any run of characters.
inline bool Glob(const std::string& pattern, const std::string& text) {
  // Walks both texts once and remembers the last '*' with the place in the text where its run
  // ends. With "a*c" against "abcc", the star first takes "b", then the first 'c' matches but text
  // is left over, so the star grows to "bc" and the last 'c' completes the match.
  std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string::npos) {
      // On a mismatch the latest star swallows one more character and matching resumes right after
      // it. Going back to an earlier star is never needed, since the latest one can absorb
      // whatever that star would have.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up here; what remains of the pattern may only be stars, which match nothing.
  return p == pattern.size();
}

// Only the expected side may hold '*', and one pattern stands for exactly one line. Lists of
// different length fail before any indexing. The failure is non-fatal, so the checks after it
// still run.
inline void ExpectLines(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  bool same = expected.size() == actual.size();
  for (std::size_t i = 0; same && i < expected.size(); ++i) same = Glob(expected[i], actual[i]);
  if (!same) {
    std::string e, a;
    for (auto& s : expected) e += "  " + s + "\n";
    for (auto& s : actual) a += "  " + s + "\n";
    ADD_FAILURE() << "expected lines:\n" << e << "actual lines:\n" << a;
  }
}

// gtest allows only letters, digits and underscores in these names; they end the test's full name,
// which lets a filter pick one engine.
inline std::string DriverLabel(const testing::TestParamInfo<dac::DriverKind>& info) {
  return info.param == dac::DriverKind::SQLite ? "sqlite" : "postgres";
}

class WorkerRun : public testing::TestWithParam<dac::DriverKind> {
 protected:
  // 27/06/2025 14:03:27 on the test clock.
  static rtl::Int64 StartMs() {
    // Tests see this moment again as the "14:03:27 - " prefix of log lines and as data_fim
    // 27/06/2025 in the request.
    return rtl::DateTimeToUnixMs(rtl::EncodeDateTime(2025, 6, 27, 14, 3, 27, 0), true);
  }

  void SetUp() override {
    if (pg()) REQUIRE_PG_TEST_DATABASE();
    // tzset makes the C library read the new TZ, so local times do not depend on the machine's
    // zone.
    setenv("TZ", "UTC", 1);
    tzset();
    clock_ = std::make_unique<rtl::TestClockScope>(StartMs());
    testing_support::WriteFile(home_ / "config.json", kDemoConfig);
    std::string ini = "[TESTE]\n";
    if (pg())
      ini += "Driver=postgresql\nDbName=" + testing_support::PgTestDatabaseName() + "\n";
    else
      ini += "Driver=sqlite\nDemo=1\nDirectory=" + (home_ / "db").string() + "\n";
    testing_support::WriteFile(home_ / "databases.ini", ini);
    integrador::SetHomeFolder(U16(home_.path().string()));
    // The file has to be known before Open, because DATABASE=TESTE below names its section.
    dac::SetDatabasesFile(U16((home_ / "databases.ini").string()));
    params_.Add(u"DATABASE=TESTE");
    params_.Add(pg() ? u"USER_NAME=" : u"USER_NAME=tester");
    params_.Add(u"DEFAULT COMPANY=17");

    admin_ = std::make_unique<dac::TConnection>(nullptr);
    admin_->SetParams(params_);
    admin_->Open();
    Archive();
    // The name is put back on each SetUp: SetResource finds the row by it, and a test that renames
    // it would otherwise spoil the shared PostgreSQL database for the next one.
    Exec(u"update vorna_mat.integracao_api set nome = 'Quelora' where id_integracao_api = 1");
    server_ = std::make_unique<api_standin::Server>();
    SetResource(server_->BaseUrl(), token_, "20/06/2025 14:00:00", 1);
    // The first number is the response time-out in milliseconds, the second the body cap. They are
    // static settings that outlive the fixture, hence the reset in TearDown.
    integrador::TThreadXML::SetHttpLimitsForTests(3000, 0);
  }

  void TearDown() override {
    integrador::TThreadXML::SetHttpLimitsForTests(0, 0);
    integrador::SetMainWindow(nullptr);
    // A refresh the run queued as it ended is served here, with no window to
    // reach, rather than in the next test, whose window would count it.
    rtl::CheckSynchronize(0);
    // gtest calls TearDown even when SetUp returned early, before the server existed.
    if (server_) server_->Stop();
  }

  bool pg() const { return GetParam() == dac::DriverKind::PostgreSQL; }

  void SetResource(const std::string& url, const std::string& token, const std::string& ponteiro, int flag) {
    // Bound parameters carry the token's '&' and '=' unchanged. The second update has no where
    // clause and sets each resource row, which suits Flag and Ponteiro, as they read without a
    // filter.
    admin_->ExecSQL(u"update vorna_mat.integracao_api set url = :u, token = :t where nome = 'Quelora'",
                    {rtl::Variant(U16(url)), rtl::Variant(U16(token))});
    // The window's start as a database without a good run yet has it.
    admin_->ExecSQL(u"update vorna_mat.integracao_recurso set stored_procedure = 'api/abastecimentos', "
                    u"ponteiro_integracao = :p, carga_inicial = :c, inicio_consulta = NULL",
                    {rtl::Variant(U16(ponteiro)), rtl::Variant(flag)});
  }

  // The process's PostgreSQL database serves every test of the process, and
  // the ERP's grants allow no DELETE: rows of earlier runs are put aside by
  // UPDATE, and every query of the test sees only the others.
  void Archive() {
    // The order id is changed as well, to 'arq-' plus the row's key, so that an id such as 1523001
    // counts as new when the next run receives it.
    Exec(u"update vorna_mat.quelora set status_integracao = 'Arquivado', order_id = 'arq-' || id_quelora "
         u"where status_integracao <> 'Arquivado'");
    // NULL needs its own test, since documento <> 'arquivado' is not true for NULL.
    Exec(u"update vorna_mat.requisicao set documento = 'arquivado' where documento is null or documento <> 'arquivado'");
  }
  static String Live(String sql) {
    // The search goes on behind the inserted text, so a replacement is not scanned again by its
    // own swap.
    auto swap = [&](const String& from, const String& to) {
      for (std::size_t at = sql.find(from); at != String::npos; at = sql.find(from, at + to.size()))
        sql.replace(at, from.size(), to);
    };
    // Table names become placeholders first because the subqueries contain those same names.
    // Replacing directly would expand vorna_mat.requisicao inside the item subquery a second time
    // and break its alias r.
    swap(u"vorna_mat.item_requisicao", u"@1@");
    swap(u"vorna_mat.requisicao", u"@2@");
    swap(u"vorna_mat.quelora", u"@3@");
    swap(u"@1@", u"(select i.* from vorna_mat.item_requisicao i join vorna_mat.requisicao r on "
                 u"r.ano_requisicao = i.ano_requisicao and r.numero_requisicao = i.numero_requisicao "
                 u"where r.documento <> 'arquivado') live_i");
    swap(u"@2@", u"(select * from vorna_mat.requisicao where documento <> 'arquivado') live_r");
    swap(u"@3@", u"(select * from vorna_mat.quelora where status_integracao <> 'Arquivado') live_q");
    return sql;
  }

  // The statement skips Live, so an update without a suitable where clause also touches archived
  // rows.
  rtl::Int64 Exec(const String& sql, const std::vector<rtl::Variant>& params = {}) {
    return admin_->ExecSQL(sql, params);
  }
  std::unique_ptr<dac::TQuery> Select(const String& sql) {
    auto q = std::make_unique<dac::TQuery>(nullptr);
    q->SetConnection(admin_.get());
    q->SQL().SetText(Live(sql));
    q->Open();
    return q;
  }
  std::string Text(const String& sql) {
    auto q = Select(sql);
    return q->IsEmpty() ? std::string("<none>") : U8(q->Fields()->Fields(0)->AsString());
  }
  int Count(const String& sql) { return std::stoi(Text(sql)); }
  int Flag() { return Count(u"select carga_inicial from vorna_mat.integracao_recurso"); }
  std::string Ponteiro() { return Text(u"select ponteiro_integracao from vorna_mat.integracao_recurso"); }
  // The database server's now plus one hour, as the worker writes it.
  std::string ServerNowPlusHour() {
    return Text(pg() ? u"select to_char(localtimestamp + interval '1 hour', 'DD/MM/YYYY HH24:MI:SS')"
                     : u"select strftime('%d/%m/%Y %H:%M:%S', vorna_sysdate(), '+1 hour')");
  }
  // A staged row of the test's own, waiting for the requisition step.
  void InsertPending(int id, const std::string& orderId, const std::string& placa, const char16_t* material) {
    admin_->ExecSQL(u"insert into vorna_mat.quelora (id_quelora, order_id, status_integracao, placa, "
                    u"codigo_material, quantidade, erro_integracao) values (:i, :o, 'Pendente', :p, :m, 10, 0)",
                    {rtl::Variant(id), rtl::Variant(U16(orderId)), rtl::Variant(U16(placa)),
                     material ? rtl::Variant(String(material)) : rtl::Variant()});
  }

  // Starts a worker as the scheduler does and serves its hand-overs until it
  // has gone, ending each pause between attempts by moving the test clock.
  void RunWorker() {
    auto* params = new integrador::TThreadParams();
    // The worker gets plain pointers to params_ and log_, so both must outlive it; that is why
    // this method waits until none is live.
    params->ConnDefParams = &params_;
    params->RichEdit = &log_;
    rtl::NewThread<integrador::TThreadXML>(params);
    // The bound turns a stuck worker into a failed assertion instead of a hanging test.
    for (int i = 0; i < 20000 && integrador::TThreadXML::LiveCount() > 0; ++i) {
      rtl::RunUntil([] { return integrador::TThreadXML::LiveCount() == 0 || rtl::ClockWaiters() > 0; }, 10);
      if (rtl::ClockWaiters() > 0 && integrador::TThreadXML::LiveCount() > 0) {
        clock_->Advance(integrador::TThreadXML::kRetryPauseMs);
        // One pause counts once: the wait that follows lasts until the sleeper has left the clock,
        // or the next round would advance and count again for the same pause.
        ++pauses_;
        while (rtl::ClockWaiters() > 0) rtl::RunUntil([] { return rtl::ClockWaiters() == 0; }, 10);
      }
    }
    // A failed ASSERT leaves RunWorker but not the calling test, whose later checks still run.
    ASSERT_EQ(integrador::TThreadXML::LiveCount(), 0) << "the worker did not end";
  }

  // Declared first and so destroyed last, after the admin connection that has the SQLite files in
  // this folder open.
  testing_support::TempDir home_;
  std::unique_ptr<rtl::TestClockScope> clock_;
  rtl::TStringList params_;
  std::unique_ptr<dac::TConnection> admin_;
  std::unique_ptr<api_standin::Server> server_;
  TestLog log_;
  // Adds up over all runs of a test; reset it before a run whose pauses are to be checked.
  int pauses_ = 0;
  // ApiScenarios searches the log for the start of this text, so a new value must keep it.
  std::string token_ = "s3cr3t-T0K3N&x=1";
};

}  // namespace worker_test
