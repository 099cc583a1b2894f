// Whole integration runs on a worker thread, on both engines, against the
// in-process API stand-in.
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/app/threads/worker_fixture.h"

namespace worker_test {
namespace {

using api_standin::Response;

// An unreadable text is reported without ending the test and yields 0, so the range checks on the
// result normally fail too. The value counts in days, which is why slack is given in fractions of
// a day.
rtl::TDateTime ParseNextRun(const std::string& text) {
  rtl::TDateTime value = 0;
  EXPECT_TRUE(rtl::TryParseDateTime(U16(text), u"dd/mm/yyyy hh:nn:ss", value)) << text;
  return value;
}

const char kRunIniciando[] = "Iniciando consulta à Brenvik...";
const char kRunDados[] = "Dados recebidos da API com sucesso.";
// Besides being an expected line, this is how ApiScenarios tells a good run from a failed one: it
// must be the last line of the script.
const char kRunSucesso[] = "Thread executada com sucesso.";
// Three attempts have two pauses between them, so scenarios ending in this line expect 2 pauses.
const char kFalha[] = "Falha ao obter dados da API após 3 tentativas. Processo abortado.";

// Each answer script of the API and what the run makes of it.
TEST_P(WorkerRun, ApiScenarios) {
  const std::string one = Body({Element("1523001", "ABC 1D23")});
  auto repeat = [](const Response& r, int n) { return std::vector<Response>(n, r); };
  // 1500 ms before the headers against the scenario's limit of 300 ms, so each of the three
  // attempts times out. The variant below waits 100 ms under a limit of 1000 and must pass.
  Response slow = Json(one);
  slow.delayBeforeHeaders = std::chrono::milliseconds(1500);
  Response almost = Json(one);
  almost.delayBeforeHeaders = std::chrono::milliseconds(100);
  Response trickle = Json(one);
  // The body comes 8 bytes at a time with 700 ms between pieces. The headers arrive promptly, so
  // it is the wait inside the body that breaks the 300 ms limit.
  trickle.pieceSize = 8;
  trickle.delayBetweenPieces = std::chrono::milliseconds(700);
  Response gzip = Json(one);
  gzip.encoding = api_standin::Encoding::Gzip;
  Response deflate = Json(one);
  deflate.encoding = api_standin::Encoding::Deflate;
  Response cut = gzip;
  // Half of the compressed stream is missing, so unpacking never reaches its end. The run must
  // treat that as a failed transfer and try again, not parse the part it has.
  cut.alterEncoded = [](std::string& b) { b.resize(b.size() / 2); };
  Response badSum = gzip;
  // A gzip stream ends in 8 bytes, a 4-byte CRC followed by a 4-byte length. Counting 6 from the
  // end lands on the third CRC byte, and the XOR is certain to change it, while the packed data
  // itself stays intact.
  badSum.alterEncoded = [](std::string& b) { b[b.size() - 6] ^= 0x55; };
  Response latin1 = Json("");
  // Replaces the utf-8 header that Json set, so the charset named here is the one that describes
  // the bytes below.
  latin1.headers = {{"Content-Type", "application/json; charset=iso-8859-1"}};
  // Bytes C3 and D3 are Ã and Ó in iso-8859-1 but not valid UTF-8 before a plain letter. The
  // substr drops the element's closing brace so that "produto" can be added inside it. The hex
  // escapes end where they do because 'O' and 'L' are not hex digits; a letter from A to F there
  // would be read into the escape.
  latin1.body = "{\"status\":{\"codigo\":\"001\",\"frota\":\"CAMINH\xC3O\"},\"abastecimentos\":[" +
                Element("1523001", "ABC 1D23").substr(0, Element("1523001", "ABC 1D23").size() - 1) +
                ",\"produto\":\"\xD3LEO\"}]}";
  // A megabyte of one letter packs down to far less than the scenario's cap of 64 * 1024 = 65536
  // bytes, so this passes only if the cap counts unpacked bytes. Were the body accepted, the log
  // would name status 002 instead of three transport errors.
  Response huge = Json("{\"status\":{\"codigo\":\"002\"},\"x\":\"" + std::string(1 << 20, 'a') + "\"}");
  huge.encoding = api_standin::Encoding::Gzip;
  Response dropped = Json(one);
  dropped.drop = api_standin::Drop::AfterHeaders;
  Response e500 = Json("{}", 500, "Internal Server Error");
  Response e503 = Json("{}", 503, "Service Unavailable");
  // Four elements with one fault each: an empty id, the date 31/02/2025, a null vehicle and no
  // fuel at all. The rest of each is complete, so the logged reason can come from that fault
  // alone.
  const std::string badElements =
      Body({"{\"id\":\"\",\"data_inicio\":\"27/06/2025\",\"hora_inicio\":\"08:00:00\",\"data_fim\":\"27/06/2025\","
            "\"hora_fim\":\"08:05:00\",\"volume\":1,\"veiculo\":{\"placa\":\"ABC 1D23\"},\"combustivel\":{\"codigo\":1}}",
            "{\"id\":9002,\"data_inicio\":\"31/02/2025\",\"hora_inicio\":\"08:00:00\",\"data_fim\":\"27/06/2025\","
            "\"hora_fim\":\"08:05:00\",\"volume\":1,\"veiculo\":{\"placa\":\"ABC 1D23\"},\"combustivel\":{\"codigo\":1}}",
            "{\"id\":9003,\"data_inicio\":\"27/06/2025\",\"hora_inicio\":\"08:00:00\",\"data_fim\":\"27/06/2025\","
            "\"hora_fim\":\"08:05:00\",\"volume\":1,\"veiculo\":null,\"combustivel\":{\"codigo\":1}}",
            "{\"id\":9004,\"data_inicio\":\"27/06/2025\",\"hora_inicio\":\"08:00:00\",\"data_fim\":\"27/06/2025\","
            "\"hora_fim\":\"08:05:00\",\"volume\":1,\"veiculo\":{\"placa\":\"ABC 1D23\"}}"});

  // The '*' covers the row's key, which depends on how many rows earlier scenarios have staged.
  const std::vector<std::string> staged1 = {kRunIniciando, kRunDados, "Processando 1 registros...",
                                            "Processando orderId: 1523001", "Registro * inserido com sucesso.",
                                            kRunSucesso};
  // Builds the log of a run whose three attempts all fail below the HTTP level. Callers pass "*"
  // because the wording of the cause is not what these scenarios check.
  auto transport = [](const char* what) {
    return std::vector<std::string>{kRunIniciando,
                                    std::string("Erro na conexão com a API (Tentativa 1): ") + what,
                                    std::string("Erro na conexão com a API (Tentativa 2): ") + what,
                                    std::string("Erro na conexão com a API (Tentativa 3): ") + what, kFalha};
  };
  // Filled by position, so a new field belongs at the end with a default, or the entries below
  // shift. Entries that need a later field, such as refused, spell out the ones before it.
  struct Scenario {
    const char* name;
    std::vector<Response> answers;
    std::vector<std::string> lines;
    // Number of rows the run must leave in vorna_mat.quelora; for these scenarios the requisition
    // step must also finish that many.
    int staged;
    int pauses;
    int responseTimeoutMs = 3000;
    std::size_t cap = 0;
    bool refused = false;  // no server listening
    // Extra checks for one scenario, run after the common ones while its rows are still visible.
    std::function<void()> check = nullptr;
  };
  // The table fixes what is retried. HTTP errors and broken transfers are tried up to three times,
  // so 500, 500, 200 takes two pauses and still stages its record. A complete 200 answer with
  // unusable content is final: one request, no pause. Faults of single elements do not fail the
  // run, which still ends with the success line.
  const std::vector<Scenario> scenarios = {
      {"success", {Json(one)}, staged1, 1, 0},
      {"500, 500, 200",
       {e500, e500, Json(one)},
       {kRunIniciando, "Erro na API (Tentativa 1): Código 500 - Internal Server Error",
        "Erro na API (Tentativa 2): Código 500 - Internal Server Error", kRunDados, "Processando 1 registros...",
        "Processando orderId: 1523001", "Registro * inserido com sucesso.", kRunSucesso},
       1, 2},
      {"503 three times",
       repeat(e503, 3),
       {kRunIniciando, "Erro na API (Tentativa 1): Código 503 - Service Unavailable",
        "Erro na API (Tentativa 2): Código 503 - Service Unavailable",
        "Erro na API (Tentativa 3): Código 503 - Service Unavailable", kFalha},
       0, 2},
      // A status other than "001" stages nothing and fails the run, naming it.
      {"codigo 002 with records", {Json(Body({Element("1523001", "ABC 1D23")}, "\"002\""))},
       {kRunIniciando, kRunDados, "Resposta da API com status 002: OK"}, 0, 0},
      {"codigo the number 1", {Json(Body({Element("1523001", "ABC 1D23")}, "1"))},
       {kRunIniciando, kRunDados, "Resposta da API com status 1: OK"}, 0, 0},
      {"codigo null", {Json(Body({Element("1523001", "ABC 1D23")}, "null"))},
       {kRunIniciando, kRunDados, "Resposta da API com status : OK"}, 0, 0},
      {"cut JSON", {Json("{\"status\":")}, {kRunIniciando, kRunDados, "Resposta da API inválida: *"}, 0, 0},
      {"HTML", {Json("<html><body>erro</body></html>")}, {kRunIniciando, kRunDados, "Resposta da API inválida: *"}, 0, 0},
      {"root array", {Json("[]")},
       {kRunIniciando, kRunDados, "Resposta da API inválida: o conteúdo não é um objeto JSON."}, 0, 0},
      {"root string", {Json("\"x\"")},
       {kRunIniciando, kRunDados, "Resposta da API inválida: o conteúdo não é um objeto JSON."}, 0, 0},
      {"no status", {Json("{}")}, {kRunIniciando, kRunDados, "Erro na thread: Value 'status' not found"}, 0, 0},
      {"001 without abastecimentos", {Json("{\"status\":{\"codigo\":\"001\"}}")},
       {kRunIniciando, kRunDados, "Erro na thread: Value 'abastecimentos' not found"}, 0, 0},
      {"element not an object", {Json("{\"status\":{\"codigo\":\"001\"},\"abastecimentos\":[1]}")},
       {kRunIniciando, kRunDados, "Processando 1 registros...",
        "Registro não inserido: o elemento 1 da lista não é um objeto JSON.", kRunSucesso},
       0, 0},
      {"headers past the time-out", repeat(slow, 3), transport("*"), 0, 2, 300},
      {"headers just inside the time-out", {almost}, staged1, 1, 0, 1000},
      {"trickling body", repeat(trickle, 3), transport("*"), 0, 2, 300},
      {"gzip", {gzip}, staged1, 1, 0},
      {"deflate", {deflate}, staged1, 1, 0},
      {"gzip cut short", repeat(cut, 3), transport("*"), 0, 2},
      {"gzip with a bad checksum", repeat(badSum, 3), transport("*"), 0, 2},
      {"iso-8859-1", {latin1}, staged1, 1, 0, 3000, 0, false,
       [&] {
         // The stored JSON must hold the letter Ó, which shows that byte D3 was decoded by the
         // charset of the header before the text was saved.
         std::string json = Text(u"select json_arquivo from vorna_mat.quelora");
         EXPECT_NE(json.find("\"produto\":\"ÓLEO\""), std::string::npos) << json;
       }},
      {"dropped after the headers", repeat(dropped, 3), transport("*"), 0, 2},
      {"connection refused", {}, transport("*"), 0, 2, 3000, 0, true},
      {"body past the cap", repeat(huge, 3), transport("*"), 0, 2, 3000, 64 * 1024},
      // Faults of the elements themselves: each line says why, the run goes on.
      {"records that cannot be staged", {Json(badElements)},
       {kRunIniciando, kRunDados, "Processando 4 registros...", "Processando orderId: ", "Registro não inserido: 'id' vazio",
        "Processando orderId: 9002",
        "Registro não inserido: 'data_inicio': '31/02/2025 08:00:00' is not a valid date and time",
        "Processando orderId: 9003", "Registro não inserido: 'veiculo' é nulo", "Processando orderId: 9004",
        "Registro não inserido: Value 'combustivel' not found", kRunSucesso},
       0, 0},
  };

  // A port held bound but never listening: connections to it are refused
  // for the whole test (a port merely freed could be taken by another
  // program's server meanwhile).
  struct RefusingPort {
    // Opened when the object is made and closed by the destructor, so the port stays reserved
    // until the test returns.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ~RefusingPort() {
      if (fd >= 0) ::close(fd);
    }
    // The zeroed sin_port asks the system for a free port, and getsockname then tells which one it
    // chose. Any failure gives 0, which is no usable port and is caught by the assertion after the
    // call.
    int Bind() {
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      socklen_t n = sizeof a;
      if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
          ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0)
        return 0;
      return ntohs(a.sin_port);
    }
  } refusing;
  const int refusedPort = refusing.Bind();
  ASSERT_NE(refusedPort, 0);
  const std::string closedUrl = "http://127.0.0.1:" + std::to_string(refusedPort) + "/";
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // Without this the rows of the scenario before would still count, and order 1523001, used in
    // many of them, would be taken as already staged.
    Archive();
    SetResource(s.refused ? closedUrl : server_->BaseUrl(), token_, "20/06/2025 14:00:00", 1);
    // The server hands these out one per request. An answer left over would go to the next
    // scenario, and the request count checked below would show it.
    for (const Response& r : s.answers) server_->Enqueue(r);
    log_.lines.Clear();
    pauses_ = 0;
    // Set before the worker starts, and replaced in each round, so no scenario inherits the short
    // time-outs of another.
    integrador::TThreadXML::SetHttpLimitsForTests(s.responseTimeoutMs, s.cap);
    // The server counts over the whole test, so only the difference belongs to this scenario.
    const std::size_t requestsBefore = server_->RequestCount();
    // Read before and after the run, so the two values bracket whatever next run time the worker
    // writes in between.
    const std::string before = ServerNowPlusHour();
    RunWorker();
    const std::string after = ServerNowPlusHour();

