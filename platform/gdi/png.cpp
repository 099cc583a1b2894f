// PNG reading and writing through libpng's simplified interface, which
// reports errors as messages instead of long jumps.
#include "platform/gdi/png.h"

#include <png.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/rtl/except.h"
#include "platform/rtl/ustring.h"

namespace gdi {

namespace {

// Takes a UTF-8 message and converts it to the string type the rtl exceptions carry. Being
// noreturn, it lets ReadPng and ReadPngFile fall through to their return statement on success
// alone.
[[noreturn]] void readError(const std::string& message) {
  throw rtl::EReadError(rtl::Utf8ToString(message));
}

[[noreturn]] void writeError(const std::string& message) {
  throw rtl::EWriteError(rtl::Utf8ToString(message));
}

// Frees the decoder's state on every way out.
struct ImageGuard {
  png_image* image;
  // png_image_free does nothing once libpng has released its state, so the guard may run after a
  // completed read as well as after an early return.
  ~ImageGuard() { png_image_free(image); }
};

}  // namespace

// Works in stages, cheapest first: signature, chunk lengths, header, size limit, pixels. `out` is
// assigned after the last stage has succeeded, so a failure leaves it as it was. ReadPng and
// ReadPngFile turn the message left in `error` into an exception.
bool TryReadPng(const std::uint8_t* data, std::size_t size, ImageBGRA& out, std::string* error,
                std::uint64_t maxPixels) {
  auto fail = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!data || size < sizeof kSignature) return fail("PNG data too short (" + std::to_string(size) + " bytes)");
  if (std::memcmp(data, kSignature, sizeof kSignature) != 0) return fail("not a PNG file (bad signature)");

  // libpng takes a chunk's length at its word and sets that much memory
  // aside before reading it (a 226-byte file may claim a 1.3 GB text chunk):
  // a chunk that claims more than the data holds is refused first.
  for (std::size_t at = sizeof kSignature; size - at >= 8;) {
    // A chunk is a big-endian 4-byte length, a 4-byte type, the data and a 4-byte CRC. Length
    // bytes 00 00 01 02 give 258. The casts widen before the shift, so a high first byte cannot
    // land in a sign bit.
    const std::uint64_t length = (std::uint64_t(data[at]) << 24) | (std::uint64_t(data[at + 1]) << 16) |
                                 (std::uint64_t(data[at + 2]) << 8) | data[at + 3];
    const std::size_t remaining = size - at - 8;
    // The length is compared before it is subtracted, so the unsigned difference cannot wrap; the
    // 4 is the CRC that must follow the data. With 20 bytes remaining, a length of 16 passes and
    // 17 is refused.
    if (length > remaining || remaining - length < 4)
      return fail("corrupt or truncated PNG data: a chunk of " + std::to_string(length) + " bytes with " +
                  std::to_string(remaining < 4 ? 0 : remaining - 4) + " left in the data");
    if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
    // 12 covers length, type and CRC. The check above keeps `at` no greater than `size`, so `size
    // - at` in the loop condition cannot wrap.
    at += 12 + std::size_t(length);
  }

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ImageGuard guard{&image};
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    return fail(std::string("corrupt or truncated PNG header: ") + image.message);
  }
  const std::uint64_t w = image.width, h = image.height;
  if (w == 0 || h == 0) return fail("PNG has an empty size");
  // Both factors come from 32-bit fields, so the 64-bit product cannot overflow. The width bound
  // keeps the row stride w * 4 within a signed 32-bit integer. The test must stay ahead of the
  // ImageBGRA constructor, which allocates the pixels.
  if (w * h > maxPixels || w > std::uint64_t(INT_MAX / 4) || h > std::uint64_t(INT_MAX)) {
    return fail("PNG too large: " + std::to_string(w) + " x " + std::to_string(h) + " pixels (limit " +
                std::to_string(maxPixels) + ")");
  }
  // The format has to be chosen between the begin and finish calls. Since it keeps alpha and has
  // no palette, the finish call can pass null for both background and colour map.
  image.format = PNG_FORMAT_BGRA;
  ImageBGRA img(static_cast<int>(w), static_cast<int>(h));
  if (!png_image_finish_read(&image, nullptr, img.pixels.data(), png_int_32(w * 4), nullptr)) {
    return fail(std::string("corrupt or truncated PNG data: ") + image.message);
  }
  out = std::move(img);
  return true;
}

