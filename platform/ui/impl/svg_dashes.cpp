// Sub-pixel dashes in a metafile's SVG, drawn as the solid line they look
// like. cairo makes every dash of a stroke, also the ones far off the surface
// and the ones much smaller than a pixel: a dashed edge hundreds of millions
// of units long, shrunk to a thumbnail, kept it busy for tens of seconds and
// over a gigabyte. A dash pattern whose period on the surface is under
// MinSvgDashPeriodPixels cannot be told from a line anyway, and no picture
// repeats a pattern MaxSvgDashesPerElement times along one outline; such a
// stroke becomes a line, with its opacity scaled by the pattern's share of
// ink, so the line keeps the tone the dashes gave it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/impl/metafile_reader.h"

namespace ui::impl {

namespace {

// The linear part of an SVG transform: x' = a x + c y, y' = b x + d y.
struct SvgLinear {
  double a = 1, b = 0, c = 0, d = 1;
};

SvgLinear svgMultiply(const SvgLinear& m, const SvgLinear& n) {
  return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b, m.a * n.c + m.c * n.d, m.b * n.c + m.d * n.d};
}

// The smallest factor by which the transform shrinks a length.
double svgMinScale(const SvgLinear& m) {
  const double sum = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
  const double det = m.a * m.d - m.b * m.c;
  const double root = std::sqrt(std::max(0.0, sum * sum - 4 * det * det));
  return std::sqrt(std::max(0.0, (sum - root) / 2));
}

bool svgSpace(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// The numbers of a list ("10,10 2" or "1e3 4px"): a unit after a number is
// passed over; anything else ends the list and reports false.
bool svgNumbers(std::string_view text, std::vector<double>& out) {
  out.clear();
  std::string buffer(text);
  const char* p = buffer.c_str();
  while (*p) {
    while (svgSpace(*p) || *p == ',') ++p;
    if (!*p) break;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p || !std::isfinite(v)) return false;
    out.push_back(v);
    p = end;
    while ((*p >= 'a' && *p <= 'z') || *p == '%') ++p;
    if (*p && !svgSpace(*p) && *p != ',') return false;
  }
  return true;
}

// A transform list; an unknown function leaves the lengths as they are.
SvgLinear svgTransform(std::string_view text) {
  SvgLinear result;
  std::size_t at = 0;
  std::vector<double> args;
  while (at < text.size()) {
    const std::size_t open = text.find('(', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find(')', open);
    if (close == std::string_view::npos) break;
    std::string_view name = text.substr(at, open - at);
    while (!name.empty() && (svgSpace(name.front()) || name.front() == ',')) name.remove_prefix(1);
    while (!name.empty() && svgSpace(name.back())) name.remove_suffix(1);
    SvgLinear step;
    if (svgNumbers(text.substr(open + 1, close - open - 1), args)) {
      constexpr double degrees = 3.14159265358979323846 / 180;
      if (name == "matrix" && args.size() == 6) {
        step = {args[0], args[1], args[2], args[3]};
      } else if (name == "scale" && !args.empty()) {
        step = {args[0], 0, 0, args.size() > 1 ? args[1] : args[0]};
      } else if (name == "rotate" && !args.empty()) {
        step = {std::cos(args[0] * degrees), std::sin(args[0] * degrees), -std::sin(args[0] * degrees),
                std::cos(args[0] * degrees)};
      } else if (name == "skewX" && args.size() == 1) {
        step = {1, 0, std::tan(args[0] * degrees), 1};
      } else if (name == "skewY" && args.size() == 1) {
        step = {1, std::tan(args[0] * degrees), 0, 1};
      }
    }
    result = svgMultiply(result, step);
    at = close + 1;
  }
  return result;
}

struct SvgAttribute {
  std::string_view name;
  std::size_t valueBegin = 0;  // offsets in the document
  std::size_t valueEnd = 0;
};

// The attributes of the start tag svg[begin, end).
std::vector<SvgAttribute> svgAttributes(std::string_view svg, std::size_t begin, std::size_t end) {
  std::vector<SvgAttribute> result;
  std::size_t p = begin + 1;
  while (p < end && !svgSpace(svg[p]) && svg[p] != '/' && svg[p] != '>') ++p;  // the tag's name
  while (p < end) {
    while (p < end && (svgSpace(svg[p]) || svg[p] == '/')) ++p;
    const std::size_t nameBegin = p;
    while (p < end && !svgSpace(svg[p]) && svg[p] != '=' && svg[p] != '>' && svg[p] != '/') ++p;
    const std::size_t nameEnd = p;
    while (p < end && svgSpace(svg[p])) ++p;
    if (p >= end || svg[p] != '=') {
      if (p == nameBegin) ++p;
      continue;
    }
    ++p;
    while (p < end && svgSpace(svg[p])) ++p;
    if (p >= end || (svg[p] != '"' && svg[p] != '\'')) continue;
    const char quote = svg[p++];
    const std::size_t valueBegin = p;
    while (p < end && svg[p] != quote) ++p;
    result.push_back({svg.substr(nameBegin, nameEnd - nameBegin), valueBegin, p});
    ++p;
  }
  return result;
}

// One property of a style attribute: where its value lies.
bool svgStyleProperty(std::string_view svg, const SvgAttribute& style, std::string_view property,
                      std::size_t& begin, std::size_t& end, std::size_t& declBegin, std::size_t& declEnd) {
  std::size_t p = style.valueBegin;
  while (p < style.valueEnd) {
    std::size_t semi = svg.find(';', p);
    if (semi == std::string_view::npos || semi > style.valueEnd) semi = style.valueEnd;
    const std::size_t colon = svg.find(':', p);
    if (colon != std::string_view::npos && colon < semi) {
      std::string_view name = svg.substr(p, colon - p);
      while (!name.empty() && svgSpace(name.front())) name.remove_prefix(1);
      while (!name.empty() && svgSpace(name.back())) name.remove_suffix(1);
      if (name == property) {
        begin = colon + 1;
        end = semi;
        declBegin = p;
        declEnd = semi < style.valueEnd ? semi + 1 : semi;
        return true;
      }
    }
    p = semi + 1;
  }
  return false;
}

// How many dashes the element's outline can hold, from above: every number
// of its geometry bounds a coordinate, and each number adds at most a few
// times the largest of them to the outline (a side, an arc's half turn).
double svgDashCount(std::string_view svg, const std::vector<SvgAttribute>& attributes, double period) {
  static constexpr std::string_view geometry[] = {"x",  "y",  "width", "height", "cx", "cy", "rx", "ry",
                                                  "r",  "x1", "y1",    "x2",     "y2", "d",  "points"};
  double largest = 0;
  double numbers = 0;
  for (const SvgAttribute& a : attributes) {
    if (std::find(std::begin(geometry), std::end(geometry), a.name) == std::end(geometry)) continue;
    std::string value(svg.substr(a.valueBegin, a.valueEnd - a.valueBegin));
    const char* p = value.c_str();
    while (*p) {
      if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) {
          ++p;
          continue;
        }
        if (std::isfinite(v)) largest = std::max(largest, std::fabs(v));
        numbers += 1;
        p = end;
      } else {
        ++p;
      }
    }
  }
  if (period <= 0) return HUGE_VAL;
  return std::max(numbers, 2.0) * 8 * largest / period;
}

