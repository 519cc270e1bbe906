#!/usr/bin/env bash
# Installs the Debian packages Velmora needs. With no argument: what the viewer and vmr need to
# build and run (scripts/run.sh). With --tests: that and what the tests, the benchmarks, the
# sanitizer build, the fuzzers and the format check need (scripts/test.sh).
# Runs apt-get only when something is missing; uses sudo when not run as root.
set -euo pipefail

viewer=(
    # the compiler, the build tools and Qt; qt6-base-dev brings Qt's X11 (xcb) platform plugin
    # and every X library it loads
    cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
    # reading nodelists packed in archives
    libarchive-dev
    # the history store of the lists over time, and the texts of its lists, compressed
    libsqlite3-dev libzstd-dev
    # the charts of the network over time, exported as SVG
    qt6-svg-dev
    # Qt's Wayland platform plugin, so that the viewer runs natively on a Wayland desktop
    qt6-wayland
    # fonts; DejaVu Sans Condensed stands in for the windows' Tahoma
    fontconfig fonts-dejavu-core fonts-dejavu-extra
)
tests=(
    # benchmarks
    libbenchmark-dev
    # a virtual X server for the real-window tests; xrdb sets the Xft.dpi resource, from which
    # Qt takes the screen's DPI
    xvfb xauth x11-utils x11-xserver-utils
    # the URW base35 fonts, which many Debian desktops carry beside DejaVu (common packages pull
    # them in) and whose faces stand in for Arial and Liberation Sans Narrow: the text tests run
    # with DejaVu alone and with both
    fonts-urw-base35
    # the sanitizer build, the fuzzers and the format check
    clang libclang-rt-14-dev clang-format
    # the install test: the validators, the file-type and menu databases, xdg-mime (which asks
    # GLib's gio on the desktop the test plays) and the manual page reader
    desktop-file-utils appstream shared-mime-info xdg-utils libglib2.0-bin man-db groff-base
    # the install test makes the Debian package as the README does and checks it with lintian
    dpkg-dev lintian
    # the mailer the network tests call: each test runs its own binkd on a loopback port with a
    # configuration of its own (the package's system service is not used)
    binkd
)

packages=("${viewer[@]}")
case "${1:-}" in
"") ;;
--tests) packages+=("${tests[@]}") ;;
*)
    echo "usage: install-deps.sh [--tests]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
