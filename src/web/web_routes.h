// The browser display's routes and the files of its page, which the module carries:
//   GET/HEAD /             the page (index.html)
//   GET/HEAD /display.css  its style
//   GET/HEAD /display.js   its script
//   GET/HEAD /board.json   the board it shows; ?airport=ICAO for an airport of one's own
// Anything else is answered with the status that fits it.
#pragma once

#include <cstddef>

namespace gantrel {

struct WebFile {
  const char* path;
  const char* content_type;
  const char* body;
  std::size_t length;
};

// The page's files, made from src/web/page/ when the module is built.
extern const WebFile kWebFiles[];
extern const std::size_t kWebFileCount;

}  // namespace gantrel