    ExpectLines(s.lines, log_.Texts());
    EXPECT_EQ(Count(u"select count(*) from vorna_mat.quelora"), s.staged);
    EXPECT_EQ(pauses_, s.pauses);
    if (!s.refused) {
      // Each attempt uses up one answer, so equal numbers mean neither a missing nor an extra
      // attempt. The refused scenario never reaches this server and is left out.
      EXPECT_EQ(server_->RequestCount() - requestsBefore, s.answers.size());
    }
    // The token never shows, whatever went wrong.
    EXPECT_EQ(log_.All().find("s3cr3t"), std::string::npos) << log_.All();
    // The flag is cleared after failed runs as well as good ones.
    EXPECT_EQ(Flag(), 0);
    const bool success = !s.lines.empty() && s.lines.back() == kRunSucesso;
    const rtl::TDateTime next = ParseNextRun(Ponteiro());
    // The server rounds its time to the second where the query truncates.
    const double slack = (pg() ? 1.0 / 86400 : 0) + 1e-9;
    // A day has 86400 seconds, so the PostgreSQL slack is one second. The 1e-9 day added for both
    // engines is under a tenth of a millisecond and only absorbs floating-point error.
    EXPECT_GE(next, ParseNextRun(before) - slack);
    EXPECT_LE(next, ParseNextRun(after) + slack);
    if (!success && !pg()) {
      // An exact match: the two pauses of a run that gives up must not push its next start later.
      // PostgreSQL reads the server's own running clock, so there only the bracket above applies.
      EXPECT_EQ(Ponteiro(), before);  // start + 1 h
    }
    if (s.staged > 0) {  // the requisition step ran for what was staged
      EXPECT_EQ(Count(u"select count(*) from vorna_mat.quelora where status_integracao = 'Finalizado'"), s.staged);
    }
    if (s.check) s.check();
  }
}

