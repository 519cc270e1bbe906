#!/usr/bin/env bash
# Installs Velmora into a temporary prefix and checks what a freedesktop.org desktop makes of it:
# the desktop entry and the metainfo pass their validators, the file types name our files and
# our entry opens them, both manual pages render without a warning, and the running window
# carries the class the desktop entry promises; the Debian package passes lintian.
# Usage: check-install.sh CMAKE BUILD_DIR NODELIST_FIXTURE
# Ends with status 77 (skipped) when a tool it needs is missing.
set -uo pipefail
cmake=$1
build=$2
fixture=$3
id=org.velmora.Velmora

missing=()
for tool in desktop-file-validate appstreamcli update-mime-database update-desktop-database xdg-mime gio man lintian \
    dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: ${missing[*]} missing (scripts/install-deps.sh --tests installs them)"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
share=$prefix/share
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi

desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
for file in "$prefix/bin/velmora" "$prefix/bin/vmr"; do
    [ -x "$file" ] || fail "$file is not an installed program"
done
for file in "$desktop" "$metainfo" "$share/mime/packages/$id.xml" "$share/icons/hicolor/scalable/apps/$id.svg" \
    "$share/man/man1/velmora.1.gz" "$share/man/man1/vmr.1.gz"; do
    [ -f "$file" ] || fail "$file is not installed"
done
for size in 16 22 24 32 48 64 128 256; do
    png=$share/icons/hicolor/${size}x${size}/apps/$id.png
    # A PNG's header gives its width and height as the big-endian words at bytes 16 and 20.
    dimensions=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $3 * 256 + $4 "x" $7 * 256 + $8}')
    [ "$dimensions" = "${size}x${size}" ] || fail "$png is ${dimensions:-missing}, not ${size}x${size}"
done

# The validators: clean means no error, warning or remark at all.
if ! output=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$output" ]; then
    fail "desktop-file-validate: $output"
fi
if ! output=$(appstreamcli validate --no-net "$metainfo" 2>&1) || grep -q '^[EWI]:' <<<"$output"; then
    fail "appstreamcli validate: $output"
fi

# No placeholder address stays in what the desktop shows of the program.
if grep -l 'example\.\(org\|com\|net\)' "$desktop" "$metainfo" >"$work/placeholders.txt"; then
    fail "placeholder addresses in $(cat "$work/placeholders.txt")"
fi

