// The PNG reader must refuse any input cleanly, and an image it takes has as
// many pixels as its size says. The decoder (libpng) is not instrumented, so
// mutated files would mostly die at a chunk's CRC or in the compressed data
// without libFuzzer seeing why; three forms of input get past those gates:
// - a file as it is (first byte 0x89, the signature's);
// - '\x01' and a file whose chunk CRCs are made right before it is read;
// - any other first byte: a description of an image (colour type, bit depth,
//   interlace, palette, transparency and other chunks, then the filtered
//   rows) from which the target writes a sound file (the rows in stored
//   deflate blocks), so the decoder's rows, filters, passes and transforms
//   run.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/png.h"

namespace {

using PngBytes = std::vector<std::uint8_t>;

void pngPut32(PngBytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void pngChunk(PngBytes& out, const char* type, const PngBytes& body) {
  pngPut32(out, std::uint32_t(body.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  pngPut32(out, std::uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Each whole chunk's CRC recomputed, in place.
void pngFixCrcs(PngBytes& file) {
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::uint64_t length = (std::uint64_t(file[at]) << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) |
                                 file[at + 3];
    if (length > file.size() - at - 12) break;
    const std::uint32_t crc = std::uint32_t(crc32(0, file.data() + at + 4, uInt(length + 4)));
    std::uint8_t* c = file.data() + at + 8 + length;
    c[0] = std::uint8_t(crc >> 24);
    c[1] = std::uint8_t(crc >> 16);
    c[2] = std::uint8_t(crc >> 8);
    c[3] = std::uint8_t(crc);
    at += 12 + std::size_t(length);
  }
}

struct PngReader {
  const std::uint8_t* p;
  const std::uint8_t* end;
  std::uint8_t byte() { return p < end ? *p++ : 0; }
};

// Bytes of one pass's rows (each a filter byte and its pixels).
std::size_t pngRowsBytes(std::uint32_t width, std::uint32_t height, int bitsPerPixel) {
  if (width == 0 || height == 0) return 0;
  return std::size_t(height) * (1 + (std::size_t(width) * std::size_t(bitsPerPixel) + 7) / 8);
}

PngBytes pngDescribed(PngReader r) {
  static const int kTypes[] = {0, 2, 3, 4, 6};
  static const int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  static const std::vector<int> kDepths[] = {{1, 2, 4, 8, 16}, {}, {8, 16}, {1, 2, 4, 8}, {8, 16}, {}, {8, 16}};
  const std::uint8_t kind = r.byte();
  const int type = kTypes[(kind & 7) % 5];
  const std::vector<int>& depths = kDepths[type];
  const int depth = depths[(kind >> 3) % depths.size()];
  const bool interlaced = (kind & 0x80) != 0;
  const std::uint32_t width = 1 + r.byte() % 40, height = 1 + r.byte() % 40;
  const std::uint8_t extras = r.byte();
  PngBytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PngBytes ihdr;
  pngPut32(ihdr, width);
  pngPut32(ihdr, height);
  ihdr.insert(ihdr.end(), {std::uint8_t(depth), std::uint8_t(type), 0, 0, std::uint8_t(interlaced ? 1 : 0)});
  pngChunk(file, "IHDR", ihdr);
  if (extras & 1) pngChunk(file, "gAMA", {0, 0, std::uint8_t(r.byte()), std::uint8_t(r.byte())});
  if (extras & 2) pngChunk(file, "sRGB", {std::uint8_t(r.byte() % 5)});
  if (extras & 4) {
    PngBytes chrm;
    for (int i = 0; i < 32; ++i) chrm.push_back(r.byte());
    pngChunk(file, "cHRM", chrm);
  }
  if (extras & 8) {
    const int n = type == 3 ? 1 + r.byte() % 4 : (type & 2 ? 3 : 1) + (type & 4 ? 1 : 0);
    PngBytes sbit;
    for (int i = 0; i < n; ++i) sbit.push_back(r.byte() % 17);
    pngChunk(file, "sBIT", sbit);
  }
  const int entries = type == 3 ? 1 + r.byte() % (1 << depth) : (extras & 16 ? 1 + r.byte() % 256 : 0);
  if (entries > 0) {
    PngBytes plte;
    for (int i = 0; i < entries * 3; ++i) plte.push_back(r.byte());
    pngChunk(file, "PLTE", plte);
  }
  if (extras & 32) {
    // Transparency: alpha per palette entry, or the transparent grey or RGB.
    PngBytes trns;
    const int n = type == 3 ? r.byte() % (entries + 2) : type == 0 ? 2 : type == 2 ? 6 : r.byte() % 8;
    for (int i = 0; i < n; ++i) trns.push_back(r.byte());
    pngChunk(file, "tRNS", trns);
  }
  if (extras & 64) {
    PngBytes bkgd;
    const int n = type == 3 ? 1 : (type & 2) ? 6 : 2;
    for (int i = 0; i < n; ++i) bkgd.push_back(r.byte());
    pngChunk(file, "bKGD", bkgd);
  }
  // The rows: of each of the seven passes when interlaced.
  const int bits = depth * kChannels[type];
  std::size_t need = 0;
  if (interlaced) {
    static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    for (int pass = 0; pass < 7; ++pass) {
      const std::uint32_t w = width > std::uint32_t(kStart[pass][0])
                                  ? (width - kStart[pass][0] + kStep[pass][0] - 1) / kStep[pass][0] : 0;
      const std::uint32_t h = height > std::uint32_t(kStart[pass][1])
                                  ? (height - kStart[pass][1] + kStep[pass][1] - 1) / kStep[pass][1] : 0;
      need += pngRowsBytes(w, h, bits);
    }
  } else {
    need = pngRowsBytes(width, height, bits);
  }
  // The rest of the input, repeated to the size the image needs; a flag
  // leaves it short or long. Filter bytes come through as they are (0-4 are
  // the filters, others are refused).
  PngBytes rows(r.p, r.end);
  if (rows.empty()) rows.push_back(0);
  const std::size_t given = rows.size();
  std::size_t size = need;
  if (extras & 128) size = given < need ? given : need + 1;
  for (std::size_t i = given; i < size; ++i) rows.push_back(rows[i % given]);
  rows.resize(size);
  // A zlib stream of stored blocks: what the decoder reads is the rows, and
  // no compressor's state is made and cleared for every input.
  PngBytes packed = {0x78, 0x01};
  for (std::size_t at = 0; at < rows.size() || at == 0;) {
    const std::size_t n = std::min<std::size_t>(rows.size() - at, 65535);
    const bool last = at + n >= rows.size();
    packed.insert(packed.end(), {std::uint8_t(last ? 1 : 0), std::uint8_t(n), std::uint8_t(n >> 8),
                                 std::uint8_t(~n), std::uint8_t(~n >> 8)});
    packed.insert(packed.end(), rows.begin() + std::ptrdiff_t(at), rows.begin() + std::ptrdiff_t(at + n));
    at += n;
    if (last) break;
  }
  pngPut32(packed, std::uint32_t(adler32(1, rows.data(), uInt(rows.size()))));
  // Two IDAT chunks when the data allows it: the reader joins them.
  const std::size_t half = packed.size() > 8 && (kind & 0x40) ? packed.size() / 2 : packed.size();
  pngChunk(file, "IDAT", PngBytes(packed.begin(), packed.begin() + std::ptrdiff_t(half)));
  if (half < packed.size()) pngChunk(file, "IDAT", PngBytes(packed.begin() + std::ptrdiff_t(half), packed.end()));
  pngChunk(file, "IEND", {});
  return file;
}

void pngRead(const std::uint8_t* data, std::size_t size) {
  gdi::ImageBGRA image;
  std::string error;
  // A small pixel limit keeps each run fast and still exercises the check.
  if (gdi::TryReadPng(data, size, image, &error, std::uint64_t(1) << 18)) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height))
      __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] == 0x89) {
    pngRead(data, size);
  } else if (data[0] == 0x01) {
    PngBytes file(data + 1, data + size);
    pngFixCrcs(file);
    pngRead(file.data(), file.size());
  } else {
    const PngBytes file = pngDescribed(PngReader{data + 1, data + size});
    pngRead(file.data(), file.size());
  }
  return 0;
}
