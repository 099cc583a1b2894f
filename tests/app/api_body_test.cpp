// The web API's answer read into staging values.
#include <gtest/gtest.h>

#include <string>

#include "app/run/api_body.h"
#include "app/run/run_once.h"
#include "platform/rtl/rtl.h"

namespace {

using integrador::ReadApiBody;
using integrador::TApiBody;
using rtl::String;

// Feeds literal JSON texts to ReadApiBody and checks the kind it assigns, then sends single array
// elements through the Read helper to ReadSupplyElement and checks the converted values. Unusable
// answers fall into two groups, pinned by separate tests: some come back as a kind, others raise
// rtl::Exception. The last test runs ParseRunOnceCommandLine on argument lists and shares only U8
// with the rest, which turns UTF-16 strings into UTF-8 so they compare with plain literals.
std::string U8(const String& s) { return rtl::StringToUtf8(s); }

TEST(ApiBody, ClassifiesTheAnswer) {
  // A numeric codigo is read as its text, so 1 gives "1", which is not "001" and lands in
  // OtherCodigo. A null and an absent codigo both give an empty code. The "002" row carries an
  // element that is not an object, yet nothing raises.
  const struct {
    const char16_t* body;
    TApiBody::Kind kind;
    const char* codigo;
  } cases[] = {
      {u"{\"status\":", TApiBody::Kind::NotJson, ""},
      {u"<html></html>", TApiBody::Kind::NotJson, ""},
      {u"", TApiBody::Kind::NotJson, ""},
      {u"[]", TApiBody::Kind::NotObject, ""},
      {u"\"x\"", TApiBody::Kind::NotObject, ""},
      {u"{\"status\":{\"codigo\":\"002\"},\"abastecimentos\":[1]}", TApiBody::Kind::OtherCodigo, "002"},
      {u"{\"status\":{\"codigo\":1}}", TApiBody::Kind::OtherCodigo, "1"},
      {u"{\"status\":{\"codigo\":null}}", TApiBody::Kind::OtherCodigo, ""},
      {u"{\"status\":{}}", TApiBody::Kind::OtherCodigo, ""},
      {u"{\"status\":{\"codigo\":\"001\"},\"abastecimentos\":[]}", TApiBody::Kind::Records, "001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(U8(c.body));
    TApiBody b = ReadApiBody(c.body);
    EXPECT_EQ(b.kind, c.kind);
    EXPECT_EQ(U8(b.Codigo), c.codigo);
    if (c.kind == TApiBody::Kind::NotJson) {
      EXPECT_FALSE(b.Message.empty());
    }
  }
}

TEST(ApiBody, MissingMembersRaiseTheJsonLayersText) {
  // The array is demanded only once codigo is "001": in the test above, a status without it is
  // still classified as OtherCodigo.
  const struct {
    const char16_t* body;
    const char* error;
  } cases[] = {
      {u"{}", "Value 'status' not found"},
      {u"{\"status\":{\"codigo\":\"001\"}}", "Value 'abastecimentos' not found"},
  };
  for (const auto& c : cases) {
    try {
      ReadApiBody(c.body);
      // Reached only when nothing was thrown, so a silent success fails the case too.
      ADD_FAILURE() << c.error;
    } catch (const rtl::Exception& e) {
      EXPECT_EQ(U8(e.Message()), c.error);
    }
  }
  // Members of the wrong type must raise as well, but here only the exception type is pinned, not
  // its text.
  EXPECT_THROW(ReadApiBody(u"{\"status\":\"001\"}"), rtl::Exception);
  EXPECT_THROW(ReadApiBody(u"{\"status\":{\"codigo\":\"001\"},\"abastecimentos\":{}}"), rtl::Exception);
}

// Wraps one element in an answer with codigo "001", so that it passes ReadApiBody before being
// converted. The text is pasted in unescaped and must itself be valid JSON.
integrador::TSupplyValues Read(const std::string& element) {
  auto body = ReadApiBody(rtl::Utf8ToString("{\"status\":{\"codigo\":\"001\"},\"abastecimentos\":[" + element + "]}"));
  return integrador::ReadSupplyElement(*body.Abastecimentos->Items(0)->GetValue<json::TJSONObject*>());
}

TEST(ApiBody, AnElementBecomesStagingValues) {
  // The empty horimetro makes Km come from odometro, an hour without seconds gets ":00", and the
  // plate loses its inner space as well as the outer ones. Volume keeps its trailing zero, 45.50
  // becoming "45,50", so the number's written form has to survive parsing.
  auto v = Read(R"({"id":1523001,"data_inicio":"21/06/2025","hora_inicio":"08:15:00","data_fim":"21/06/2025",
    "hora_fim":"08:20","volume":45.50,"horimetro":"","odometro":123456.7,"veiculo":{"placa":" ABC 1D23 "},
    "combustivel":{"codigo":1}})");
  EXPECT_EQ(U8(v.OrderId), "1523001");
  EXPECT_EQ(U8(rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss", v.DataInicio)), "21/06/2025 08:15:00");
  EXPECT_EQ(U8(rtl::FormatDateTime(u"dd/mm/yyyy hh:nn:ss", v.DataFim)), "21/06/2025 08:20:00");
  EXPECT_EQ(U8(v.Quantidade), "45,50");
  EXPECT_EQ(U8(v.Km), "123456,7");
  EXPECT_EQ(U8(v.Placa), "ABC1D23");
  EXPECT_TRUE(v.HasCombustivel);
  EXPECT_EQ(U8(v.CodigoCombustivel), "1");
  EXPECT_NE(U8(v.JsonArquivo).find("\"volume\":45.50"), std::string::npos) << U8(v.JsonArquivo);

  // Here horimetro is filled and supplies Km, and the absent odometro does not raise. An explicit
  // null combustivel is accepted and leaves HasCombustivel false.
  auto h = Read(R"({"id":"A-1","data_inicio":"01/01/2025","hora_inicio":"00:00:00","data_fim":"01/01/2025",
    "hora_fim":"00:00:00","volume":"7","horimetro":"1234.5","veiculo":{"placa":""},"combustivel":null})");
  EXPECT_EQ(U8(h.Km), "1234,5");
  EXPECT_EQ(U8(integrador::DecimalComma(u"1.234.5")), "1,234.5");  // only the first point
  EXPECT_EQ(U8(h.Quantidade), "7");
  EXPECT_FALSE(h.HasCombustivel);
}

TEST(ApiBody, ElementsThatCannotBeStagedRaise) {
  // Valid dates shared by the first four cases, which leaves the vehicle or the fuel as the reason
  // to raise. An absent combustivel raises, unlike a null one. The last two cases use null fuel,
  // so the impossible or wrongly ordered date is what fails.
  const char* base = R"("data_inicio":"21/06/2025","hora_inicio":"08:15:00","data_fim":"21/06/2025","hora_fim":"08:20:00")";
  const std::string cases[] = {
      std::string("{\"id\":1,") + base + ",\"combustivel\":{\"codigo\":1}}",
      std::string("{\"id\":1,") + base + ",\"veiculo\":null,\"combustivel\":{\"codigo\":1}}",
      std::string("{\"id\":1,") + base + ",\"veiculo\":{\"placa\":\"A\"}}",
      std::string("{\"id\":1,") + base + ",\"veiculo\":{\"placa\":\"A\"},\"combustivel\":7}",
      R"({"id":1,"data_inicio":"31/02/2025","hora_inicio":"08:15:00","data_fim":"21/06/2025","hora_fim":"08:20:00",
          "veiculo":{"placa":"A"},"combustivel":null})",
      R"({"id":1,"data_inicio":"2025-06-21","hora_inicio":"08:15:00","data_fim":"21/06/2025","hora_fim":"08:20:00",
          "veiculo":{"placa":"A"},"combustivel":null})",
  };
  for (const auto& c : cases) EXPECT_THROW(Read(c), rtl::Exception) << c;
}

