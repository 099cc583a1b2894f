// The font map over the compiled-in fontconfig file, fonts resolved from
// LOGFONTW, shaping with whole-pixel advances and coverage rendering.
#include <mutex>
#include "platform/gdi/impl/font_engine.h"
#include "platform/gdi/impl/thread_scratch.h"

#include <fontconfig/fontconfig.h>
#include <harfbuzz/hb.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <string_view>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/rtl/except.h"
#include "platform/rtl/resources.h"
#include "platform/rtl/ustring.h"

namespace gdi::impl {
namespace {

std::recursive_mutex& textMutex() {
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}

// The pixels a glyph may touch around its origin (y down), a pixel more on
// every side for anti-aliasing; `known` false until asked.
struct InkBox {
  std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool known = false;
};

// A glyph's coverage drawn alone, placed from its origin (y down).
struct GlyphImage {
  int x = 0, y = 0, width = 0, height = 0, stride = 0;
  std::vector<std::uint8_t> bits;
  bool known = false;
};

struct FontSystem {
  FcConfig* config = nullptr;
  PangoFontMap* map = nullptr;
  PangoContext* context = nullptr;
  PangoAttrList* attrs = nullptr;
  std::unordered_map<std::string, std::unique_ptr<FontInstance>> cache;
  // Whole-pixel advances by glyph as the renderer places its glyphs, for
  // every font shaping has used (referenced; -1 = not asked yet).
  std::unordered_map<PangoFont*, std::vector<std::int16_t>> advances;
  // Whole-pixel ink boxes by glyph, as the advances.
  std::unordered_map<PangoFont*, std::vector<InkBox>> inks;
  // Coverage of single glyphs as the renderer draws them at whole-pixel
  // positions, by font and glyph; all go when there are too many.
  std::unordered_map<PangoFont*, std::vector<GlyphImage>> images;
  std::size_t imageCount = 0;
  std::size_t imageLimit = kGlyphImagesMax;
};

// Loads the program's own fontconfig file; no user or system file is read
// and no environment variable is needed, so every run measures alike.
FcConfig* loadConfig() {
  const rtl::TResourceEntry* res = rtl::FindResource(std::string_view("FONTCONFIG"), std::string_view("fonts.conf"));
  if (!res) throw rtl::EOutOfResources(u"The font configuration is not compiled into the program");
  FcConfig* config = FcConfigCreate();
  if (!config ||
      !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(res->Data), FcTrue) ||
      !FcConfigBuildFonts(config)) {
    if (config) FcConfigDestroy(config);
    throw rtl::EOutOfResources(u"The font configuration cannot be loaded");
  }
  // Made current too, so that nothing else in the process falls back to the
  // system's configuration.
  FcConfigSetCurrent(config);
  return config;
}

FontSystem& fontSystem() {
  static FontSystem* sys = [] {
    auto* s = new FontSystem;  // lives as long as the process
    s->config = loadConfig();
    s->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(s->map), s->config);
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(s->map), 96.0);
    s->context = pango_font_map_create_context(s->map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(s->context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(s->context, TRUE);
    // No kerning and no ligatures: a string is as wide as its characters.
    s->attrs = pango_attr_list_new();
    pango_attr_list_insert(s->attrs, pango_attr_font_features_new("-kern,-liga,-clig,-dlig"));
    return s;
  }();
  return *sys;
}

// ---- font tables -------------------------------------------------------------------------------
struct Table {
  hb_blob_t* blob = nullptr;
  const std::uint8_t* data = nullptr;
  unsigned size = 0;
  Table(hb_face_t* face, hb_tag_t tag) {
    blob = hb_face_reference_table(face, tag);
    data = reinterpret_cast<const std::uint8_t*>(hb_blob_get_data(blob, &size));
  }
  ~Table() { hb_blob_destroy(blob); }
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  bool has(unsigned end) const { return data && size >= end; }
  int u16(unsigned at) const { return (data[at] << 8) | data[at + 1]; }
  int i16(unsigned at) const { return std::int16_t(std::uint16_t(u16(at))); }
  std::uint32_t u32(unsigned at) const { return (std::uint32_t(u16(at)) << 16) | std::uint32_t(u16(at + 2)); }
};

struct FaceData {
  int upem = 2048;
  bool hasWin = false;
  int winAscent = 0, winDescent = 0;
  int hheaAscent = 0, hheaDescent = 0, hheaGap = 0, maxAdvance = 0;
  int avgWidth = 0;
  int strikeSize = 0, strikePos = 0;
  int underlinePos = 0, underlineThickness = 0;
  bool fixedPitch = false;
  int panoseFamily = 0, panoseSerif = 0;
  int firstChar = 0x20, lastChar = 0xFFFC;
};

FaceData readFace(PangoFont* font) {
  FaceData f;
  hb_font_t* hb = pango_font_get_hb_font(font);
  if (!hb) return f;
  hb_face_t* face = hb_font_get_face(hb);
  f.upem = int(hb_face_get_upem(face));
  if (f.upem <= 0) f.upem = 2048;
  Table os2(face, HB_TAG('O', 'S', '/', '2'));
  if (os2.has(78)) {
    f.avgWidth = os2.i16(2);
    f.strikeSize = os2.i16(26);
    f.strikePos = os2.i16(28);
    f.panoseFamily = os2.data[32];
    f.panoseSerif = os2.data[33];
    f.firstChar = os2.u16(64);
    f.lastChar = os2.u16(66);
    f.winAscent = os2.u16(74);
    f.winDescent = os2.u16(76);
    f.hasWin = f.winAscent + f.winDescent > 0;
  }
  Table hhea(face, HB_TAG('h', 'h', 'e', 'a'));
  if (hhea.has(12)) {
    f.hheaAscent = hhea.i16(4);
    f.hheaDescent = hhea.i16(6);
    f.hheaGap = hhea.i16(8);
    f.maxAdvance = hhea.u16(10);
  }
  Table post(face, HB_TAG('p', 'o', 's', 't'));
  if (post.has(16)) {
    f.underlinePos = post.i16(8);
    f.underlineThickness = post.i16(10);
    f.fixedPitch = post.u32(12) != 0;
  }
  if (!f.hasWin) {
    if (f.hheaAscent - f.hheaDescent > 0) {
      f.winAscent = f.hheaAscent;
      f.winDescent = -f.hheaDescent;
      f.hasWin = true;
    } else {
      f.winAscent = f.upem * 9 / 10;
      f.winDescent = f.upem - f.winAscent;
    }
  }
  return f;
}

// The pixel sizes of a bitmap font's strikes: the matched pattern names only
// the chosen one, the scanned one all.
std::vector<double> strikesOf(FcPattern* matched) {
  std::vector<double> sizes;
  FcChar8* file = nullptr;
  if (FcPatternGetString(matched, FC_FILE, 0, &file) != FcResultMatch || !file) return sizes;
  FcFontSet* set = FcConfigGetFonts(fontSystem().config, FcSetSystem);
  for (int i = 0; set && i < set->nfont && sizes.empty(); ++i) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &f) != FcResultMatch || !f) continue;
    if (std::strcmp(reinterpret_cast<char*>(f), reinterpret_cast<char*>(file)) != 0) continue;
    double px = 0;
    for (int k = 0; FcPatternGetDouble(set->fonts[i], FC_PIXEL_SIZE, k, &px) == FcResultMatch; ++k) sizes.push_back(px);
  }
  if (sizes.empty()) {
    double px = 0;
    if (FcPatternGetDouble(matched, FC_PIXEL_SIZE, 0, &px) == FcResultMatch) sizes.push_back(px);
  }
  return sizes;
}

