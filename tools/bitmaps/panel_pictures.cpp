// The twenty panel bitmaps. Every lamp, button and key is placed inside the mouse area
// that answers to it, so that what the user sees lit is what the click acts on.
#include "tools/bitmaps/panel_pictures.h"

#include <cstdio>

#include "tools/bitmaps/pixel_font.h"

namespace gantrel::bitmaps {
namespace {

// Builds a table of plain descriptions, then draws one description at a time. Small builders turn
// the area constants into shapes, MakePictures collects their results, and PanelPictures hands out
// that one shared table. DrawPicture works from the description it is given: it fills the canvas
// with the background, then checks and draws the shapes in list order, stopping at the first that
// fails. A layout mistake therefore shows up when the picture is drawn, not when the table is
// built.
constexpr Box kPowerArea = {0, 0, 13, 13};
// Indexed by mode: 0 and 1 form the left column, 2 and 3 the right. ModePicture relies on this
// order when it takes the left edge of entry 2 as the limit for the left labels.
constexpr Box kModeAreas[] = {{0, 0, 14, 14}, {0, 20, 14, 14}, {82, 0, 14, 14}, {82, 20, 14, 14}};
constexpr Box kRangeDownArea = {0, 0, 16, 17};
constexpr Box kRangeUpArea = {17, 0, 16, 17};
constexpr Box kFollowArea = {0, 0, 33, 17};
constexpr Box kPageUpArea = {0, 0, 16, 25};
// Starts where the upper key ends, and 25 + 26 fills the picture height of 51 exactly; the two
// keys differ in height by one pixel because 51 is odd.
constexpr Box kPageDownArea = {0, 25, 16, 26};

// A lamp keeps a pixel of face between its rim and the edge of its area.
constexpr int kLampMargin = 1;
// Centred in the 33 by 17 follow area, with one pixel free at the left and right and two above and
// below.
constexpr Box kFollowLamp = {1, 2, 31, 13};
// Labels beside a lamp start this far right of its area.
constexpr int kLabelGap = 3;

constexpr int kPowerWidth = 67;
constexpr int kPowerHeight = 13;
constexpr int kModeWidth = 160;
constexpr int kModeHeight = 34;
constexpr int kRangeWidth = 100;
constexpr int kRangeHeight = 17;
constexpr int kFollowWidth = 120;
constexpr int kFollowHeight = 17;
constexpr int kBoardWidth = 435;
constexpr int kBoardHeight = 207;
constexpr int kTitleWidth = 96;
constexpr int kTitleHeight = 20;
constexpr int kPageKeysWidth = 16;
constexpr int kPageKeysHeight = 51;
constexpr int kFollowFunctionSize = 16;

constexpr std::uint32_t kPowerId = 0x1000;
constexpr std::uint32_t kModeId = 0x1100;
constexpr std::uint32_t kRangeId = 0x1200;
constexpr std::uint32_t kFollowId = 0x1300;
constexpr std::uint32_t kBoardId = 0x1400;
constexpr std::uint32_t kTitleId = 0x1500;
constexpr std::uint32_t kPageKeysId = 0x1600;
constexpr std::uint32_t kFollowFunctionId = 0x1700;

// In the order of the board modes: arrivals, departures, en route, parked.
constexpr const char* kModeNames[] = {"Arrival", "Departure", "In flight", "On ground"};
// Used to index both kModeNames and kModeAreas, so the three must change together.
constexpr int kModeCount = 4;

Shape Lamp(const Box& box, std::uint8_t colour) {
  return {.kind = ShapeKind::kLamp, .box = box, .colour = colour};
}

// Keeps the bare text pointer, so the text must outlive the picture; the callers here pass string
// literals or entries of kModeNames.
Shape Label(const Box& box, const char* text, Align align, std::uint8_t colour = kLettering) {
  return {.kind = ShapeKind::kLabel, .box = box, .colour = colour, .text = text, .align = align};
}

// The room right of a lamp's area up to `right`, as high as the area.
Box BesideArea(const Box& area, int right) {
  // For the first mode area and a right limit of 82 this gives x = 0 + 14 + 3 = 17 and a width of
  // 65.
  const int x = area.x + area.width + kLabelGap;
  return {x, area.y, right - x, area.height};
}

PictureDescription PowerPicture(std::uint32_t id, std::uint8_t lamp) {
  // One pixel past the lamp area, so the label is centred in the 53 pixels from 14 to the right
  // edge at 67.
  const int label_x = kPowerArea.x + kPowerArea.width + 1;
  return {id,
          kPowerWidth,
          kPowerHeight,
          kFace,
          {Lamp(Inset(kPowerArea, kLampMargin), lamp),
           Label({label_x, 0, kPowerWidth - label_x, kPowerHeight}, "POWER", Align::kCentre)}};
}

// `lit` is the chosen mode's lamp (0 to 3), or -1 for the picture with every lamp off.
PictureDescription ModePicture(std::uint32_t id, int lit) {
  PictureDescription picture{id, kModeWidth, kModeHeight, kFace, {}};
  for (int mode = 0; mode < kModeCount; ++mode) {
    // A negative `lit` turns all four lamps grey. With `lit` 2, the third lamp is bright green and
    // the other three dark green.
    const std::uint8_t colour = lit < 0 ? kLampGrey : mode == lit ? kLampGreen : kLampDarkGreen;
    const Box& area = kModeAreas[mode];
    // The left column's labels run up to the right column's lamps.
    const int right = mode < 2 ? kModeAreas[2].x : kModeWidth;
    picture.shapes.push_back(Lamp(Inset(area, kLampMargin), colour));
    picture.shapes.push_back(Label(BesideArea(area, right), kModeNames[mode], Align::kLeft));
  }
  return picture;
}

PictureDescription RangePicture() {
  // The label box begins right at the edge of the plus button's area, x = 33, and takes the
  // remaining 67 pixels; centring the text provides the gap.
  const int label_x = kRangeUpArea.x + kRangeUpArea.width;
  return {kRangeId,
          kRangeWidth,
          kRangeHeight,
          kFace,
          {{.kind = ShapeKind::kRoundButton, .box = kRangeDownArea, .sign = Sign::kMinus},
           {.kind = ShapeKind::kRoundButton, .box = kRangeUpArea, .sign = Sign::kPlus},
           Label({label_x, 0, kRangeWidth - label_x, kRangeHeight}, "Scan range", Align::kCentre)}};
}

PictureDescription FollowPicture(std::uint32_t id, std::uint8_t lamp, bool com) {
  const int label_x = kFollowArea.x + kFollowArea.width;
  PictureDescription picture{
      id,
      kFollowWidth,
      kFollowHeight,
      kFace,
      {{.kind = ShapeKind::kOblongLamp, .box = kFollowLamp, .colour = lamp},
       Label({label_x, 0, kFollowWidth - label_x, kFollowHeight}, "Follow aircraft", Align::kCentre)}};
  // Added last so that the letters land on top of the lamp. The inset box, 29 by 11, is the
  // coloured part inside the rim, so a text that would run over the rim is rejected as not
  // fitting.
  if (com) picture.shapes.push_back(Label(Inset(kFollowLamp, 1), "COM", Align::kCentre));
  return picture;
}

// With no shapes, the background fill in DrawPicture is the whole picture.
PictureDescription BlackPicture(std::uint32_t id, int width, int height) {
  return {id, width, height, kBlack, {}};
}

PictureDescription TitlePicture(std::uint32_t id, const char* title) {
  return {id,
          kTitleWidth,
          kTitleHeight,
          kBlack,
          {Label({0, 0, kTitleWidth, kTitleHeight}, title, Align::kCentre, kTitlePink)}};
}

PictureDescription PageKeysPicture() {
  return {kPageKeysId,
          kPageKeysWidth,
          kPageKeysHeight,
          kFace,
          {{.kind = ShapeKind::kArrowKey, .box = kPageUpArea, .arrow = Arrow::kUp},
           {.kind = ShapeKind::kArrowKey, .box = kPageDownArea, .arrow = Arrow::kDown}}};
}

// The calls follow ascending ids, which is the order PanelPictures promises; a new picture has to
// be inserted at its place.
std::vector<PictureDescription> MakePictures() {
  std::vector<PictureDescription> pictures;
  pictures.push_back(PowerPicture(kPowerId, kLampRed));
  pictures.push_back(PowerPicture(kPowerId + 1, kLampGreen));
  pictures.push_back(ModePicture(kModeId, -1));
  for (int mode = 0; mode < kModeCount; ++mode) {
    // The first id of the group is the picture with the lamps off, so mode 0 gets 0x1101 and mode
    // 3 gets 0x1104.
    pictures.push_back(ModePicture(kModeId + 1 + static_cast<std::uint32_t>(mode), mode));
  }
  pictures.push_back(RangePicture());
  pictures.push_back(FollowPicture(kFollowId, kLampGrey, false));
  pictures.push_back(FollowPicture(kFollowId + 1, kFollowDarkGreen, false));
  pictures.push_back(FollowPicture(kFollowId + 2, kLampGreen, false));
  pictures.push_back(FollowPicture(kFollowId + 3, kLampGreen, true));
  pictures.push_back(BlackPicture(kBoardId, kBoardWidth, kBoardHeight));
  pictures.push_back(BlackPicture(kTitleId, kTitleWidth, kTitleHeight));
  for (int mode = 0; mode < kModeCount; ++mode) {
    // Shares its names with the lamp labels, so a changed mode name alters both and must fit both
    // the 96 pixel title and the space beside its lamp.
    pictures.push_back(TitlePicture(kTitleId + 1 + static_cast<std::uint32_t>(mode), kModeNames[mode]));
  }
  pictures.push_back(PageKeysPicture());
  pictures.push_back(BlackPicture(kFollowFunctionId, kFollowFunctionSize, kFollowFunctionSize));
  return pictures;
}

// Gives error messages a common start, such as "0x1000: shape at 1,1,11,11" for the power lamp.
std::string Describe(const PictureDescription& picture, const Shape& shape) {
  char text[64];
  std::snprintf(text, sizeof text, "0x%04X: shape at %d,%d,%d,%d", static_cast<unsigned>(picture.id),
                shape.box.x, shape.box.y, shape.box.width, shape.box.height);
  return text;
}

}  // namespace

const std::vector<PictureDescription>& PanelPictures() {
  // Built on the first call and kept until the program ends, so references to the pictures stay
  // valid between calls.
  static const std::vector<PictureDescription> pictures = MakePictures();
  return pictures;
}

bool DrawPicture(const PictureDescription& picture, Canvas* canvas, std::string* error) {
  *canvas = Canvas(picture.width, picture.height, picture.background);
  const Box whole = {0, 0, picture.width, picture.height};
  for (const Shape& shape : picture.shapes) {
    // Canvas::Set ignores pixels outside the canvas, so without this check a misplaced shape would
    // be clipped silently. Touching the edge is allowed. On failure the canvas keeps what was
    // drawn before.
    if (!BoxContains(whole, shape.box)) {
      *error = Describe(picture, shape) + " reaches outside the picture";
      return false;
    }
    switch (shape.kind) {
      case ShapeKind::kLamp:
        DrawLamp(*canvas, shape.box, shape.colour);
        break;
      case ShapeKind::kOblongLamp:
        DrawOblongLamp(*canvas, shape.box, shape.colour);
        break;
      case ShapeKind::kRoundButton:
        DrawRoundButton(*canvas, shape.box, shape.sign);
        break;
      case ShapeKind::kArrowKey:
        DrawArrowKey(*canvas, shape.box, shape.arrow);
        break;
      case ShapeKind::kLabel: {
        // Zero means that no character is missing. This has to be asked before drawing, because
        // DrawText skips a character without a glyph and the label would just come out shorter.
        if (const char missing = MissingCharacter(shape.text)) {
          *error = Describe(picture, shape) + ": the font has no '" + std::string(1, missing) + "'";
          return false;
        }
        Box text = CentredTextBox(shape.box, shape.text);
        // Left alignment replaces x alone; the vertical centring on the capitals stays.
        if (shape.align == Align::kLeft) text.x = shape.box.x;
        // The text box spans the full glyph rows, so the room for descenders must fit as well,
        // even in a label that has none.
        if (!BoxContains(shape.box, text)) {
          *error = Describe(picture, shape) + ": \"" + shape.text + "\" does not fit";
          return false;
        }
        DrawText(*canvas, text.x, text.y, shape.text, shape.colour);
        break;
      }
    }
  }
  return true;
}

}  // namespace gantrel::bitmaps
