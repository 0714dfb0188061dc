#!/usr/bin/env bash
# refresh_unload_test.sh NATIVE_BUILD WINDOWS_BUILD WORK: the real Gantrel.gau under Wine,
# unloaded while its board's worker reads the traffic files of a world of AI traffic
# packages, leaves no thread and no timer behind and does not crash the program: as the
# simulator unloads it (the gauges' shut-down code and the deinit routine first) and by
# the unload of the file alone (tests/wine/programs/refresh_unload_probe.cpp).
set -euo pipefail
native=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
mkdir -p "$3"
work=$(cd "$3" && pwd)

world=$work/packages
rm -rf "$world"
"$native/bench/gantrel-write-bench-world" "$world" packages
# On Windows the module takes the simulator folder from the program's path.
cp "$windows/tests/wine/programs/refresh_unload_probe.exe" "$world/"
cp "$windows/Gantrel.gau" "$world/Gauges/"
for unload in deinit detach; do
  (cd "$world" && wine refresh_unload_probe.exe "$unload" 12) | tr -d '\r'
done
