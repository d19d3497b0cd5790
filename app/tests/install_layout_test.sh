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

# The window loads the video file reader from the library folder on the first drop.
modules=$(find "$prefix" -name zorbex_media_module.so)
[[ $modules == "$prefix"/lib*/zorbex/modules/zorbex_media_module.so ]] ||
    fail "the video file reader is not in lib/zorbex/modules: '$modules'"
# The installed command finds it there and reads a video with it.
video=$prefix/clip.mkv
ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=duration=1.5:size=160x120 -c:v mpeg4 "$video"
answer=$(env -u ZORBEX_MEDIA_MODULE "$prefix/bin/zorbex-estimate" --input "$video" --json) ||
    fail "the installed zorbex-estimate cannot read a video: $answer"
[[ $answer == *'"minutes":0,"seconds":2'* ]] || fail "the installed zorbex-estimate read $answer"

entry=$prefix/share/applications/io.github.zorbex.Zorbex.desktop
[[ -f $entry ]] || fail "no desktop entry named after the application id"
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
value_of() { sed -n "s/^$1=//p" "${2:-$entry}"; }
command=$(value_of Exec)
[[ -x $prefix/bin/${command%% *} ]] || fail "the desktop entry starts '$command', which is not installed"
# A desktop activates the program on the session bus; the bus starts it by
# the service file of the same name when no copy runs.
[[ $(value_of DBusActivatable) == true ]] || fail "the desktop entry is not D-Bus activatable"
service=$prefix/share/dbus-1/services/io.github.zorbex.Zorbex.service
[[ -f $service ]] || fail "no D-Bus service file for the application id"
[[ $(value_of Name "$service") == io.github.zorbex.Zorbex ]] || fail "the service file names $(value_of Name "$service")"
[[ $(value_of Exec "$service") == "$prefix/bin/zorbex" ]] ||
    fail "the service file starts '$(value_of Exec "$service")', not the installed program"
icon=$prefix/share/icons/hicolor/scalable/apps/$(value_of Icon).svg
[[ -f $icon ]] || fail "the desktop entry's icon $(value_of Icon) is not installed"
# Rendered by librsvg, as desktops draw their SVG icons, at a menu's size;
# the picture must have opaque pixels, not only be readable.
rendered=$prefix/icon.png
rsvg-convert --width 48 --height 48 "$icon" -o "$rendered" 2>/dev/null || fail "the icon does not render"
opaque=$(convert "$rendered" -alpha extract -threshold 50% -format '%[fx:mean]' info:)
awk -v o="$opaque" 'BEGIN { exit !(o > 0.1) }' || fail "the icon renders almost empty (opaque share $opaque)"
echo "PASS"