ImageBGRA ReadPng(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels) {
  ImageBGRA img;
  std::string error;
  if (!TryReadPng(data, size, img, &error, maxPixels)) readError(error);
  return img;
}

ImageBGRA ReadPng(const std::vector<std::uint8_t>& bytes, std::uint64_t maxPixels) {
  return ReadPng(bytes.data(), bytes.size(), maxPixels);
}

ImageBGRA ReadPngFile(const std::filesystem::path& path, std::uint64_t maxPixels) {
  std::ifstream in(path, std::ios::binary);
  if (!in) readError("cannot open PNG file " + path.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  ImageBGRA img;
  // Calls TryReadPng instead of ReadPng so that the path can be put before the message. An empty
  // file arrives with size 0 and fails as too short.
  if (!TryReadPng(bytes.data(), bytes.size(), img, &error, maxPixels)) readError(path.string() + ": " + error);
  return img;
}

std::vector<std::uint8_t> WritePng(const ImageBGRA& image, PngWriteOptions options) {
  // The encoder reads width * height pixels from a bare pointer, so the vector's size must agree
  // with the dimensions first.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) {
    writeError("cannot write an empty or inconsistent image as PNG");
  }
  png_image info;
  std::memset(&info, 0, sizeof info);
  info.version = PNG_IMAGE_VERSION;
  info.width = png_uint_32(image.width);
  info.height = png_uint_32(image.height);
  const void* buffer = image.pixels.data();
  png_int_32 stride = png_int_32(image.width) * 4;
  std::vector<std::uint8_t> rgb;
  if (options.keepAlpha) {
    info.format = PNG_FORMAT_BGRA;
  } else {
    info.format = PNG_FORMAT_BGR;
    rgb.resize(image.pixels.size() * 3);
    // Packs three bytes a pixel and drops the top one: 0xFF112233 becomes 33 22 11, the order
    // PNG_FORMAT_BGR expects.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
      const std::uint32_t p = image.pixels[i];
      rgb[3 * i] = std::uint8_t(p);
      rgb[3 * i + 1] = std::uint8_t(p >> 8);
      rgb[3 * i + 2] = std::uint8_t(p >> 16);
    }
    buffer = rgb.data();
    stride = png_int_32(image.width) * 3;
  }
  png_alloc_size_t size = 0;
  // With a null buffer libpng just works out the encoded length and stores it in `size`. The
  // second call reads `size` as the capacity of `out` and sets it to the bytes written, hence the
  // final resize.
  if (!png_image_write_to_memory(&info, nullptr, &size, 0, buffer, stride, nullptr)) {
    std::string message = info.message;
    png_image_free(&info);
    writeError("PNG encoding failed: " + message);
  }
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&info, out.data(), &size, 0, buffer, stride, nullptr)) {
    std::string message = info.message;
    png_image_free(&info);
    writeError("PNG encoding failed: " + message);
  }
  out.resize(size);
  return out;
}

std::vector<std::uint8_t> WritePng(const Surface& surface, PngWriteOptions options) {
  return WritePng(CopySurface(surface), options);
}

void WritePngFile(const ImageBGRA& image, const std::filesystem::path& path, PngWriteOptions options) {
  // Encoding comes before the file is opened with trunc, so an image that WritePng rejects leaves
  // an existing file untouched.
  const std::vector<std::uint8_t> bytes = WritePng(image, options);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) writeError("cannot create PNG file " + path.string());
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) writeError("cannot write PNG file " + path.string());
}

void WritePngFile(const Surface& surface, const std::filesystem::path& path, PngWriteOptions options) {
  WritePngFile(CopySurface(surface), path, options);
}

void WritePngFile(HDC dc, const RECT& area, const std::filesystem::path& path, PngWriteOptions options) {
  WritePngFile(CaptureDC(dc, area), path, options);
}

void WritePngFile(HBITMAP bmp, const std::filesystem::path& path, PngWriteOptions options) {
  WritePngFile(CaptureBitmap(bmp), path, options);
}

}  // namespace gdi
