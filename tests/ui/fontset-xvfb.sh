#!/usr/bin/env bash
# Runs a window test under Xvfb with only the fonts of the given directories installed, on a
# screen of DPI dots per inch. Usage: fontset-xvfb.sh TEST DPI laid-out|scaled FONTDIR...
# The font set is a fonts.conf of its own that keeps the system's rules (their aliases choose
# which face stands in for a name that is missing) but names only FONTDIR... as font directories.
# Qt 6 on X11 takes the screen's DPI from the Xft.dpi resource, as a desktop sets it, not from
# the server's -dpi. By default it turns it into a scale factor and lays windows out at 96 DPI
# ("scaled"); with its scaling off the windows are laid out at DPI itself ("laid-out").
# The test learns the DPI from VELMORA_TEST_DPI. Ends with status 77 (skipped) when a font
# directory is missing.
set -euo pipefail
test_binary=$1
dpi=$2
mode=$3
shift 3

for dir in "$@"; do
    if [ ! -d "$dir" ]; then
        echo "font directory $dir missing (scripts/install-deps.sh --tests installs it)" >&2
        exit 77
    fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{
    echo '<?xml version="1.0"?>'
    echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
    echo '<fontconfig>'
    echo "  <cachedir>$work/cache</cachedir>"
    echo '  <include ignore_missing="yes">/etc/fonts/conf.d</include>'
    echo '  <reset-dirs/>'
    for dir in "$@"; do
        echo "  <dir>$dir</dir>"
    done
    echo '</fontconfig>'
} >"$work/fonts.conf"
export FONTCONFIG_FILE="$work/fonts.conf"

# Every font fontconfig offers comes from the set.
while IFS= read -r file; do
    inside=no
    for dir in "$@"; do
        case "$file" in "$dir"/*) inside=yes ;; esac
    done
    if [ "$inside" = no ]; then
        echo "font outside the set: $file" >&2
        exit 1
    fi
done < <(fc-list --format '%{file}\n')

case "$mode" in
laid-out) export QT_ENABLE_HIGHDPI_SCALING=0 ;;
scaled) export QT_ENABLE_HIGHDPI_SCALING=1 ;;
*)
    echo "usage: fontset-xvfb.sh TEST DPI laid-out|scaled FONTDIR..." >&2
    exit 2
    ;;
esac
export QT_QPA_PLATFORM=xcb VELMORA_TEST_DPI="$dpi" HOME="$work"
# -noreset keeps the resource: the server would drop it with its reset when xrdb, its last
# client, disconnects.
exec xvfb-run -a -s "-screen 0 1280x1024x24 -dpi $dpi -noreset" bash -c '
    echo "Xft.dpi: $1" | xrdb -nocpp -merge
    exec "$2"
' fontset "$dpi" "$test_binary"
