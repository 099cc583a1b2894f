// GIF through giflib's record-level interface, so that every frame's size is
// checked before its pixels are read. Frames come out composed onto the
// logical screen as a viewer shows them (disposal methods applied).
#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include <gif_lib.h>

#include "platform/gdiplus/codecs/codec_util.h"

namespace gdiplus::codecs {
namespace {

// Reads a GIF record by record through giflib, composing each frame onto a full-screen raster, and
// writes rasters back as full-screen frames. In decodeGif, extension records fill a Control that
// the next image record uses and resets; the frame's indexes are read whole, then drawn over the
// previous screen once that frame's disposal is applied. encodeGif checks all frames first, then
// has indexFrame build a palette and indexes for each one. Both directions give giflib a callback
// whose user data is a local object, and keep the handle in a guard that closes it when a failure
// throws.
constexpr const char* kGifFmt = "GIF";

struct Input {
  ByteView data;
  std::size_t pos = 0;
};

extern "C" int gifReadInput(GifFileType* gif, GifByteType* buffer, int length) {
  auto* in = static_cast<Input*>(gif->UserData);
  if (length <= 0) return 0;
  // pos never passes the size, so the subtraction cannot wrap. Near the end this returns fewer
  // bytes than asked, which giflib reports as a failed read and failGif turns into the truncation
  // message.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(length), in->data.size() - in->pos);
  std::memcpy(buffer, in->data.data() + in->pos, n);
  in->pos += n;
  return static_cast<int>(n);
}

[[noreturn]] void failGif(int error, const char* what) {
  const char* text = GifErrorString(error);
  const std::string message = std::string(what) + ": " + (text ? text : "unknown error");
  if (error == D_GIF_ERR_NOT_ENOUGH_MEM || error == E_GIF_ERR_NOT_ENOUGH_MEM) fail(OutOfMemory, "GIF " + message);
  if (error == D_GIF_ERR_READ_FAILED) failTruncated(kGifFmt, what);
  failCorrupt(kGifFmt, message);
}

// Closes the handle on every way out of decodeGif, a throw from failGif included. The close error
// is dropped, since a destructor has nobody to report it to.
struct Reader {
  GifFileType* gif = nullptr;
  ~Reader() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// Settings for the next image only. A transparent value of -1 matches no pixel, because indexes
// run from 0 to 255.
struct Control {
  int disposal = 0;
  int delay = 0;
  int transparent = -1;
};

}  // namespace

DecodedImage decodeGif(ByteView data, const DecodeOptions& options) {
  if (detectFormat(data) != FileFormat::Gif) fail(UnknownImageFormat, "not a GIF file");
  Input input{data, 0};
  Reader reader;
  int error = 0;
  reader.gif = DGifOpen(&input, gifReadInput, &error);
  if (!reader.gif) failGif(error, "screen descriptor");
  GifFileType* gif = reader.gif;

  DecodedImage out;
  out.format = FileFormat::Gif;
  out.bitsPerPixel = 8;
  const int screenW = gif->SWidth, screenH = gif->SHeight;
  checkPixelCount(kGifFmt, screenW, screenH, options);
  // The screen is made when the first frame has been read whole: a file
  // that claims a large screen and then fails costs only what it holds.
  // Each shown frame takes the screen as it is; the next frame starts from
  // a copy of it with the last frame's disposal applied, so that the last
  // frame is never copied.
  Raster canvas;
  Raster before;  // the screen before the last frame, for its disposal 3
  int lastDisposal = 0;
  int lastLeft = 0, lastTop = 0, lastWidth = 0, lastHeight = 0;
  std::uint64_t used = 0;
  Control control;
  // A frame's colour indexes, in the order its rows come (interlaced or
  // not); composed onto the screen only once every row has been read.
  std::vector<GifByteType> indexes;

  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) failGif(gif->Error, "record");
    if (type == TERMINATE_RECORD_TYPE) break;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) failGif(gif->Error, "extension");
      bool netscape = false;
      bool first = true;
      while (ext) {
        // ext[0] is the length of the sub-block and its data starts at ext[1]; the length test
        // keeps the reads up to ext[4] inside it. A packed byte of 9 gives disposal (9 >> 2) & 7 =
        // 2, and its low bit says that ext[4] is the transparent index.
        if (code == GRAPHICS_EXT_FUNC_CODE && first && ext[0] >= 4) {
          control.disposal = (ext[1] >> 2) & 7;
          control.delay = ext[2] | (ext[3] << 8);
          control.transparent = (ext[1] & 1) ? ext[4] : -1;
        } else if (code == APPLICATION_EXT_FUNC_CODE && first) {
          // The length is compared first, so memcmp only sees a block that really holds 11 bytes.
          // The flag then lets the later sub-blocks of this same extension be read as loop data.
          netscape = ext[0] == 11 && (std::memcmp(ext + 1, "NETSCAPE2.0", 11) == 0 ||
                                      std::memcmp(ext + 1, "ANIMEXTS1.0", 11) == 0);
        } else if (netscape && !first && ext[0] >= 3 && ext[1] == 1) {
          out.loopCount = ext[2] | (ext[3] << 8);
        }
        first = false;
        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) failGif(gif->Error, "extension data");
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;