// Compares the whole target, so a change in the order, spelling or escaping of a parameter shows.
// The token goes in as it stands, '&' and '=' included, while the slashes of the dates become %2F.
// 21/06 00:30 less one hour is 20/06 23:30, hence data_inicio 20/06; empresa is the API's own
// company number 99, not 17.
TEST_P(WorkerRun, RequestShape) {
  token_ = "a&b=c";
  // Half past midnight: the window starts on the day before (one hour less).
  SetResource(server_->BaseUrl(), token_, "21/06/2025 00:30:00", 1);
  // Status 002 ends the run right after the request, which is all this test looks at.
  server_->Enqueue(Json(Body({}, "\"002\"")));
  RunWorker();
  auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  const api_standin::Request& r = requests[0];
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.target,
            "/api/abastecimentos?token=a&b=c&formato=json&empresa=99&posto=10"
            "&data_inicio=20%2F06%2F2025&data_fim=27%2F06%2F2025");
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_EQ(r.Header("Accept"), "application/json");
  EXPECT_EQ(r.bodyLength, 0u);
}

// Follows two records through the whole run: one whose plate leads to a vehicle and becomes a
// requisition, and one whose plate does not and stays behind with an error. The run itself counts
// as good in both respects.
TEST_P(WorkerRun, SuccessStagesTheKnownPlateAndFlagsTheUnknownOne) {
  server_->Enqueue(Json(Body({Element("1523001", "ABC 1D23"), Element("1523002", "ZZZ 9999", "1", "30")})));
  RunWorker();
  // The keys are read back rather than assumed, because the PostgreSQL database is shared and its
  // numbering goes on from test to test.
  const std::string k1 = Text(u"select id_quelora from vorna_mat.quelora where order_id = '1523001'");
  const std::string k2 = Text(u"select id_quelora from vorna_mat.quelora where order_id = '1523002'");
  ExpectLines({kRunIniciando, kRunDados, "Processando 2 registros...", "Processando orderId: 1523001",
               "Registro " + k1 + " inserido com sucesso.", "Processando orderId: 1523002",
               "Registro " + k2 + " inserido com sucesso.", kRunSucesso},
              log_.Texts());
  // The time of a line is the main thread's when it added it.
  EXPECT_EQ(U8(log_.lines[log_.lines.Count() - 1]), "14:03:27 - Thread executada com sucesso.");

  auto known = Select(u"select * from vorna_mat.quelora where order_id = '1523001'");
  EXPECT_EQ(U8(known->FieldByName(u"status_integracao")->AsString()), "Finalizado");
  EXPECT_EQ(known->FieldByName(u"erro_integracao")->AsInteger(), 0);
  // The plate was sent as "ABC 1D23" and is stored without the space.
  EXPECT_EQ(U8(known->FieldByName(u"placa")->AsString()), "ABC1D23");
  EXPECT_DOUBLE_EQ(known->FieldByName(u"quantidade")->AsFloat(), 45.5);
  EXPECT_DOUBLE_EQ(known->FieldByName(u"km")->AsFloat(), 123456.7);
  // Fuel code 1 of the element is turned into material 50012 by the Materiais list of the
  // configuration.
  EXPECT_EQ(known->FieldByName(u"codigo_material")->AsInteger(), 50012);
  EXPECT_EQ(known->FieldByName(u"codigo_empresa")->AsInteger(), 17);
  EXPECT_EQ(U8(rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss", known->FieldByName(u"data_inicio")->AsDateTime())),
            "27/06/2025 08:15:00");
  EXPECT_NE(U8(known->FieldByName(u"json_arquivo")->AsString()).find("\"odometro\":123456.7"), std::string::npos);
  // The number links the three tables: the staged row keeps it, and header and item must carry the
  // same one.
  const std::string numero = U8(known->FieldByName(u"numero_requisicao")->AsString());
  auto header = Select(u"select * from vorna_mat.requisicao where documento = '1523001'");
  // Checked with ASSERT so that the field reads below do not run on an empty result.
  ASSERT_EQ(header->RecordCount(), 1);
  EXPECT_EQ(U8(header->FieldByName(u"numero_requisicao")->AsString()), numero);
  EXPECT_EQ(header->FieldByName(u"ano_requisicao")->AsInteger(), known->FieldByName(u"ano_requisicao")->AsInteger());
  EXPECT_EQ(U8(header->FieldByName(u"observacoes")->AsString()), "Quelora - Abastecimento Integrado");
  EXPECT_EQ(U8(header->FieldByName(u"tipo_requisicao")->AsString()), "M");
  EXPECT_EQ(header->FieldByName(u"codigo_funcionario")->AsInteger(), 1234);
  EXPECT_EQ(header->FieldByName(u"codigo_tipo_movimentacao")->AsInteger(), 5);
  // Needs no where clause: Live leaves only items whose header is not archived, so the single row
  // is this run's.
  auto item = Select(u"select * from vorna_mat.item_requisicao");
  ASSERT_EQ(item->RecordCount(), 1);
  EXPECT_EQ(U8(item->FieldByName(u"numero_requisicao")->AsString()), numero);
  EXPECT_EQ(item->FieldByName(u"codigo_material")->AsInteger(), 50012);
  // Neither the element nor the configuration holds 7001; it belongs to the vehicle with this
  // plate in the database.
  EXPECT_EQ(item->FieldByName(u"id_bem")->AsInteger(), 7001);
  EXPECT_EQ(item->FieldByName(u"codigo_almoxarifado")->AsInteger(), 1);
  EXPECT_EQ(item->FieldByName(u"codigo_empenho")->AsInteger(), 3001);
  EXPECT_DOUBLE_EQ(item->FieldByName(u"quantidade_digitada_ret")->AsFloat(), 45.5);
  EXPECT_EQ(U8(item->FieldByName(u"codigo_unidade_digitada_ret")->AsString()), "LT");

  auto unknown = Select(u"select * from vorna_mat.quelora where order_id = '1523002'");
  // The flagged row keeps the status Pendente but gets erro_integracao 1, and no requisition
  // header is made for it.
  EXPECT_EQ(U8(unknown->FieldByName(u"status_integracao")->AsString()), "Pendente");
  EXPECT_EQ(unknown->FieldByName(u"erro_integracao")->AsInteger(), 1);
  EXPECT_EQ(U8(unknown->FieldByName(u"log_erro_integracao")->AsString()), "Placa não possui codigo do bem relacionado");
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.requisicao where documento = '1523002'"), 0);
  EXPECT_EQ(Flag(), 0);
}

TEST_P(WorkerRun, PendingRowWhoseVehicleIsNoLongerActive) {
  // The row is inserted with erro_integracao 0, unlike a record whose plate was already unknown at
  // staging. The requisition step therefore picks it up and finds out about the vehicle itself.
  InsertPending(900, "777", "XYZ9876", u"50012");
  // An empty list with status "001" is a good answer, and the requisition step still runs for rows
  // that were waiting.
  server_->Enqueue(Json(Body({})));
  RunWorker();
  ExpectLines({kRunIniciando, kRunDados, "Processando 0 registros...", kRunSucesso}, log_.Texts());
  auto row = Select(u"select * from vorna_mat.quelora where id_quelora = 900");
  // The header was created before the vehicle was looked up, so the row stops halfway: it has a
  // requisition number and the status Requisição, but no item follows.
  EXPECT_EQ(U8(row->FieldByName(u"status_integracao")->AsString()), "Requisição");
  EXPECT_EQ(row->FieldByName(u"erro_integracao")->AsInteger(), 1);
  EXPECT_EQ(U8(row->FieldByName(u"log_erro_integracao")->AsString()), "A placa: XYZ9876 não foi localizada");
  EXPECT_FALSE(row->FieldByName(u"numero_requisicao")->IsNull());
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.requisicao where documento = '777'"), 1);
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.item_requisicao"), 0);
}

// Elements are told apart by their order id. A known one is passed over with no "inserido" line
// and no error, also when its first copy is already finished.
TEST_P(WorkerRun, TheSameElementInTwoRunsIsStagedOnce) {
  const std::string body = Body({Element("1523001", "ABC 1D23")});
  server_->Enqueue(Json(body));
  RunWorker();
  // The first run cleared the flag and moved the window, so both are put back to make the second
  // run start alike.
  SetResource(server_->BaseUrl(), token_, "20/06/2025 14:00:00", 1);
  log_.lines.Clear();
  server_->Enqueue(Json(body));
  RunWorker();
  ExpectLines({kRunIniciando, kRunDados, "Processando 1 registros...", "Processando orderId: 1523001", kRunSucesso},
              log_.Texts());
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.quelora"), 1);
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.requisicao"), 1);
  // The skipped element used up no key: the next new one gets the next.
  const int first = Count(u"select id_quelora from vorna_mat.quelora where order_id = '1523001'");
  // The third run brings the known element before a new one. If a skipped element took a key from
  // the sequence, the new row would land beyond first + 1.
  SetResource(server_->BaseUrl(), token_, "20/06/2025 14:00:00", 1);
  server_->Enqueue(Json(Body({Element("1523001", "ABC 1D23"), Element("1523002", "ABC 1D23")})));
  RunWorker();
  EXPECT_EQ(Count(u"select id_quelora from vorna_mat.quelora where order_id = '1523002'"), first + 1);
}

TEST_P(WorkerRun, AnItemRefusedByTheDatabaseKeepsTheHeaderAndStopsTheRows) {
  // No material: the item's NOT NULL column refuses it.
  InsertPending(901, "801", "ABC 1D23", nullptr);
  // This row has nothing wrong with it, so if it is still Pendente at the end, the failure of row
  // 901 is what stopped the step.
  InsertPending(902, "802", "ABC 1D23", u"50012");
  server_->Enqueue(Json(Body({})));
  RunWorker();
  // The refused item is logged with the database's own message, matched by '*' because the engines
  // word it differently. The run still closes with the success line.
  ExpectLines({kRunIniciando, kRunDados, "Processando 0 registros...", "Error de [qryInsertItemRequisicao]: *",
               "Erro: Não foi possível inserir o item da requisição.", kRunSucesso},
              log_.Texts());
  auto row = Select(u"select * from vorna_mat.quelora where id_quelora = 901");
  EXPECT_EQ(U8(row->FieldByName(u"status_integracao")->AsString()), "Requisição");
  EXPECT_EQ(row->FieldByName(u"erro_integracao")->AsInteger(), 1);
  // The same message is kept in the row itself, so the reason can be found there after the log
  // pane is gone.
  EXPECT_TRUE(Glob("Error de [qryInsertItemRequisicao]: *", U8(row->FieldByName(u"log_erro_integracao")->AsString())));
  EXPECT_FALSE(row->FieldByName(u"numero_requisicao")->IsNull());
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.requisicao where documento = '801'"), 1);
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.item_requisicao"), 0);
  // The next row waits for the next run.
  EXPECT_EQ(Text(u"select status_integracao from vorna_mat.quelora where id_quelora = 902"), "Pendente");
  // No header either: the step ended before it began on row 902.
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.requisicao where documento = '802'"), 0);
}

// The stop is only acted on between elements. It arrives while 1523002 is being handled, so that
// row is still finished, 1523003 to 1523005 are not started, and the closing line says the run was
// interrupted.
TEST_P(WorkerRun, AStopRequestEndsTheRunBetweenElements) {
  std::vector<std::string> elements;
  for (int i = 0; i < 5; ++i) elements.push_back(Element(std::to_string(1523001 + i), "ABC 1D23"));
  server_->Enqueue(Json(Body(elements)));
  // Asked while the worker waits on the line of the second element.
  log_.lines.onLine = [](const String& line) {
    // Runs on the main thread as the line is added, which fixes the moment of the stop without any
    // timing.
    if (line.find(u"Processando orderId: 1523002") != String::npos) integrador::TThreadXML::TerminateAll();
  };
  RunWorker();
  log_.lines.onLine = nullptr;
  const std::string k1 = Text(u"select id_quelora from vorna_mat.quelora where order_id = '1523001'");
  const std::string k2 = Text(u"select id_quelora from vorna_mat.quelora where order_id = '1523002'");
  ExpectLines({kRunIniciando, kRunDados, "Processando 5 registros...", "Processando orderId: 1523001",
               "Registro " + k1 + " inserido com sucesso.", "Processando orderId: 1523002",
               "Registro " + k2 + " inserido com sucesso.", "Execução interrompida antes do fim."},
              log_.Texts());
  // The element under way was written whole; nothing after it, no requisition.
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.quelora"), 2);
  // Both rows must be complete, with JSON and plate, and still Pendente, because the requisition
  // step was not reached.
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.quelora where status_integracao = 'Pendente' and "
                  u"json_arquivo is not null and placa = 'ABC1D23'"),
            2);
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.requisicao"), 0);
  EXPECT_EQ(Flag(), 0);
}

