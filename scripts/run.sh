#!/usr/bin/env bash
# Installs what is missing, builds the two programs and the simulated interface (not the tests and
# benchmarks: scripts/test.sh builds those), and starts TKV-05 on the bundled sample data.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
TKV_BUILD_TARGETS="tkv05 rk4810-tm-extractor tkv-devsim" "$here/scripts/setup.sh" "$here/build"
# The program reads its data tree below the working directory (application/, HELP/ and DATA/) and
# keeps its settings there in Tkv.ini.
cd "$here"
exec "$here/build/app/tkv05" "$@"
