// Builds without libpng and FreeType (the Windows build) draw no pictures.
#include "sim/panel_picture.h"

namespace gantrel::sim {

bool PanelPicturesAvailable() { return false; }

bool DrawPanel(Simulator&, PanelPicture*, std::string* error) {
  *error = "this build of gantrel-sim draws no pictures";
  return false;
}

bool WritePng(const PanelPicture&, const std::string&, std::string* error) {
  *error = "this build of gantrel-sim writes no pictures";
  return false;
}

bool ReadPng(const std::string&, PanelPicture*, std::string* error) {
  *error = "this build of gantrel-sim reads no pictures";
  return false;
}

}  // namespace gantrel::sim