    if (DGifGetImageDesc(gif) == GIF_ERROR) failGif(gif->Error, "image descriptor");
    const GifImageDesc& desc = gif->Image;
    // Bounds the index buffer, which follows the frame's own size; a frame may be larger than the
    // screen or hang over its edge.
    checkPixelCount(kGifFmt, desc.Width, desc.Height, options);
    // Each shown frame is a full screen; count them against the limit.
    checkPixelCount(kGifFmt, screenW, screenH, options, used);
    // A tiny frame still costs a whole screen. With a 1000 x 1000 screen and a limit of 67108864,
    // 67 frames pass and the 68th is refused.
    used += static_cast<std::uint64_t>(screenW) * screenH;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!map) failCorrupt(kGifFmt, "frame without a colour table");

    // Rows come top to bottom, or interlaced in four passes.
    static const int passStart[] = {0, 4, 2, 1}, passStep[] = {8, 8, 4, 2};
    const int passes = desc.Interlace ? 4 : 1;
    // Runs once to read and once to draw. Both runs must visit rows in the same order, since the
    // indexes are stored as they arrive. An interlaced frame of 8 rows goes 0, 4, 2, 6, 1, 3, 5,
    // 7.
    const auto eachRow = [&](auto&& take) {
      for (int pass = 0; pass < passes; ++pass)
        for (int y = desc.Interlace ? passStart[pass] : 0; y < desc.Height; y += desc.Interlace ? passStep[pass] : 1)
          take(y);
    };
    const std::size_t width = static_cast<std::size_t>(desc.Width);
    indexes.clear();
    eachRow([&](int) {
      // Growing by one row at a time ties memory to the rows really decoded, not to the claimed
      // height. The row's address is taken after the resize, which may move the buffer.
      indexes.resize(indexes.size() + width);
      if (DGifGetLine(gif, indexes.data() + indexes.size() - width, desc.Width) == GIF_ERROR)
        failGif(gif->Error, "pixels");
    });

    if (out.frames.empty()) {
      canvas = Raster(screenW, screenH, 0);
    } else if (lastDisposal == 3) {
      // Filled while the last frame was handled, because its disposal was 3; moving it out is fine
      // as it is assigned again below.
      canvas = std::move(before);
    } else {
      canvas = out.frames.back();
      // Clears the last frame's rectangle, clipped to the screen, to fully transparent pixels; the
      // file's background colour is not used.
      if (lastDisposal == 2)
        for (int y = std::max(0, lastTop); y < std::min(screenH, lastTop + lastHeight); ++y)
          for (int x = std::max(0, lastLeft); x < std::min(screenW, lastLeft + lastWidth); ++x) canvas.at(x, y) = 0;
    }
    // Must come after the last frame's disposal and before this frame's pixels, so that it holds
    // exactly the screen to go back to. The copy is made only when disposal 3 asks for it.
    before = control.disposal == 3 ? canvas : Raster();
    const GifByteType* line = indexes.data();
    eachRow([&](int y) {
      const int cy = desc.Top + y;
      if (cy >= 0 && cy < screenH) {
        for (int x = 0; x < desc.Width; ++x) {
          const int cx = desc.Left + x;
          if (cx < 0 || cx >= screenW || line[x] == control.transparent) continue;
          // An index beyond the colour table is drawn as opaque black, which keeps the lookup
          // below inside the table.
          if (line[x] >= map->ColorCount) {
            canvas.at(cx, cy) = 0xFF000000u;
            continue;
          }
          const GifColorType& c = map->Colors[line[x]];
          canvas.at(cx, cy) = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
        }
      }
      // Stands outside the row test, so that rows off the screen still use up their indexes and
      // the following rows stay aligned.
      line += width;
    });
    // The canvas is left moved-from here; each branch above gives it a new value before it is
    // drawn on again.
    out.frames.push_back(std::move(canvas));
    out.delays.push_back(static_cast<std::uint32_t>(control.delay));
    lastDisposal = control.disposal;
    lastLeft = desc.Left, lastTop = desc.Top, lastWidth = desc.Width, lastHeight = desc.Height;
    // Without the reset, a frame that has no graphics control block would inherit this frame's
    // delay, disposal and transparent index.
    control = Control();
  }
  if (out.frames.empty()) failCorrupt(kGifFmt, "no frames");
  // Judged from the composed pixels, so a transparent index that only lets opaque pixels show
  // through does not count.
  for (const Raster& f : out.frames)
    if (f.hasAlpha()) out.hasAlpha = true;
  return out;
}

