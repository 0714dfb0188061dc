// Writes the directory fuzzer's seeds into the folder given: directories made by the
// builder, whole, short and with fields that fill their width.
#include <fstream>
#include <iostream>
#include <string>

#include "tools/dat/directory_data.h"

using gantrel::dat::DirectoryData;

namespace {

// The folder must already exist, since std::ofstream creates none: a failed open makes the write
// do nothing and the result false. Binary mode keeps newline bytes as they are.
bool Write(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string Encode(const DirectoryData& data) {
  std::string bytes;
  std::string problem;
  if (!gantrel::dat::EncodeDirectory(data, false, &bytes, &problem)) std::cerr << problem << "\n";
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: directory_seeds FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  const std::string small = Encode({
      {{"BA", "SPEEDBIRD", "British Airways"}, {"LH", "LUFTHANSA", "Lufthansa"}, {"U2", "EASY", "easyJet"}},
      {{"EGLL", "LHR", "London", "London Heathrow", "United Kingdom"},
       {"EGL", "-", "Short", "", ""},
       {"lfpg", "CDG", "Paris", "Charles de Gaulle", ""}},
  });
  // Within each pair the names differ only in letter case: TWIN and twin, EGLL and egll.
  const std::string duplicates = Encode({
      {{"AA", "TWIN", "First"}, {"BB", "twin", "Second"}},
      {{"EGLL", "LHR", "London", "", ""}, {"egll", "XXX", "Londres", "", ""}},
  });
  // Texts of 31, 63 and 39 characters are one short of 32, 64 and 40, which leaves a byte for the
  // terminator.
  std::string full_width =
      Encode({{{"ABCD", std::string(31, 'Z'), std::string(63, 'n')}},
              {{"ZZZZ", "ZZZ", std::string(31, 'c'), std::string(31, 'a'), std::string(39, 'e')}}});
  // Every terminator the builder left overwritten, as in a damaged file.
  for (std::size_t i = 4; i < full_width.size(); ++i) {
    // Starting at byte 4 keeps the leading counts as encoded; an 'x' over a zero byte there would
    // change how many entries the directory claims.
    if (full_width[i] == '\0') full_width[i] = 'x';
  }
  // In "short" the counts still promise the full lists, though the last 60 bytes are gone. The
  // chain stops at the first failed write.
  const bool written = Write(folder, "empty", "") && Write(folder, "counts-only", std::string(4, '\0')) &&
                       Write(folder, "small", small) &&
                       Write(folder, "short", small.substr(0, small.size() - 60)) &&
                       Write(folder, "duplicates", duplicates) && Write(folder, "full-width", full_width);
  if (!written) {
    std::cerr << "directory_seeds: cannot write into " << folder << "\n";
    return 1;
  }
  return 0;
}
