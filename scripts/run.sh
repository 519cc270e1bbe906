#!/usr/bin/env bash
# Installs what is needed, builds Velmora and opens it on the given nodelist
# (on the bundled sample when none is given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target velmora vmr -j "$(nproc)"

nodelist=${1:-$root/samples/NODELIST.001}
exec "$root/build/app/velmora" "$nodelist"
