/*
 * Turns the bytes of a placeable WMF or an EMF into pixels in three steps, and writes a
 * one-picture metafile in the other direction. InspectMetafile must run first: it walks the
 * records, throws EInvalidGraphic on a bad size, count or offset, and returns the MetafileInfo
 * that MetafileToSvg uses to choose libwmf or libemf2svg. RenderMetafileSvg then has librsvg draw
 * that SVG through cairo straight into the image's pixels, and converts them to straight alpha.
 * RecordImageMetafile lays out headers and a DIB by hand with the mfPut helpers. Conversions run
 * one at a time under a mutex and share one font table built on first use.
 */
#include "platform/ui/impl/metafile_reader.h"

#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>
#include <cairo.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

extern "C" {
#include <libwmf/api.h>
#include <libwmf/svg.h>
}
#include <emf2svg.h>

#include "platform/gdi/impl/font_engine.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/graphics.h"

namespace ui::impl {

namespace {

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7u;
constexpr std::uint32_t EmfSignature = 0x464D4520u;  // " EMF"
constexpr std::size_t PlaceableSize = 22;
constexpr std::size_t WmfHeaderSize = 18;
constexpr std::size_t EmfMinHeader = 88;

// The readers build values byte by byte, so neither alignment nor host byte order matters. They do
// no range check: the caller must have proved that the bytes exist.
std::uint16_t mfU16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::int16_t mfS16(const std::uint8_t* p) { return std::int16_t(mfU16(p)); }
std::uint32_t mfU32(const std::uint8_t* p) {
  // Each byte is widened before the shift, because p[3] << 24 in plain int would overflow for
  // values from 0x80 up.
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
std::int32_t mfS32(const std::uint8_t* p) { return std::int32_t(mfU32(p)); }

[[noreturn]] void mfInvalid(const char* why) {
  throw EInvalidGraphic(u"Invalid metafile: " + rtl::Utf8ToString(why));
}

void mfNeed(bool ok, const char* why) {
  if (!ok) mfInvalid(why);
}

// a * b / c rounded to nearest, in 64 bits.
int mfScale(std::int64_t a, int b, int c) { return int((a * b + c / 2) / c); }

// The area limit bites before the side limit does: 8192 x 8192 is exactly MaxMetafilePixels and
// passes, while a picture 16384 wide may be at most 4096 high. The product is taken in 64 bits.
void mfCheckSize(int width, int height) {
  mfNeed(width > 0 && height > 0, "empty picture");
  mfNeed(width <= MaxMetafileSide && height <= MaxMetafileSide &&
             std::int64_t(width) * height <= MaxMetafilePixels,
         "picture too large");
}

// A device-independent bitmap inside a record: header, colour table and, when
// `bits` is given, the pixel bytes it needs.
void mfCheckDib(const std::uint8_t* p, std::size_t n, const std::uint8_t* bits, std::size_t bitsSize) {
  mfNeed(n >= 12, "bitmap header cut short");
  const std::uint32_t headerSize = mfU32(p);
  // A header size within n is what makes the fixed-offset reads below valid: the short form reads
  // up to byte 12, the long one up to byte 36 of at least 40.
  mfNeed(headerSize >= 12 && headerSize <= n, "bitmap header size");
  std::int64_t width, height;
  unsigned bitCount, compression = 0, colorsUsed = 0;
  if (headerSize < 40) {
    // Of the sizes under 40 only the 12-byte header is accepted. It has 16-bit unsigned sides and
    // no compression or colour count, so those two keep their zeros.
    mfNeed(headerSize == 12, "bitmap header size");
    width = mfU16(p + 4);
    height = mfU16(p + 6);
    bitCount = mfU16(p + 10);
  } else {
    width = mfS32(p + 4);
    height = mfS32(p + 8);
    bitCount = mfU16(p + 14);
    compression = mfU32(p + 16);
    colorsUsed = mfU32(p + 32);
  }
  // A negative height marks a top-down bitmap and only its magnitude matters here. Being 64-bit,
  // it can also negate the lowest 32-bit value.
  if (height < 0) height = -height;
  mfNeed(width >= 0 && width <= MaxMetafileSide && height <= MaxMetafileSide &&
             width * height <= MaxMetafilePixels,
         "bitmap too large");
  mfNeed(bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32,
         "bitmap depth");
  mfNeed(compression <= 3, "bitmap compression");
  // A colour count of zero means the full table for the depth: 256 entries at 8 bits, 16 at 4
  // bits, and none above 8 bits.
  std::uint64_t colors = colorsUsed ? colorsUsed : (bitCount <= 8 ? (1u << bitCount) : 0);
  mfNeed(colors <= 256 || bitCount > 8, "bitmap colour count");
  mfNeed(colors <= 65536, "bitmap colour count");
  // Table entries take 3 bytes after the 12-byte header and 4 after the others; compression 3 with
  // a 40-byte header adds three 4-byte masks. An 8-bit bitmap with a 40-byte header and no stated
  // count has a table of 1024 bytes, so packed pixels start at 1064.
  std::uint64_t table = colors * (headerSize == 12 ? 3 : 4) + (compression == 3 && headerSize == 40 ? 12 : 0);
  if (!bits) {
    // Packed: the colour table and the pixels follow the header.
    mfNeed(headerSize + table <= n, "bitmap colour table cut short");
    bits = p + headerSize + table;
    bitsSize = n - std::size_t(headerSize + table);
  } else {
    mfNeed(headerSize + table <= n, "bitmap colour table cut short");
  }
  if (compression == 0 || compression == 3) {
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which round up to 4
    // words, or 16 bytes. Only compressions 0 and 3 have a pixel size that follows from the
    // dimensions.
    const std::uint64_t stride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
    mfNeed(stride * std::uint64_t(height) <= bitsSize, "bitmap pixels cut short");
  }
}

// ---- WMF ----------------------------------------------------------------------------

void mfCheckWmfRecord(std::uint16_t function, const std::uint8_t* p, std::size_t n) {
  // Here p is past the 6-byte record header and n counts the parameter bytes alone. Each case
  // first proves that its count field is present, then that the data the count announces fits in
  // n.
  switch (function) {
    case 0x0324:    // POLYGON
    case 0x0325: {  // POLYLINE
      mfNeed(n >= 2, "polygon cut short");
      const int count = mfS16(p);
      // The sign is tested before the cast, since a negative count would become a huge size. Three
      // points need 2 + 3 * 4 = 14 bytes.
      mfNeed(count >= 0 && 2 + std::size_t(count) * 4 <= n, "polygon point count");
      break;
    }
    case 0x0538: {  // POLYPOLYGON
      mfNeed(n >= 2, "polygon cut short");
      const std::size_t polys = mfU16(p);
      // The array of counts must fit before the loop reads it. Two polygons of 3 and 4 points then
      // need 2 + 4 + 28 = 34 bytes in all.
      mfNeed(2 + polys * 2 <= n, "polygon count");
      std::size_t points = 0;
      for (std::size_t i = 0; i < polys; ++i) {
        const int c = mfS16(p + 2 + i * 2);
        mfNeed(c >= 0, "polygon point count");
        points += std::size_t(c);
      }
      mfNeed(2 + polys * 2 + points * 4 <= n, "polygon point count");
      break;
    }
    case 0x0521: {  // TEXTOUT
      mfNeed(n >= 2, "text cut short");
      const int length = mfS16(p);
      // The string is padded to an even length and two coordinates follow it, so 5 characters need
      // 2 + 6 + 4 = 12 bytes.
      mfNeed(length >= 0 && 2 + ((std::size_t(length) + 1) & ~std::size_t(1)) + 4 <= n, "text length");
      break;
    }
    case 0x0A32: {  // EXTTEXTOUT
      mfNeed(n >= 8, "text cut short");
      const int length = mfS16(p + 4);
      const std::uint16_t options = mfU16(p + 6);
      // Either of these two option bits means that a rectangle of four 16-bit values stands
      // between the fixed fields and the string.
      const std::size_t rect = (options & 0x0006) ? 8 : 0;
      mfNeed(length >= 0 && 8 + rect + std::size_t(length) <= n, "text length");
      break;
    }
    case 0x00F7:    // CREATEPALETTE
    case 0x0037: {  // SETPALENTRIES
      mfNeed(n >= 4, "palette cut short");
      mfNeed(4 + std::size_t(mfU16(p + 2)) * 4 <= n, "palette entry count");
      break;
    }
    case 0x06FF: {  // CREATEREGION
      mfNeed(n >= 20, "region cut short");
      break;
    }
    case 0x0F43:  // STRETCHDIB
      mfNeed(n >= 22, "bitmap record cut short");
      // A null bits pointer tells mfCheckDib that the bitmap is packed, with table and pixels
      // right behind the header, so the rest of the record is its whole room.
      mfCheckDib(p + 22, n - 22, nullptr, 0);
      break;
    case 0x0B41:  // DIBSTRETCHBLT (the form without a bitmap is 16 bytes of parameters)
      if (n > 20) mfCheckDib(p + 20, n - 20, nullptr, 0);
      break;
    case 0x0940:  // DIBBITBLT
      if (n > 16) mfCheckDib(p + 16, n - 16, nullptr, 0);
      break;
    case 0x0D33:  // SETDIBTODEV
      mfNeed(n >= 18, "bitmap record cut short");
      mfCheckDib(p + 18, n - 18, nullptr, 0);
      break;
    case 0x0142:  // DIBCREATEPATTERNBRUSH
      mfNeed(n >= 4, "bitmap record cut short");
      mfCheckDib(p + 4, n - 4, nullptr, 0);
      break;
    case 0x0B23:  // STRETCHBLT and BITBLT with a device bitmap: an old form
    case 0x0922:
    case 0x01F9:  // CREATEPATTERNBRUSH
      // One such record refuses the whole file; it is not skipped.
      mfInvalid("device-dependent bitmap");
    // Function numbers not listed pass on the record size checks made by mfInspectWmf.
    default:
      break;
  }
}

// Takes the picture size from the placeable header, then walks the records from the first to the
// end record. The size in pixels is checked before the walk starts.
MetafileInfo mfInspectWmf(const std::uint8_t* d, std::size_t size, int ppi) {
  mfNeed(size >= PlaceableSize + WmfHeaderSize, "file cut short");
  mfNeed(mfU32(d) == PlaceableKey, "no placeable header");
  std::uint16_t sum = 0;
  // The eleventh word of the placeable header must equal the exclusive or of the ten words before
  // it.
  for (int i = 0; i < 10; ++i) sum ^= mfU16(d + i * 2);
  mfNeed(sum == mfU16(d + 20), "placeable header checksum");
  const int left = mfS16(d + 6), top = mfS16(d + 8), right = mfS16(d + 10), bottom = mfS16(d + 12);
  const int inch = mfU16(d + 14);
  mfNeed(inch > 0 && right > left && bottom > top, "empty bounds");
  MetafileInfo info;
  // Bounds are in units of which inch make one inch: 2880 units at 1440 per inch and 96 pixels per
  // inch give 192 pixels.
  info.width = mfScale(right - left, ppi, inch);
  info.height = mfScale(bottom - top, ppi, inch);
  mfCheckSize(info.width, info.height);

  const std::uint8_t* h = d + PlaceableSize;
  const std::uint16_t type = mfU16(h);
  // The header states its own length in 16-bit words, and 9 words are the 18 bytes of
  // WmfHeaderSize.
  mfNeed((type == 1 || type == 2) && mfU16(h + 2) == 9, "metafile header");
  // The reader allocates the largest record's size as the header states it.
  const std::uint64_t maxRecord = std::uint64_t(mfU32(h + 12)) * 2;
  // The limit is what remains of the file after both headers, so a small file cannot state a huge
  // record. The lower bound of 6 is the size of an empty record.
  mfNeed(maxRecord >= 6 && maxRecord <= size - PlaceableSize - WmfHeaderSize, "largest record size");
  std::size_t pos = PlaceableSize + WmfHeaderSize;
  std::size_t records = 0;
  for (;;) {
    mfNeed(pos + 6 <= size, "no end record");
    // Record sizes are in 16-bit words and include the 6-byte header. Doubling in 64 bits keeps a
    // large value from wrapping to a small one.
    const std::uint64_t bytes = std::uint64_t(mfU32(d + pos)) * 2;
    const std::uint16_t function = mfU16(d + pos + 4);
    // At least 6 bytes guarantees that the walk advances and that the subtraction of 6 below
    // cannot wrap. The check above has shown pos to be inside the file, so size - pos cannot wrap
    // either.
    mfNeed(bytes >= 6 && bytes <= size - pos, "record size");
    mfNeed(bytes <= maxRecord, "record larger than the largest");
    mfNeed(++records <= MaxMetafileRecords, "too many records");
    // Function 0 is the end record, and bytes after it are not looked at. A file that runs out
    // before it is refused as having no end record.
    if (function == 0) break;
    mfCheckWmfRecord(function, d + pos + 6, std::size_t(bytes) - 6);
    pos += std::size_t(bytes);
  }
  return info;
}

// ---- EMF ----------------------------------------------------------------------------

// A bitmap given by offsets from the start of its record.
void mfCheckEmfDib(const std::uint8_t* r, std::size_t size, std::size_t at) {
  // The four fields at this position are the offset and length of the header with its colour
  // table, then the offset and length of the pixels.
  mfNeed(at + 16 <= size, "bitmap record cut short");
  const std::uint64_t offBmi = mfU32(r + at), cbBmi = mfU32(r + at + 4);
  const std::uint64_t offBits = mfU32(r + at + 8), cbBits = mfU32(r + at + 12);
  // A header length of zero means that the record carries no bitmap, which is accepted whatever
  // the other fields say.
  if (!cbBmi) return;
  // Offsets count from the record's start, so below 8 they would point into its type and size. The
  // sums are in 64 bits and cannot wrap.
  mfNeed(offBmi >= 8 && offBmi + cbBmi <= size, "bitmap header outside its record");
  mfNeed(offBits + cbBits <= size, "bitmap pixels outside their record");
  // The pixel pointer is not null here, so mfCheckDib measures header and pixels against their own
  // lengths and does not expect them to be adjacent.
  mfCheckDib(r + offBmi, std::size_t(cbBmi), r + offBits, std::size_t(cbBits));
}

void mfCheckRegion(const std::uint8_t* p, std::size_t n) {
  mfNeed(n >= 32, "region cut short");
  // A region is a 32-byte header followed by rectangles of 16 bytes, so three rectangles need 80
  // bytes.
  mfNeed(32 + std::uint64_t(mfU32(p + 8)) * 16 <= n, "region rectangle count");
}

// The record is measured in two ways: counts of trailing data against n, the bytes after type and
// size, and stated offsets against size, because they start from r. The caller has checked that
// size is at least 8, so n cannot wrap.
void mfCheckEmfRecord(std::uint32_t type, const std::uint8_t* r, std::size_t size) {
  const std::uint8_t* p = r + 8;
  const std::size_t n = size - 8;
  // The bounds take 16 bytes and the count 4, so the points start at 20. Three points of 4 bytes
  // need 32 bytes.
  auto points = [&](std::size_t pointSize) {
    mfNeed(n >= 20, "polygon cut short");
    mfNeed(20 + std::uint64_t(mfU32(p + 16)) * pointSize <= n, "polygon point count");
  };
  auto polyPolygons = [&](std::size_t pointSize) {
    mfNeed(n >= 24, "polygon cut short");
    const std::uint64_t polys = mfU32(p + 16), count = mfU32(p + 20);
    // This has to come before the loop, which reads one count per polygon; the 64-bit sum cannot
    // overflow with 32-bit counts.
    mfNeed(24 + polys * 4 + count * pointSize <= n, "polygon point count");
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < polys; ++i) sum += mfU32(p + 24 + i * 4);
    // The polygons together may not use more points than the total stated, because only that total
    // was measured against the record.
    mfNeed(sum <= count, "polygon point count");
  };
  switch (type) {
    // Points are 8 bytes in the records with 32-bit coordinates and 4 bytes in those with 16-bit
    // ones.
    case 2: case 3: case 4: case 5: case 6: points(8); break;
    case 85: case 86: case 87: case 88: case 89: points(4); break;
    case 7: case 8: polyPolygons(8); break;
    case 90: case 91: polyPolygons(4); break;
    case 56: points(9); break;  // POLYDRAW: points, then one type byte each
    // The 16-bit counterpart of record 56: 4 bytes of coordinates and one type byte per point.
    case 92: points(5); break;
    case 83:    // EXTTEXTOUTA
    case 84: {  // EXTTEXTOUTW
      mfNeed(n >= 68, "text cut short");
      const std::uint64_t chars = mfU32(p + 36), offString = mfU32(p + 40), offDx = mfU32(p + 64);
      mfNeed(offString >= 8 && offString + chars * (type == 84 ? 2 : 1) <= size, "text outside its record");
      // An offset of zero means no spacing array. Otherwise there is one 4-byte advance for each
      // character.
      mfNeed(!offDx || (offDx >= 8 && offDx + chars * 4 <= size), "text spacing outside its record");
      break;
    }
    case 108: {  // SMALLTEXTOUT
      mfNeed(n >= 28, "text cut short");
      const std::uint64_t chars = mfU32(p + 8);
      const std::uint32_t options = mfU32(p + 12);
      // Bit 0x100 drops the 16-byte rectangle and bit 0x200 stores one byte per character in place
      // of two. Ten characters with neither bit need 28 + 16 + 20 = 64 bytes.
      const std::uint64_t need = 28 + ((options & 0x100) ? 0 : 16) + chars * ((options & 0x200) ? 1 : 2);
      mfNeed(need <= n, "text length");
      break;
    }
    // The number passed is where the record type keeps its four bitmap fields, counted from the
    // record's start.
    case 76: case 77: case 114: case 116: mfCheckEmfDib(r, size, 84); break;
    case 80: case 81: mfCheckEmfDib(r, size, 48); break;
    case 93: case 94: mfCheckEmfDib(r, size, 16); break;
    case 95: {  // EXTCREATEPEN
      mfNeed(n >= 44, "pen cut short");
      mfNeed(44 + std::uint64_t(mfU32(p + 40)) * 4 <= n, "pen style count");
      // The pen's bitmap fields come before its style array, so both parts are checked separately.
      mfCheckEmfDib(r, size, 12);
      break;
    }
    case 78: case 79: mfInvalid("masked bitmap records are not read");
    case 49:  // CREATEPALETTE
      mfNeed(n >= 8 && 8 + std::uint64_t(mfU16(p + 6)) * 4 <= n, "palette entry count");
      break;
    case 50:  // SETPALETTEENTRIES
      mfNeed(n >= 12 && 12 + std::uint64_t(mfU32(p + 8)) * 4 <= n, "palette entry count");
      break;
    case 82: mfNeed(n >= 96, "font cut short"); break;
    case 70:  // GDICOMMENT
      mfNeed(n >= 4 && 4 + std::uint64_t(mfU32(p)) <= n, "comment size");
      break;
    case 75:  // EXTSELECTCLIPRGN
      mfNeed(n >= 8 && 8 + std::uint64_t(mfU32(p)) <= n, "region size");
      // A clip record may carry no region at all, and then there is no region header to check.
      if (mfU32(p)) mfCheckRegion(p + 8, mfU32(p));
      break;
    case 71:  // FILLRGN
      // Unlike in the clip record, an empty region is refused here, since mfCheckRegion wants at
      // least 32 bytes.
      mfNeed(n >= 24 && 24 + std::uint64_t(mfU32(p + 16)) <= n, "region size");
      mfCheckRegion(p + 24, mfU32(p + 16));
      break;
    case 72:  // FRAMERGN
      mfNeed(n >= 32 && 32 + std::uint64_t(mfU32(p + 16)) <= n, "region size");
      mfCheckRegion(p + 32, mfU32(p + 16));
      break;
    case 73: case 74:  // INVERTRGN, PAINTRGN
      mfNeed(n >= 20 && 20 + std::uint64_t(mfU32(p + 16)) <= n, "region size");
      mfCheckRegion(p + 20, mfU32(p + 16));
      break;
    default: break;
  }
}

// Takes the picture size from the frame, then walks the records up to the file size the header
// states, which may be less than the buffer holds.
MetafileInfo mfInspectEmf(const std::uint8_t* d, std::size_t size, int ppi) {
  mfNeed(size >= EmfMinHeader, "file cut short");
  const std::uint32_t headerSize = mfU32(d + 4);
  mfNeed(mfU32(d) == 1 && mfU32(d + 40) == EmfSignature, "no enhanced metafile header");
  mfNeed(headerSize >= EmfMinHeader && headerSize % 4 == 0 && headerSize <= size, "header size");
  const std::int64_t left = mfS32(d + 24), top = mfS32(d + 28), right = mfS32(d + 32), bottom = mfS32(d + 36);
  mfNeed(right > left && bottom > top, "empty frame");
  MetafileInfo info;
  info.enhanced = true;
  // Limits the frame before mfScale narrows to int. The widest frame allowed comes to 16384 * 96 =
  // 1,572,864 pixels at 96 per inch, which fits an int and is then refused by mfCheckSize.
  mfNeed(right - left <= std::int64_t(MaxMetafileSide) * 2540 && bottom - top <= std::int64_t(MaxMetafileSide) * 2540,
         "picture too large");
  // The frame is in hundredths of a millimetre, 2540 to the inch, so 5080 units at 96 pixels per
  // inch give 192 pixels.
  info.width = mfScale(right - left, ppi, 2540);
  info.height = mfScale(bottom - top, ppi, 2540);
  mfCheckSize(info.width, info.height);
  const std::uint64_t total = mfU32(d + 48);
  mfNeed(total >= headerSize && total <= size, "file size field");
  // The reader follows the description's and the pixel format's offsets
  // whatever their lengths say: both must lie inside the header record.
  const std::uint64_t descChars = mfU32(d + 60), descOffset = mfU32(d + 64);
  // Length and offset must be both zero or both set. The description has two bytes per character
  // and may not start inside the first 88 bytes.
  mfNeed((!descChars && !descOffset) ||
             (descChars && descOffset >= EmfMinHeader && descOffset + descChars * 2 <= headerSize),
         "description");
  // These fields lie at bytes 88 to 95, so in a shorter header the same bytes would belong to
  // something else.
  if (headerSize >= 100) {
    const std::uint64_t formatSize = mfU32(d + 88), formatOffset = mfU32(d + 92);
    mfNeed((!formatSize && !formatOffset) ||
               (formatSize && formatOffset >= EmfMinHeader && formatOffset + formatSize <= headerSize),
           "pixel format");
  }

  std::size_t pos = headerSize;
  // Starts at one because the header is itself a record and counts towards the limit.
  std::size_t records = 1;
  for (;;) {
    mfNeed(pos + 8 <= total, "no end record");
    const std::uint32_t type = mfU32(d + pos);
    const std::uint64_t bytes = mfU32(d + pos + 4);
    // Sizes here are in bytes, unlike in a WMF. The minimum of 8 makes the walk advance and keeps
    // the subtraction in mfCheckEmfRecord from wrapping.
    mfNeed(bytes >= 8 && bytes % 4 == 0 && bytes <= total - pos, "record size");
    mfNeed(++records <= MaxMetafileRecords, "too many records");
    mfNeed(type != 1, "second header");
    mfCheckEmfRecord(type, d + pos, std::size_t(bytes));
    if (type == 14) break;  // EOF
    pos += std::size_t(bytes);
  }
  return info;
}

// ---- the libraries ------------------------------------------------------------------

// The 13 standard PostScript names libwmf maps a metafile's fonts to, and the
// families that stand for them.
struct MfFontFace {
  const char* psName;
  const char* family;
  int weight;
  int slant;
};
// The order matters to MfFontTable, which pairs its i-th file with the i-th face here.
constexpr MfFontFace mfFaces[] = {
    {"Times-Roman", "Liberation Serif", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN},
    {"Times-Italic", "Liberation Serif", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC},
    {"Times-Bold", "Liberation Serif", FC_WEIGHT_BOLD, FC_SLANT_ROMAN},
    {"Times-BoldItalic", "Liberation Serif", FC_WEIGHT_BOLD, FC_SLANT_ITALIC},
    {"Helvetica", "Liberation Sans", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN},
    {"Helvetica-Oblique", "Liberation Sans", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC},
    {"Helvetica-Bold", "Liberation Sans", FC_WEIGHT_BOLD, FC_SLANT_ROMAN},
    {"Helvetica-BoldOblique", "Liberation Sans", FC_WEIGHT_BOLD, FC_SLANT_ITALIC},
    {"Courier", "Liberation Mono", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN},
    {"Courier-Oblique", "Liberation Mono", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC},
    {"Courier-Bold", "Liberation Mono", FC_WEIGHT_BOLD, FC_SLANT_ROMAN},
    {"Courier-BoldOblique", "Liberation Mono", FC_WEIGHT_BOLD, FC_SLANT_ITALIC},
    {"Symbol", "DejaVu Sans", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN},
};

// libwmf wants font files by folder and file name; fontconfig finds them once.
struct MfFontTable {
  // Folders are kept without duplicates; files has one entry per face, left empty when no file was
  // found.
  std::vector<std::string> folders, files;
  // Holds pointers into the strings of folders and ends with a null. Changing folders, or copying
  // the table, would leave them pointing at the wrong memory.
  std::vector<char*> folderList;
  // Points into files and at the literal names of mfFaces, and ends with an entry of nulls.
  std::vector<wmfMapping> mappings;

