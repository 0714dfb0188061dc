// Writes the seeds of the aircraft.cfg fuzzer into the folder given: files as users'
// aircraft folders hold them, with liveries spelt every way the reader knows, and
// damaged ones.
#include <fstream>
#include <iostream>
#include <string>

namespace {

// Binary mode keeps the line ends as given; text mode on Windows would write LF as CR LF and blur
// the seeds that differ only in that. The folder must exist already, as a stream doesn't create
// it; if the open fails, the write does nothing and the result is false.
bool Write(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Mixes upper and lower case, blanks, tabs, quotes and comments with sections that have no number.
// The byte \xC9 followed by R is not valid UTF-8, so the seed also carries text in a single-byte
// encoding.
const char kRepaints[] =
    "[fltsim.0]\n"
    "title=Boeing 737-400 British Airways\n"
    "sim=b737_400\n"
    "texture=BA\n"
    "atc_airline=SPEEDBIRD\n"
    "atc_flight_number=175\n"
    "atc_id=G-DOCA\n"
    "\n"
    "[FLTSIM.1]\n"
    "Title = Boeing 737-400 easyJet\n"
    "ATC_AIRLINE = \"easy\" // callsign\n"
    "\n"
    "[ fltsim.12 ]\n"
    "; atc_airline=NOT THIS\n"
    "// atc_airline=NOR THIS\n"
    "\tatc_airline\t=\tA\xC9ROPOSTALE  \n"
    "[General]\n"
    "atc_type=BOEING\n"
    "atc_airline=NOT A LIVERY\n"
    "[fltsim]\n"
    "atc_airline=NO NUMBER\n"
    "[fltsim.x]\n"
    "atc_airline=NOT A NUMBER\n";

// Each fault sits beside lines that are well formed: an unclosed section, a line without an equals
// sign, an open quote, a repeated key, slashes inside quotes, a byte order mark in mid-file and a
// key without a value.
const char kDamaged[] =
    "[fltsim.0\n"
    "atc_airline=OPEN SECTION\n"
    "[fltsim.1]\n"
    "no equals sign here\n"
    "atc_airline=\"open quote\n"
    "atc_airline=FIRST\n"
    "atc_airline=SECOND\n"
    "[fltsim.2]\n"
    "atc_airline=\"A//B\" // note\n"
    "\xEF\xBB\xBF[fltsim.3]\n"
    "atc_airline=\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: aircraft_cfg_seeds FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  std::string crlf;
  // The string leaves off the array's closing zero, which a loop over the array itself would add
  // to the seed.
  for (const char c : std::string(kRepaints)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string cr = kRepaints;
  for (char& c : cr) {
    if (c == '\n') c = '\r';
  }
  // The length is given because the text holds zero bytes, at the first of which a plain
  // construction would stop: 2 bytes of mark and 11 characters of 2 bytes make 24. The digit 0 is
  // spelt \x30 since \0 followed by 0 would be read as one octal escape.
  const std::string utf16("\xFF\xFE[\0f\0l\0t\0s\0i\0m\0.\0\x30\0]\0\n\0", 24);
  // The chain stops at the first seed that fails, leaving those before it in the folder.
  const bool written = Write(folder, "empty", "") && Write(folder, "repaints", kRepaints) &&
                       Write(folder, "repaints-crlf-bom", "\xEF\xBB\xBF" + crlf) &&
                       Write(folder, "repaints-cr", cr) && Write(folder, "damaged", kDamaged) &&
                       Write(folder, "utf16", utf16);
  if (!written) {
    std::cerr << "aircraft_cfg_seeds: cannot write into " << folder << "\n";
    return 1;
  }
  return 0;
}