# The entry, the metainfo and the file types agree with each other.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Icon)" = "$id" ] || fail "Icon=$(entry Icon), not $id"
[ "$(entry Exec)" = "velmora %f" ] || fail "Exec=$(entry Exec)"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo launches no $id.desktop"
entry_types=$(entry MimeType | tr ';' '\n' | sed '/^$/d' | sort)
metainfo_types=$(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$metainfo" | sort)
# The package also types NODEDIFFs, which the viewer does not open as lists.
package_types=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/$id.xml" | grep -v nodediff | sort)
[ "$entry_types" = "$package_types" ] || fail "MimeType= lists $(echo $entry_types), the package defines $(echo $package_types)"
[ "$entry_types" = "$metainfo_types" ] || fail "MimeType= lists $(echo $entry_types), the metainfo $(echo $metainfo_types)"

# The file types, asked through xdg-mime as a desktop asks, with the installed prefix first. On
# GNOME, Xfce, Cinnamon, MATE and LXDE xdg-mime asks GLib's gio, as their file managers do, and
# the test plays GNOME; without a desktop it asks Perl's File::MimeInfo, which ranks any extension
# above every other pattern and misreads ranges such as [0-9].
mkdir -p "$work/home" "$work/config" "$work/files"
desk() {
    env -u KDE_FULL_SESSION -u GNOME_DESKTOP_SESSION_ID -u DESKTOP_SESSION HOME="$work/home" \
        XDG_CONFIG_HOME="$work/config" XDG_CONFIG_DIRS="$work/config" XDG_DATA_HOME="$share" \
        XDG_DATA_DIRS="$share:/usr/local/share:/usr/share" XDG_CURRENT_DESKTOP=GNOME "$@"
}
for database in "update-mime-database $share/mime" "update-desktop-database $share/applications"; do
    if ! desk $database >"$work/database.log" 2>&1 || [ -s "$work/database.log" ]; then
        fail "$database: $(cat "$work/database.log")"
    fi
done

grep -qx 'text/x-fidonet-nodelist text/plain' "$share/mime/subclasses" || fail "the nodelist type is no text/plain"
grep -qx 'application/x-fidonet-nodelist-zip application/zip' "$share/mime/subclasses" ||
    fail "the zipped nodelist type is no application/zip"

cp "$fixture" "$work/files/NODELIST.123"                       # also "*.123", a spreadsheet's
cp "$fixture" "$work/files/nodelist.045"                       # the lower-case form
cp "$fixture" "$work/files/weekly-list"                        # no name to go by: the first line
cp "$fixture" "$work/files/notes.txt"                          # a name that says otherwise wins
printf 'not a nodelist\n' >"$work/files/NODELIST.366"          # the name is enough
printf 'PK\003\004' >"$work/files/NODELIST.Z23"                # the weekly ZIP
printf 'PK\003\004' >"$work/files/NODELIST.Z64"                # also "*.z64", a game cartridge's
printf -- '--lh5-' >"$work/files/nodelist.l22"
printf 'Rar!\032\007\000' >"$work/files/NODELIST.R22"
printf 'not a nodelist\n' >"$work/files/NODELIST.12"           # not a day number
head -n 1 "$fixture" >"$work/files/NODEDIFF.074"              # a list's header first, like a list
printf 'C12\r\n' >>"$work/files/NODEDIFF.074"
cp "$work/files/NODEDIFF.074" "$work/files/nodediff.123"
printf 'PK\003\004' >"$work/files/NODEDIFF.Z74"
printf -- '--lh5-' >"$work/files/nodediff.l22"
printf 'Rar!\032\007\000' >"$work/files/NODEDIFF.R22"
while read -r name expected; do
    actual=$(desk xdg-mime query filetype "$work/files/$name" 2>&1)
    [ "$actual" = "$expected" ] || fail "xdg-mime query filetype $name: $actual, expected $expected"
done <<'EOF'
NODELIST.123 text/x-fidonet-nodelist
nodelist.045 text/x-fidonet-nodelist
weekly-list text/x-fidonet-nodelist
notes.txt text/plain
NODELIST.366 text/x-fidonet-nodelist
NODELIST.Z23 application/x-fidonet-nodelist-zip
NODELIST.Z64 application/x-fidonet-nodelist-zip
nodelist.l22 application/x-fidonet-nodelist-lha
NODELIST.R22 application/x-fidonet-nodelist-rar
NODELIST.12 text/plain
NODEDIFF.074 text/x-fidonet-nodediff
nodediff.123 text/x-fidonet-nodediff
NODEDIFF.Z74 application/x-fidonet-nodediff-zip
nodediff.l22 application/x-fidonet-nodediff-lha
NODEDIFF.R22 application/x-fidonet-nodediff-rar
EOF
for type in $entry_types; do
    actual=$(desk xdg-mime query default "$type" 2>&1)
    [ "$actual" = "$id.desktop" ] || fail "xdg-mime query default $type: ${actual:-nothing}"
done

# The manual pages render without a warning, and vmr's page has a paragraph for every command
# its usage text names.
for page in velmora vmr; do
    if ! LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" >"$work/$page.txt" \
        2>"$work/$page.err" || [ -s "$work/$page.err" ]; then
        fail "man -l $page.1.gz: $(cat "$work/$page.err")"
    fi
done
commands=$("$prefix/bin/vmr" 2>&1 | sed -n 's/^ *\(usage:\)\? *vmr \([-a-z]*\).*/\2/p')
[ -n "$commands" ] || fail "vmr printed no usage text"
sed -n '/^COMMANDS/,/^[A-Z]/p' "$work/vmr.txt" >"$work/vmr-commands.txt"
for command in $commands; do
    grep -q -- "^       $command\b" "$work/vmr-commands.txt" || fail "vmr.1 has no paragraph for \"vmr $command\""
done

# The window's class (instance and class of WM_CLASS) names the desktop entry's StartupWMClass.
# The X server's number is looked for away from the smoke test's, which may be starting too.
if command -v xvfb-run >/dev/null && command -v xprop >/dev/null && command -v xwininfo >/dev/null; then
    # Starts the installed viewer on a fresh X server and prints its window's WM_CLASS; what the
    # viewer writes goes to the log named.
    windowClass() {
        HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" xvfb-run -a -n 150 -s "-screen 0 1024x768x24" bash -c '
            QT_QPA_PLATFORM=xcb "$1" "$2" 2>"$3" &
            viewer=$!
            for _ in $(seq 100); do
                window=$(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Velmora - NODELIST.123\".*/\1/p")
                [ -n "$window" ] && break
                kill -0 "$viewer" 2>/dev/null || break
                sleep 0.2
            done
            [ -n "$window" ] && xprop -id "$window" WM_CLASS
            kill "$viewer" 2>/dev/null
        ' check "$prefix/bin/velmora" "$work/files/NODELIST.123" "$1"
    }
    expected="WM_CLASS(STRING) = \"velmora\", \"$(entry StartupWMClass)\""
    class=$(windowClass "$work/viewer.log")
    # A viewer that could not reach a busy machine's new X server is started once more; what it
    # wrote the first time is shown either way.
    if [ "$class" != "$expected" ]; then
        echo "note: no window on the first start; the viewer wrote:"
        cat "$work/viewer.log"
        class=$(windowClass "$work/viewer-again.log")
    fi
    if [ "$class" != "$expected" ]; then
        fail "the window's class is ${class:-unseen}, StartupWMClass=$(entry StartupWMClass)"
        echo "the viewer wrote:"
        cat "$work/viewer-again.log"
    fi
    # Run from where it was installed, even by the superuser, the viewer keeps its settings in
    # the user's folder: nothing it writes stays behind when the package goes.
    [ ! -e "$prefix/bin/VMR.DAT" ] || fail "the installed viewer wrote VMR.DAT beside itself"
    [ -f "$work/home/.config/Velmora/VMR.DAT" ] || fail "the installed viewer wrote no VMR.DAT in ~/.config/Velmora"
else
    echo "note: xvfb-run, xprop or xwininfo missing: the window's class is not checked"
fi

# The Debian package, made as the README says, passes Debian's lintian without an error or a
# warning (and without an override).
if ! (cd "$work" && "$(dirname "$cmake")/cpack" --config "$build/CPackConfig.cmake" -B "$work/package" \
    >"$work/cpack.log" 2>&1); then
    fail "cpack: $(cat "$work/cpack.log")"
else
    package=$(ls "$work"/package/velmora_*.deb 2>/dev/null | head -n 1)
    if [ -z "$package" ]; then
        fail "cpack made no package: $(cat "$work/cpack.log")"
    elif ! lintian --fail-on error,warning --no-tag-display-limit "$package" >"$work/lintian.log" 2>&1 \
        || grep -q '^[EW]: ' "$work/lintian.log"; then
        fail "lintian: $(cat "$work/lintian.log")"
    fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed into a temporary prefix and checked"
