// PNG round trips and refusal of bad input.
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/rtl/except.h"
#include "tests/support/test_support.h"

using namespace gdi;

namespace {

// Writes a small sample image as PNG and reads it back, in memory and through files and bitmaps,
// then gives the reader damaged data and checks how it refuses. Most tests start from the same 5 x
// 3 sample, and several bad inputs are made by cutting or patching its encoded bytes. The reader
// is checked both through the call that returns false with a message and through the one that
// throws.
ImageBGRA Sample() {
  ImageBGRA img(5, 3);
  // Red is x * 50 and blue is y * 100. Both reach at most 200 and so fit a byte: pixel 4, 2 is
  // 0xFFC800C8.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) img.at(x, y) = 0xFF000000u | std::uint32_t(x * 50) << 16 | std::uint32_t(y * 100);
  img.at(0, 0) = 0x80102030;  // straight alpha survives
  return img;
}

// A minimal PNG header chunk claiming the given size (CRC included).
std::vector<std::uint8_t> HeaderOnly(std::uint32_t w, std::uint32_t h) {
  // Starts from the complete sample file and changes only the size and the checksum of the header
  // chunk, leaving the rest as it was.
  std::vector<std::uint8_t> png = WritePng(Sample());
  auto put = [&](std::size_t at, std::uint32_t v) {
    // PNG stores numbers with the high byte first, hence shifts of 24, 16, 8 and 0.
    for (int i = 0; i < 4; ++i) png[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
  };
  // The width follows 8 signature bytes, 4 of chunk length and 4 of chunk type. The height comes
  // right after it.
  put(16, w);
  put(20, h);
  // CRC-32 over the chunk type and data.
  std::uint32_t crc = 0xFFFFFFFF;
  // Bytes 12 to 28 are the 4 type bytes and 13 data bytes. The checksum itself sits at 29.
  for (std::size_t i = 12; i < 29; ++i) {
    crc ^= png[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied only for a set bit.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  // With a matching checksum, the claimed size is what the reader has to object to.
  put(29, ~crc);
  return png;
}

}  // namespace

TEST(Png, RoundTripKeepsAllFourBytes) {
  const ImageBGRA img = Sample();
  const std::vector<std::uint8_t> bytes = WritePng(img);
  EXPECT_EQ(ReadPng(bytes), img);
  // Written without alpha, so the sample's 0x80 comes back as 0xFF.
  const ImageBGRA opaque = ReadPng(WritePng(img, PngWriteOptions{false}));
  EXPECT_EQ(opaque.at(0, 0), 0xFF102030u) << "an RGB file reads back opaque";
}

TEST(Png, FilesAndBitmaps) {
  testing_support::TempDir dir;
  HBITMAP bmp = CreateBitmapFromImage(Sample());
  WritePngFile(bmp, dir / "b.png");
  EXPECT_EQ(ReadPngFile(dir / "b.png"), Sample());
  EXPECT_THROW(ReadPngFile(dir / "missing.png"), rtl::EReadError);
  DeleteObject(bmp);
}

const std::vector<std::uint8_t> kPngLongChunk = [] {
  // The length is passed explicitly because the data holds zero bytes, and a view made from the
  // pointer alone would end at the first one.
  const std::string_view bytes("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x05\x00\x00\x00\x04\x08\x02\x00\x00\x00\xc9\x51\x62\x17\x00\x00\x00\x04\x67\x41\x4d\x41\x00\x00\xb1\x8f\x0b\xfc\x61\x05\x00\x00\x00\x20\x63\x48\x52\x4d\x00\x00\x7a\x26\x00\x00\x80\x84\x00\x00\xfa\x00\x00\x00\x80\xe8\x00\x17\x70\x9c\xba\x51\x3c\x00\x00\x00\x01\x73\x52\x47\x42\x00\xae\xce\x1c\xe9\x00\x00\x00\x09\x70\x48\x59\x73\x00\x00\x0e\xc4\x00\x00\x0e\xc4\x01\x95\x2b\x49\x45\x4e\x44\x00\x0c\x74\x45\x58\x74\x43\x6f\x6d\x6d\x65\x6e\x74\x00\x66\x75\x65\x6c\xbe\xa3\x3a\x0c\x00\x00\x00\x03\x73\x42\x49\x54\x05\x06\x05\x33\x0b\x8d\x80\x00\x00\x00\x06\x62\x4b\x57\x44\x00\x00\x00\x00\x00\xff\xd4\x41\x54\xf2\x00\x00\x04\x4b\x49\x44\x41\x54\x78\x9c\x01\x40\x00\xbf\xff\x00\xbb\x83\x25\x1d\xf1\x6c\xa7\x04\xe3\xf3\xae\x5c\xee\xa6\x77\x01\xdc\xf6\x09\x52\xc9\xbd\x95\x68\x7f\x64\xbd\x9a\x82\x53\x21\x00\x00\x0c\x50\x4c\x42\x60\x82", 226);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}();

TEST(Png, RefusesBadInputWithAClearMessage) {
  const std::vector<std::uint8_t> good = WritePng(Sample());
  // The header-only case keeps 33 bytes: 8 of signature, then 4 + 4 + 13 + 4 for the header chunk.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
  } cases[] = {
      {"empty", {}, "too short"},
      {"not png", std::vector<std::uint8_t>(40, 'x'), "bad signature"},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(good.size() - 20)),
       "truncated"},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 33), "truncated"},
      {"huge", HeaderOnly(100000, 100000), "too large"},
      // A 5x4 image whose text chunk claims 1.3 GB (found by fuzzing: the
      // decoder set that much aside and took seconds to refuse it).
      {"chunk longer than the file", kPngLongChunk, "truncated PNG data: a chunk of 1313079308 bytes"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ImageBGRA out;
    std::string error;
    EXPECT_FALSE(TryReadPng(k.bytes.data(), k.bytes.size(), out, &error));
    // Looks for part of the message, so the reader may add further detail around it.
    EXPECT_NE(error.find(k.message), std::string::npos) << error;
    EXPECT_THROW(ReadPng(k.bytes), rtl::EReadError);
  }
}

TEST(Png, PixelLimitIsTheCallers) {
  const std::vector<std::uint8_t> bytes = WritePng(Sample());
  // The sample has 5 * 3 = 15 pixels, so a limit of 14 refuses it and a limit of 15 still lets it
  // through.
  EXPECT_THROW(ReadPng(bytes, 14), rtl::EReadError);
  EXPECT_NO_THROW(ReadPng(bytes, 15));
}

TEST(Png, WritingAnEmptyImageFails) { EXPECT_THROW(WritePng(ImageBGRA()), rtl::EWriteError); }