TEST(RunOnceCommandLine, AcceptsOnlyItsOwnOptions) {
  // The options may come in any order, but --run-once is required. A missing or empty value, a
  // repeated option and an unknown one are each refused.
  const struct {
    std::vector<const char*> args;
    bool ok;
    const char* database;
    const char* home;
  } cases[] = {
      {{"integrador", "--run-once"}, true, "", ""},
      {{"integrador", "--run-once", "--database", "DEMO", "--home", "/h"}, true, "DEMO", "/h"},
      {{"integrador", "--home", "/h", "--run-once"}, true, "", "/h"},
      {{"integrador", "--run-once", "--database"}, false, "", ""},
      {{"integrador", "--run-once", "--database", ""}, false, "", ""},
      {{"integrador", "--run-once", "--verbose"}, false, "", ""},
      {{"integrador", "--run-once", "--home", "a", "--home", "b"}, false, "", ""},
      {{"integrador", "--database", "DEMO"}, false, "", ""},
  };
  for (const auto& c : cases) {
    integrador::TRunOnceOptions options;
    std::string error;
    // The count includes the program name, as argc does. Unlike a real argv, the vector has no
    // null pointer after its last entry, so the parser must stop at the count, notably when
    // --database comes last.
    bool ok = integrador::ParseRunOnceCommandLine(static_cast<int>(c.args.size()),
                                                  const_cast<char**>(c.args.data()), options, error);
    EXPECT_EQ(ok, c.ok) << c.args.size() << " " << error;
    if (ok) {
      EXPECT_EQ(U8(options.Database), c.database);
      EXPECT_EQ(U8(options.Home), c.home);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

}  // namespace
