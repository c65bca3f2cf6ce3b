#!/usr/bin/env bash
# Makes the Debian package from the build folder and checks its contents and control
# fields with dpkg-deb. The package is unpacked into a temporary folder, never installed.
# Usage: deb_test.sh BUILD_DIR VERSION
set -euo pipefail
here=$(dirname "$0")
. "$here/checks.sh"
build="$1"
version="$2"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") \
    >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack failed"; }

deb="$work/out/pelmora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pelmora ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Homepage)" = https://pelmora.example.org ] || fail "Homepage: $(field Homepage)"
description=$(field Description)
[ "$(echo "$description" | wc -l)" -ge 2 ] || fail "Description has no long text"

# The libraries the program links, as dpkg-shlibdeps found them, and the platform plugins.
depends=$(field Depends)
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 \
    libqt6printsupport6 libx11-6 libxrandr2 qt6-qpa-plugins; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "Depends lacks $package: $depends"
done

# The files of the package, as dpkg-deb lists them, are those of an installation.
listed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort)
[ "$listed" = "$(cat "$here/installed_files.txt")" ] ||
    fail "package files differ:$(diff <(echo "$listed") "$here/installed_files.txt")"

# Debian's own checks find no error in the package.
lintian_said=$(lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" 2>&1) ||
    fail "lintian: $lintian_said"

dpkg-deb -x "$deb" "$work/root"
check_installation "$work/root" "$version" "$here/installed_files.txt"
echo "package checked: $(basename "$deb")"