  MfFontTable() {
    // The program's own font configuration, made current by the text layer,
    // also serves these look-ups (and librsvg's text).
    {
      auto lock = gdi::impl::textLock();
      // Called for its effect only. The text lock is released before the look-ups start.
      gdi::impl::fontMap();
    }
    for (const MfFontFace& face : mfFaces) {
      std::string folder, file;
      FcPattern* pattern = FcPatternCreate();
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.family));
      FcPatternAddInteger(pattern, FC_WEIGHT, face.weight);
      FcPatternAddInteger(pattern, FC_SLANT, face.slant);
      // Both substitutions are needed before a match: they apply the configuration's rules and
      // fill in what the pattern leaves unset.
      FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
          // The path belongs to the match, so it is copied before the match is destroyed.
          const std::string full(reinterpret_cast<const char*>(path));
          const std::size_t slash = full.find_last_of('/');
          if (slash != std::string::npos) {
            folder = full.substr(0, slash);
            file = full.substr(slash + 1);
          }
        }
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pattern);
      // An empty name is stored too, otherwise the later files would slip onto the wrong faces.
      files.push_back(file);
      if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
        folders.push_back(folder);
    }
    // The pointers are taken only now that folders has stopped growing, as growth could move the
    // strings.
    for (std::string& f : folders) folderList.push_back(f.data());
    folderList.push_back(nullptr);
    // A face without a file gets no mapping.
    for (std::size_t i = 0; i < files.size(); ++i)
      if (!files[i].empty())
        mappings.push_back({const_cast<char*>(mfFaces[i].psName), files[i].data(), FT_ENCODING_NONE});
    mappings.push_back({nullptr, nullptr, FT_ENCODING_NONE});
  }
};