constexpr int kMaxFontPixels = 32767;

int scaled(int units, double em, int upem) { return int(std::lround(double(units) * em / double(upem))); }

PangoFont* loadFont(PangoFontDescription* desc, double emPx) {
  pango_font_description_set_absolute_size(desc, emPx * PANGO_SCALE);
  FontSystem& sys = fontSystem();
  PangoFont* font = pango_font_map_load_font(sys.map, sys.context, desc);
  if (!font) throw rtl::EOutOfResources(u"No font is installed for text output");
  return font;
}

int roundPx(int pangoUnits) { return PANGO_PIXELS(pangoUnits); }

// The advance table of a font, made on first use.
std::vector<std::int16_t>& advancesOf(PangoFont* font) {
  auto& all = fontSystem().advances;
  auto it = all.find(font);
  if (it == all.end()) {
    g_object_ref(font);
    it = all.emplace(font, std::vector<std::int16_t>()).first;
  }
  return it->second;
}

// The advance of a glyph as drawn: shaping scales the design advances
// linearly, but the glyphs come out of the rasteriser with their hinted
// advances, the advances of a bitmap strike, or widened by synthetic bold.
// Measuring with those keeps every glyph inside the extent of its text.
int drawnAdvance(PangoFont* font, std::vector<std::int16_t>& table, unsigned glyph, int shaped) {
  if (glyph < table.size() && table[glyph] >= 0) return table[glyph];
  int px = roundPx(shaped);
  if (cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
      sf && cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS) {
    cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(sf, &g, 1, &ext);
    if (cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS && std::isfinite(ext.x_advance))
      px = int(std::lround(std::clamp(ext.x_advance, 0.0, 32767.0)));
  }
  if (glyph <= 0xFFFF) {
    if (glyph >= table.size()) table.resize(std::size_t(glyph) + 1, std::int16_t(-1));
    table[glyph] = std::int16_t(px);
  }
  return px;
}

// The ink table of a font, made on first use (it stays where it is while
// the font system lives).
std::vector<InkBox>& inksOf(PangoFont* font) {
  auto& all = fontSystem().inks;
  auto it = all.find(font);
  if (it == all.end()) {
    g_object_ref(font);
    it = all.emplace(font, std::vector<InkBox>()).first;
  }
  return it->second;
}

// A glyph's ink box, made on first use (glyphs past the table are measured
// each time).
InkBox inkOf(PangoFont* font, unsigned glyph) {
  std::vector<InkBox>& table = inksOf(font);
  if (glyph < table.size() && table[glyph].known) return table[glyph];
  InkBox box;
  box.known = true;
  cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  bool measured = false;
  if (sf && cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS) {
    cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(sf, &g, 1, &ext);
    const double limit = 16000;
    if (cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS && std::isfinite(ext.x_bearing) &&
        std::isfinite(ext.y_bearing) && std::isfinite(ext.width) && std::isfinite(ext.height) &&
        std::abs(ext.x_bearing) < limit && std::abs(ext.y_bearing) < limit && ext.width >= 0 && ext.width < limit &&
        ext.height >= 0 && ext.height < limit) {
      if (ext.width > 0 && ext.height > 0) {
        box.x0 = std::int16_t(std::floor(ext.x_bearing) - 1);
        box.y0 = std::int16_t(std::floor(ext.y_bearing) - 1);
        box.x1 = std::int16_t(std::ceil(ext.x_bearing + ext.width) + 1);
        box.y1 = std::int16_t(std::ceil(ext.y_bearing + ext.height) + 1);
      }
      measured = true;
    }
  }
  if (!measured) box.known = false;  // the caller falls back to a wide box
  if (glyph <= 0xFFFF && measured) {
    if (glyph >= table.size()) table.resize(std::size_t(glyph) + 1);
    table[glyph] = box;
  }
  return box;
}

// The glyph image table of a font, made on first use (it stays where it is
// while the font system lives; its images go when too many are kept).
std::vector<GlyphImage>& imagesOf(PangoFont* font) {
  FontSystem& sys = fontSystem();
  auto it = sys.images.find(font);
  if (it == sys.images.end()) {
    g_object_ref(font);
    it = sys.images.emplace(font, std::vector<GlyphImage>()).first;
  }
  return it->second;
}

// A glyph's coverage, drawn on first use through the same renderer as whole
// lines; null when the glyph cannot be measured or has no table slot. The
// pointer holds until the next call.
const GlyphImage* glyphImage(PangoFont* font, unsigned glyph) {
  if (glyph > 0xFFFF) return nullptr;
  FontSystem& sys = fontSystem();
  std::vector<GlyphImage>& table = imagesOf(font);
  if (glyph < table.size() && table[glyph].known) return &table[glyph];
  const InkBox ink = inkOf(font, glyph);
  if (!ink.known) return nullptr;
  cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
  if (!sf) return nullptr;
  if (sys.imageCount >= sys.imageLimit) {
    for (auto& [f, images] : sys.images) images.clear();
    sys.imageCount = 0;
  }
  if (glyph >= table.size()) table.resize(std::size_t(glyph) + 1);
  GlyphImage& image = table[glyph];
  image = GlyphImage{};
  image.x = ink.x0;
  image.y = ink.y0;
  image.width = std::max(0, ink.x1 - ink.x0);
  image.height = std::max(0, ink.y1 - ink.y0);
  if (image.width > 0 && image.height > 0) {
    image.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, image.width);
    image.bits.assign(std::size_t(image.stride) * std::size_t(image.height), 0);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(image.bits.data(), CAIRO_FORMAT_A8, image.width,
                                                                   image.height, image.stride);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_set_scaled_font(cr, sf);
    const cairo_glyph_t g{glyph, double(-image.x), double(-image.y)};
    cairo_show_glyphs(cr, &g, 1);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
  }
  image.known = true;
  ++sys.imageCount;
  return &image;
}

bool whole(double v) { return v == std::floor(v); }

}  // namespace

std::unique_lock<std::recursive_mutex> textLock() { return std::unique_lock<std::recursive_mutex>(textMutex()); }

PangoFontMap* fontMap() { return fontSystem().map; }
PangoContext* pangoContext() { return fontSystem().context; }