TEST_P(WorkerRun, AStopRequestEndsTheRetryPause) {
  server_->Enqueue(Json("{}", 503, "Service Unavailable"));
  // Starts the worker by hand, since RunWorker would move the test clock and so end the very pause
  // that is to be interrupted.
  auto* params = new integrador::TThreadParams();
  params->ConnDefParams = &params_;
  params->RichEdit = &log_;
  rtl::NewThread<integrador::TThreadXML>(params);
  // Serves the worker until it sleeps on the test clock, which it does after the 503. The bound of
  // 3000 rounds ends the wait if it never gets there.
  for (int i = 0; i < 3000 && rtl::ClockWaiters() == 0; ++i)
    rtl::RunUntil([] { return rtl::ClockWaiters() > 0; }, 10);
  ASSERT_GT(rtl::ClockWaiters(), 0);
  // The clock has not moved, so the pause cannot run out; the stop request alone must wake the
  // worker.
  integrador::TThreadXML::TerminateAll();
  ASSERT_TRUE(integrador::TThreadXML::WaitForAll(30000));
  ExpectLines({kRunIniciando, "Erro na API (Tentativa 1): Código 503 - Service Unavailable",
               "Execução interrompida antes do fim."},
              log_.Texts());
  // One request shows that the woken worker left instead of starting a second attempt.
  EXPECT_EQ(server_->RequestCount(), 1u);
  EXPECT_EQ(Flag(), 0);
}

