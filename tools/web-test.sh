#!/usr/bin/env bash
# Builds the browser game (tools/web-build.sh) and checks it in Debian's headless chromium:
# it starts, draws, takes touches, clicks and the back key, and keeps its store in local
# storage (tools/web-test.py lists the checks). `./run test` runs it after the CTest tests;
# this script runs the browser part alone.
#
#   tools/web-test.sh [--shots DIR]    DIR keeps the screenshots
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WEB_DIR="${ZINDLE_WEB_DIR:-$ROOT/build/web}"
PACKAGES=(chromium python3-websocket python3-pil)

missing=()
for pkg in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$pkg")
done
if ((${#missing[@]} > 0)); then
    if [[ "$(id -u)" != 0 ]]; then
        echo "web-test: missing Debian packages; install them with:" >&2
        echo "sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    echo "web-test: installing ${missing[*]}" >&2
    apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}" >&2 ||
        { apt-get -o DPkg::Lock::Timeout=600 update >&2 &&
            apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}" >&2; }
fi

ZINDLE_WEB_DIR="$WEB_DIR" "$ROOT/tools/web-build.sh" --tests
# Debian's python, which has the websocket and PIL packages.
exec /usr/bin/python3 "$ROOT/tools/web-test.py" "$WEB_DIR/bin" "$@"