std::string faceNameOf(const LOGFONTW& lf) {
  std::u16string face;
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) face += lf.lfFaceName[i];
  if (!face.empty()) return rtl::StringToUtf8(face);
  // No face: the platform picks by pitch and family.
  const int family = lf.lfPitchAndFamily & 0xF0;
  if ((lf.lfPitchAndFamily & 3) == 1 || family == 0x30) return "Courier New";
  if (family == 0x10) return "Times New Roman";
  return "Arial";
}

FontInstance::FontInstance(const LOGFONTW& lf) : lf_(lf) {
  FontSystem& sys = fontSystem();
  desc_ = pango_font_description_new();
  const std::string face = faceNameOf(lf);
  pango_font_description_set_family(desc_, face.c_str());
  const int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp<int>(lf.lfWeight, 100, 1000);
  pango_font_description_set_weight(desc_, PangoWeight(weight));
  pango_font_description_set_style(desc_, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);

  // Height: negative = em height, positive = cell height, 0 = a 16-pixel cell.
  // Past 32767 pixels either way the rasteriser gives up and the metrics
  // leave int: such a font is made at 32767 pixels, the largest whose
  // advances the tables hold.
  const int height = std::clamp<int>(lf.lfHeight, -kMaxFontPixels, kMaxFontPixels);
  const int cell = height == 0 ? 16 : (height > 0 ? height : 0);
  const double probeEm = cell > 0 ? cell : -double(height);
  PangoFont* probe = loadFont(desc_, probeEm);
  const FaceData fd = readFace(probe);
  std::vector<double> strikes;
  if (FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(probe))) {
    FcBool scalable = FcTrue;
    if (FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
      strikes = strikesOf(pattern);
  }
  outline_ = strikes.empty();
  double em = probeEm;
  int internalLeading = -1;
  if (!outline_) {
    // A bitmap font: its strikes are whole cells, and an em height asks
    // for the cell that has room for its leading (11 -> the 13-pixel cell).
    const double want = cell > 0 ? cell : probeEm * 1.2;
    em = strikes.front();
    for (double s : strikes)
      if (std::abs(s - want) < std::abs(em - want)) em = s;
    internalLeading = int(em) - int(std::lround(em / 1.2));
  } else if (cell > 0) {
    em = double(cell) * fd.upem / double(fd.winAscent + fd.winDescent);
    em = std::max(1.0, std::round(em * 64.0) / 64.0);
  }
  if (em != probeEm) {
    g_object_unref(probe);
    font_ = loadFont(desc_, em);
  } else {
    font_ = probe;
  }

  m_.emPx = outline_ ? em : em - internalLeading;
  m_.ascent = scaled(fd.winAscent, em, fd.upem);
  m_.descent = cell > 0 && outline_ ? cell - m_.ascent : scaled(fd.winDescent, em, fd.upem);
  m_.height = m_.ascent + m_.descent;
  m_.internalLeading = outline_ ? std::max(0, m_.height - int(std::lround(em))) : internalLeading;
  const int lineGapUnits = fd.hheaGap - ((fd.winAscent + fd.winDescent) - (fd.hheaAscent - fd.hheaDescent));
  m_.externalLeading = std::max(0, scaled(lineGapUnits, em, fd.upem));
  m_.maxCharWidth = scaled(fd.maxAdvance, em, fd.upem);
  // Some converted bitmap fonts carry nonsense in their underline fields
  // (thicker than the whole cell): they get a thin line under the baseline.
  const bool underlineSane = fd.underlineThickness > 0 && fd.underlineThickness <= fd.upem / 8 &&
                             fd.underlinePos < 0 && -fd.underlinePos <= fd.winDescent;
  m_.underlineThickness = underlineSane ? std::max(1, scaled(fd.underlineThickness, em, fd.upem))
                                        : std::max(1, int(std::lround(m_.emPx / 20.0)));
  m_.underlinePos = std::clamp(underlineSane ? scaled(-fd.underlinePos, em, fd.upem) : 1, 1,
                               std::max(1, m_.descent - 1));
  m_.strikeThickness = std::max(1, scaled(fd.strikeSize, em, fd.upem));
  m_.strikePos = fd.strikePos > 0 ? scaled(fd.strikePos, em, fd.upem) : m_.ascent / 3;
  // Character range as the platform reports it for outline fonts.
  m_.firstChar = char16_t(std::max(0, fd.firstChar - 2));
  m_.lastChar = char16_t(fd.lastChar);
  m_.defaultChar = char16_t(m_.firstChar + 1);
  m_.breakChar = 0x20;
  std::uint8_t pf = 0;
  if (!fd.fixedPitch) pf |= 0x01;      // TMPF_FIXED_PITCH means "variable"
  if (outline_) pf |= 0x02 | 0x04;    // TMPF_VECTOR | TMPF_TRUETYPE
  if (fd.fixedPitch) pf |= 0x30;       // FF_MODERN
  else if (fd.panoseFamily == 3) pf |= 0x40;
  else if (fd.panoseFamily == 4) pf |= 0x50;
  else if (fd.panoseFamily == 2 && (fd.panoseSerif < 11 || fd.panoseSerif > 13)) pf |= 0x10;
  else pf |= 0x20;
  m_.pitchAndFamily = pf;

  if (FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font_))) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &s) == FcResultMatch && s) family_ = reinterpret_cast<char*>(s);
    if (FcPatternGetString(pattern, FC_FILE, 0, &s) == FcResultMatch && s) file_ = reinterpret_cast<char*>(s);
  }

  layout_ = pango_layout_new(sys.context);
  pango_layout_set_font_description(layout_, desc_);
  pango_layout_set_single_paragraph_mode(layout_, TRUE);
  pango_layout_set_attributes(layout_, sys.attrs);

  // The average width of lowercase text weighted by letter frequency (the
  // classic definition of the average character width), from the hinted
  // advances actually used.
  static const int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                   56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2, 166};
  const char16_t sample[] = u"abcdefghijklmnopqrstuvwxyz ";
  ShapedText shaped;
  shapeLine(*this, sample, 27, shaped);
  int weighted = 0;
  for (int i = 0; i < 27; ++i) weighted += shaped.advance[std::size_t(i)] * kWeights[i];
  m_.aveCharWidth = std::max(1, (weighted + 500) / 1000);
  m_.maxCharWidth = std::max(m_.maxCharWidth, m_.aveCharWidth);
}

PangoAttrList* FontInstance::itemAttributes() {
  if (!itemAttrs_) {
    itemAttrs_ = pango_attr_list_copy(fontSystem().attrs);
    pango_attr_list_insert(itemAttrs_, pango_attr_font_desc_new(desc_));
  }
  return itemAttrs_;
}