TEST_P(WorkerRun, MissingResourceEndsTheRunWithItsOwnError) {
  // With the name gone the worker finds no resource and stops before its first usual line, so the
  // error is the whole log. SetUp restores the name for the next test.
  Exec(u"update vorna_mat.integracao_api set nome = 'Outra'");
  RunWorker();
  ExpectLines({"Erro na thread: Recurso de integração da API Quelora não encontrado."}, log_.Texts());
  EXPECT_EQ(server_->RequestCount(), 0u);
}

// These runs fail before any request. They clear the flag like other failures but leave the next
// run time as SetResource wrote it, whereas a failure after the request moves it to one hour past
// the start.
TEST_P(WorkerRun, ConfigurationErrorsClearTheFlagAndKeepTheNextRunTime) {
  const std::string path = (home_ / "config.json").string();
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file
    // A std::string because most of these lines contain the temporary folder's path, known only at
    // run time.
    std::string line;
  };
  const std::vector<Case> cases = {
      {"missing", nullptr, "Erro na thread: Arquivo de configuração não encontrado: " + path},
      {"not JSON", "{\"Parametros\": ", "Erro na thread: Arquivo de configuração inválido: " + path + ": *"},
      {"not an object", "[1]",
       "Erro na thread: Arquivo de configuração inválido: " + path + ": o conteúdo não é um objeto JSON."},
      {"no Parametros", "{\"Materiais\": []}", "Erro na thread: Value 'Parametros' not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removed first so that the case without a text really has no file, whatever the round before
    // had written.
    std::filesystem::remove(home_ / "config.json");
    if (c.text) testing_support::WriteFile(home_ / "config.json", c.text);
    SetResource(server_->BaseUrl(), token_, "20/06/2025 14:00:00", 1);
    log_.lines.Clear();
    RunWorker();
    ExpectLines({c.line}, log_.Texts());
    EXPECT_EQ(Flag(), 0);
    EXPECT_EQ(Ponteiro(), "20/06/2025 14:00:00");
  }
  EXPECT_EQ(server_->RequestCount(), 0u);
}

