#!/usr/bin/env bash
# Fails when a folder includes from a folder above it. The folders stand in
# one order, foundation first; a file may include from its own folder and from
# any folder before it, never from one after it. The tests' harness, testkit/,
# stands on core/ and serves the tests of every folder: any test may include
# it, and no program code may.
set -euo pipefail
cd "$(dirname "$0")/.."

ORDER="platform core testkit protocol net playlist audio site library server
browser download editor options hook uninstall app bench"

declare -A rank
i=0
for folder in $ORDER; do rank[$folder]=$i; i=$((i + 1)); done

# Tests and fuzz targets: by name or by a tests/ folder.
is_test() {
    [[ $1 == */tests/* || $1 =~ (^|/)[^/]*(test|fuzz)[^/]*$ ]]
}

status=0
while IFS= read -r file; do
    top=${file%%/*}
    [[ $file == */* && -n ${rank[$top]+x} ]] || continue
    while IFS= read -r inc; do
        target=${inc%%/*}
        [[ -n ${rank[$target]+x} ]] || continue
        if [[ $target == testkit && $top != testkit ]]; then
            if ! is_test "$file"; then
                echo "check-layers: $file includes $inc (only tests include the harness)"
                status=1
            fi
            continue
        fi
        if ((rank[$target] > rank[$top])); then
            echo "check-layers: $file includes $inc ($top may not include from $target)"
            status=1
        fi
    done < <(sed -nE 's@^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([a-z_]+/[^">]*)[">].*@\1@p' "$file")
done < <(git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' '*.inc' '*.rc')

if ((status)); then
    echo "check-layers: folder order, lowest first: $(echo $ORDER)"
fi
exit $status
