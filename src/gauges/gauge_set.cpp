// Gauge headers and their element lists.
#include "gauges/gauge_set.h"

#include "host/gauge_routines.h"
#include "host/host_services.h"

namespace gantrel {
namespace {

constexpr std::int32_t kBoardBackground = 0x1400;
constexpr std::uint32_t kBoardWidth = 435;
constexpr std::uint32_t kRootImageFlags = 0x10;

extern StaticImageElement g_board_background;
ElementHeader* g_board_elements[] = {&g_board_background.header, nullptr};

StaticImageElement g_board_background = {
    {ElementStaticImage, kBoardBackground, {0, 0}, &g_gantrel_gauge, nullptr, nullptr, kRootImageFlags, 0},
};

}  // namespace

GaugeHeader g_gantrel_gauge = {
    kGaugeHeaderVersion, "Gantrel", g_board_elements, GaugeQuery, GaugeInstall, GaugeInitialize,
    GaugeUpdate, GaugeGenerate, GaugeDraw, GaugeKill, kBoardWidth, 0, nullptr, BoardGaugeCallback,
    0, 0, nullptr, 0.0, 0.0, {0, 0},
};

}  // namespace gantrel