MfFontTable& mfFonts() {
  // Built by the first caller, once even with several threads, and kept until the program ends, so
  // pointers handed to libwmf stay valid.
  static MfFontTable table;
  return table;
}

struct MfWmfApi {
  wmfAPI* api = nullptr;
  // Frees the handle on the error paths as well, where mfInvalid leaves by an exception.
  ~MfWmfApi() {
    if (api) wmf_api_destroy(api);
  }
};

// Runs libwmf in its required order: create, open, scan, set up the SVG device, play. Then it
// collects the text and completes the root tag.
std::string mfWmfToSvg(const std::uint8_t* data, std::size_t size, const MetafileInfo& info) {
  MfFontTable& fonts = mfFonts();
  wmfAPI_Options options{};
  options.function = wmf_svg_function;
  options.fontdirs = fonts.folderList.data();
  options.font.ps = fonts.mappings.data();
  const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG |
                              WMF_OPT_FONTDIRS | WMF_OPT_FONTMAP;
  MfWmfApi holder;
  if (wmf_api_create(&holder.api, flags, &options) != wmf_E_None) mfInvalid("the WMF reader could not start");
  wmfAPI* api = holder.api;
  // libwmf reads but does not write its input; it wants a mutable pointer.
  std::vector<unsigned char> copy(data, data + size);
  if (wmf_mem_open(api, copy.data(), long(copy.size())) != wmf_E_None) mfInvalid("the WMF reader refused it");
  wmfD_Rect bbox{};
  // The scan finds the drawing's bounds, which the device needs before anything is played.
  if (wmf_scan(api, 0, &bbox) != wmf_E_None) mfInvalid("the WMF reader refused it");
  wmf_svg_t* device = WMF_SVG_GetData(api);
  device->bbox = bbox;
  device->width = unsigned(info.width);
  device->height = unsigned(info.height);
  // Puts images into the SVG text itself, as the result is one string with no files beside it.
  device->flags |= WMF_SVG_INLINE_IMAGES;
  // With no stream given, libwmf writes to memory, and destroying the stream hands that buffer
  // over.
  device->out = wmf_stream_create(api, nullptr);
  // The result is only tested after the stream and its buffer have been released, so that a failed
  // play does not leak them.
  const wmf_error_t played = wmf_play(api, 0, &bbox);
  char* buffer = nullptr;
  unsigned long length = 0;
  wmf_stream_destroy(api, device->out, &buffer, &length);
  std::string svg = buffer ? std::string(buffer, length) : std::string();
  // The buffer came from libwmf's own allocator and has to go back through it.
  if (buffer) wmf_free(api, buffer);
  mfNeed(played == wmf_E_None && !svg.empty(), "the WMF reader refused it");
  // libwmf writes images as xlink:href without declaring the prefix, which
  // an XML reader refuses.
  const std::size_t root = svg.find("<svg");
  mfNeed(root != std::string::npos, "the WMF reader refused it");
  const std::size_t rootEnd = svg.find('>', root);
  // The search for the declarations is confined to the root's start tag, so one found on an inner
  // element does not count.
  const std::string rootTag = svg.substr(root, rootEnd == std::string::npos ? std::string::npos : rootEnd - root);
  std::string names;
  if (rootTag.find("xmlns=") == std::string::npos) names += " xmlns=\"http://www.w3.org/2000/svg\"";
  if (rootTag.find("xmlns:xlink") == std::string::npos) names += " xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
  // Inserts right after the four characters of the tag name. Each declaration starts with a space,
  // and one already present is not repeated, since a duplicate attribute would also make the XML
  // invalid.
  svg.insert(root + 4, names);
  return svg;
}

