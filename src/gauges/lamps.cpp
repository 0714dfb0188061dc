// Lamp and mode-title pictures from the board state.
#include "gauges/lamps.h"

#include "board/board.h"

namespace gantrel {
namespace {

// Turns the board state into picture indexes, testing the power first and changing nothing.
constexpr double kPictureOff = 0.0;
constexpr double kFollowLampPowered = 1.0;
constexpr double kFollowLampFollowing = 2.0;
constexpr double kFollowLampTuning = 3.0;
constexpr double kPowerLampOn = 1.0;

// Shared by the mode lamps and the title so that the two agree; the mode's number serves directly
// as the picture index.
double ModePicture() { return g_board_state.power ? static_cast<double>(g_board_state.mode) : kPictureOff; }

}  // namespace

double GANTREL_STDCALL PowerLampValue(IconElement*) {
  return g_board_state.power ? kPowerLampOn : kPictureOff;
}

double GANTREL_STDCALL ModeLampValue(IconElement*) { return ModePicture(); }

// Follow is tested before radio tuning, so tuning without follow would still show picture 1.
double GANTREL_STDCALL FollowLampValue(IconElement*) {
  const BoardState& state = g_board_state;
  if (!state.power) return kPictureOff;
  if (!state.follow) return kFollowLampPowered;
  return state.radio_tuning ? kFollowLampTuning : kFollowLampFollowing;
}

double GANTREL_STDCALL ModeTitleValue(IconElement*) { return ModePicture(); }

}  // namespace gantrel
