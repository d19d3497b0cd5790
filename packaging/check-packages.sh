#!/usr/bin/env bash
# Makes the Debian packages from a release build and checks them: the two
# packages and their dependencies, the files each one holds, and Debian's own
# checker, lintian, with every check on (pedantic ones too). A tag that is
# justified is overridden inside the package, with the reason beside it.
#   packaging/check-packages.sh [BUILD_DIR]
# Without BUILD_DIR it configures and builds the release preset first.
#
# Everything runs under umask 002, as on machines where a user's files are
# group-writable: there a checkout gives the sources mode 0664 (0775 for
# scripts and folders), and a mode taken from a source file or from the umask
# would reach the package (lintian: non-standard-file-perm 0664 != 0644).
# That covers umask 022 too, which only takes more bits away. So the release
# build is made from a copy of the working tree with group write added, in
# build/umask-002: files keep their times, so the build there is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."
umask 002

if (($#)); then
    build=$1
else
    copy=build/umask-002
    rm -rf "$copy/source"
    mkdir -p "$copy/source"
    # The working tree as it is, but its builds and git's own folder; without
    # git, which a machine that only builds need not have.
    tar -c --exclude=./build --exclude=./.git --exclude=./.cache . | tar -x -C "$copy/source"
    chmod -R g+w "$copy/source"
    build=$copy/release
    cmake --preset release -S "$copy/source" -B "$build" >/dev/null
    cmake --build "$build"
fi
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" || { cat "$out/cpack.log" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

window=$out/zorbex_${version}_amd64.deb
command=$out/zorbex-estimate_${version}_amd64.deb
for deb in "$window" "$command"; do
    [[ -f $deb ]] || { echo "FAIL: cpack made no $(basename "$deb"); it made: $(ls "$out")" >&2; exit 1; }
done
(( $(find "$out" -maxdepth 1 -name '*.deb' | wc -l) == 2 )) || fail "cpack made other packages: $(ls "$out"/*.deb)"

field() { dpkg-deb -f "$1" "$2"; }
files_of() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort; }

# The command needs no desktop: nothing of Qt, X11 or fonts.
depends=$(field "$command" Depends)
# (xxHash's library is no desktop's, though its name begins like X11's.)
if sed -E 's/libxxhash0( \([^)]*\))?//' <<<"$depends" | grep -qiE 'qt|libx|xcb|font'; then
    fail "zorbex-estimate depends on a desktop: $depends"
fi
# The manifest of --author hashes its titles with xxHash, found by shlibdeps.
grep -qF 'libxxhash0' <<<"$depends" || fail "zorbex-estimate does not depend on libxxhash0: $depends"
# --author runs ffmpeg, dvdauthor and genisoimage: recommended, not required.
recommends=$(field "$command" Recommends)
[[ $recommends == "ffmpeg, dvdauthor, genisoimage" ]] || fail "zorbex-estimate recommends '$recommends'"
# The window uses the command of its own version and needs a Japanese font.
depends=$(field "$window" Depends)
grep -qF "zorbex-estimate (= $version)" <<<"$depends" || fail "zorbex does not depend on zorbex-estimate (= $version): $depends"
grep -qF 'fonts-ipafont-gothic | fonts-japanese-gothic' <<<"$depends" || fail "zorbex does not depend on a Japanese gothic font: $depends"
grep -qF 'qt6-qpa-plugins' <<<"$depends" || fail "zorbex does not depend on the X11 platform plugin: $depends"
[[ $(field "$window" Recommends) == qt6-wayland ]] ||
    fail "zorbex recommends '$(field "$window" Recommends)', not Qt's Wayland plugin (qt6-wayland)"
# Before 1.5.0 one package, zorbex, held the command too: the command's
# package takes its files over on an upgrade.
for relation in Replaces Breaks; do
    [[ $(field "$command" $relation) == 'zorbex (<< 1.5.0)' ]] ||
        fail "zorbex-estimate's $relation is '$(field "$command" $relation)', not 'zorbex (<< 1.5.0)'"
done

expect_files() {
    local deb=$1; shift
    local expected actual
    expected=$(printf '%s\n' "$@" | sort)
    actual=$(files_of "$deb")
    if [[ $actual != "$expected" ]]; then
        fail "$(basename "$deb") holds other files than expected:"
        diff <(echo "$expected") <(echo "$actual") >&2 || true
    fi
}
expect_files "$command" \
    /usr/bin/zorbex-estimate \
    /usr/lib/zorbex/modules/zorbex_media_module.so \
    /usr/share/man/man1/zorbex-estimate.1.gz \
    /usr/share/doc/zorbex-estimate/README.md.gz \
    /usr/share/doc/zorbex-estimate/copyright \
    /usr/share/doc/zorbex-estimate/changelog.gz \
    /usr/share/lintian/overrides/zorbex-estimate
expect_files "$window" \
    /usr/bin/zorbex \
    /usr/share/man/man1/zorbex.1.gz \
    /usr/share/applications/io.github.zorbex.Zorbex.desktop \
    /usr/share/dbus-1/services/io.github.zorbex.Zorbex.service \
    /usr/share/icons/hicolor/scalable/apps/zorbex.svg \
    /usr/share/doc/zorbex/README.md.gz \
    /usr/share/doc/zorbex/copyright \
    /usr/share/doc/zorbex/changelog.gz

# Both packages name the project's licence, and the command's README is its own.
dpkg-deb -x "$window" "$out/window"
dpkg-deb -x "$command" "$out/root"
# The bus starts the installed program by its full path.
grep -qx 'Exec=/usr/bin/zorbex' "$out/window/usr/share/dbus-1/services/io.github.zorbex.Zorbex.service" ||
    fail "the D-Bus service file does not start /usr/bin/zorbex"
for package in zorbex zorbex-estimate; do
    root=$out/window
    [[ $package == zorbex ]] || root=$out/root
    grep -qx 'License: Expat' "$root/usr/share/doc/$package/copyright" ||
        fail "$package's copyright file does not name the MIT (Expat) licence"
    ! grep -qi 'no-licence' "$root/usr/share/doc/$package/copyright" ||
        fail "$package's copyright file still says that no licence is granted"
done
cmp -s <(zcat "$out/root/usr/share/doc/zorbex-estimate/README.md.gz") cli/README.md ||
    fail "zorbex-estimate's README is not cli/README.md"

# A window with the IPA font's subset built in carries the font's licence.
if grep -q '^ZORBEX_EMBED_WINDOW_FONT:BOOL=ON' "$build/CMakeCache.txt"; then
    grep -q '^License: IPA$' "$out/window/usr/share/doc/zorbex/copyright" ||
        fail "zorbex has the IPA font built in but its copyright file lacks the IPA licence"
fi

# The manual page of the command lists every option its --help lists.
help_options=$("$out/root/usr/bin/zorbex-estimate" --help | grep -oE '^ +(-[a-z],)?--[a-z]+' | grep -oE -- '--[a-z]+' | sort -u)
page=$(zcat "$out/root/usr/share/man/man1/zorbex-estimate.1.gz" | sed 's/\\-/-/g')
for option in $help_options; do
    grep -qF -- "$option" <<<"$page" || fail "the manual page of zorbex-estimate lacks $option"
done

echo "lintian -EvIL +pedantic:"
lintian_status=0
lintian --fail-on error,warning,info,pedantic -EvIL +pedantic "$command" "$window" || lintian_status=$?
((lintian_status == 0)) || fail "lintian reports tags that are not justified (status $lintian_status)"

ls -l "$out"/*.deb | awk '{ print $5, $9 }' | sed "s|$out/||"
if ((failures)); then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
echo "PASS: the Debian packages"
