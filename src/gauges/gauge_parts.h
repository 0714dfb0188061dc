// Builders for the static design data of the gauges: root images, icon overlays, gauge
// headers and mouse records with the values every gauge of the set shares. They are
// constexpr so that every gauge structure is constant data, complete before the host
// reads Linkage.
#pragma once

#include <cstdint>

#include "host/gauge_interface.h"
#include "host/gauge_routines.h"

namespace gantrel {

constexpr std::uint32_t kRootImageFlags = 0x10;
constexpr std::uint32_t kLampImageFlags = 0x2;
constexpr std::uint32_t kModeTitleImageFlags = 0x6;
constexpr std::uint32_t kTextImageFlags = 0x7;
constexpr std::uint32_t kPictureSwitchingKind = 3;

// Bitmap resources: each gauge's background, and the first picture of each icon.
constexpr std::int32_t kBitmapPowerButton = 0x1000;
constexpr std::int32_t kBitmapBoardButtons = 0x1100;
constexpr std::int32_t kBitmapRangeButtons = 0x1200;
constexpr std::int32_t kBitmapFollowButton = 0x1300;
constexpr std::int32_t kBitmapBoardScreen = 0x1400;
constexpr std::int32_t kBitmapModeTitle = 0x1500;
constexpr std::int32_t kBitmapUpDownButtons = 0x1600;
constexpr std::int32_t kBitmapFollowFunction = 0x1700;

// The one root element of a gauge: its background at (0, 0), with the overlays drawn
// over it in the order of the null-terminated list.
constexpr StaticImageElement RootImage(std::int32_t bitmap, GaugeHeader* gauge, ElementHeader** overlays) {
  return {{ElementStaticImage, bitmap, {0, 0}, gauge, overlays, nullptr, kRootImageFlags, 0}};
}

// An icon showing picture first_bitmap + callback(), one of `pictures` consecutive ids.
constexpr IconElement Icon(std::int32_t first_bitmap, std::uint32_t pictures, PixelPoint position,
                           std::uint32_t image_flags, GaugeHeader* gauge, IconValueCallback callback) {
  return {{ElementIcon, first_bitmap, position, gauge, nullptr, nullptr, image_flags, 0},
          kSourceVariableNone,
          callback,
          kPictureSwitchingKind,
          pictures,
          0,
          0};
}

// A gauge header with the generic routines; its design width is its background's width.
constexpr GaugeHeader Gauge(const char* name, ElementHeader** elements, std::uint32_t design_width,
                            MouseRecord* mouse_table, GaugeCallback callback) {
  return {kGaugeHeaderVersion,
          name,
          elements,
          GaugeQuery,
          GaugeInstall,
          GaugeInitialize,
          GaugeUpdate,
          GaugeGenerate,
          GaugeDraw,
          GaugeKill,
          design_width,
          0,
          mouse_table,
          callback,
          0,
          0,
          nullptr,
          0.0,
          0.0,
          {0, 0}};
}

// The record over the whole gauge that every mouse table starts with.
constexpr MouseRecord ParentArea() { return {MouseParent, 0, 0, 0, 0, kCursorNone, 0, 0, 0, nullptr}; }

// An area that calls its handler on a single left click.
constexpr MouseRecord ClickArea(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                std::int32_t cursor, MouseHandler handler) {
  return {MouseChild, x, y, width, height, cursor, 0, kMouseLeftSingle, 0, handler};
}

constexpr MouseRecord EndOfParent() { return {MouseEndOfParent, 0, 0, 0, 0, 0, 0, 0, 0, nullptr}; }
constexpr MouseRecord EndOfList() { return {MouseEndOfList, 0, 0, 0, 0, 0, 0, 0, 0, nullptr}; }

}  // namespace gantrel
