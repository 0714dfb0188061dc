// The structures by which the module describes its gauges to the simulator's panels
// interface: gauge headers, elements (static images, icons, texts) and mouse tables.
// The module fills them as static data; the host reads them and calls back through
// them. Shared by the module and the stand-in simulator.
#pragma once

#include <cstdint>

#include "platform/abi.h"

namespace gantrel {

struct GaugeHeader;
struct ElementHeader;
struct IconElement;
struct TextElement;

struct PixelPoint {
  std::int32_t x;
  std::int32_t y;
};

struct PixelSize {
  std::int32_t width;
  std::int32_t height;
};

enum ElementKind : std::uint32_t {
  ElementStaticImage = 0,
  ElementText = 2,
  ElementIcon = 4,
};

constexpr std::int32_t kNoBitmap = -1;
constexpr std::uint32_t kSourceVariableNone = 0;

// The fields every element starts with.
struct ElementHeader {
  ElementKind kind;
  std::int32_t resource_id;  // bitmap resource id; kNoBitmap for a text
  PixelPoint position;       // relative to the gauge
  GaugeHeader* gauge;
  ElementHeader** children;  // null-terminated list of overlays; null for an overlay
  void* failure_record;      // always null
  std::uint32_t image_flags;
  std::uint32_t special_flags;
};

struct StaticImageElement {
  ElementHeader header;
};

// Returns the index of the picture to show, the first bitmap id counting as 0.
using IconValueCallback = double(GANTREL_STDCALL*)(IconElement* element);

struct IconElement {
  ElementHeader header;
  std::uint32_t source_variable;  // kSourceVariableNone
  IconValueCallback callback;
  std::uint32_t switching_kind;
  std::uint32_t picture_count;  // pictures are resource_id, resource_id + 1, ...
  std::int32_t scroll_x;
  std::int32_t scroll_y;
};

// Writes the element's text and returns the element's current value unchanged.
using TextValueCallback = double(GANTREL_STDCALL*)(TextElement* element);

struct TextElement {
  ElementHeader header;
  PixelSize size;
  std::uint32_t characters;  // the text holds at most this many characters
  std::uint32_t source_variables[3];
  std::uint32_t fore_colour;  // 0x00BBGGRR
  std::uint32_t back_colour;
  std::uint32_t highlight_colour;
  const char* font_name;
  std::uint32_t font_weight;
  std::uint32_t char_set;
  std::uint32_t draw_text_flags;
  TextValueCallback callback;
  char* text;  // characters + 1 bytes, owned by the module
  double value;
};

// Mouse tables: one parent record over the whole gauge, its child areas, an end of
// the parent and an end of the list.
enum MouseRecordKind : std::uint32_t {
  MouseEndOfList = 0,
  MouseParent = 1,
  MouseChild = 2,
  MouseEndOfParent = 3,
};

constexpr std::uint32_t kMouseLeftSingle = 0x20000000;
constexpr std::int32_t kCursorNone = -1;
constexpr std::int32_t kCursorUpArrow = 1;
constexpr std::int32_t kCursorDownArrow = 2;
constexpr std::int32_t kCursorHand = 5;

// Receives the point relative to the gauge and the mouse flags; nonzero when handled.
using MouseHandler = std::int32_t(GANTREL_STDCALL*)(PixelPoint* relative_point,
                                                    std::uint32_t mouse_flags);

struct MouseRecord {
  MouseRecordKind kind;
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
  std::int32_t cursor;
  std::uint32_t help_id;
  std::uint32_t mouse_flags;
  std::uint32_t event_id;
  MouseHandler handler;
};

// The generic gauge routines; install and generate pass on their own argument.
using GaugeRoutine = void(GANTREL_STDCALL*)();
using GaugeInstallRoutine = void(GANTREL_STDCALL*)(void* argument);
using GaugeGenerateRoutine = void(GANTREL_STDCALL*)(std::uint32_t phase);
// A gauge callback: the gauge, a service code and one further value.
using GaugeCallback = void(GANTREL_STDCALL*)(GaugeHeader* gauge, std::int32_t service_code,
                                             std::uint32_t extra);

constexpr std::uint32_t kGaugeHeaderVersion = 800;

// Service codes that the module answers.
constexpr std::int32_t kServiceGaugeInitialised = 4;   // board gauge: start-up
constexpr std::int32_t kServiceFrame = 10;             // follow gauge: once per drawn frame
constexpr std::int32_t kServiceGaugeUnloaded = 12;     // board gauge: shut-down
constexpr std::int32_t kServiceKeyEventRequest = 17;   // follow gauge: sends key 0x10173

struct GaugeHeader {
  std::uint32_t header_version;
  const char* name;
  ElementHeader** element_list;  // null-terminated; one root element
  GaugeRoutine query;
  GaugeInstallRoutine install;
  GaugeRoutine initialize;
  GaugeRoutine update;
  GaugeGenerateRoutine generate;
  GaugeRoutine draw;
  GaugeRoutine kill;
  std::uint32_t design_width;
  std::uint32_t design_height;
  MouseRecord* mouse_table;  // null for a gauge without mouse areas
  GaugeCallback gauge_callback;
  std::uint32_t user_data;
  std::uint32_t flags;
  void* parameters;
  double adjust_x;
  double adjust_y;
  PixelPoint position;
};

}  // namespace gantrel
