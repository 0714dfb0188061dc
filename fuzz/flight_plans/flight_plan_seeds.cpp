// Writes the seeds of the flight plan fuzzer into the folder given: the default
// scenario's flight plans, plans of every period and rule, weekly plans counted from
// Sunday and from Monday, and damaged lines of each kind the reader names.
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace {

bool Write(const std::string& folder, const std::string& name, const std::string& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Level 1023 and flight number 16383 are the largest values of 10 and 14 bits; kDamaged goes one
// above each. AC#7 leaves at 23:50 and arrives at 00:40, past the end of its period.
const char kPeriods[] =
    "// every period\n"
    "AC#1,D-AIPA,100%,1HR,IFR,00:10,@00:40,240,F,100,EDDM\n"
    "AC#2,D-AIPB,50%,2HR,VFR,01:00,01:30:30,35,R,7,EDDF\n"
    "AC#3,D-AIPC,100%,4HR,IFR,03:59:59,@TNG 04:30,100,F,16383,EGLL\n"
    "AC#4,D-AIPD,100%,6HR,IFR,05:00,05:45,1023,F,0,LFPG\n"
    "AC#5,D-AIPE,100%,8HR,IFR,07:00,@07:55,300,F,12,EHAM\n"
    "AC#6,D-AIPF,100%,12HR,IFR,13:30,@14:10,300,F,13,LSZH\n"
    "AC#7,D-AIPG,100%,24HR,IFR,23:50,@00:40,370,F,14,LIRF,01:30,@02:20,370,F,15,EDDF\n";

// A digit before the slash gives the day. The last leg leaves on day 6 at 23:00 and arrives on day
// 0, so it crosses the end of the week.
const char kWeekly[] =
    "AC#8,G-EUPA,100%,WEEK,IFR,0/06:00,@0/07:20,350,F,903,EGLL,0/08:00,@0/09:20,350,F,904,EDDF,"
    "6/23:00,@0/00:30,350,F,905,EGLL\n";

// The byte order mark stands in its own literal because \xBF followed by the A of AC would be read
// as one longer hex escape.
const char kDamaged[] =
    "AC#1,D-AIPA,100%,24HR,IFR,08:36,@09:26,240,F,100,EDDM,,,\n"
    "AC#2,D-AIRA,100%,24HR,IFR,08:44,@10:04,350,F,900,EGLL // Lufthansa\n"
    "AC#3,D-ABIA,100%,3HR,IFR,08:50,@09:55,300,F,180,EDDT\n"
    "AC#4,D-AILA,100%,24HR,IFR,8:5,@09:57,300,F,2,EDDH\n"
    "AC#5,D-ACPA,100%,WEEK,IFR,09:05,@09:45,180,F,800,EDDL\n"
    "AC#6,D-AIPB,100%,24HR,IFR,09:14,@10:59,1024,F,16384,LIRFX\n"
    "\xEF\xBB\xBF" "AC#7,D-AIPC,100%,24HR,IFR,09:27,@10:32,300,Q,1026,LFPG\n"
    "AC#x,G-EUPA,100%,24HR,IFR,09:18,@10:38,350,F,903,EGLL\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: flight_plan_seeds FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  std::ifstream scenario_file(GANTREL_SCENARIO_PLANS, std::ios::binary);
  // Without the extra parentheses around the first argument this would declare a function.
  const std::string scenario((std::istreambuf_iterator<char>(scenario_file)), std::istreambuf_iterator<char>());
  // Reading through the iterators sets no stream flag at the end of the file, so the first test
  // catches a failed open and the second a file without text.
  if (!scenario_file || scenario.empty()) {
    std::cerr << "flight_plan_seeds: cannot read " << GANTREL_SCENARIO_PLANS << "\n";
    return 1;
  }
  // The fuzzer reads texts of up to 1 KiB: the scenario's first lines that fit.
  constexpr std::size_t kMostSeedBytes = 1024;
  // The search starts at index 1023, so the kept text, newline included, is at most 1024 bytes: a
  // newline at index 1000 keeps 1001. With none found the seed is empty.
  const std::size_t cut = scenario.rfind('\n', kMostSeedBytes - 1);
  const std::string scenario_start = scenario.substr(0, cut == std::string::npos ? 0 : cut + 1);
  std::string crlf;
  // The std::string copy ends before the array's closing zero, which a loop over kPeriods itself
  // would also visit.
  for (const char c : std::string(kPeriods)) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const bool written = Write(folder, "empty", "") && Write(folder, "scenario", scenario_start) &&
                       Write(folder, "periods", kPeriods) &&
                       Write(folder, "periods-crlf-bom", "\xEF\xBB\xBF" + crlf) &&
                       Write(folder, "weekly", kWeekly) &&
                       Write(folder, "weekly-from-monday", std::string("//FSXDAYS=TRUE\n") + kWeekly) &&
                       Write(folder, "damaged", kDamaged);
  if (!written) {
    std::cerr << "flight_plan_seeds: cannot write into " << folder << "\n";
    return 1;
  }
  return 0;
}
