#!/usr/bin/env bash
# install_tree.sh BUILD_DIR VERSION: installs the build into a temporary prefix, checks what
# lands where, validates the menu entry and the AppStream metadata (when desktop-file-utils and
# appstream are installed), then moves the tree elsewhere and starts the game from there. The
# staged translations are changed, so the game shows that it reads its own installed copy and
# not the source tree it was built from.
set -euo pipefail
build="$1" version="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() { echo "install_tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/stage/usr" >"$tmp/install.log" || {
    cat "$tmp/install.log" >&2
    fail "cmake --install failed"
}
usr="$tmp/stage/usr"
id=com.solvane.zindle
for f in games/zindle share/zindle/translations.json share/zindle/sharing_image.png \
    "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
    share/man/man6/zindle.6.gz share/doc/zindle/changelog.gz; do
    [[ -f "$usr/$f" ]] || fail "missing $f"
done
[[ -x "$usr/games/zindle" ]] || fail "games/zindle is not executable"

# Every hicolor size is a PNG of its own size.
for size in 16 22 24 32 48 64 128 256 512; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [[ -f "$png" ]] || fail "missing the ${size} px icon"
    [[ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" == 89504e470d0a1a0a ]] ||
        fail "$png is not a PNG"
    read -r w h < <(od -An -j16 -N8 -tu1 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [[ "$w" == "$size" && "$h" == "$size" ]] || fail "$png is ${w}x${h}, not ${size}x${size}"
done
grep -qx "Icon=$id" "$usr/share/applications/$id.desktop" || fail "the entry names another icon"
grep -qx "Exec=$usr/games/zindle" "$usr/share/applications/$id.desktop" ||
    fail "the entry starts another program: $(grep ^Exec= "$usr/share/applications/$id.desktop")"
grep -q "<release version=\"$version\"" "$usr/share/metainfo/$id.metainfo.xml" ||
    fail "the metadata has no release $version"
# The screenshots it names are the README's pictures, published from docs/.
docs="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/docs"
shots="$(grep -o '/[^/<]*\.png</image>' "$usr/share/metainfo/$id.metainfo.xml" | sed 's|^/||; s|</image>$||')"
[[ -n "$shots" ]] || fail "the metadata names no screenshot"
for shot in $shots; do
    [[ -f "$docs/$shot" ]] || fail "the metadata's screenshot $shot is not in docs/"
done
for control in pointing touch keyboard gamepad; do
    grep -q "<control>$control</control>" "$usr/share/metainfo/$id.metainfo.xml" ||
        fail "the metadata does not say the game takes $control"
done

validated=0
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
    validated=$((validated + 1))
else
    echo "install_tree: desktop-file-validate is not installed (desktop-file-utils)" >&2
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml" ||
        fail "appstreamcli validate"
    validated=$((validated + 1))
else
    echo "install_tree: appstreamcli is not installed (appstream)" >&2
fi

# Relocated, with changed resources: the game must read the installed copy.
mkdir -p "$tmp/elsewhere"
mv "$tmp/stage" "$tmp/elsewhere/stage"
usr="$tmp/elsewhere/stage/usr"
sed -i 's/"English": "Normal"/"English": "Installed Normal"/' "$usr/share/zindle/translations.json"
grep -q '"Installed Normal"' "$usr/share/zindle/translations.json" ||
    fail "the translations have changed shape; update this test's marker"
unset ZINDLE_ASSETS
[[ "$("$usr/games/zindle" --version)" == "zindle $version" ]] || fail "--version"
if [[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    echo "install_tree: no display; the installed game was not started" >&2
    exit 77
fi
printf 'frames 30\nstate\n' >"$tmp/state.zscript"
# As in the window tests: in a sanitizer build the software GL driver and D-Bus keep memory
# past exit, so leaks are not checked here (the headless tests check the game's own).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
    XDG_DATA_HOME="$tmp/xdg" "$usr/games/zindle" --hidden --mute --data-dir "$tmp/data" \
    --script "$tmp/state.zscript" --trace "$tmp/trace.jsonl" ||
    fail "the installed game's script run failed"
grep '"type":"state"' "$tmp/trace.jsonl" | grep -q '"MainMenuNormalMenu/Text":"Installed Normal"' ||
    fail "the installed game did not show its installed translations: $(grep '"state"' "$tmp/trace.jsonl" | head -c 600)"
echo "install_tree: installed, $validated validator(s) passed, the relocated game started"