struct SvgEdit {
  std::size_t begin, end;
  std::string text;
};

std::string svgNumber(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  return buffer;
}

// The edits that make one element's dashes solid when they are too small.
void svgBoundElementDashes(std::string_view svg, std::size_t begin, std::size_t end, double scale,
                           std::vector<SvgEdit>& edits) {
  const std::vector<SvgAttribute> attributes = svgAttributes(svg, begin, end);
  const SvgAttribute* dashAttribute = nullptr;
  const SvgAttribute* opacityAttribute = nullptr;
  const SvgAttribute* style = nullptr;
  for (const SvgAttribute& a : attributes) {
    if (a.name == "stroke-dasharray") dashAttribute = &a;
    else if (a.name == "stroke-opacity") opacityAttribute = &a;
    else if (a.name == "style") style = &a;
  }
  std::size_t dashBegin = 0, dashEnd = 0, declBegin = 0, declEnd = 0;
  const bool dashInStyle =
      style && svgStyleProperty(svg, *style, "stroke-dasharray", dashBegin, dashEnd, declBegin, declEnd);
  if (!dashInStyle) {
    if (!dashAttribute) return;
    dashBegin = dashAttribute->valueBegin;
    dashEnd = dashAttribute->valueEnd;
  }
  std::vector<double> dashes;
  if (!svgNumbers(svg.substr(dashBegin, dashEnd - dashBegin), dashes) || dashes.empty()) return;
  double period = 0, ink = 0;
  for (std::size_t i = 0; i < dashes.size(); ++i) {
    if (dashes[i] < 0) return;  // the renderer draws such a list solid itself
    period += dashes[i];
    if (i % 2 == 0) ink += dashes[i];
  }
  if (dashes.size() % 2 == 1) {  // an odd list is repeated once to make it even
    for (std::size_t i = 0; i < dashes.size(); ++i)
      if (i % 2 == 1) ink += dashes[i];
    period *= 2;
  }
  if (period * scale >= MinSvgDashPeriodPixels && svgDashCount(svg, attributes, period) <= MaxSvgDashesPerElement)
    return;
  const double share = period > 0 ? ink / period : 1.0;
  if (dashInStyle) {
    std::size_t opacityBegin = 0, opacityEnd = 0, opacityDeclBegin = 0, opacityDeclEnd = 0;
    double opacity = 1;
    if (svgStyleProperty(svg, *style, "stroke-opacity", opacityBegin, opacityEnd, opacityDeclBegin,
                         opacityDeclEnd)) {
      opacity = std::strtod(std::string(svg.substr(opacityBegin, opacityEnd - opacityBegin)).c_str(), nullptr);
      edits.push_back({opacityDeclBegin, opacityDeclEnd, std::string()});
    }
    edits.push_back({declBegin, declEnd, "stroke-opacity:" + svgNumber(std::clamp(opacity, 0.0, 1.0) * share) +
                                             (declEnd < style->valueEnd ? ";" : "")});
    return;
  }
  // The attribute goes with the space before it.
  std::size_t removeBegin = std::size_t(dashAttribute->name.data() - svg.data());
  if (removeBegin > begin && svgSpace(svg[removeBegin - 1])) --removeBegin;
  edits.push_back({removeBegin, dashAttribute->valueEnd + 1, std::string()});
  if (opacityAttribute) {
    const double opacity = std::strtod(
        std::string(svg.substr(opacityAttribute->valueBegin, opacityAttribute->valueEnd - opacityAttribute->valueBegin))
            .c_str(),
        nullptr);
    edits.push_back({opacityAttribute->valueBegin, opacityAttribute->valueEnd,
                     svgNumber(std::clamp(std::isfinite(opacity) ? opacity : 1.0, 0.0, 1.0) * share)});
  } else {
    edits.push_back({dashAttribute->valueEnd + 1, dashAttribute->valueEnd + 1,
                     " stroke-opacity=\"" + svgNumber(share) + "\""});
  }
}

}  // namespace

