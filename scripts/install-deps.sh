#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing and packaging
# need, on a Debian 12 system that may have nothing beyond its base packages.
# Recommends are never installed, so every package that a step uses is named
# here itself, even when another package would usually bring it along.
# Does nothing when they are all present already.
set -euo pipefail

# Compiling and linking; clang with its runtime for the fuzz targets.
build_tools=(
    g++ cmake ninja-build pkg-config
    clang libclang-rt-dev
)
# Libraries the code and its tests build against.
libraries=(
    libgtest-dev libgmock-dev libbenchmark-dev
    libboost-dev nlohmann-json3-dev libcli11-dev
    libavformat-dev libavcodec-dev libavutil-dev ffmpeg
    qt6-base-dev qt6-qpa-plugins libgl-dev
    libxcb1-dev libxcb-icccm4-dev libxcb-ewmh-dev
    libxxhash-dev libfmt-dev
)
# The window's face, cut at build time from IPAPGothic with fontTools; the
# same font draws what the face lacks.
window_face=(
    python3-fonttools fonts-ipafont-gothic
)
# The window on a virtual display: the X server with its keyboard data (a
# Recommends of the server only), window managers to hand over under, and
# the tools that look at windows, pixels and the session bus.
display_tests=(
    xvfb xauth xkb-data x11-xkb-utils x11-utils
    openbox xfwm4 dbus-daemon dbus-bin
    xdotool wmctrl imagemagick
)
# Headless Wayland sessions with Xwayland for the hand-over tests, Qt's
# Wayland plugin, gdbus for a desktop's Activate call, pgrep to find a
# compositor's Xwayland, and what a test's Wayland window is built with.
wayland_tests=(
    mutter kwin-wayland weston xwayland qt6-wayland
    libglib2.0-bin procps
    libwayland-dev wayland-protocols
)
# The desktop entry, the icon, the man pages and the Debian packages.
packaging=(
    desktop-file-utils librsvg2-bin
    help2man gzip
    dpkg-dev file lintian
)
# What zorbex-estimate --author runs to author a disc and write its image,
# with isoinfo (in genisoimage), lsdvd and mpv (a player's DVD path, through
# libdvdnav), the tests' own readers of a disc.
authoring=(
    dvdauthor genisoimage lsdvd mpv
)
# The shells that the printed encoder commands are run under in the tests:
# Debian's sh (dash), zsh and busybox's sh, besides bash.
shells=(
    dash zsh busybox
)
# A locale with a decimal comma for the size texts.
system=(
    locales
)

packages=(
    "${build_tools[@]}" "${libraries[@]}" "${window_face[@]}" "${display_tests[@]}" "${wayland_tests[@]}"
    "${packaging[@]}"
    "${authoring[@]}" "${shells[@]}" "${system[@]}"
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the tests of the size texts.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf8$'; then
    if [[ $(id -u) -eq 0 ]]; then
        sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
        grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
        locale-gen >/dev/null
    fi
fi
