// The snapshot of one flight that the flight information page shows; taken when the
// page opens and kept until the next opening.
#pragma once

#include "host/traffic_interface.h"

namespace gantrel {

struct FlightInfo {
  char airline[32];       // the row's airline name in exactly 31 characters
  char from[32];          // the row's origin text in exactly 28 characters
  char to[32];            // the row's destination text in exactly 28 characters
  char departure[10];     // 8 characters
  char arrival[10];       // 8 characters
  char flight[10];        // "VFR", or the row's flight text in exactly 7 characters
  char aircraft[32];      // "ATC TYPE" and "ATC MODEL" joined by a blank, 31 characters
  char callsign[32];      // 31 characters
  char registration[10];  // "ATC ID" in 7 characters
  ObjectId object_id;
};

}  // namespace gantrel