namespace {

extern "C" int gifWriteOutput(GifFileType* gif, const GifByteType* buffer, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), buffer, buffer + length);
  return length;
}

// Closes the handle when writing fails midway. encodeGif clears the pointer after its own close,
// so the handle is not closed twice.
struct Writer {
  GifFileType* gif = nullptr;
  ~Writer() {
    int error = 0;
    if (gif) EGifCloseFile(gif, &error);
  }
};

struct MapGuard {
  ColorMapObject* map = nullptr;
  ~MapGuard() { GifFreeMapObject(map); }
};

[[noreturn]] void failWrite(int error) {
  const char* text = GifErrorString(error);
  fail(GenericError, std::string("GIF writing failed: ") + (text ? text : "unknown error"));
}

// Palette and indexes of one frame; alpha < 128 is the transparent index.
void indexFrame(const Raster& img, std::vector<GifColorType>& colours, std::vector<GifByteType>& index,
                int& transparent) {
  const std::size_t n = img.pixels.size();
  index.assign(n, 0);
  bool anyTransparent = false;
  std::map<std::uint32_t, int> exact;
  for (std::uint32_t p : img.pixels) {
    if ((p >> 24) < 128) {
      anyTransparent = true;
      continue;
    }
    // Stops growing at 257 entries, which is already enough to show that neither 255 nor 256
    // places will do, however many colours the image has.
    if (exact.size() <= 256) exact.emplace(p & 0xFFFFFF, 0);
  }
  // One place is held back for the transparent entry, so the palette never passes 256.
  const std::size_t room = anyTransparent ? 255 : 256;
  colours.clear();
  if (exact.size() <= room) {
    for (auto& [c, i] : exact) {
      // The map is sorted, so palette entries come in rising RGB order and the same set of colours
      // gives the same palette.
      i = static_cast<int>(colours.size());
      colours.push_back(GifColorType{static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                                     static_cast<GifByteType>(c)});
    }
    for (std::size_t i = 0; i < n; ++i)
      if ((img.pixels[i] >> 24) >= 128) index[i] = static_cast<GifByteType>(exact[img.pixels[i] & 0xFFFFFF]);
  } else {
    std::vector<GifByteType> r(n), g(n), b(n);
    for (std::size_t i = 0; i < n; ++i) {
      r[i] = static_cast<GifByteType>(img.pixels[i] >> 16);
      g[i] = static_cast<GifByteType>(img.pixels[i] >> 8);
      b[i] = static_cast<GifByteType>(img.pixels[i]);
    }
    int size = static_cast<int>(room);
    std::vector<GifColorType> map(256);
    if (GifQuantizeBuffer(static_cast<unsigned>(img.width), static_cast<unsigned>(img.height), &size, r.data(),
                          g.data(), b.data(), index.data(), map.data()) == GIF_ERROR)
      fail(GenericError, "GIF colour reduction failed");
    // size comes back as the number of colours the quantiser produced, which can be lower than the
    // room offered; the loop below pulls stray indexes back into that range.
    colours.assign(map.begin(), map.begin() + std::min(size, static_cast<int>(room)));
    for (auto& i : index)
      if (i >= colours.size()) i = static_cast<GifByteType>(colours.size() - 1);
  }
  transparent = -1;
  if (anyTransparent) {
    // With three visible colours this is index 3, and the palette grows to four entries.
    transparent = static_cast<int>(colours.size());
    colours.push_back(GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < n; ++i)
      if ((img.pixels[i] >> 24) < 128) index[i] = static_cast<GifByteType>(transparent);
  }
  if (colours.empty()) colours.push_back(GifColorType{0, 0, 0});
}

}  // namespace

