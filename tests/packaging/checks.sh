# Checks shared by the installation and package tests. Each prints what is wrong and
# makes the test fail.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The regular files under a root, relative to it, sorted.
files_under() {
    (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
}

# Width x height of a PNG file, from its header.
png_size() {
    python3 - "$1" <<'PY'
import struct, sys
head = open(sys.argv[1], "rb").read(24)
if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
    sys.exit("not a PNG: " + sys.argv[1])
print("%dx%d" % struct.unpack(">II", head[16:24]))
PY
}

# Everything an installation under `root` (with its /usr prefix) must hold and pass.
check_installation() {
    local root="$1" version="$2" listed="$3"
    local id=org.pelmora.Pelmora
    local share="$root/usr/share"

    local actual
    actual=$(files_under "$root")
    [ "$actual" = "$(cat "$listed")" ] ||
        fail "installed files differ:$(diff <(echo "$actual") "$listed")"

    # Not even a hint: an entry that only hints at a fault may still land in no menu.
    local said
    said=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1) &&
        [ -z "$said" ] || fail "desktop entry: $said"
    appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" >/dev/null ||
        fail "metadata not valid: $(appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml")"
    grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$share/metainfo/$id.metainfo.xml" ||
        fail "metadata has no release $version"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
        "$share/metainfo/$id.metainfo.xml" || fail "metadata does not launch the desktop entry"

    local entry="$share/applications/$id.desktop"
    for line in "Name=Pelmora" "Exec=pelmora" "Icon=$id" "Type=Application"; do
        grep -qx "$line" "$entry" || fail "desktop entry lacks $line"
    done
    grep -q "^GenericName=." "$entry" || fail "desktop entry lacks a GenericName"
    grep -q "^Comment=." "$entry" || fail "desktop entry lacks a Comment"

    for size in 48 256; do
        local got
        got=$(png_size "$share/icons/hicolor/${size}x${size}/apps/$id.png")
        [ "$got" = "${size}x${size}" ] || fail "the ${size} pixel icon is $got"
    done
    grep -q "<svg" "$share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is no SVG"

    grep -qx "Actions=keep-display;" "$entry" || fail "desktop entry lacks its actions"
    grep -qx "Exec=pelmora --keep-display" "$entry" ||
        fail "desktop entry lacks the start without the screen switch"

    # The manual page reads, and the documents are where Debian keeps them.
    local manual
    manual=$(MANWIDTH=80 man -l "$share/man/man1/pelmora.1.gz" 2>&1) || fail "man: $manual"
    grep -q "pelmora - run a bracket pool" <<<"$manual" || fail "manual page: $manual"
    grep -q "EXIT STATUS" <<<"$manual" || fail "the manual page names no exit status"
    head -1 "$share/doc/pelmora/copyright" |
        grep -qx "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
        fail "the copyright file is not machine-readable"
    gzip -dc "$share/doc/pelmora/changelog.gz" | head -1 | grep -q "^pelmora ($version)" ||
        fail "the change log does not begin with $version"

    # The installed program answers without a display, a home or any settings.
    local answer
    # (A sanitizer build keeps the sanitizers' options of the test run.)
    answer=$(env -i PATH=/usr/bin:/bin ${ASAN_OPTIONS:+ASAN_OPTIONS=$ASAN_OPTIONS} \
        ${UBSAN_OPTIONS:+UBSAN_OPTIONS=$UBSAN_OPTIONS} "$root/usr/bin/pelmora" --version) ||
        fail "the installed program failed"
    [ "$answer" = "pelmora $version" ] || fail "the installed program says: $answer"
}
