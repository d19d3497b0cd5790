#!/usr/bin/env bash
# Runs every example of the documentation and compares what it prints with
# what the documentation shows. An example is a ```console block: each line
# "$ COMMAND" is run with bash from the project's folder, zorbex-estimate
# being the built one, and the lines after it, up to the next "$ " or the end
# of the block, are what it must print (standard output, then standard error).
# Usage: doc_examples_test.sh path/to/zorbex-estimate PROJECT_DIR FILE.md...
set -euo pipefail
binary=$(realpath "$1")
project=$2
shift 2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$binary" "$work/bin/zorbex-estimate"
export PATH="$work/bin:$PATH" LC_ALL=C

examples=0
failures=0
check() { # file line command expected-file
    local actual="$work/actual"
    (cd "$project" && bash -c "$3" >"$actual" 2>"$work/errors"; cat "$work/errors" >>"$actual") || true
    examples=$((examples + 1))
    if ! diff -u "$4" "$actual" >"$work/diff"; then
        failures=$((failures + 1))
        echo "$1:$2: \$ $3"
        sed -e '1,2d' "$work/diff"
    fi
}

for file in "$@"; do
    inBlock=0
    command=""
    commandLine=0
    lineNumber=0
    : >"$work/expected"
    while IFS= read -r line || [[ -n $line ]]; do
        lineNumber=$((lineNumber + 1))
        if ((inBlock == 0)); then
            [[ $line == '```console' ]] && inBlock=1
            continue
        fi
        if [[ $line == '```' || $line == '$ '* ]]; then
            if [[ -n $command ]]; then
                check "$file" "$commandLine" "$command" "$work/expected"
            fi
            command=""
            : >"$work/expected"
            if [[ $line == '```' ]]; then
                inBlock=0
            else
                command=${line#\$ }
                commandLine=$lineNumber
            fi
            continue
        fi
        printf '%s\n' "$line" >>"$work/expected"
    done <"$project/$file"
done

echo "$examples examples, $failures failed"
((examples > 0 && failures == 0))