std::string mfEmfToSvg(const std::uint8_t* data, std::size_t size, const MetafileInfo& info) {
  generatorOptions options{};
  char noNamespace[] = "";
  options.nameSpace = noNamespace;
  options.verbose = false;
  // EMF+ records inside comments stay unread: the plain records every such
  // file carries draw the same picture, and there is less to trust.
  options.emfplus = false;
  options.svgDelimiter = true;
  // Its own size (from the bounds); the drawing is stretched to ours.
  options.imgWidth = 0;
  options.imgHeight = 0;
  (void)info;
  // A mutable copy for the library's char pointer, which leaves the caller's const bytes alone.
  std::vector<char> copy(data, data + size);
  char* out = nullptr;
  std::size_t length = 0;
  const int ok = emf2svg(copy.data(), copy.size(), &out, &length, &options);
  std::string svg = out ? std::string(out, length) : std::string();
  // The text has been copied, so the buffer is freed before the check below can throw. Freeing a
  // null pointer does nothing.
  std::free(out);
  mfNeed(ok && !svg.empty(), "the EMF reader refused it");
  return svg;
}

// ---- recording ------------------------------------------------------------------------

void mfPut16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  // Low byte first, and bits above the sixteenth are dropped: 0x12345 is written as 45 23.
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}
void mfPut32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  mfPut16(out, v & 0xFFFF);
  mfPut16(out, v >> 16);
}
void mfSet32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  // Overwrites four bytes already written, for sizes known only once the rest is in place.
  for (int i = 0; i < 4; ++i) out[at + i] = std::uint8_t(v >> (8 * i));
}