namespace {
// The one item itemizing AUtf8 from ADir gives with AFont's attributes, or
// null where it gives more or none.
PangoItem* onlyItem(FontInstance& AFont, const std::string& AUtf8, PangoDirection ADir) {
  GList* items = pango_itemize_with_base_dir(fontSystem().context, ADir, AUtf8.data(), 0, int(AUtf8.size()),
                                             AFont.itemAttributes(), nullptr);
  PangoItem* one = items && !items->next ? static_cast<PangoItem*>(items->data) : nullptr;
  if (!one) g_list_foreach(items, [](gpointer item, gpointer) { pango_item_free(static_cast<PangoItem*>(item)); }, nullptr);
  g_list_free(items);
  return one;
}

std::string utf8Of(gunichar AUnit) {
  char buffer[8];
  return std::string(buffer, std::size_t(g_unichar_to_utf8(AUnit, buffer)));
}
}  // namespace

const FontInstance::PlainRuns& FontInstance::plainRuns() {
  if (plainRuns_) return *plainRuns_;
  plainRuns_ = std::make_unique<PlainRuns>();
  PlainRuns& runs = *plainRuns_;
  // A text with a letter goes left to right; one without takes the
  // context's direction, as shaping a line finds them.
  const PangoDirection neutral = pango_context_get_base_dir(fontSystem().context);
  runs.letters = onlyItem(*this, "A", PANGO_DIRECTION_LTR);
  runs.others = onlyItem(*this, "0", neutral);
  const bool usable = runs.letters && runs.others && runs.letters->analysis.font == runs.others->analysis.font &&
                      runs.letters->analysis.level == 0 && runs.others->analysis.level == 0 &&
                      runs.letters->analysis.script == PANGO_SCRIPT_LATIN &&
                      runs.others->analysis.script == PANGO_SCRIPT_COMMON;
  if (!usable) return runs;
  PangoFont* own = runs.letters->analysis.font;
  for (gunichar unit = 0x20; unit < 0x100; ++unit) {
    // Controls, the soft hyphen and the no-break space are shaped their
    // own ways.
    if (unit >= 0x7F && unit <= 0xA0) continue;
    if (unit == 0xAD) continue;
    const GUnicodeScript script = g_unichar_get_script(unit);
    if (script != G_UNICODE_SCRIPT_LATIN && script != G_UNICODE_SCRIPT_COMMON) continue;
    const bool letter = script == G_UNICODE_SCRIPT_LATIN;
    // Shown by this font itself, not by a fallback.
    PangoItem* item = onlyItem(*this, utf8Of(unit), letter ? PANGO_DIRECTION_LTR : neutral);
    if (!item) continue;
    if (item->analysis.font == own) runs.kind[unit] = letter ? 2 : 1;
    pango_item_free(item);
  }
  return runs;
}

FontInstance::~FontInstance() {
  if (plainRuns_) {
    if (plainRuns_->letters) pango_item_free(plainRuns_->letters);
    if (plainRuns_->others) pango_item_free(plainRuns_->others);
  }
  if (itemAttrs_) pango_attr_list_unref(itemAttrs_);
  if (layout_) g_object_unref(layout_);
  if (font_) g_object_unref(font_);
  if (desc_) pango_font_description_free(desc_);
}

FontInstance& fontFor(const LOGFONTW& lf) {
  LOGFONTW key = lf;
  key.lfEscapement = 0;
  key.lfOrientation = 0;
  bool ended = false;
  for (WCHAR& c : key.lfFaceName) {
    if (!c) ended = true;
    if (ended) c = 0;
  }
  std::string k(reinterpret_cast<const char*>(&key), sizeof(key));
  FontSystem& sys = fontSystem();
  auto it = sys.cache.find(k);
  if (it != sys.cache.end()) return *it->second;
  auto inst = std::make_unique<FontInstance>(key);
  FontInstance& ref = *inst;
  sys.cache.emplace(std::move(k), std::move(inst));
  return ref;
}

namespace {
// Control characters would be drawn as boxes or break lines; text output
// shows them as nothing, keeping one position per character.
char32_t hideControl(char32_t c) {
  return (c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029) ? 0x200B : c;
}
}  // namespace

void utf16ToUtf8(const char16_t* s, int n, std::string& out, std::vector<int>& offsets) {
  rtl::StringToUtf8WithOffsets(rtl::StringView(s, std::size_t(n)), out, offsets, &hideControl);
}

ShapedText::~ShapedText() {
  for (PangoFont* f : fonts) g_object_unref(f);
}

namespace {
void copyShaped(const ShapedText& from, ShapedText& to) {
  to.units = from.units;
  to.advance = from.advance;
  to.extent = from.extent;
  to.width = from.width;
  to.glyphs = from.glyphs;
  to.rtl = from.rtl;
  for (PangoFont* f : to.fonts) g_object_unref(f);
  to.fonts = from.fonts;
  for (PangoFont* f : to.fonts) g_object_ref(f);
}

// Lines shaped lately, by font instance and text, the least recently used
// dropped first. Text output measures a line and draws it, and a window
// paints the same texts again and again: shaping is the dearest part of
// both. Font instances live as long as the font cache and never change, so
// the instance names the font (a font of other attributes is another
// instance). Shared by the threads under the text lock, and never freed, so
// that text measured while the process exits (static objects going) still
// finds it.
class ShapedLineCache {
 public:
  // The entry's shaped line, made the most recently used; null on a miss
  // (the key looked for is kept for addLastMissed). The pointer stays good
  // until the cache next changes.
  const std::shared_ptr<const ShapedText>* find(const FontInstance& font, const char16_t* s, int n) {
    // A cell's text is measured and then drawn: the second request is for
    // the line used last, which is found without hashing the key. So is the
    // line used before it: a cell's text output measures the ellipsis of
    // its font before the text, and the cell before did the same.
    if (!order_.empty()) {
      auto it = order_.begin();
      if (it->font == &font && sameText(it->text, s, n)) {
        ++hits_;
        return &it->shaped;
      }
      if (++it != order_.end() && it->font == &font && sameText(it->text, s, n)) {
        ++hits_;
        order_.splice(order_.begin(), order_, it);
        return &it->shaped;
      }
    }
    font_ = &font;
    text_ = std::u16string_view(s, std::size_t(n));
    hash_ = hashOf(font, text_);
    auto it = index_.find(Key{font_, text_, hash_});
    if (it == index_.end()) {
      ++misses_;
      return nullptr;
    }
    ++hits_;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->shaped;
  }
  // When the cache is full, the line used longest ago leaves it now, and
  // its shaped text is handed out to be shaped again if nobody else holds
  // it (its buffers are reused); null otherwise. Its entry is kept for the
  // next line added.
  std::shared_ptr<ShapedText> takeOldest() {
    if (capacity_ == 0 || order_.size() < capacity_ || order_.back().shaped.use_count() != 1) return nullptr;
    auto slot = index_.extract(keyOf(order_.back()));
    spare_.splice(spare_.begin(), order_, std::prev(order_.end()));
    if (slot) spareSlot_ = std::move(slot);
    return std::const_pointer_cast<ShapedText>(std::move(spare_.front().shaped));
  }
  // Keeps the line of the last find, which missed; the text it was looked
  // for with must still be there.
  void addLastMissed(std::shared_ptr<const ShapedText> shaped) {
    if (capacity_ == 0) return;
    if (spare_.empty()) {
      order_.push_front(Entry{font_, std::u16string(text_), hash_, std::move(shaped)});
    } else {
      Entry& entry = spare_.front();
      entry.font = font_;
      entry.text.assign(text_);
      entry.hash = hash_;
      entry.shaped = std::move(shaped);
      order_.splice(order_.begin(), spare_, spare_.begin());
    }
    bool added;
    if (spareSlot_) {
      spareSlot_.key() = keyOf(order_.front());
      spareSlot_.mapped() = order_.begin();
      added = index_.insert(std::move(spareSlot_)).inserted;
      spareSlot_ = {};
    } else {
      added = index_.emplace(keyOf(order_.front()), order_.begin()).second;
    }
    if (!added) {
      order_.pop_front();  // the line came in meanwhile: the first one stays
      return;
    }
    trim();
  }
  void setCapacity(std::size_t ACapacity) {
    capacity_ = ACapacity;
    trim();
  }
  void clear() {
    index_.clear();
    order_.clear();
    spare_.clear();
    spareSlot_ = {};
    hits_ = misses_ = 0;
  }
  ShapedLineCacheStats stats() const { return ShapedLineCacheStats{order_.size(), capacity_, hits_, misses_}; }