// An empty Materiais list is no configuration error. The request still carries empresa 99 and
// posto 10, and the record is staged for company 17, but fuel code 1 has no entry to match, so the
// row is stored with that reason.
TEST_P(WorkerRun, EmptyMaterialsKeepTheParameters) {
  testing_support::WriteFile(home_ / "config.json",
                             R"({"Parametros": {"CodigoEmpresa": 17, "Solicitante": 1, "Movimentacao": 5,
                                 "Almoxarifado": 1, "ContaContabil": 3001, "CodigoPosto": 10,
                                 "CodigoEmpresaQuelora": 99}, "Materiais": []})");
  server_->Enqueue(Json(Body({Element("1523001", "ABC 1D23")})));
  RunWorker();
  auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].QueryParam("empresa"), "99");
  EXPECT_EQ(requests[0].QueryParam("posto"), "10");
  EXPECT_EQ(Text(u"select log_erro_integracao from vorna_mat.quelora"),
            "Registro parametrizado no config: Filtro CodigoQuelora / Valor: 1");
  EXPECT_EQ(Text(u"select codigo_empresa from vorna_mat.quelora"), "17");
}

// Each WorkerRun test is registered once per engine, with DriverLabel supplying the ending of its
// name.
INSTANTIATE_TEST_SUITE_P(Drivers, WorkerRun,
                         testing::Values(dac::DriverKind::SQLite, dac::DriverKind::PostgreSQL), DriverLabel);

