#!/usr/bin/env bash
# Installs the Debian packages on a bare Debian 12 system, without recommends,
# as a new user would, and checks what that user meets: both programs start,
# the window draws its Japanese texts (not the boxes of a missing font), and
# removing the packages leaves none of their files behind. Run as root; it
# takes a few minutes and the network to Debian's mirror, so it is not part
# of the tests.
#   packaging/check-bare-install.sh [PACKAGE.deb...]
# Without packages it makes them from build/release. The bare system is made
# with debootstrap --variant=minbase in $ZORBEX_BARE_ROOT (default
# /var/tmp/zorbex-bare-install), or copied from $ZORBEX_BARE_BASE when that
# names one already made. The window's pictures go to build/bare-install/.
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $(id -u) -eq 0 ]] || { echo "run as root" >&2; exit 2; }

root=${ZORBEX_BARE_ROOT:-/var/tmp/zorbex-bare-install}
base=${ZORBEX_BARE_BASE:-}
pictures=$PWD/build/bare-install
mkdir -p "$pictures"

debs=("$@")
if ((${#debs[@]} == 0)); then
    made=$(mktemp -d)
    cpack --config build/release/CPackConfig.cmake -B "$made" >/dev/null
    debs=("$made"/*.deb)
fi

mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
    rm -rf "$root"
}
trap cleanup EXIT

rm -rf "$root"
if [[ -n $base ]]; then
    cp -a "$base" "$root"
else
    mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
    [[ -n $mirror ]] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list)
    debootstrap --variant=minbase bookworm "$root" "$mirror" >/dev/null
fi
for m in proc sys dev dev/pts; do
    mkdir -p "$root/$m"
    case $m in
        proc) mount -t proc proc "$root/proc" ;;
        sys) mount -t sysfs sys "$root/sys" ;;
        *) mount --bind "/$m" "$root/$m" ;;
    esac
    mounted+=("$root/$m")
done
cp /etc/resolv.conf /etc/hosts "$root/etc/" 2>/dev/null || true
mkdir -p "$root/tmp/debs" "$root/tmp/pictures"
cp "${debs[@]}" "$root/tmp/debs/"

in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$1"
}

echo "== installing $(cd "$root/tmp/debs" && echo *.deb) without recommends"
in_root 'apt-get update -q >/dev/null && apt-get install -y -q --no-install-recommends /tmp/debs/*.deb >/tmp/install.log 2>&1 || { tail -20 /tmp/install.log; exit 1; }'
in_root 'dpkg -L zorbex zorbex-estimate | sort -u > /tmp/package-files'
in_root 'fc-list : family file | sort > /tmp/fonts-of-the-packages'

# Only what looking at the window needs; none of it may bring a font along,
# or the check would no longer show what the packages alone give.
echo "== installing the tools that look at the window"
in_root 'apt-get install -y -q --no-install-recommends xvfb xauth xkb-data x11-xkb-utils x11-utils xdotool imagemagick >/tmp/tools.log 2>&1 || { tail -20 /tmp/tools.log; exit 1; }'
in_root 'fc-list : family file | sort | cmp -s - /tmp/fonts-of-the-packages' ||
    { echo "FAIL: the tools brought fonts of their own" >&2; exit 1; }

bash scripts/window_caption.sh --pattern >"$root/tmp/window-caption-pattern"
cat >"$root/tmp/look.sh" <<'LOOK'
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "-- zorbex-estimate"
zorbex-estimate --version
zorbex-estimate --max 5000 --time 120:00 || fail "zorbex-estimate did not answer"

echo "-- Japanese fonts (fc-list :lang=ja)"
fc-list :lang=ja family | sort -u
[[ -n $(fc-list :lang=ja) ]] || fail "no font with Japanese glyphs"

Xvfb :7 -screen 0 800x600x24 -nolisten tcp 2>/tmp/xvfb.log &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=:7
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Starts the window with the given font configuration, photographs its status
# bar (the bottom 19 pixels at 96 dpi) and closes it.
photograph_status_bar() {
    local name=$1 started
    QT_FONT_DPI=96 zorbex >/tmp/zorbex-$name.log 2>&1 &
    local pid=$!
    local window=
    for _ in $(seq 200); do
        window=$(xdotool search --onlyvisible --name "$(cat /tmp/window-caption-pattern)" 2>/dev/null | head -n 1) && [[ -n $window ]] && break
        kill -0 "$pid" 2>/dev/null || { cat /tmp/zorbex-$name.log >&2; fail "zorbex ended without a window"; }
        sleep 0.1
    done
    [[ -n $window ]] || fail "zorbex showed no window"
    sleep 1 # the first paint
    import -window "$window" "/tmp/pictures/window-$name.png"
    convert "/tmp/pictures/window-$name.png" -gravity South -crop x19+0+0 +repage "/tmp/pictures/status-$name.png"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

# How varied the drawn columns of the status bar are: the share of its inked
# pixel columns unlike every other. The boxes of a missing font repeat the same
# few columns (two sides, top and bottom) all along the line: about 0.17 here,
# against about 0.55 for the Japanese text.
column_variety() {
    convert "$1" -colorspace Gray -threshold 60% -negate -compress none pgm:- | awk '
        NR == 1 { next }
        !w { w = $1; h = $2; next }
        !max { max = $1; next }
        { for (i = 1; i <= NF; i++) { px[int(n / w), n % w] = ($i > 0); n++ } }
        END {
            for (x = 0; x < w; x++) {
                ink = 0; sig = ""
                for (y = 0; y < h; y++) { ink += px[y, x]; sig = sig px[y, x] }
                if (ink > 0) { inked++; if (!(sig in seen)) { seen[sig] = 1; distinct++ } }
            }
            printf "%d %.2f\n", inked, inked ? distinct / inked : 0
        }'
}

echo "-- the window with the installed fonts"
photograph_status_bar installed
read -r inked variety < <(column_variety /tmp/pictures/status-installed.png)
echo "status bar: $inked inked columns, $variety of them unlike every other"
((inked > 100)) || fail "the status bar is (almost) empty"
awk -v v="$variety" 'BEGIN { exit !(v >= 0.4) }' || fail "the status bar repeats the columns of boxes: a font is missing"

# For comparison: the same window with every font but DejaVu hidden.
dejavu=$(fc-list : file | grep -i dejavu | head -n 1 | cut -d: -f1)
if [[ -n $dejavu ]]; then
    cat >/tmp/latin-only.conf <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>$(dirname "$dejavu")</dir><cachedir>/tmp/latin-only-cache</cachedir></fontconfig>
CONF
    echo "-- the window with Latin system fonts only"
    FONTCONFIG_FILE=/tmp/latin-only.conf photograph_status_bar latin-only
    read -r inked variety < <(column_variety /tmp/pictures/status-latin-only.png)
    echo "status bar: $inked inked columns, $variety of them unlike every other"
fi
LOOK
echo "== looking at the programs"
in_root 'bash /tmp/look.sh'
cp "$root"/tmp/pictures/*.png "$pictures/"

echo "== removing the packages"
in_root 'apt-get remove -y -q zorbex zorbex-estimate >/dev/null'
left=$(in_root 'while read -r f; do [[ -f $f || -L $f ]] && echo "$f"; done </tmp/package-files' || true)
[[ -z $left ]] || { echo "FAIL: files left after removal: $left" >&2; exit 1; }
echo "PASS: installed without recommends on a bare Debian 12, both programs start, the window draws Japanese text; pictures in $pictures"