 private:
  struct Entry {
    const FontInstance* font = nullptr;
    std::u16string text;
    std::size_t hash = 0;
    std::shared_ptr<const ShapedText> shaped;
  };
  // A view of an entry's key (or of the key looked for) with its hash, so
  // that each key is hashed once.
  struct Key {
    const FontInstance* font = nullptr;
    std::u16string_view text;
    std::size_t hash = 0;
    bool operator==(const Key& o) const { return hash == o.hash && font == o.font && sameText(text, o.text); }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept { return k.hash; }
  };
  static bool sameText(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(char16_t)) == 0;
  }
  static bool sameText(std::u16string_view a, const char16_t* s, int n) {
    return sameText(a, std::u16string_view(s, std::size_t(n)));
  }
  // The text's hash with the instance's address mixed in (a font of other
  // attributes is another instance).
  static std::size_t hashOf(const FontInstance& font, std::u16string_view text) {
    const std::size_t a = std::size_t(reinterpret_cast<std::uintptr_t>(&font));
    return std::hash<std::u16string_view>{}(text) ^ ((a >> 4) * 0x9E3779B97F4A7C15ull);
  }
  static Key keyOf(const Entry& e) { return Key{e.font, e.text, e.hash}; }
  void trim() {
    while (order_.size() > capacity_) {
      index_.erase(keyOf(order_.back()));
      order_.pop_back();
    }
  }
  using Index = std::unordered_map<Key, std::list<Entry>::iterator, KeyHash>;
  std::list<Entry> order_;
  Index index_;
  // An entry and an index slot that left, for the next line added.
  std::list<Entry> spare_;
  Index::node_type spareSlot_;
  // The key of the last find that went to the index.
  const FontInstance* font_ = nullptr;
  std::u16string_view text_;
  std::size_t hash_ = 0;
  std::size_t capacity_ = kShapedLineCacheCapacity;
  std::size_t hits_ = 0, misses_ = 0;
};

ShapedLineCache& shapedLineCache() {
  static ShapedLineCache* cache = new ShapedLineCache;
  return *cache;
}

void shapeUncached(FontInstance& font, const char16_t* s, int n, ShapedText& out);

// The first unit of the right-to-left scripts (Hebrew); below it no text
// needs reordering.
constexpr char16_t kFirstRightToLeftUnit = 0x0590;

bool& itemizedShapingFlag() {
  static bool on = true;
  return on;
}
bool itemizedShaping() { return itemizedShapingFlag(); }
}  // namespace

void setItemizedShaping(bool AOn) {
  auto lock = textLock();
  itemizedShapingFlag() = AOn;
}

namespace {
// Shapes a line the cache was just asked for and missed, and keeps it when
// `cached`.
std::shared_ptr<const ShapedText> shapeMissed(FontInstance& font, const char16_t* s, int n, bool cached) {
  std::shared_ptr<ShapedText> shaped = cached ? shapedLineCache().takeOldest() : nullptr;
  if (!shaped) shaped = std::make_shared<ShapedText>();
  shapeUncached(font, s, n, *shaped);
  if (cached) shapedLineCache().addLastMissed(shaped);
  return shaped;
}
}  // namespace

std::shared_ptr<const ShapedText> shapedLine(FontInstance& font, const char16_t* s, int n) {
  n = std::max(0, n);
  const bool cached = n > 0 && n <= kShapedLineCacheMaxUnits;
  if (cached)
    if (const std::shared_ptr<const ShapedText>* hit = shapedLineCache().find(font, s, n)) return *hit;
  return shapeMissed(font, s, n, cached);
}

std::size_t glyphImageCount() { return fontSystem().imageCount; }

void setGlyphImageLimit(std::size_t ALimit) {
  FontSystem& sys = fontSystem();
  sys.imageLimit = std::max<std::size_t>(1, ALimit);
  if (sys.imageCount > sys.imageLimit) {
    for (auto& [f, table] : sys.images) table.clear();
    sys.imageCount = 0;
  }
}

ShapedLineCacheStats shapedLineCacheStats() {
  auto lock = textLock();
  return shapedLineCache().stats();
}

void setShapedLineCacheCapacity(std::size_t ACapacity) {
  auto lock = textLock();
  shapedLineCache().setCapacity(ACapacity);
}

void clearShapedLineCache() {
  auto lock = textLock();
  shapedLineCache().clear();
}

void shapeLine(FontInstance& font, const char16_t* s, int n, ShapedText& out) {
  if (n <= 0) {
    shapeUncached(font, s, 0, out);
    return;
  }
  if (n > kShapedLineCacheMaxUnits) {
    shapeUncached(font, s, n, out);
    return;
  }
  copyShaped(*shapedLine(font, s, n), out);
}

