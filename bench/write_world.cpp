// gantrel-write-bench-world FOLDER [packages | own-files]: writes the benchmarks' world into FOLDER
// (the traffic files below Scenery\World\scenery and Gauges\Gantrel.dat) together with
// FOLDER/world.script, the script that sets the stand-in simulator up over it for
// gantrel-refresh-ticks: with FOLDER as the simulator folder, the world's clock, and
// its 500 aircraft in range with their variables. "packages" writes the world of 125
// traffic files of AI traffic packages instead of the four large files, "own-files"
// one of 500 files, one for each aircraft in range.
#include <cstdio>
#include <fstream>
#include <string>

#include "bench/bench_world.h"

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[2] : "";
  if ((argc != 2 && argc != 3) || (argc == 3 && kind != "packages" && kind != "own-files")) {
    std::fputs("usage: gantrel-write-bench-world FOLDER [packages | own-files]\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  const gantrel::bench::WorldSize size = kind == "packages"    ? gantrel::bench::kPackagesWorld
                                         : kind == "own-files" ? gantrel::bench::kOwnFilesWorld
                                                               : gantrel::bench::WorldSize{};
  const gantrel::bench::World world(size, folder);
  const std::string path = folder + "/world.script";
  std::ofstream script(path, std::ios::binary);
  script << world.SimulatorScript();
  if (!script.flush()) {
    std::fprintf(stderr, "gantrel-write-bench-world: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