// A 24-bit bottom-up DIB of the image laid over white: header, then pixels.
std::vector<std::uint8_t> mfDib(const gdi::ImageBGRA& image, std::size_t* headerBytes) {
  std::vector<std::uint8_t> dib;
  // Rounds a row up to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
  const std::size_t stride = (std::size_t(image.width) * 3 + 3) & ~std::size_t(3);
  mfPut32(dib, 40);
  mfPut32(dib, std::uint32_t(image.width));
  // A positive height is what declares the rows bottom-up, so it must agree with the loop below,
  // which starts at the last row.
  mfPut32(dib, std::uint32_t(image.height));
  mfPut16(dib, 1);
  mfPut16(dib, 24);
  mfPut32(dib, 0);
  mfPut32(dib, std::uint32_t(stride * image.height));
  mfPut32(dib, 0);
  mfPut32(dib, 0);
  mfPut32(dib, 0);
  mfPut32(dib, 0);
  *headerBytes = dib.size();
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.at(x, y);
      const std::uint32_t a = p >> 24;
      for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t c = (p >> shift) & 0xFF;
        // Mixes the straight-alpha channel with white and rounds: black at alpha 128 gives (0 +
        // 255 * 127 + 127) / 255 = 127. The shifts 0, 8, 16 write blue, green, red, the order a
        // DIB expects.
        dib.push_back(std::uint8_t((c * a + 255 * (255 - a) + 127) / 255));
      }
    }
    for (std::size_t pad = std::size_t(image.width) * 3; pad < stride; ++pad) dib.push_back(0);
  }
  return dib;
}