namespace {
void shapeUncached(FontInstance& font, const char16_t* s, int n, ShapedText& out) {
  for (PangoFont* f : out.fonts) g_object_unref(f);
  out.fonts.clear();
  out.glyphs.clear();
  out.units = std::max(0, n);
  out.advance.assign(std::size_t(out.units), 0);
  out.extent.assign(std::size_t(out.units), 0);
  out.width = 0;
  out.rtl = false;
  if (out.units == 0) return;

  struct Utf8Tag;
  struct OffsetsTag;
  struct UnitOfByteTag;
  std::optional<std::string> utf8Spare;
  std::optional<std::vector<int>> offsetsSpare, unitOfByteSpare;
  std::string& utf8 = threadScratch<std::string, Utf8Tag>(utf8Spare);
  std::vector<int>& offsets = threadScratch<std::vector<int>, OffsetsTag>(offsetsSpare);
  std::vector<int>& unitOfByte = threadScratch<std::vector<int>, UnitOfByteTag>(unitOfByteSpare);
  utf16ToUtf8(s, n, utf8, offsets);
  unitOfByte.assign(utf8.size() + 1, 0);
  for (int i = n - 1; i >= 0; --i) unitOfByte[std::size_t(offsets[std::size_t(i)])] = i;

  int penX = 0;
  auto addRun = [&](PangoItem* item, PangoGlyphString* gs) {
    if (item->analysis.level & 1) out.rtl = true;
    g_object_ref(item->analysis.font);
    out.fonts.push_back(item->analysis.font);
    const int runIndex = int(out.fonts.size()) - 1;
    std::vector<std::int16_t>& table = advancesOf(item->analysis.font);
    for (int i = 0; i < gs->num_glyphs; ++i) {
      const PangoGlyphInfo& gi = gs->glyphs[i];
      const int byte = item->offset + gs->log_clusters[i];
      const int unit = unitOfByte[std::size_t(std::clamp(byte, 0, int(utf8.size())))];
      // Marks the shaper set on their base keep no advance of their own;
      // missing glyphs keep the shaper's box width.
      const bool real = gi.glyph != PANGO_GLYPH_EMPTY && !(gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG);
      const int w = real && gi.geometry.width != 0 ? drawnAdvance(item->analysis.font, table, gi.glyph, gi.geometry.width)
                                                   : roundPx(gi.geometry.width);
      out.advance[std::size_t(unit)] += w;
      if (real) {
        PlacedGlyph pg;
        pg.glyph = gi.glyph;
        pg.x = penX + gi.geometry.x_offset / double(PANGO_SCALE);
        pg.y = gi.geometry.y_offset / double(PANGO_SCALE);
        pg.run = runIndex;
        pg.unit = unit;
        out.glyphs.push_back(pg);
      }
      penX += w;
    }
  };
  // A text of units this font shows itself, without a script of another
  // kind, is one run: the item itemizing it would give is known.
  const PangoItem* plain = nullptr;
  if (itemizedShaping()) {
    const FontInstance::PlainRuns& runs = font.plainRuns();
    bool one = true, letter = false;
    for (int i = 0; i < n && one; ++i) {
      const unsigned char kind = s[i] < 0x100 ? runs.kind[s[i]] : 0;
      one = kind != 0;
      letter |= kind == 2;
    }
    if (one) plain = letter ? runs.letters : runs.others;
  }
  if (plain) {
    PangoItem item = *plain;
    item.offset = 0;
    item.length = int(utf8.size());
    item.num_chars = n;
    PangoGlyphString* gs = pango_glyph_string_new();
    pango_shape_with_flags(utf8.data(), item.length, utf8.data(), item.length, &item.analysis, gs,
                           PANGO_SHAPE_ROUND_POSITIONS);
    addRun(&item, gs);
    pango_glyph_string_free(gs);
  } else if (itemizedShaping() && std::all_of(s, s + n, [](char16_t c) { return c < kFirstRightToLeftUnit; })) {
    // No right-to-left script: the runs come in the text's order, and the
    // items and their glyphs are the ones a one-line layout makes, without
    // the layout's line breaking.
    FontSystem& sys = fontSystem();
    // Still the plain way to find the first strong direction of a text.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    PangoDirection dir = pango_find_base_dir(utf8.data(), int(utf8.size()));
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (dir == PANGO_DIRECTION_NEUTRAL) dir = pango_context_get_base_dir(sys.context);
    GList* items = pango_itemize_with_base_dir(sys.context, dir, utf8.data(), 0, int(utf8.size()),
                                               font.itemAttributes(), nullptr);
    PangoGlyphString* gs = pango_glyph_string_new();
    for (GList* l = items; l; l = l->next) {
      auto* item = static_cast<PangoItem*>(l->data);
      pango_shape_with_flags(utf8.data() + item->offset, item->length, utf8.data(), int(utf8.size()),
                             &item->analysis, gs, PANGO_SHAPE_ROUND_POSITIONS);
      addRun(item, gs);
      pango_item_free(item);
    }
    pango_glyph_string_free(gs);
    g_list_free(items);
  } else {
    PangoLayout* layout = font.layout();
    pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    if (!line) return;
    for (GSList* l = line->runs; l; l = l->next) {
      auto* run = static_cast<PangoGlyphItem*>(l->data);
      addRun(run->item, run->glyphs);
    }
  }
  int sum = 0;
  for (int i = 0; i < out.units; ++i) {
    sum += out.advance[std::size_t(i)];
    out.extent[std::size_t(i)] = sum;
  }
  out.width = sum;
}
}  // namespace

int lineWidth(FontInstance& font, const char16_t* s, int n) {
  if (n <= 0) return 0;
  if (n <= kShapedLineCacheMaxUnits) {
    // A line kept is read where it is kept, without holding it.
    if (const std::shared_ptr<const ShapedText>* hit = shapedLineCache().find(font, s, n)) return (*hit)->width;
    return shapeMissed(font, s, n, true)->width;
  }
  struct LineWidthTag;
  std::optional<ShapedText> spare;
  ShapedText& shaped = threadScratch<ShapedText, LineWidthTag>(spare);
  shapeUncached(font, s, n, shaped);
  const int w = shaped.width;
  shapeUncached(font, s, 0, shaped);  // drop the font references
  return w;
}

// ---- coverage ------------------------------------------------------------------------------------
namespace {

struct Box {
  int x0, y0, x1, y1;
};

// The surface box of a text-space rectangle turned about the origin.
Box turnedBox(double ox, double oy, double x0, double y0, double x1, double y1, double angle, const RECT& limit) {
  const double a = angle * M_PI / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
  const double xs[2] = {x0, x1}, ys[2] = {y0, y1};
  for (double x : xs)
    for (double y : ys) {
      // Counter-clockwise on a y-down surface.
      const double px = ox + x * c + y * s;
      const double py = oy - x * s + y * c;
      minX = std::min(minX, px);
      maxX = std::max(maxX, px);
      minY = std::min(minY, py);
      maxY = std::max(maxY, py);
    }
  Box b{int(std::floor(minX)), int(std::floor(minY)), int(std::ceil(maxX)), int(std::ceil(maxY))};
  b.x0 = std::max<int>(b.x0, limit.left);
  b.y0 = std::max<int>(b.y0, limit.top);
  b.x1 = std::min<int>(b.x1, limit.right);
  b.y1 = std::min<int>(b.y1, limit.bottom);
  return b;
}

// Where the glyphs of an upright line without lines may put ink, from the
// line start at the top of its cell; none when a glyph cannot be measured.
std::optional<Box> inkBounds(const ShapedText& text, const TextPlacement& where, const std::vector<double>& unitX,
                             const FontMetricsPx& m) {
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  auto add = [&](double a, double b, double c, double d) {
    x0 = std::min(x0, a);
    y0 = std::min(y0, b);
    x1 = std::max(x1, c);
    y1 = std::max(y1, d);
  };
  if (where.drawGlyphs) {
    // A run's font's table is looked up once for its glyphs.
    int tableRun = -1;
    const std::vector<InkBox>* table = nullptr;
    for (const PlacedGlyph& g : text.glyphs) {
      if (g.run != tableRun) {
        tableRun = g.run;
        table = &inksOf(text.fonts[std::size_t(g.run)]);
      }
      const InkBox ink = g.glyph < table->size() && (*table)[g.glyph].known
                             ? (*table)[g.glyph]
                             : inkOf(text.fonts[std::size_t(g.run)], g.glyph);
      if (!ink.known) return std::nullopt;
      if (ink.x1 <= ink.x0) continue;
      double x = g.x;
      if (where.dx) {
        const int u = g.unit;
        const double natural = u > 0 ? text.extent[std::size_t(u - 1)] : 0;
        x = unitX[std::size_t(u)] + (g.x - natural);
      }
      const double y = m.ascent + g.y;
      add(std::floor(x) + ink.x0, std::floor(y) + ink.y0, std::ceil(x) + ink.x1, std::ceil(y) + ink.y1);
    }
  }
  if (x1 <= x0 || y1 <= y0) return Box{0, 0, 0, 0};
  return Box{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)), int(std::ceil(y1))};
}