std::string BoundSvgDashes(const std::string& svg, double scaleX, double scaleY) {
  if (svg.find("dasharray") == std::string::npos) return svg;
  const std::string_view text(svg);
  std::vector<SvgLinear> stack{SvgLinear{scaleX, 0, 0, scaleY}};
  std::vector<SvgEdit> edits;
  std::size_t p = 0;
  while ((p = text.find('<', p)) != std::string_view::npos) {
    if (text.substr(p).starts_with("<!--")) {
      const std::size_t close = text.find("-->", p + 4);
      if (close == std::string_view::npos) break;
      p = close + 3;
      continue;
    }
    if (text.substr(p).starts_with("<![CDATA[")) {
      const std::size_t close = text.find("]]>", p + 9);
      if (close == std::string_view::npos) break;
      p = close + 3;
      continue;
    }
    // The tag's end: the first '>' outside quotes.
    std::size_t end = p + 1;
    char quote = 0;
    for (; end < text.size(); ++end) {
      const char ch = text[end];
      if (quote) {
        if (ch == quote) quote = 0;
      } else if (ch == '"' || ch == '\'') {
        quote = ch;
      } else if (ch == '>') {
        break;
      }
    }
    if (end >= text.size()) break;
    const char kind = p + 1 < text.size() ? text[p + 1] : 0;
    if (kind == '/') {
      if (stack.size() > 1) stack.pop_back();
    } else if (kind != '?' && kind != '!') {
      SvgLinear own;
      std::vector<double> box, width, height;
      for (const SvgAttribute& a : svgAttributes(text, p, end)) {
        const std::string_view value = text.substr(a.valueBegin, a.valueEnd - a.valueBegin);
        if (a.name == "transform") own = svgTransform(value);
        else if (a.name == "viewBox") svgNumbers(value, box);
        else if (a.name == "width") svgNumbers(value, width);
        else if (a.name == "height") svgNumbers(value, height);
      }
      // A document's view box is stretched over its size.
      if (text.substr(p).starts_with("<svg") && box.size() == 4 && box[2] > 0 && box[3] > 0 && width.size() == 1 &&
          height.size() == 1)
        own = svgMultiply(SvgLinear{width[0] / box[2], 0, 0, height[0] / box[3]}, own);
      const SvgLinear here = svgMultiply(stack.back(), own);
      svgBoundElementDashes(text, p, end, svgMinScale(here), edits);
      if (text[end - 1] != '/') stack.push_back(here);
    }
    p = end + 1;
  }
  if (edits.empty()) return svg;
  // Edits come in document order within a tag and tags in order; sort by
  // place to be sure, then splice.
  std::stable_sort(edits.begin(), edits.end(), [](const SvgEdit& x, const SvgEdit& y) { return x.begin < y.begin; });
  std::string result;
  result.reserve(svg.size() + edits.size() * 24);
  std::size_t at = 0;
  for (const SvgEdit& e : edits) {
    if (e.begin < at) continue;  // overlapping edits cannot come from one tag; keep the first
    result.append(svg, at, e.begin - at);
    result += e.text;
    at = e.end;
  }
  result.append(svg, at, std::string::npos);
  return result;
}

}  // namespace ui::impl