// Writes three records: header, stretched bitmap and end. Sides are assumed to have passed
// mfCheckSize, which keeps the 32-bit products below from overflowing.
std::vector<std::uint8_t> mfRecordEmf(const gdi::ImageBGRA& image) {
  std::size_t dibHeader = 0;
  const std::vector<std::uint8_t> dib = mfDib(image, &dibHeader);
  const std::uint32_t w = std::uint32_t(image.width), h = std::uint32_t(image.height);
  std::vector<std::uint8_t> out;
  // Header record.
  mfPut32(out, 1);
  mfPut32(out, 108);
  // Bounds as the EMF reader takes them: right and bottom just outside.
  for (std::uint32_t v : {0u, 0u, w, h}) mfPut32(out, v);
  // The frame is cut to whole units, yet reads back exactly at 96 pixels per inch: 100 pixels
  // become 2645 units, and mfScale rounds 2645 * 96 / 2540 to 100.
  for (std::uint32_t v : {0u, 0u, w * 2540 / 96, h * 2540 / 96}) mfPut32(out, v);
  mfPut32(out, EmfSignature);
  mfPut32(out, 0x10000);
  mfPut32(out, 0);  // bytes, set below
  mfPut32(out, 3);  // records
  mfPut16(out, 1);  // handles
  mfPut16(out, 0);
  for (int i = 0; i < 3; ++i) mfPut32(out, 0);  // description, palette
  for (std::uint32_t v : {1024u, 768u, 271u, 203u}) mfPut32(out, v);
  for (int i = 0; i < 3; ++i) mfPut32(out, 0);  // pixel format, OpenGL
  mfPut32(out, 270933);
  mfPut32(out, 203200);
  // STRETCHDIBITS.
  const std::size_t record = out.size();
  mfPut32(out, 81);
  // The size stays a multiple of 4, as the walk demands, because the DIB is a 40-byte header and
  // rows padded to 4 bytes.
  mfPut32(out, std::uint32_t(80 + dib.size()));
  for (std::uint32_t v : {0u, 0u, w, h}) mfPut32(out, v);
  for (std::uint32_t v : {0u, 0u, 0u, 0u, w, h}) mfPut32(out, v);
  // Offsets count from this record's start: 80 bytes of fields, the DIB header at 80 and, as that
  // is 40 bytes, the pixels at 120.
  mfPut32(out, 80);
  mfPut32(out, std::uint32_t(dibHeader));
  mfPut32(out, std::uint32_t(80 + dibHeader));
  mfPut32(out, std::uint32_t(dib.size() - dibHeader));
  mfPut32(out, 0);           // DIB_RGB_COLORS
  mfPut32(out, 0x00CC0020);  // SRCCOPY
  mfPut32(out, w);
  mfPut32(out, h);
  out.insert(out.end(), dib.begin(), dib.end());
  (void)record;
  // EOF.
  for (std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) mfPut32(out, v);
  // Offset 48 is the header's file size field, where mfInspectEmf reads it.
  mfSet32(out, 48, std::uint32_t(out.size()));
  return out;
}