Bytes encodeGif(const std::vector<GifFrame>& frames, int loopCount) {
  if (frames.empty() || !frames[0].image) fail(InvalidParameter, "no frames to write as GIF");
  const int w = frames[0].image->width, h = frames[0].image->height;
  for (const GifFrame& f : frames) {
    if (!f.image) fail(InvalidParameter, "missing GIF frame");
    checkWritable(*f.image, kGifFmt);
    if (f.image->width != w || f.image->height != h) fail(InvalidParameter, "GIF frames differ in size");
  }
  // GIF stores each side in 16 bits.
  if (w > 0xFFFF || h > 0xFFFF) fail(InvalidParameter, "image too large for GIF");
  Bytes out;
  Writer writer;
  int error = 0;
  writer.gif = EGifOpen(&out, gifWriteOutput, &error);
  if (!writer.gif) failWrite(error);
  GifFileType* gif = writer.gif;
  // Has to precede the screen descriptor, because giflib writes the version header along with it.
  // The extension blocks used below belong to the 89a version.
  EGifSetGifVersion(gif, true);
  // No global colour table is written, so each frame brings its own.
  if (EGifPutScreenDesc(gif, w, h, 8, 0, nullptr) == GIF_ERROR) failWrite(gif->Error);
  if (loopCount >= 0) {
    const GifByteType app[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The count is stored low byte first: 300 becomes 44, 1.
    const GifByteType loop[] = {1, static_cast<GifByteType>(loopCount & 0xFF),
                                static_cast<GifByteType>((loopCount >> 8) & 0xFF)};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof app, app) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif) == GIF_ERROR)
      failWrite(gif->Error);
  }
  std::vector<GifColorType> colours;
  std::vector<GifByteType> index;
  for (const GifFrame& f : frames) {
    int transparent = -1;
    indexFrame(*f.image, colours, index, transparent);
    // Disposal 2: each frame is whole, so clear before the next one shows.
    const GifByteType gce[] = {static_cast<GifByteType>((2 << 2) | (transparent >= 0 ? 1 : 0)),
                               static_cast<GifByteType>(f.delay & 0xFF),
                               static_cast<GifByteType>((f.delay >> 8) & 0xFF),
                               static_cast<GifByteType>(transparent >= 0 ? transparent : 0)};
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof gce, gce) == GIF_ERROR) failWrite(gif->Error);
    // GIF colour tables hold a power of two entries, at least 2, so 5 colours are padded with
    // black to 8. The padding goes at the end and leaves the indexes valid.
    int mapSize = 2;
    while (mapSize < static_cast<int>(colours.size())) mapSize *= 2;
    colours.resize(static_cast<std::size_t>(mapSize), GifColorType{0, 0, 0});
    MapGuard map;
    map.map = GifMakeMapObject(mapSize, colours.data());
    if (!map.map) fail(OutOfMemory, "GIF colour table");
    if (EGifPutImageDesc(gif, 0, 0, w, h, false, map.map) == GIF_ERROR) failWrite(gif->Error);
    for (int y = 0; y < h; ++y)
      if (EGifPutLine(gif, index.data() + static_cast<std::size_t>(y) * w, w) == GIF_ERROR) failWrite(gif->Error);
  }
  // Closing writes the trailer into out, so the bytes are complete only after this call. The
  // guard's pointer is cleared before failWrite can throw, or ~Writer would close the handle
  // again.
  const int closed = EGifCloseFile(gif, &error);
  writer.gif = nullptr;
  if (closed == GIF_ERROR) failWrite(error);
  return out;
}

Bytes encodeGif(const Raster& image) { return encodeGif({GifFrame{&image, 0}}, -1); }

}  // namespace gdiplus::codecs
