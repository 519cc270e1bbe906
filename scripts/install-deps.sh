#!/usr/bin/env bash
# Installs the Debian packages that Velmora, its tests, its benchmarks and its Xvfb run need.
# Runs apt-get only when something is missing; uses sudo when not run as root.
set -euo pipefail

packages=(
    # building
    cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev
    # benchmarks
    libbenchmark-dev
    # fonts for the windows, a virtual X server for the real-window smoke test
    fontconfig fonts-dejavu-core fonts-dejavu-extra xvfb xauth x11-utils
    # the sanitizer build and the fuzzers; the layout check
    clang libclang-rt-14-dev clang-format
)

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
