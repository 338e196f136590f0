#!/usr/bin/env bash
# Installs the build into a scratch DESTDIR and checks that a desktop finds everything where it
# looks, that the entry and the metainfo validate, and that the installed program answers its
# command line; then packs the same build as the Debian package and checks what it carries and
# what lintian says of it. Usage: install_layout.sh BUILD_DIR VERSION SOURCE_DIR
set -uo pipefail
build=$1 version=$2 source_dir=$3
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$dest cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
root=$dest/usr

for f in bin/parvel share/applications/org.parvel.Parvel.desktop \
    share/metainfo/org.parvel.Parvel.metainfo.xml share/icons/hicolor/scalable/apps/parvel.svg; do
    [ -f "$root/$f" ] || fail "$f is not installed"
done
for size in 16 24 32 48 64 128 256; do
    png=$root/share/icons/hicolor/${size}x${size}/apps/parvel.png
    if [ ! -f "$png" ]; then
        fail "no ${size}x${size} icon"
    elif ! file "$png" | grep -q "PNG image data, $size x $size"; then
        fail "the ${size}x${size} icon is $(file -b "$png")"
    fi
done
[ -x "$root/bin/parvel" ] || fail "bin/parvel is not executable"
# The installer goes beside the program when the build has one, and only then.
if [ -x "$build/parvel-updater" ]; then
    [ -x "$root/bin/parvel-updater" ] || fail "bin/parvel-updater is not installed"
elif [ -e "$root/bin/parvel-updater" ]; then
    fail "bin/parvel-updater is installed by a build without it"
fi
# Qt Multimedia is the sound module's, loaded with the first sound, not the program's.
module=$(find "$root/lib" -name parvel-sound.so 2>/dev/null | head -1)
if [ -z "$module" ]; then
    fail "the sound module is not installed"
else
    # The program names the module's folder from its own one.
    from_program=$(realpath -m --relative-to="$root/bin" "$(dirname "$module")")
    grep -qaF "$from_program" "$root/bin/parvel" ||
        fail "the program does not look for its sound module in $from_program"
fi
if command -v objdump >/dev/null; then
    objdump -p "$root/bin/parvel" | grep -q "NEEDED.*libQt6Multimedia" &&
        fail "the program itself links Qt Multimedia"
    [ -z "$module" ] || objdump -p "$module" | grep -q "NEEDED.*libQt6Multimedia" ||
        fail "the sound module does not link Qt Multimedia"
fi
man=$(ls "$root/share/man/man1/parvel.1"* 2>/dev/null | head -1)
[ -n "$man" ] || fail "no man page in share/man/man1"

# What the entry names must be what was installed.
entry=$root/share/applications/org.parvel.Parvel.desktop
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the entry's icon '$icon' is not installed"
exe=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$root/bin/$exe" ] || fail "the entry starts '$exe', which is not installed"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "desktop-file-validate"
else
    echo "SKIP: desktop-file-validate is not installed"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$root/share/metainfo/org.parvel.Parvel.metainfo.xml" \
        || fail "appstreamcli validate"
else
    echo "SKIP: appstreamcli is not installed"
fi
if [ -n "$man" ] && command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man page warnings: $warnings"
else
    echo "SKIP: man is not installed"
fi

# The licence: the full text at the top of the tree, named in the README and the metainfo.
cmp -s "$source_dir/LICENSE" /usr/share/common-licenses/GPL-3 2>/dev/null ||
    [ ! -f /usr/share/common-licenses/GPL-3 ] || fail "LICENSE is not the GPL-3 text"
grep -q "GPL-3.0-or-later" "$source_dir/README.md" || fail "the README does not name the licence"
grep -qw "LICENSE" "$source_dir/README.md" || fail "the README does not name LICENSE"
metainfo=$root/share/metainfo/org.parvel.Parvel.metainfo.xml
grep -qF "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
    fail "the metainfo names no project licence GPL-3.0-or-later"
grep -qE "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\"" "$metainfo" ||
    fail "the metainfo has no dated release $version"
shot=$(sed -n 's|.*<image[^>]*>[^<]*/\([^/<]*\.png\)</image>.*|\1|p' "$metainfo")
[ -n "$shot" ] || fail "the metainfo shows no screenshot"
[ -z "$shot" ] || [ -f "$source_dir/resources/screenshots/$shot" ] ||
    fail "the screenshot $shot is not in resources/screenshots"

# The Debian package of the same build: what it carries, and what lintian says of it.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null &&
    command -v dpkg-shlibdeps >/dev/null; then
    mkdir "$dest/pack"
    (cd "$dest/pack" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dest/pack") \
        >"$dest/cpack.log" 2>&1 || { cat "$dest/cpack.log"; fail "cpack -G DEB"; }
    deb=$(ls "$dest"/pack/parvel_*.deb 2>/dev/null | head -1)
    if [ -n "$deb" ]; then
        dpkg-deb -x "$deb" "$dest/deb"
        for f in usr/bin/parvel usr/share/doc/parvel/copyright usr/share/doc/parvel/changelog.gz \
            usr/share/metainfo/org.parvel.Parvel.metainfo.xml \
            usr/share/applications/org.parvel.Parvel.desktop; do
            [ -f "$dest/deb/$f" ] || fail "the package lacks $f"
        done
        copyright=$dest/deb/usr/share/doc/parvel/copyright
        head -1 "$copyright" 2>/dev/null |
            grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
            fail "the copyright file is not in the machine-readable format"
        grep -qx "License: GPL-3+" "$copyright" 2>/dev/null || fail "the copyright file names no GPL-3+"
        entry=$(zcat "$dest/deb/usr/share/doc/parvel/changelog.gz" 2>/dev/null | head -1)
        grep -q "^parvel ($version) " <<<"$entry" || fail "the changelog begins with '$entry'"
        [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package is not version $version"
        if command -v lintian >/dev/null; then
            lintian --tag-display-limit 0 "$deb" >"$dest/lintian.log" 2>&1
            grep -v "root privileges" "$dest/lintian.log"
            ! grep -q "^E: " "$dest/lintian.log" || fail "lintian gave errors"
        else
            echo "SKIP: lintian is not installed"
        fi
    else
        fail "cpack made no package"
    fi
else
    echo "SKIP: cpack or dpkg-dev is not installed"
fi

# The installed program, with no screen at all.
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$dest" "$root/bin/parvel" "$@"; }
out=$(run --version 2>"$dest/err"); code=$?
[ "$code" = 0 ] && [ "$out" = "Parvel $version" ] || fail "--version gave '$out' ($code)"
out=$(run --help 2>"$dest/err"); code=$?
[ "$code" = 0 ] || fail "--help ended with $code"
for form in "--home DIR" "irc://[nick@]host[:port]/[#channel]" "--version" "--help"; do
    grep -qF -- "$form" <<<"$out" || fail "--help does not show $form"
done
out=$(run --no-such-option 2>"$dest/err"); code=$?
[ "$code" = 2 ] || fail "an unknown option ended with $code"
[ -z "$out" ] || fail "an unknown option printed '$out' to standard output"
grep -qF "unknown option '--no-such-option'" "$dest/err" || fail "an unknown option said: $(cat "$dest/err")"
grep -qF "Usage:" "$dest/err" || fail "an unknown option did not show the usage"

[ "$failures" = 0 ] && echo "installed layout ok"
exit $((failures > 0))