std::vector<std::uint8_t> mfRecordWmf(const gdi::ImageBGRA& image) {
  std::size_t dibHeader = 0;
  const std::vector<std::uint8_t> dib = mfDib(image, &dibHeader);
  const std::uint32_t w = std::uint32_t(image.width), h = std::uint32_t(image.height);
  std::vector<std::uint8_t> out;
  mfPut32(out, PlaceableKey);
  // One unit is one pixel at 96 units per inch, so inspection at 96 pixels per inch returns the
  // image's own size.
  for (std::uint32_t v : {0u, 0u, 0u, w, h, 96u}) mfPut16(out, v);
  mfPut32(out, 0);
  std::uint16_t sum = 0;
  // Must follow the writes above, since it sums the 20 bytes already in out.
  for (int i = 0; i < 10; ++i) sum ^= mfU16(out.data() + i * 2);
  mfPut16(out, sum);
  const std::size_t header = out.size();
  mfPut16(out, 1);
  mfPut16(out, 9);
  mfPut16(out, 0x0300);
  mfPut32(out, 0);  // size in words, set below
  mfPut16(out, 0);
  mfPut32(out, 0);  // largest record, set below
  mfPut16(out, 0);
  auto record = [&](std::uint16_t function, std::initializer_list<std::uint32_t> words) {
    // A record's size is in 16-bit words and counts its own header: two words for the size and one
    // for the function.
    mfPut32(out, std::uint32_t(3 + words.size()));
    mfPut16(out, function);
    for (std::uint32_t v : words) mfPut16(out, v);
  };
  record(0x0103, {8});       // SETMAPMODE anisotropic
  record(0x020B, {0, 0});    // SETWINDOWORG
  // WMF parameters are stored last first, so height comes before width here and in the bitmap
  // record below.
  record(0x020C, {h, w});    // SETWINDOWEXT
  // Three header words, eleven of parameters, then the DIB in words. A 1 x 1 image has a DIB of 44
  // bytes, so its record is 3 + 11 + 22 = 36 words.
  const std::uint32_t stretchWords = std::uint32_t(3 + 11 + (dib.size() + 1) / 2);
  mfPut32(out, stretchWords);
  mfPut16(out, 0x0F43);  // STRETCHDIB
  mfPut16(out, 0x0020);  // SRCCOPY, low word first
  mfPut16(out, 0x00CC);
  for (std::uint32_t v : {0u, h, w, 0u, 0u, h, w, 0u, 0u}) mfPut16(out, v);
  out.insert(out.end(), dib.begin(), dib.end());
  if (dib.size() % 2) out.push_back(0);
  record(0x0000, {});
  // The size field leaves out the 22-byte placeable header, which stands before the metafile
  // proper.
  mfSet32(out, header + 6, std::uint32_t((out.size() - PlaceableSize) / 2));
  // The bitmap record is the largest: the others are at most 5 words long.
  mfSet32(out, header + 12, stretchWords);
  return out;
}

}  // namespace

