/*
 * Converts clipboard data between the layouts of the Windows formats and the bytes exchanged under
 * X selection types. For data going out, TargetsForFormats pairs the types on offer with the
 * formats that supply them and ConvertToTarget makes the bytes; for data coming in,
 * FormatForTarget picks the format to store and ConvertFromTarget fills it. Both converters return
 * false when type and format don't belong together, while picture data that fails a check raises
 * EReadError. DibToPng also serves as the check for both BMP conversions.
 */
#include "platform/win/x11/selection_formats.h"

#include <cstring>

#include "platform/gdi/dib_pixels.h"
#include "platform/gdi/png.h"
#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

namespace win::x11 {
namespace {

// Throws, so code after a failed check is never reached and may rely on the checked values.
[[noreturn]] void badData(const char* what) {
  throw rtl::EReadError(rtl::S(std::string("Clipboard image: ") + what));
}

// Reads little-endian units up to the first NUL or the end. An odd last byte is dropped: 41 00 42
// 00 43 gives "AB".
std::u16string utf16FromBytes(ByteView bytes) {
  std::u16string text;
  const std::size_t units = bytes.size() / 2;
  text.reserve(units);
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t c = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (c == 0) break;
    text.push_back(c);
  }
  return text;
}

// CRLF, lone CR and lone LF all become CRLF; a closing NUL is added.
Bytes unicodeTextBytes(std::u16string_view text) {
  // The text a, LF, b becomes 61 00 0D 00 0A 00 62 00 00 00. Added CRs can take the result past
  // the reserve, which is only a first estimate.
  Bytes out;
  out.reserve(text.size() * 2 + 4);
  auto put = [&out](char16_t c) {
    out.push_back(std::uint8_t(c & 0xFF));
    out.push_back(std::uint8_t(c >> 8));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      put(u'\r');
      put(u'\n');
      // Consumes the LF of an existing CRLF, which the next pass would otherwise turn into a
      // second line break.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else if (c == u'\n') {
      put(u'\r');
      put(u'\n');
    } else {
      put(c);
    }
  }
  put(0);
  return out;
}

// Drops a CR only when an LF follows: a, CR, LF, b, CR, c becomes a, LF, b, CR, c.
std::u16string crlfToLf(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

// The view points into `bytes` and is valid only as long as they are. Data without a NUL is taken
// whole.
std::string_view cString(ByteView bytes) {
  if (bytes.empty()) return {};
  const char* p = reinterpret_cast<const char*>(bytes.data());
  const void* nul = std::memchr(p, 0, bytes.size());
  return {p, nul ? std::size_t(static_cast<const char*>(nul) - p) : bytes.size()};
}

// Little-endian whatever the host's byte order, and free of alignment needs. There is no bounds
// check: the caller must know that `at` + 3 lies inside the data.
std::uint32_t u32(ByteView b, std::size_t at) {
  return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
         (std::uint32_t(b[at + 3]) << 24);
}
std::uint16_t u16(ByteView b, std::size_t at) {
  return std::uint16_t(b[at] | (b[at + 1] << 8));
}
void putU32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}
void putU16(Bytes& b, std::uint16_t v) {
  b.push_back(std::uint8_t(v & 0xFF));
  b.push_back(std::uint8_t(v >> 8));
}

constexpr std::uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;

}  // namespace

std::string UnicodeTextToUtf8(ByteView unicodeText) {
  return rtl::StringToUtf8(crlfToLf(utf16FromBytes(unicodeText)));
}

Bytes Utf8ToUnicodeText(ByteView utf8) {
  return unicodeTextBytes(rtl::Utf8ToString(cString(utf8)));
}

Bytes Latin1ToUnicodeText(ByteView latin1) {
  const std::string_view text = cString(latin1);
  std::u16string wide(text.size(), u'\0');
  // Latin-1 codes equal the first 256 Unicode code points. The step through uint8_t stops a signed
  // char from being sign-extended: 0xE9 must become U+00E9, not U+FFE9.
  for (std::size_t i = 0; i < text.size(); ++i) wide[i] = char16_t(std::uint8_t(text[i]));
  return unicodeTextBytes(wide);
}