// d[i] += s[i] for i in [0, n), held at 255 (a glyph row is mostly 8 to 16
// pixels: one or two vector steps and a few single ones).
inline void addCoverage(std::uint8_t* d, const std::uint8_t* s, int n) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(a, b));
  }
  if (i + 8 <= n) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + i));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + i), _mm_adds_epu8(a, b));
    i += 8;
  }
#endif
  for (; i < n; ++i) {
    const unsigned v = unsigned(d[i]) + s[i];
    d[i] = std::uint8_t(v > 255 ? 255 : v);
  }
}

// The coverage of an upright line of one font at whole-pixel positions from
// the glyphs' own coverage: where glyphs overlap their coverage adds up, as
// the renderer adds them. False (nothing done) when a glyph is not at a
// whole pixel or cannot be drawn alone.
bool composeGlyphs(const ShapedText& text, const TextPlacement& where, const std::vector<double>& unitX,
                   const FontMetricsPx& m, const Box& b, CoverageMask& out) {
  PangoFont* font = text.fonts.front();
  auto glyphX = [&](const PlacedGlyph& g) {
    if (!where.dx) return g.x;
    const int u = g.unit;
    const double natural = u > 0 ? text.extent[std::size_t(u - 1)] : 0;
    return unitX[std::size_t(u)] + (g.x - natural);
  };
  // The font's table is looked up once; a glyph drawn for the first time
  // may move the table's images (or drop them all), and then each image is
  // looked up again below.
  const std::vector<GlyphImage>& table = imagesOf(font);
  auto kept = [&](unsigned glyph) { return glyph < table.size() && table[glyph].known; };
  bool made = false;
  for (const PlacedGlyph& g : text.glyphs) {
    if (!whole(glyphX(g)) || !whole(g.y)) return false;
    if (kept(g.glyph)) continue;
    if (!glyphImage(font, g.glyph)) return false;
    made = true;
  }
  out.x = b.x0;
  out.y = b.y0;
  out.width = b.x1 - b.x0;
  out.height = b.y1 - b.y0;
  out.stride = out.width;
  out.bits.assign(std::size_t(out.stride) * std::size_t(out.height), 0);
  for (const PlacedGlyph& g : text.glyphs) {
    const GlyphImage* image = made ? glyphImage(font, g.glyph) : &table[g.glyph];
    if (!image) return false;  // only when the images were all dropped at once: start again the long way
    // The image's top left in mask pixels.
    const int left = int(where.originX + glyphX(g)) + image->x - out.x;
    const int top = int(where.originY + m.ascent + g.y) + image->y - out.y;
    const int x0 = std::max(0, left), x1 = std::min(out.width, left + image->width);
    const int y0 = std::max(0, top), y1 = std::min(out.height, top + image->height);
    if (x0 >= x1) continue;
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* d = out.bits.data() + std::size_t(y) * std::size_t(out.stride);
      const std::uint8_t* s = image->bits.data() + std::size_t(y - top) * std::size_t(image->stride) - left;
      addCoverage(d + x0, s + x0, x1 - x0);
    }
  }
  return true;
}

struct MaskCanvas {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  MaskCanvas(CoverageMask& m, const Box& b) {
    m.x = b.x0;
    m.y = b.y0;
    m.width = b.x1 - b.x0;
    m.height = b.y1 - b.y0;
    m.stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, m.width);
    m.bits.assign(std::size_t(m.stride) * std::size_t(m.height), 0);
    surface = cairo_image_surface_create_for_data(m.bits.data(), CAIRO_FORMAT_A8, m.width, m.height, m.stride);
    cr = cairo_create(surface);
  }
  ~MaskCanvas() {
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
  }
  MaskCanvas(const MaskCanvas&) = delete;
  MaskCanvas& operator=(const MaskCanvas&) = delete;
  void place(const CoverageMask& m, double ox, double oy, double angle) {
    cairo_translate(cr, ox - m.x, oy - m.y);
    if (angle != 0) cairo_rotate(cr, -angle * M_PI / 180.0);
  }
};

}  // namespace

