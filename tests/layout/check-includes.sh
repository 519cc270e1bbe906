#!/usr/bin/env bash
# Every header is included by its path from the top of the project, and each folder includes only
# the folders below it: the nodelist's lines are the words every other subject speaks, so they
# include nothing of any other subject; nothing under nodelist/, history/ or probe/ knows the
# settings or the windows, and the history store and the network tests know nothing of each
# other. A project header named without its folder, or one from a folder not allowed here, fails
# the check with the file and line.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"

lower="nodelist/lines nodelist/points nodelist/tree nodelist/entry nodelist/search nodelist/compare nodelist/published nodelist/check nodelist/stats"
declare -A allowed=(
    [common]="common"
    [settings]="common settings"
    [nodelist/lines]="common nodelist/lines"
    [nodelist/points]="common nodelist/lines nodelist/points"
    [nodelist/tree]="common nodelist/lines nodelist/points nodelist/tree"
    [nodelist/entry]="common nodelist/lines nodelist/tree nodelist/entry"
    [nodelist/search]="common nodelist/lines nodelist/tree nodelist/entry nodelist/search"
    [nodelist/compare]="common nodelist/lines nodelist/tree nodelist/compare"
    [nodelist/published]="common nodelist/lines nodelist/points nodelist/tree nodelist/published"
    [nodelist/check]="common nodelist/lines nodelist/points nodelist/tree nodelist/entry nodelist/published nodelist/check"
    [nodelist/stats]="common nodelist/lines nodelist/stats"
    [history]="common $lower history"
    [probe]="common $lower probe"
    [charts]="common charts"
    [cli]="common settings $lower history probe cli"
    [ui]="common settings $lower history probe charts ui"
    [app]="common settings ui"
)

# Headers a library keeps to itself: SQLite stays inside the history store's library.
private_headers="history/SqliteStatement.h history/StoreConnection.h"

failed=0
for folder in "${!allowed[@]}"; do
    while IFS=: read -r file line text; do
        header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]*)".*/\1/' <<<"$text")
        case "$header" in
        *.moc) continue ;;
        */*) ;;
        *)
            echo "$file:$line: include \"$header\" by its path from the top of the project" >&2
            failed=1
            continue
            ;;
        esac
        if [ "$folder" != history ] && [[ " $private_headers " == *" $header "* ]]; then
            echo "$file:$line: $header belongs to history/ alone" >&2
            failed=1
            continue
        fi
        owner=$(dirname "$header")
        ok=0
        for permitted in ${allowed[$folder]}; do
            [ "$owner" = "$permitted" ] && ok=1
        done
        if [ $ok -eq 0 ]; then
            echo "$file:$line: $folder may not include $header" >&2
            failed=1
        fi
    done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"' -- "$folder"/*.h "$folder"/*.cpp 2>/dev/null || true)
done
[ $failed -eq 0 ] && echo "Every include names its folder and comes from a folder below its own"
exit $failed