std::string UnicodeTextToLatin1(ByteView unicodeText) {
  const std::u16string text = crlfToLf(utf16FromBytes(unicodeText));
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      ++i;  // one '?' for the whole pair
    // U+00E9 gives the byte E9, while the euro sign U+20AC gives '?'. After a pair, `c` still
    // holds the first half, which is above 0xFF.
    out.push_back(c <= 0xFF ? char(c) : '?');
  }
  return out;
}

// Checks sizes before reading the pixels. `offset` moves past the header, the masks and the colour
// table in that order, each checked against dib.size() first, so dib.size() - offset can't wrap.
Bytes DibToPng(ByteView dib) {
  if (dib.size() < 40) badData("the header is incomplete");
  const std::uint32_t headerSize = u32(dib, 0);
  if (headerSize < 40 || headerSize > dib.size()) badData("unsupported header");
  const std::int32_t width = std::int32_t(u32(dib, 4));
  const std::int32_t rawHeight = std::int32_t(u32(dib, 8));
  const std::uint16_t planes = u16(dib, 12);
  const std::uint16_t bpp = u16(dib, 14);
  const std::uint32_t compression = u32(dib, 16);
  const std::uint32_t colorsUsed = u32(dib, 32);
  // A negative height marks rows stored top-down. INT32_MIN is refused because its magnitude
  // doesn't fit in the int the image takes.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) badData("bad size");
  if (planes != 1) badData("bad plane count");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
    badData("unsupported bit count");
  const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
  if (compression != kBiRgb && !(bitfields && (bpp == 16 || bpp == 32)))
    badData("unsupported compression");
  const std::uint64_t height = rawHeight < 0 ? std::uint64_t(-std::int64_t(rawHeight))
                                             : std::uint64_t(rawHeight);
  if (std::uint64_t(width) * height > gdi::kPngMaxPixels) badData("too large");

  std::size_t offset = headerSize;
  // Masks: inside a longer header, or right after the classic one.
  // Programs that put 32-bit DIBs on the clipboard keep their alpha in the
  // fourth byte when they have any.
  gdi::DibMasks masks = gdi::impliedDibMasks(bpp, true);
  if (bitfields) {
    const int count = compression == kBiAlphaBitfields ? 4 : 3;
    std::size_t at = 40;
    // After a 40-byte header the masks are separate data and push the table and rows back by 12 or
    // 16 bytes. A longer header holds them itself, also from byte 40, so `offset` stays.
    if (headerSize == 40) {
      if (dib.size() < 40 + std::size_t(count) * 4) badData("the colour masks are missing");
      offset += std::size_t(count) * 4;
    } else if (headerSize < 40 + std::size_t(count) * 4) {
      badData("the colour masks are missing");
    }
    std::uint32_t m[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) m[i] = u32(dib, at + 4 * std::size_t(i));
    // A header of 56 bytes or more has room for an alpha mask at byte 52, even when the
    // compression names only three masks.
    if (count == 3 && headerSize >= 56) m[3] = u32(dib, 52);
    masks = gdi::DibMasks{m[0], m[1], m[2], m[3]};
  }

  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    const std::uint32_t full = std::uint32_t(1) << bpp;
    const std::uint32_t count = colorsUsed ? colorsUsed : full;
    if (count > full) badData("too many colours");
    if (dib.size() - offset < std::size_t(count) * 4) badData("the colour table is incomplete");
    // Full size even when the DIB lists fewer colours, so no pixel value can index past the end.
    // With 3 colours at 4 bits, pixel value 9 comes out opaque black.
    palette.resize(full, 0xFF000000);
    for (std::uint32_t i = 0; i < count; ++i)
      palette[i] = 0xFF000000 | (u32(dib, offset + 4 * std::size_t(i)) & 0x00FFFFFF);
    offset += std::size_t(count) * 4;
  } else if (colorsUsed) {
    // A colour table is allowed before true-colour rows; skip it.
    if (colorsUsed > 256 || dib.size() - offset < std::size_t(colorsUsed) * 4)
      badData("the colour table is incomplete");
    offset += std::size_t(colorsUsed) * 4;
  }

  // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, rounded up to 96,
  // which makes 12 bytes.
  const std::uint64_t stride = ((std::uint64_t(width) * bpp + 31) / 32) * 4;
  if (stride * height > dib.size() - offset) badData("the pixel rows are incomplete");

  gdi::ImageBGRA image(width, int(height));
  const std::uint8_t* bits = dib.data() + offset;
  if (bpp > 8) {
    const gdi::DibRows rows{bits, std::size_t(stride), width, int(height), bpp, rawHeight < 0};
    gdi::readDibPixels(rows, masks, image.pixels.data());
    return gdi::WritePng(image);
  }
  for (std::uint64_t row = 0; row < height; ++row) {
    // A positive height means bottom-up rows: of 3 rows, the first one stored is y = 2.
    const std::uint64_t y = rawHeight < 0 ? row : height - 1 - row;
    const std::uint8_t* src = bits + stride * row;
    std::uint32_t* dst = &image.pixels[std::size_t(y) * std::size_t(width)];
    for (std::int32_t x = 0; x < width; ++x) {
      switch (bpp) {
        // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts it by 7 - 2 = 5.
        case 1: dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1]; break;
        case 4: dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF]; break;
        default: dst[x] = palette[src[x]]; break;
      }
    }
  }
  return gdi::WritePng(image);
}