void renderCoverage(FontInstance& font, const ShapedText& text, const TextPlacement& where, const RECT& limit,
                    CoverageMask& out) {
  out.width = out.height = 0;
  const FontMetricsPx& m = font.metrics();
  int width = text.width;
  std::vector<double> unitX;  // start of each unit with lpDx spacing
  if (where.dx) {
    unitX.resize(std::size_t(text.units) + 1);
    double x = 0;
    for (int i = 0; i < text.units; ++i) {
      unitX[std::size_t(i)] = x;
      x += where.dx[i];
    }
    unitX[std::size_t(text.units)] = x;
    width = int(x);
  }
  const double margin = std::ceil(m.emPx / 2) + 2;
  Box b = turnedBox(where.originX, where.originY, -margin, -margin, std::max(width, 0) + margin,
                    m.height + margin, where.angle, limit);
  const LOGFONTW& lf = font.logFont();
  const bool anyLines = (where.fontLines && (lf.lfUnderline || lf.lfStrikeOut)) ||
                        (where.underlineFrom >= 0 && where.underlineTo > where.underlineFrom);
  if (where.angle == 0 && !anyLines) {
    // Upright text needs only the pixels its glyphs may touch: the coverage
    // is the same, with less to clear, render and blend.
    if (const std::optional<Box> ink = inkBounds(text, where, unitX, m)) {
      const Box tight = turnedBox(where.originX, where.originY, ink->x0, ink->y0, ink->x1, ink->y1, 0, limit);
      b.x0 = std::max(b.x0, tight.x0);
      b.y0 = std::max(b.y0, tight.y0);
      b.x1 = std::min(b.x1, tight.x1);
      b.y1 = std::min(b.y1, tight.y1);
    }
  }
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
  if (where.angle == 0 && !anyLines && where.drawGlyphs && text.fonts.size() == 1 && whole(where.originX) &&
      whole(where.originY) && composeGlyphs(text, where, unitX, m, b, out)) {
    if (!font.antialiased())
      for (std::uint8_t& v : out.bits) v = v >= 128 ? 255 : 0;
    return;
  }
  MaskCanvas canvas(out, b);
  cairo_t* cr = canvas.cr;
  canvas.place(out, where.originX, where.originY, where.angle);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);

  if (where.drawGlyphs && !text.glyphs.empty()) {
    struct GlyphRunTag;
    std::optional<std::vector<cairo_glyph_t>> spare;
    std::vector<cairo_glyph_t>& run = threadScratch<std::vector<cairo_glyph_t>, GlyphRunTag>(spare);
    std::size_t i = 0;
    while (i < text.glyphs.size()) {
      const int r = text.glyphs[i].run;
      run.clear();
      for (; i < text.glyphs.size() && text.glyphs[i].run == r; ++i) {
        const PlacedGlyph& g = text.glyphs[i];
        double x = g.x;
        if (where.dx) {
          const int u = g.unit;
          const double natural = u > 0 ? text.extent[std::size_t(u - 1)] : 0;
          x = unitX[std::size_t(u)] + (g.x - natural);
        }
        run.push_back(cairo_glyph_t{g.glyph, x, m.ascent + g.y});
      }
      cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(text.fonts[std::size_t(r)]));
      if (!sf) continue;
      cairo_set_scaled_font(cr, sf);
      cairo_show_glyphs(cr, run.data(), int(run.size()));
    }
  }

  // Lines are whole pixels when the text is not turned.
  cairo_set_antialias(cr, where.angle == 0 ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  bool lines = false;
  if (where.fontLines && lf.lfUnderline) {
    cairo_rectangle(cr, 0, m.ascent + m.underlinePos, width, m.underlineThickness);
    lines = true;
  }
  if (where.fontLines && lf.lfStrikeOut) {
    cairo_rectangle(cr, 0, m.ascent - m.strikePos, width, m.strikeThickness);
    lines = true;
  }
  if (where.underlineFrom >= 0 && where.underlineTo > where.underlineFrom && where.underlineTo <= text.units) {
    auto startOf = [&](int u) -> double {
      if (where.dx) return unitX[std::size_t(u)];
      return u > 0 ? text.extent[std::size_t(u - 1)] : 0;
    };
    // The accelerator mark: one pixel row under the baseline, as wide as
    // the marked character, whatever the font's own underline is.
    const double x0 = startOf(where.underlineFrom), x1 = startOf(where.underlineTo);
    cairo_rectangle(cr, x0, m.ascent + 1, x1 - x0, 1);
    lines = true;
  }
  if (lines) cairo_fill(cr);
  cairo_surface_flush(canvas.surface);

  if (!font.antialiased()) {
    for (std::uint8_t& v : out.bits) v = v >= 128 ? 255 : 0;
  }
}

void glyphOutlines(FontInstance& font, const ShapedText& text, const TextPlacement& where,
                   std::vector<OutlineFigure>& out) {
  out.clear();
  const FontMetricsPx& m = font.metrics();
  // Only the path is wanted. An unbounded recording surface: on a small
  // image surface cairo leaves out glyphs that fall outside it.
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, where.originX, where.originY);
  if (where.angle != 0) cairo_rotate(cr, -where.angle * M_PI / 180.0);
  std::vector<double> unitX;
  int width = text.width;
  if (where.dx) {
    unitX.resize(std::size_t(text.units) + 1);
    double x = 0;
    for (int i = 0; i < text.units; ++i) {
      unitX[std::size_t(i)] = x;
      x += where.dx[i];
    }
    unitX[std::size_t(text.units)] = x;
    width = int(x);
  }
  if (where.drawGlyphs) {
    std::vector<cairo_glyph_t> run;
    std::size_t i = 0;
    while (i < text.glyphs.size()) {
      const int r = text.glyphs[i].run;
      run.clear();
      for (; i < text.glyphs.size() && text.glyphs[i].run == r; ++i) {
        const PlacedGlyph& g = text.glyphs[i];
        double x = g.x;
        if (where.dx) {
          const int u = g.unit;
          const double natural = u > 0 ? text.extent[std::size_t(u - 1)] : 0;
          x = unitX[std::size_t(u)] + (g.x - natural);
        }
        run.push_back(cairo_glyph_t{g.glyph, x, m.ascent + g.y});
      }
      cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(text.fonts[std::size_t(r)]));
      if (!sf) continue;
      cairo_set_scaled_font(cr, sf);
      cairo_glyph_path(cr, run.data(), int(run.size()));
    }
  }
  const LOGFONTW& lf = font.logFont();
  if (where.fontLines && lf.lfUnderline) cairo_rectangle(cr, 0, m.ascent + m.underlinePos, width, m.underlineThickness);
  if (where.fontLines && lf.lfStrikeOut) cairo_rectangle(cr, 0, m.ascent - m.strikePos, width, m.strikeThickness);
  // Device space is the surface's: read the path there.
  cairo_identity_matrix(cr);
  cairo_path_t* path = cairo_copy_path_flat(cr);
  if (path && path->status == CAIRO_STATUS_SUCCESS) {
    for (int k = 0; k < path->num_data; k += path->data[k].header.length) {
      const cairo_path_data_t& d = path->data[k];
      switch (d.header.type) {
        case CAIRO_PATH_MOVE_TO:
          out.emplace_back();
          out.back().emplace_back(path->data[k + 1].point.x, path->data[k + 1].point.y);
          break;
        case CAIRO_PATH_LINE_TO:
          if (out.empty()) out.emplace_back();
          out.back().emplace_back(path->data[k + 1].point.x, path->data[k + 1].point.y);
          break;
        default:  // close path (curves do not occur in a flat path)
          break;
      }
    }
  }
  if (path) cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

void renderCellCoverage(double originX, double originY, int width, int height, double angle, const RECT& limit,
                        CoverageMask& out) {
  out.width = out.height = 0;
  const Box b = turnedBox(originX, originY, 0, 0, width, height, angle, limit);
  if (b.x0 >= b.x1 || b.y0 >= b.y1) return;
  MaskCanvas canvas(out, b);
  canvas.place(out, originX, originY, angle);
  cairo_set_antialias(canvas.cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(canvas.cr, 0, 0, 0, 1);
  cairo_rectangle(canvas.cr, 0, 0, width, height);
  cairo_fill(canvas.cr);
  cairo_surface_flush(canvas.surface);
}

}  // namespace gdi::impl
