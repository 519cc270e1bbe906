#!/usr/bin/env bash
# Renders the PNG sizes of the icon from its SVG into hicolor/. The PNGs are kept in the
# repository, so building never needs this; run it after changing the SVG.
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
id=org.velmora.Velmora
svg=$here/hicolor/scalable/apps/$id.svg

command -v rsvg-convert >/dev/null || { echo "render-icons: needs rsvg-convert (apt-get install librsvg2-bin)" >&2; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
    mkdir -p "$here/hicolor/${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --output "$here/hicolor/${size}x${size}/apps/$id.png" "$svg"
done