// Writes a 40-byte header and uncompressed 32-bit rows, which need no padding since each pixel
// fills 4 bytes. Rows go out last to first to match the positive height, with alpha in the fourth
// byte of each pixel.
Bytes PngToDib(ByteView png) {
  const gdi::ImageBGRA image = gdi::ReadPng(png.data(), png.size());
  Bytes out;
  const std::size_t rowBytes = std::size_t(image.width) * 4;
  out.reserve(40 + rowBytes * std::size_t(image.height));
  putU32(out, 40);
  putU32(out, std::uint32_t(image.width));
  putU32(out, std::uint32_t(image.height));  // positive: bottom-up
  putU16(out, 1);
  putU16(out, 32);
  putU32(out, kBiRgb);
  putU32(out, std::uint32_t(rowBytes * std::size_t(image.height)));
  putU32(out, 3780);  // 96 DPI in pixels per metre
  putU32(out, 3780);
  putU32(out, 0);
  putU32(out, 0);
  for (int y = image.height - 1; y >= 0; --y)
    for (int x = 0; x < image.width; ++x) putU32(out, image.at(x, y));
  return out;
}

Bytes DibToBmpFile(ByteView dib) {
  // DibToPng reads the whole DIB under the codecs' limits: what is offered
  // as a file is a sound one.
  (void)DibToPng(dib);
  const std::uint32_t headerSize = u32(dib, 0);
  const std::uint16_t bpp = u16(dib, 14);
  const std::uint32_t compression = u32(dib, 16);
  const std::uint32_t colorsUsed = u32(dib, 32);
  // Where the pixel rows start in the file. DibToPng works out the same place without the 14
  // bytes, so the two must change together. An 8-bit DIB with a 40-byte header and colorsUsed 0
  // gives 14 + 40 + 1024 = 1078.
  std::uint64_t offset = 14 + std::uint64_t(headerSize);
  if (headerSize == 40 && compression == kBiBitfields) offset += 12;
  if (headerSize == 40 && compression == kBiAlphaBitfields) offset += 16;
  offset += std::uint64_t(bpp <= 8 ? (colorsUsed ? colorsUsed : (1u << bpp)) : colorsUsed) * 4;
  Bytes out;
  out.reserve(dib.size() + 14);
  out.push_back('B');
  out.push_back('M');
  putU32(out, std::uint32_t(dib.size() + 14));
  putU32(out, 0);
  putU32(out, std::uint32_t(offset));
  out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

// A BMP file is a DIB behind a 14-byte header, so the result is a copy of everything after it.
Bytes BmpFileToDib(ByteView bmp) {
  if (bmp.size() < 14 + 40 || bmp[0] != 'B' || bmp[1] != 'M') badData("not a BMP file");
  const ByteView dib = bmp.subspan(14);
  (void)DibToPng(dib);  // the same checks as a DIB of the clipboard
  return Bytes(dib.begin(), dib.end());
}

// The clipboard form ends with a NUL and the exchanged form doesn't; RtfToClipboard puts it back.
Bytes RtfFromClipboard(ByteView clipboardRtf) {
  const std::string_view text = cString(clipboardRtf);
  return Bytes(text.begin(), text.end());
}

Bytes RtfToClipboard(ByteView rtf) {
  const std::string_view text = cString(rtf);
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

namespace {

// TargetsForFormats offers the types in this order and isUtf8Type accepts the same ones, so plain
// TEXT carries UTF-8 both ways.
constexpr std::string_view kUtf8Types[] = {"UTF8_STRING", "text/plain;charset=utf-8",
                                           "text/plain", "TEXT"};
constexpr std::string_view kRtfTypes[] = {"text/rtf", "application/rtf"};
// isEmfType compares with exactly these two entries while TargetsForFormats walks the whole array,
// so a further entry needs a change in both places. The same holds for kWmfTypes.
constexpr std::string_view kEmfTypes[] = {"image/emf", "image/x-emf"};
constexpr std::string_view kWmfTypes[] = {"image/wmf", "image/x-wmf"};
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;

bool isEmfType(std::string_view type) { return type == kEmfTypes[0] || type == kEmfTypes[1]; }
bool isWmfType(std::string_view type) { return type == kWmfTypes[0] || type == kWmfTypes[1]; }

// A metafile of another program: the first bytes must say its kind (the
// picture's own reader checks the rest when it is pasted).
void checkMetafile(ByteView data, bool enhanced) {
  if (data.size() < 18) badData("the metafile is too short");
  if (enhanced) {
    // The size test stands before the bytes at 40 to 43 because || stops at the first true
    // condition, which keeps shorter data from being indexed there.
    if (u32(data, 0) != 1 || data.size() < 88 || data[40] != ' ' || data[41] != 'E' || data[42] != 'M' ||
        data[43] != 'F')
      badData("not an enhanced metafile");
  } else if (u32(data, 0) != kPlaceableKey && !(u16(data, 0) <= 2 && u16(data, 2) == 9)) {
    badData("not a metafile");
  }
}

bool isNamed(const ClipboardFormatId& f, std::u16string_view name) { return f.standard == 0 && f.name == name; }

bool isUtf8Type(std::string_view type) {
  for (std::string_view t : kUtf8Types)
    if (t == type) return true;
  return false;
}
bool isRtfType(std::string_view type) {
  for (std::string_view t : kRtfTypes)
    if (t == type) return true;
  return false;
}

}  // namespace

// Each pair listed must be one ConvertToTarget accepts, so a new type needs a branch there too.
// With a DIB and a PNG present, image/png comes from the PNG and image/bmp from the DIB; with the
// DIB alone, both come from it.
std::vector<SelectionTarget> TargetsForFormats(const std::vector<ClipboardFormatId>& formats) {
  std::vector<SelectionTarget> targets;
  auto find = [&](const ClipboardFormatId& f) {
    for (const ClipboardFormatId& g : formats)
      if (g == f) return true;
    return false;
  };
  const ClipboardFormatId unicode{kCfUnicodeText, {}}, ansi{kCfText, {}}, dib{kCfDib, {}};
  const ClipboardFormatId rtf{0, std::u16string(kRichTextFormatName)};
  const ClipboardFormatId png{0, std::u16string(kPngFormatName)};
  if (find(unicode) || find(ansi)) {
    const ClipboardFormatId& text = find(unicode) ? unicode : ansi;
    for (std::string_view t : kUtf8Types) targets.push_back({std::string(t), text});
    targets.push_back({"STRING", text});
  }
  if (find(rtf))
    for (std::string_view t : kRtfTypes) targets.push_back({std::string(t), rtf});
  // A PNG kept as such beats one made from the bitmap.
  if (find(png))
    targets.push_back({"image/png", png});
  else if (find(dib))
    targets.push_back({"image/png", dib});
  if (find(dib)) targets.push_back({"image/bmp", dib});
  const ClipboardFormatId jpeg{0, std::u16string(kJpegFormatName)};
  const ClipboardFormatId emf{kCfEnhMetafile, {}}, wmf{kCfMetafilePict, {}};
  const ClipboardFormatId picture{0, std::u16string(kPictureFormatName)};
  if (find(jpeg)) targets.push_back({"image/jpeg", jpeg});
  if (find(emf))
    for (std::string_view t : kEmfTypes) targets.push_back({std::string(t), emf});
  if (find(wmf))
    for (std::string_view t : kWmfTypes) targets.push_back({std::string(t), wmf});
  if (find(picture)) targets.push_back({"Picture", picture});
  return targets;
}

// Not an exact mirror of TargetsForFormats: image/png gives a DIB here, though ConvertFromTarget
// can also store it under the PNG name. An unknown type leaves `format` as it was.
bool FormatForTarget(std::string_view type, ClipboardFormatId* format) {
  if (isUtf8Type(type) || type == "STRING") {
    *format = {kCfUnicodeText, {}};
  } else if (type == "image/png" || type == "image/bmp") {
    *format = {kCfDib, {}};
  } else if (type == "image/jpeg") {
    *format = {0, std::u16string(kJpegFormatName)};
  } else if (isEmfType(type)) {
    *format = {kCfEnhMetafile, {}};
  } else if (isWmfType(type)) {
    *format = {kCfMetafilePict, {}};
  } else if (type == "Picture") {
    *format = {0, std::u16string(kPictureFormatName)};
  } else if (isRtfType(type)) {
    *format = {0, std::u16string(kRichTextFormatName)};
  } else {
    return false;
  }
  return true;
}

bool ConvertToTarget(std::string_view type, const ClipboardFormatId& format, ByteView data,
                     Bytes& out) {
  if (isUtf8Type(type) || type == "STRING") {
    // For ANSI text `data` is pointed at this buffer, so it has to live until the text is made
    // below.
    Bytes wide;
    if (format.standard == kCfText) {
      wide = unicodeTextBytes(rtl::AnsiToString(cString(data)));
      data = wide;
    } else if (format.standard != kCfUnicodeText) {
      return false;
    }
    const std::string text = type == "STRING" ? UnicodeTextToLatin1(data) : UnicodeTextToUtf8(data);
    out.assign(text.begin(), text.end());
    return true;
  }
  if (type == "image/png") {
    if (format.standard == kCfDib) {
      out = DibToPng(data);
      return true;
    }
    if (format.standard == 0 && format.name == kPngFormatName) {
      out.assign(data.begin(), data.end());
      return true;
    }
    return false;
  }
  if (isRtfType(type)) {
    if (format.standard != 0 || format.name != kRichTextFormatName) return false;
    out = RtfFromClipboard(data);
    return true;
  }
  if (type == "image/bmp") {
    if (format.standard != kCfDib) return false;
    out = DibToBmpFile(data);
    return true;
  }
  // These kinds have the same bytes on both sides and are copied unchanged once type and format
  // agree.
  const bool same = (type == "image/jpeg" && isNamed(format, kJpegFormatName)) ||
                    (isEmfType(type) && format.standard == kCfEnhMetafile) ||
                    (isWmfType(type) && format.standard == kCfMetafilePict) ||
                    (type == "Picture" && isNamed(format, kPictureFormatName));
  if (!same) return false;
  out.assign(data.begin(), data.end());
  return true;
}

// Text is stored as kCfUnicodeText only; kCfText, which ConvertToTarget takes as a source, gives
// false here. A false result or a failed check leaves `clipboardData` as it was.
bool ConvertFromTarget(std::string_view type, const ClipboardFormatId& format, ByteView data,
                       Bytes& clipboardData) {
  if (isUtf8Type(type) && format.standard == kCfUnicodeText) {
    clipboardData = Utf8ToUnicodeText(data);
    return true;
  }
  if (type == "STRING" && format.standard == kCfUnicodeText) {
    clipboardData = Latin1ToUnicodeText(data);
    return true;
  }
  if (type == "image/png") {
    if (format.standard == kCfDib) {
      clipboardData = PngToDib(data);
      return true;
    }
    if (format.standard == 0 && format.name == kPngFormatName) {
      clipboardData.assign(data.begin(), data.end());
      return true;
    }
    return false;
  }
  if (isRtfType(type) && format.standard == 0 && format.name == kRichTextFormatName) {
    clipboardData = RtfToClipboard(data);
    return true;
  }
  if (type == "image/bmp" && format.standard == kCfDib) {
    clipboardData = BmpFileToDib(data);
    return true;
  }
  if (type == "image/jpeg" && isNamed(format, kJpegFormatName)) {
    // A JPEG stream opens with FF D8; only this start and a minimum length are tested before the
    // copy.
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8) badData("not a JPEG file");
  } else if (isEmfType(type) && format.standard == kCfEnhMetafile) {
    checkMetafile(data, true);
  } else if (isWmfType(type) && format.standard == kCfMetafilePict) {
    checkMetafile(data, false);
  } else if (!(type == "Picture" && isNamed(format, kPictureFormatName))) {
    return false;
  }
  clipboardData.assign(data.begin(), data.end());
  return true;
}

}  // namespace win::x11
