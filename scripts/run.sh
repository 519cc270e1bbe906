#!/usr/bin/env bash
# Installs what the viewer needs, builds Velmora and opens it on the given nodelist (on the
# bundled sample when none is given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Without a display the viewer cannot open its window: say so before anything is installed or
# built. A platform chosen by hand (QT_QPA_PLATFORM, such as vnc) needs none.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'MESSAGE'
run.sh: no display to open the viewer on: neither DISPLAY nor WAYLAND_DISPLAY is set.
Run it from a terminal of your desktop session, set DISPLAY (X11) or WAYLAND_DISPLAY (Wayland)
to your display, or run it on a virtual X server:
    sudo apt-get install xvfb && xvfb-run -a scripts/run.sh
MESSAGE
    exit 1
fi

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target velmora vmr -j "$(nproc)"

nodelist=${1:-$root/samples/NODELIST.001}
exec "$root/build/app/velmora" "$nodelist"
