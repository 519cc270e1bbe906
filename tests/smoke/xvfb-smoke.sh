#!/usr/bin/env bash
# Starts the viewer on a nodelist under Xvfb and waits until its window, titled after the file,
# is on the screen. Usage: xvfb-smoke.sh VELMORA NODELIST [NAME]
# With NAME the nodelist is copied to a file of that name and the viewer is started in its
# directory with NAME as its whole command line (a name such as -reverse, which Qt would read as
# one of its own options).
set -euo pipefail
viewer=$1
nodelist=$2
program_dir=$(mktemp -d)
trap 'rm -rf "$program_dir"' EXIT
# A copy of the viewer in a directory of its own keeps its settings file out of the build.
cp "$viewer" "$program_dir/velmora"
if [ $# -ge 3 ]; then
    cp "$nodelist" "$program_dir/$3"
    nodelist=$3
    cd "$program_dir"
fi
title="Velmora - $(basename -- "$nodelist")"

exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    export QT_QPA_PLATFORM=xcb
    "$1" "$2" &
    viewer=$!
    for _ in $(seq 100); do
        if xwininfo -root -tree | grep -qF "\"$3\""; then
            echo "window seen: $3"
            kill "$viewer"
            exit 0
        fi
        if ! kill -0 "$viewer" 2>/dev/null; then
            echo "the viewer ended before its window was seen" >&2
            exit 1
        fi
        sleep 0.2
    done
    echo "no window titled \"$3\" after 20 s" >&2
    xwininfo -root -tree >&2
    kill "$viewer"
    exit 1
' smoke "$program_dir/velmora" "$nodelist" "$title"
