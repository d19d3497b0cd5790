#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs:
# both programs, a valid desktop entry whose command and icon are the
# installed ones, and an icon that renders.
#   install_layout_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for program in zorbex zorbex-estimate; do
    [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
done

entry=$prefix/share/applications/zorbex.desktop
[[ -f $entry ]] || fail "no desktop entry"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
value_of() { sed -n "s/^$1=//p" "$entry"; }
command=$(value_of Exec)
[[ -x $prefix/bin/${command%% *} ]] || fail "the desktop entry starts '$command', which is not installed"
icon=$prefix/share/icons/hicolor/scalable/apps/$(value_of Icon).svg
[[ -f $icon ]] || fail "the desktop entry's icon $(value_of Icon) is not installed"
# Rendered by librsvg, as desktops draw their SVG icons, at a menu's size;
# the picture must have opaque pixels, not only be readable.
rendered=$prefix/icon.png
rsvg-convert --width 48 --height 48 "$icon" -o "$rendered" 2>/dev/null || fail "the icon does not render"
opaque=$(convert "$rendered" -alpha extract -threshold 50% -format '%[fx:mean]' info:)
awk -v o="$opaque" 'BEGIN { exit !(o > 0.1) }' || fail "the icon renders almost empty (opaque share $opaque)"
echo "PASS"