// A failing status write inside the requisition step's handler is reported
// and the run goes on (SQLite: a trigger refuses the write).
class WorkerRunSQLite : public WorkerRun {};
// Two faults in a row: the requisition cannot get its number, and recording that error in the
// staged row is refused as well. The first is logged and caught; the second leaves the step and
// becomes the thread's error line.
TEST_P(WorkerRunSQLite, AFailingStatusWriteInTheHandlerIsReported) {
  InsertPending(903, "903", "ABC 1D23", u"50012");
  // Without its row in the sequence table no requisition number can be drawn, which is the first
  // fault.
  Exec(u"delete from vorna_mat.sequencia where nome = 'vorna_mat.sq_id_requisicao'");
  // Fires only for updates that set erro_integracao to 1, so the insert of row 903 above would
  // pass in any case, and so do writes to other tables. It sits in this test's own database file
  // and goes with the temporary folder.
  Exec(u"create trigger vorna_mat.refuse_error before update on quelora when new.erro_integracao = 1 "
       u"begin select raise(abort, 'escrita recusada'); end");
  server_->Enqueue(Json(Body({})));
  RunWorker();
  // The step failed for the database: the run fails.
  ExpectLines({kRunIniciando, kRunDados, "Processando 0 registros...",
               "Erro: Não foi possível inserir a requisição. Erro ao criar a sequence: *",
               "Erro na thread: *escrita recusada*"},
              log_.Texts());
  // The abort undoes the whole refused update, so the row looks untouched and no header exists.
  EXPECT_EQ(Text(u"select status_integracao from vorna_mat.quelora where id_quelora = 903"), "Pendente");
  EXPECT_EQ(Count(u"select count(*) from vorna_mat.requisicao"), 0);
  // Clearing the flag is a write to another table, which the trigger leaves alone, so it must
  // happen even on this path.
  EXPECT_EQ(Flag(), 0);
}

