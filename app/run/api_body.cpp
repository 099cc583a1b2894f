/*
 * Turns the text of an API answer into values ready for a staging row, in two steps. ReadApiBody
 * parses the text, sorts the outcome into a kind and, for status code "001", leaves a pointer to
 * the record array inside the tree it returns. ReadSupplyElement then takes one record and checks
 * and converts its members. Faults found in a record's values leave as EElementError, while a
 * missing or mistyped member around the records raises the JSON layer's own error. Nothing is kept
 * between calls, but the record pointers are good only while the returned Root lives.
 */
#include "app/run/api_body.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/run/U_Global_Library.h"

#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/rtl/except.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/ustring.h"

namespace integrador {

namespace {

// A body is untrusted: bound the tree it may build.
json::TJSONParseLimits BodyLimits() {
  json::TJSONParseLimits limits;
  limits.maxDepth = 128;
  return limits;
}

// Serves the members around the records, so its failures are JSON errors that leave ReadApiBody,
// not EElementError.
template <class T>
T* RequiredMember(const json::TJSONObject& object, StringView name) {
  json::TJSONValue* value = object.GetMemberValue(name);
  if (!value) json::detail::raiseNotFound(name);
  return value->GetValue<T*>();
}

[[noreturn]] void RaiseElement(StringView what) { throw EElementError(String(what)); }

// A member that must hold an object; `null` is allowed where `nullable`.
const json::TJSONObject* ObjectMember(const json::TJSONObject& element, StringView name,
                                      bool nullable) {
  json::TJSONValue* value = element.GetMemberValue(name);
  if (!value) RaiseElement(u"Value '" + String(name) + u"' not found");
  if (value->Null()) {
    // Null comes back for this case alone: a missing member raises, so a caller that passes false
    // may use the result untested.
    if (nullable) return nullptr;
    RaiseElement(u"'" + String(name) + u"' é nulo");
  }
  auto* object = dynamic_cast<const json::TJSONObject*>(value);
  if (!object) RaiseElement(u"'" + String(name) + u"' não é um objeto JSON");
  return object;
}

// Joins both members with a blank and parses them as one text. A missing member joins as empty
// text, and whatever the parser rejects is reported under the date member's name, even when the
// time was at fault.
TDateTime ReadDateTime(const json::TJSONObject& element, StringView date, StringView time) {
  String text = MemberText(element, date) + u" " + MemberText(element, time);
  TDateTime value = 0;
  try {
    value = rtl::StrToDateTime(text, PtBr());
  } catch (const rtl::Exception& e) {
    throw EElementError(u"'" + String(date) + u"': " + e.Message());
  }
  return value;
}

// A JSON number's text in plain decimal notation without needless zeros:
// digits, an optional point, no exponent. Empty when that would be longer
// than `maxLength` (so a huge exponent builds nothing).
std::string CanonicalNumber(const std::string& text, std::size_t maxLength) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  std::string digits;
  long long point = 0;  // digits before the decimal point
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    digits += text[i];
    ++point;
  }
  if (i < text.size() && text[i] == '.')
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) digits += text[i];
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    long long exponent = 0;
    const char* first = text.data() + i + 1;
    // from_chars takes a minus but no plus, hence the skip.
    if (*first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), exponent);
    // Gives the same empty result as a number too long to write, so OrderIdOf reports both as
    // over-long.
    if (ec != std::errc() || std::llabs(exponent) > 1000000) return std::string();
    // For 8.00021e5 the digits are "800021" and point goes from 1 to 6, so the number prints as
    // 800021.
    point += exponent;
  }
  // Leading zeros of the whole part and trailing zeros of the fraction go.
  std::size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  digits.erase(0, lead);
  // Each zero dropped in front moves the point as well: 0.05 starts as "005" with point 1 and
  // becomes "5" with point -1.
  point -= static_cast<long long>(lead);
  // Only zeros right of the point go: 800021.0 loses its last digit, while 100, with three digits
  // and point 3, keeps both zeros.
  while (!digits.empty() && static_cast<long long>(digits.size()) > point && digits.back() == '0')
    digits.pop_back();
  // Nothing but zeros was left, so 0, 0.00 and -0 share one form without a sign.
  if (digits.empty()) return "0";
  const long long length = std::max<long long>(point, 1) +
                           (static_cast<long long>(digits.size()) > point
                                ? 1 + static_cast<long long>(digits.size()) - std::max<long long>(point, 0)
                                : 0);
  if (length + (negative ? 1 : 0) > static_cast<long long>(maxLength)) return std::string();
  std::string out = negative ? "-" : "";
  // The point falls before, after or among the digits: "125" with point 0 gives 0.125, with 5
  // gives 12500 and with 2 gives 12.5.
  if (point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (static_cast<long long>(digits.size()) <= point) {
    out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

// A member's value as a log line shows it, cut.
String Shown(const json::TJSONValue* value) {
  String shown = value ? value->ToJSON() : String(u"ausente");
  if (shown.size() > 40) shown = shown.substr(0, 40) + u"…";
  return shown;
}

// The server's text columns hold no NUL, and its driver would cut the text
// there: an order id or a plate cut short names another order or vehicle.
void RefuseNul(const String& text, StringView member) {
  if (text.find(u'\0') != String::npos) RaiseElement(u"'" + String(member) + u"' contém um caractere nulo");
}

// The volume as the staging writes it (decimal comma), or EElementError.
String ReadVolume(const json::TJSONObject& element) {
  json::TJSONValue* value = element.GetMemberValue(u"volume");
  // Stays empty for a missing member or one that is neither number nor string, which then fails
  // below like unreadable text.
  std::string text;
  if (auto* number = dynamic_cast<const json::TJSONNumber*>(value)) {
    text = number->Text();
  } else if (auto* string = dynamic_cast<const json::TJSONString*>(value)) {
    text = string->Utf8Value();
  }
  double volume = 0;
  bool read = false;
  if (!text.empty()) {
    // Only a point counts as the decimal mark, whatever the locale, and the whole text must be
    // used: "12.5" passes, "12,5" stops at the comma and is refused.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), volume);
    read = ec == std::errc() && ptr == text.data() + text.size();
  }
  // A string member may spell "nan" or "inf", which from_chars reads. NaN would pass both
  // comparisons, so isfinite is needed.
  if (!read || !std::isfinite(volume) || volume <= 0 || volume > kMaxVolume) {
    throw EElementError(u"Volume inválido: " + Shown(value));
  }
  // Returns the text, not the parsed double, so the digits stay as written: "12.50" becomes
  // "12,50".
  return DecimalComma(rtl::Utf8ToString(text));
}

}  // namespace

String MemberText(const json::TJSONObject& object, StringView name) {
  json::TJSONValue* value = object.GetMemberValue(name);
  // Missing, null and empty text look alike to the caller; the fallback from "horimetro" to
  // "odometro" relies on it.
  if (!value || value->Null()) return String();
  return value->Value();
}

String OrderIdOf(const json::TJSONObject& element) {
  json::TJSONValue* value = element.GetMemberValue(u"id");
  String id;
  if (auto* number = dynamic_cast<const json::TJSONNumber*>(value)) {
    const std::string canonical = CanonicalNumber(number->Text(), kMaxOrderIdLength);
    if (canonical.empty())
      throw EElementError(u"'id' tem mais de " + rtl::IntToStr(static_cast<int>(kMaxOrderIdLength)) +
                          u" caracteres");
    id = rtl::Utf8ToString(canonical);
  } else if (auto* string = dynamic_cast<const json::TJSONString*>(value)) {
    // Strings are not normalised: the number 800021.0 becomes "800021", but the string "800021.0"
    // stays as it is and is another id.
    id = string->Value();
  } else if (!value || value->Null()) {
    RaiseElement(u"'id' ausente");
  } else {
    RaiseElement(u"'id' não é um número nem um texto");
  }
  if (id.empty()) RaiseElement(u"'id' vazio");
  if (id.size() > kMaxOrderIdLength)
    throw EElementError(u"'id' tem mais de " + rtl::IntToStr(static_cast<int>(kMaxOrderIdLength)) +
                        u" caracteres");
  return id;
}

String DecimalComma(StringView text) {
  String out(text);
  std::size_t dot = out.find(u'.');
  if (dot != String::npos) out[dot] = u',';
  return out;
}

TApiBody ReadApiBody(StringView body) {
  TApiBody result;
  result.Root = json::TJSONValue::ParseJSONValue(body, result.Message, BodyLimits());
  if (!result.Root) {
    result.kind = TApiBody::Kind::NotJson;
    return result;
  }
  auto* root = dynamic_cast<json::TJSONObject*>(result.Root.get());
  if (!root) {
    result.kind = TApiBody::Kind::NotObject;
    return result;
  }
  auto* status = RequiredMember<json::TJSONObject>(*root, u"status");
  result.Codigo = MemberText(*status, u"codigo");
  // Compared as text, so a numeric 1 does not match, and a missing "codigo" lands here too.
  if (result.Codigo != u"001") {
    result.Mensagem = MemberText(*status, u"mensagem");
    result.kind = TApiBody::Kind::OtherCodigo;
    return result;
  }
  // Asked for only after "001", so an answer with another code may leave the array out.
  result.Abastecimentos = RequiredMember<json::TJSONArray>(*root, u"abastecimentos");
  result.kind = TApiBody::Kind::Records;
  return result;
}

TSupplyValues ReadSupplyElement(const json::TJSONObject& element) {
  TSupplyValues v;
  // The first fault ends the read, so the order of these steps decides which one is reported.
  v.OrderId = OrderIdOf(element);
  RefuseNul(v.OrderId, u"id");
  v.DataInicio = ReadDateTime(element, u"data_inicio", u"hora_inicio");
  v.DataFim = ReadDateTime(element, u"data_fim", u"hora_fim");
  v.Quantidade = ReadVolume(element);
  const char16_t* kmMember = u"horimetro";
  String km = MemberText(element, kmMember);
  if (km.empty()) {
    // Kept in step with the value so that the error below shows the member really read. A
    // "horimetro" of 0 is not empty and is used.
    kmMember = u"odometro";
    km = MemberText(element, kmMember);
  }
  v.Km = DecimalComma(km);
  // Read here as the staging's column will read it: a reading that is no
  // number is this element's fault, not the database's.
  double kmValue = 0;
  // Having no reading at all is allowed and leaves Km empty. The trim serves this test only; v.Km
  // keeps its blanks.
  if (!v.Km.empty() && (!rtl::TryStrToFloat(rtl::Trim(v.Km), kmValue, PtBr()) || !std::isfinite(kmValue)))
    throw EElementError(u"KM inválido: " + Shown(element.GetMemberValue(kmMember)));
  v.JsonArquivo = element.ToJSON();

  const json::TJSONObject* veiculo = ObjectMember(element, u"veiculo", false);
  // A missing plate is no fault and leaves Placa empty.
  String placa = MemberText(*veiculo, u"placa");
  for (char16_t c : placa)
    if (c != u' ') v.Placa.push_back(c);
  RefuseNul(v.Placa, u"placa");
  // Measured once the blanks are gone, so "ABC 1D23" counts as 7.
  if (v.Placa.size() > kMaxPlacaLength)
    throw EElementError(u"'placa' tem mais de " + rtl::IntToStr(static_cast<int>(kMaxPlacaLength)) +
                        u" caracteres");

  if (const json::TJSONObject* combustivel = ObjectMember(element, u"combustivel", true)) {
    v.HasCombustivel = true;
    // An object without "codigo" still sets HasCombustivel, with an empty code.
    v.CodigoCombustivel = MemberText(*combustivel, u"codigo");
  }
  return v;
}

}  // namespace integrador
