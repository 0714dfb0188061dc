// Drawing the panel and writing it as a PNG file.
#include "sim/panel_picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "sim/gauge_elements.h"
#include "sim/panel_bitmaps.h"
#include "sim/simulator.h"
#include "tools/dat/windows1252.h"
#include "tools/files/whole_file.h"

namespace gantrel::sim {
namespace {

// Where each gauge sits on the panel: the board with the page keys and the follow
// gauge beside it, the control strips in a row below.
struct GaugePlace {
  // Passed to FindGauge as it stands; a name the module lacks makes DrawPanel fail.
  const char* name;
  // The gauge's top-left corner in panel pixels; element positions are added to it.
  int x;
  int y;
};
constexpr GaugePlace kPlaces[] = {
    {"Gantrel", 8, 8},          {"UpDownButtons", 451, 8}, {"FollowFunction", 451, 67},
    {"PowerButton", 8, 231},    {"BoardButtons", 83, 223}, {"RangeButtons", 251, 223},
    {"FollowButton", 251, 242},
};
// Whatever falls outside this size is clipped by Put and Blend without an error, so moving a gauge
// in kPlaces may call for a larger panel.
constexpr int kPanelWidth = 475;
constexpr int kPanelHeight = 265;
constexpr std::uint8_t kPanelGrey = 64;

// The texts' font: bold for the elements' weight 700, 11 pixels high so that the 62
// characters of a board line fit the board's 435 pixels. Drawn without hinting, so
// the glyphs depend on the font file and FreeType's rasteriser alone.
constexpr FT_UInt kFontPixels = 11;
// Distance from the top of a text box down to the baseline; a glyph that rises 8 pixels above the
// baseline starts 3 pixels below the top.
constexpr int kBaselineFromTop = 11;
// Both bits are tested in draw_text_flags; when both are set, centring wins because DrawPanel
// tests it last.
constexpr std::uint32_t kDrawRight = 0x2;
constexpr std::uint32_t kDrawCentre = 0x1;

// Sizes the buffer from width and height, so these must be set first; 475 x 265 gives 377,625
// bytes. Put, Blend and WritePng index the buffer by the same two values.
void Fill(PanelPicture* picture, std::uint8_t grey) {
  picture->rgb.assign(static_cast<std::size_t>(picture->width) * picture->height * 3, grey);
}

void Put(PanelPicture* picture, int x, int y, PanelColour colour) {
  if (x < 0 || y < 0 || x >= picture->width || y >= picture->height) return;
  std::uint8_t* pixel = &picture->rgb[(static_cast<std::size_t>(y) * picture->width + x) * 3];
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
}

// Mixes the colour into the pixel by coverage, from 0 (untouched) to 255 (replaced). Adding 127
// rounds to the nearest value: white at coverage 128 over grey 64 is (255 * 128 + 64 * 127 + 127)
// / 255 = 160.
void Blend(PanelPicture* picture, int x, int y, PanelColour colour, unsigned coverage) {
  if (x < 0 || y < 0 || x >= picture->width || y >= picture->height || coverage == 0) return;
  std::uint8_t* pixel = &picture->rgb[(static_cast<std::size_t>(y) * picture->width + x) * 3];
  const std::uint8_t parts[3] = {colour.red, colour.green, colour.blue};
  for (int i = 0; i < 3; ++i)
    pixel[i] = static_cast<std::uint8_t>((parts[i] * coverage + pixel[i] * (255 - coverage) + 127) / 255);
}

// Copies every pixel with no transparent colour, so an element drawn later covers what lies
// beneath it.
void DrawBitmap(PanelPicture* picture, const PanelBitmap& bitmap, int left, int top) {
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) Put(picture, left + x, top + y, bitmap.ColourAt(x, y));
  }
}

// Red sits in the lowest byte, so 0x000000FF is pure red.
PanelColour FromColourWord(std::uint32_t bgr) {
  return {static_cast<std::uint8_t>(bgr & 0xFF), static_cast<std::uint8_t>((bgr >> 8) & 0xFF),
          static_cast<std::uint8_t>((bgr >> 16) & 0xFF)};
}