// SQLite keeps date-times as texts and sorts and compares them as texts: the
// grid's order by a date column and the search for a row's place in it are
// right only while every stored value has the one spelling
// 'YYYY-MM-DD HH:MM:SS' (a 'T' between date and time would sort apart).
// The worker's writes of staged rows and requisitions keep to it.
TEST_P(WorkerRunSQLite, DateTimesAreStoredInOneSpelling) {
  // One known and one unknown plate, so that rows from both outcomes are covered, as well as a
  // requisition.
  server_->Enqueue(Json(Body({Element("1523001", "ABC 1D23"), Element("1523002", "ZZZ 9999", "1", "30")})));
  RunWorker();
  ASSERT_EQ(Count(u"select count(*) from vorna_mat.requisicao"), 1);
  // A GLOB pattern in which each bracket takes one character and the whole value must fit.
  // '2025-06-27 08:15:00' matches; a 'T' in place of the space, fractions of a second or a
  // trailing zone do not.
  const std::string oneSpelling = "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]'";
  const struct {
    const char* table;
    const char* column;
  } stamps[] = {{"quelora", "data_processamento"}, {"quelora", "data_inicio"},    {"quelora", "data_fim"},
                {"requisicao", "data"},            {"requisicao", "data_criacao"}, {"requisicao", "data_alteracao"}};
  for (const auto& stamp : stamps) {
    const std::string column = stamp.column, from = std::string(" from vorna_mat.") + stamp.table;
    // Guards the check below, which would pass for a column holding nothing but NULL.
    EXPECT_GT(Count(U16("select count(*)" + from + " where " + column + " is not null")), 0) << column;
    EXPECT_EQ(Text(U16("select group_concat(" + column + ", ' | ')" + from + " where " + column +
                       " is not null and (typeof(" + column + ") <> 'text' or " + column + " not glob " +
                       oneSpelling + ")")),
              "")
        << stamp.table << "." << column << " holds another spelling";
  }
}

// A derived suite needs its own instantiation. It brings in only the tests written for
// WorkerRunSQLite, not those of WorkerRun again.
INSTANTIATE_TEST_SUITE_P(Drivers, WorkerRunSQLite, testing::Values(dac::DriverKind::SQLite), DriverLabel);
}  // namespace
}  // namespace worker_test
