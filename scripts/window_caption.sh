#!/usr/bin/env bash
# Prints the window's caption, read from where the program takes it
# (kWindowCaption in ui/window_texts.h), so that the scripts that look for the
# window never hold a copy of it. With --pattern: as an anchored regular
# expression for `xdotool search --name`.
set -euo pipefail
header="$(dirname "$0")/../ui/window_texts.h"
caption=$(sed -n 's/^inline constexpr char kWindowCaption\[\] = "\(.*\)";$/\1/p' "$header")
[[ -n $caption ]] || { echo "no kWindowCaption in $header" >&2; exit 1; }
if [[ ${1:-} == --pattern ]]; then
    caption=${caption//./\\.}
    printf '^%s$\n' "$caption"
else
    printf '%s\n' "$caption"
fi
