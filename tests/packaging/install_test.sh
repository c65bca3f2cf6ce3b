#!/usr/bin/env bash
# Installs the build folder into a staging folder, as a package build does, and checks
# what the installation holds.
# Usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
here=$(dirname "$0")
. "$here/checks.sh"
build="$1"
version="$2"

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 ||
    { cat "$stage.log"; rm -f "$stage.log"; fail "cmake --install failed"; }
rm -f "$stage.log"
check_installation "$stage" "$version" "$here/installed_files.txt"
echo "installation checked"