// Looks at the signature only, so a true result does not mean that the file is valid. The flag is
// written only on a match and keeps its old value otherwise.
bool LooksLikeMetafile(const std::uint8_t* data, std::size_t size, bool* enhanced) {
  if (size >= 4 && mfU32(data) == PlaceableKey) {
    if (enhanced) *enhanced = false;
    return true;
  }
  // The signature ends at byte 44, which is why a shorter buffer cannot be recognised as EMF.
  if (size >= 44 && mfU32(data) == 1 && mfU32(data + 40) == EmfSignature) {
    if (enhanced) *enhanced = true;
    return true;
  }
  return false;
}

MetafileInfo InspectMetafile(const std::uint8_t* data, std::size_t size, int pixelsPerInch) {
  mfNeed(size <= MaxMetafileBytes, "file too large");
  bool enhanced = false;
  mfNeed(LooksLikeMetafile(data, size, &enhanced), "unknown format");
  // Zero or a negative resolution means the default of 96.
  if (pixelsPerInch <= 0) pixelsPerInch = 96;
  return enhanced ? mfInspectEmf(data, size, pixelsPerInch) : mfInspectWmf(data, size, pixelsPerInch);
}

std::string MetafileToSvg(const std::uint8_t* data, std::size_t size, const MetafileInfo& info) {
  // The libraries keep state of their own (font caches, allocation lists).
  static std::mutex lock;
  // Held through the whole conversion and released on an exception too.
  std::lock_guard guard(lock);
  // Nothing is checked again here: info should come from InspectMetafile on these same bytes.
  return info.enhanced ? mfEmfToSvg(data, size, info) : mfWmfToSvg(data, size, info);
}

gdi::ImageBGRA RenderMetafileSvg(const std::string& svg, int width, int height) {
  // An empty target gives an empty image and no error, so this has to precede mfCheckSize, which
  // would throw.
  if (width <= 0 || height <= 0) return {};
  mfCheckSize(width, height);
  GError* error = nullptr;
  // Parses a document into a handle that releases itself. It is used once for the SVG as given and
  // again if the dashes had to be changed.
  auto open = [&error](const std::string& document) {
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.data()), document.size(), &error);
    if (!handle) {
      if (error) g_error_free(error);
      mfInvalid("the drawing could not be read");
    }
    return std::unique_ptr<RsvgHandle, void (*)(RsvgHandle*)>(handle, [](RsvgHandle* h) { g_object_unref(h); });
  };
  auto handleOwner = open(svg);
  gdouble svgWidth = 0, svgHeight = 0;
  // Starts fully transparent, and cairo draws directly into these pixels.
  gdi::ImageBGRA image(width, height, 0);
  if (rsvg_handle_get_intrinsic_size_in_pixels(handleOwner.get(), &svgWidth, &svgHeight)) {
    // A drawing of no width or height shows nothing; stretched to ours it
    // would be scaled without bound.
    if (!(svgWidth > 0 && svgHeight > 0 && std::isfinite(svgWidth) && std::isfinite(svgHeight))) return image;
  } else {
    // With no size of its own in pixels, the drawing is laid out at the target size and the scale
    // becomes 1.
    svgWidth = width;
    svgHeight = height;
  }
  // The scale is known only now: dashes too small for it are drawn solid.
  const std::string bounded = BoundSvgDashes(svg, width / svgWidth, height / svgHeight);
  // Parsing again is only needed when a dash pattern was changed; the new handle replaces and
  // frees the first.
  if (bounded.size() != svg.size() || bounded != svg) handleOwner = open(bounded);
  RsvgHandle* handle = handleOwner.get();
  // The surface borrows the image's memory, so the pixel vector must not be resized while it
  // lives. Rows are width * 4 bytes with no padding.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_ARGB32, width, height, width * 4);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, width / svgWidth, height / svgHeight);
  // The viewport is in document units, and the scale above takes it to the surface: a drawing 200
  // wide on a target of 400 is scaled by 2.
  const RsvgRectangle viewport{0, 0, svgWidth, svgHeight};
  const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  // Flushing completes pending drawing before the pixels are read below. The result is tested only
  // after cairo's objects are released, so that the exception leaks nothing.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  mfNeed(drawn, "the drawing could not be drawn");
  // cairo keeps premultiplied alpha.
  for (std::uint32_t& p : image.pixels) {
    const std::uint32_t a = p >> 24;
    // Full alpha needs no change, and zero alpha would divide by zero.
    if (a == 0 || a == 255) continue;
    // Divides the alpha back out with rounding: a stored 64 at alpha 128 gives (64 * 255 + 64) /
    // 128 = 128. The cap keeps a channel larger than its alpha from spilling into the next one.
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    p = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
  }
  return image;
}

std::vector<std::uint8_t> RecordImageMetafile(const gdi::ImageBGRA& image, bool enhanced) {
  // Refuses an empty image and keeps both sides within 16384, so they fit the signed 16-bit fields
  // of a WMF.
  mfCheckSize(image.width, image.height);
  return enhanced ? mfRecordEmf(image) : mfRecordWmf(image);
}

}  // namespace ui::impl