// The characters of the module's Windows-1252 text as Unicode code points.
std::vector<std::uint32_t> CodePoints(const std::string& windows1252) {
  const std::string utf8 = dat::Windows1252ToUtf8(windows1252);
  std::vector<std::uint32_t> points;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length, and the mask below keeps its payload bits. For the
    // euro sign, E2 82 AC, the length is 3 and the mask 0x0F, so the point grows from 0x2 to 0x82
    // to 0x20AC.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t point = length == 1 ? lead : lead & (0xFFu >> (length + 1));
    // The second condition keeps a sequence cut off at the end of the string from being read past
    // it.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    }
    points.push_back(point);
    i += length;
  }
  return points;
}

class Font {
 public:
  ~Font() {
    // The face goes first, because FT_Done_FreeType also releases the faces that belong to the
    // library.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
  }
  // Must succeed before Advance or Draw is called, as both use face_ without a check.
  bool Open(std::string* error) {
    if (FT_Init_FreeType(&library_) != 0) {
      *error = "FreeType does not start";
      return false;
    }
    if (FT_New_Face(library_, GANTREL_PANEL_FONT, 0, &face_) != 0 ||
        FT_Set_Pixel_Sizes(face_, 0, kFontPixels) != 0) {
      *error = std::string("cannot load the font ") + GANTREL_PANEL_FONT;
      return false;
    }
    return true;
  }

  int Advance() {
    if (FT_Load_Char(face_, 'M', FT_LOAD_NO_HINTING) != 0) return static_cast<int>(kFontPixels);
    // FreeType gives the advance in 64ths of a pixel; adding 32 rounds to the nearest pixel, so
    // 424 (6.625 pixels) becomes 456 >> 6 = 7. One letter is enough to measure, since the font is
    // monospaced.
    return static_cast<int>((face_->glyph->advance.x + 32) >> 6);
  }

  // Draws the text with its top-left corner at (left, top), cut at the right edge.
  void Draw(PanelPicture* picture, const std::string& text, int left, int top, int right,
            PanelColour colour) {
    // Taken before the loop, because each FT_Load_Char replaces the contents of the face's one
    // glyph slot.
    const int advance = Advance();
    int pen = left;
    for (const std::uint32_t c : CodePoints(text)) {
      // A character is drawn only if its whole cell fits: from 10 to 30 with an advance of 7, two
      // characters are drawn and the third, ending at 31, is not.
      if (pen + advance > right) break;
      // A glyph that does not load leaves a blank cell, and the characters after it keep their
      // columns.
      if (FT_Load_Char(face_, c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) == 0) {
        const FT_GlyphSlot glyph = face_->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
          for (unsigned column = 0; column < bitmap.width; ++column) {
            // Rows in the glyph buffer are pitch bytes apart, which can be more than the bitmap's
            // width.
            const unsigned coverage = bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + column];
            Blend(picture, pen + glyph->bitmap_left + static_cast<int>(column),
                  top + kBaselineFromTop - glyph->bitmap_top + static_cast<int>(row), colour, coverage);
          }
        }
      }
      pen += advance;
    }
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace

bool PanelPicturesAvailable() { return true; }

// Runs the module's own text and icon callbacks while drawing. On failure the picture keeps its
// size and whatever was drawn so far.
bool DrawPanel(Simulator& simulator, PanelPicture* picture, std::string* error) {
  picture->width = kPanelWidth;
  picture->height = kPanelHeight;
  Fill(picture, kPanelGrey);
  Font font;
  if (!font.Open(error)) return false;
  // Lives for this call only: a bitmap used by several elements is read once, and the next drawing
  // reads the files afresh.
  PanelBitmapCache bitmaps;
  const int advance = font.Advance();
  for (const GaugePlace& place : kPlaces) {
    GaugeHeader* gauge = simulator.host().FindGauge(place.name);
    if (!gauge) {
      *error = std::string("the module has no gauge ") + place.name;
      return false;
    }
    for (ElementHeader* element : GaugeElements(gauge)) {
      const int x = place.x + element->position.x;
      const int y = place.y + element->position.y;
      if (element->kind == ElementText) {
        TextElement* text = reinterpret_cast<TextElement*>(element);
        // Called before the text is read, so the picture shows what the callback leaves in the
        // buffer.
        if (text->callback) text->callback(text);
        // The buffer is taken to hold characters + 1 bytes; the search for the terminator and the
        // copy both stay within that.
        const std::size_t capacity = std::size_t{text->characters} + 1;
        const char* end =
            text->text ? static_cast<const char*>(std::memchr(text->text, '\0', capacity)) : nullptr;
        const std::string value =
            text->text ? std::string(text->text, end ? static_cast<std::size_t>(end - text->text) : capacity)
                       : "";
        // Windows-1252 has one byte per character, so the byte count is also the number of cells.
        const int width = static_cast<int>(value.size()) * advance;
        int left = x;
        // Five characters of 7 pixels in a box 100 wide start at x + 65 when right-aligned and at
        // x + 32 when centred.
        if (text->draw_text_flags & kDrawRight) left = x + text->size.width - width;
        if (text->draw_text_flags & kDrawCentre) left = x + (text->size.width - width) / 2;
        // Text wider than its box would start left of it; max puts it back at x, so it loses its
        // end instead.
        font.Draw(picture, value, std::max(left, x), y, x + text->size.width,
                  FromColourWord(text->fore_colour));
        continue;
      }
      std::uint32_t id = static_cast<std::uint32_t>(element->resource_id);
      if (element->kind == ElementIcon) {
        IconElement* icon = reinterpret_cast<IconElement*>(element);
        const double value = icon->callback ? icon->callback(icon) : 0.0;
        const double last = icon->picture_count > 0 ? icon->picture_count - 1.0 : 0.0;
        // Clamped as a double, because converting a negative or huge one to an unsigned integer is
        // undefined. With four pictures, 2.9 selects 2, 7 selects 3, and -1 or NaN selects 0.
        const double index = std::isfinite(value) ? std::clamp(std::trunc(value), 0.0, last) : 0.0;
        // An icon's pictures have consecutive resource ids, starting at the element's own.
        id += static_cast<std::uint32_t>(index);
      }
      const PanelBitmap* bitmap = bitmaps.Find(id, error);
      if (!bitmap) return false;
      DrawBitmap(picture, *bitmap, x, y);
    }
  }
  return true;
}

namespace {

void AppendPngBytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

// Memory needs no flushing, but with a null flush function libpng would fall back on its default,
// which treats the string as a FILE.
void FlushNothing(png_structp) {}

}  // namespace

// The picture is encoded whole in memory and then written through the tools' file
// system, so that a failed write leaves an older picture as it was, and a path such as
// /dev/null or standard output is written in place instead of being replaced.
bool WritePng(const PanelPicture& picture, const std::string& path, std::string* error) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // A libpng error in any call below jumps back to this setjmp, which then returns nonzero and
  // takes the failure path. It is tested last because png_jmpbuf needs a valid png.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = path + ": cannot encode the picture";
    return false;
  }
  png_set_write_fn(png, &bytes, AppendPngBytes, FlushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < picture.height; ++y) {
    // Rows are packed without padding, so each starts width * 3 bytes after the one before.
    png_write_row(png, &picture.rgb[static_cast<std::size_t>(y) * picture.width * 3]);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return files::WriteWholeFile(path, bytes, error);
}

bool ReadPng(const std::string& path, PanelPicture* picture, std::string* error) {
  png_image image;
  // The simplified libpng interface requires a zeroed structure with its version set before the
  // first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    *error = path + ": " + image.message;
    return false;
  }
  // Asks libpng to convert any kind of PNG to three bytes a pixel. It must be set before
  // PNG_IMAGE_SIZE, which computes the buffer size from it.
  image.format = PNG_FORMAT_RGB;
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
  // A row stride of 0 means packed rows, top row first, as PanelPicture keeps them.
  if (!png_image_finish_read(&image, nullptr, picture->rgb.data(), 0, nullptr)) {
    *error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace gantrel::sim
