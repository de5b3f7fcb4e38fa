#!/usr/bin/env bash
# Builds the browser game with Debian's Emscripten into build/web/bin: zindle.html (the
# page), zindle.js, zindle.wasm, zindle.data (resources and fonts), zindle-cjk.ttf and
# zindle-zh.json (the Chinese font and texts), the manifest, the icons and the offline
# worker (zindle-sw.js).
#
#   tools/web-build.sh                 build (configures once; CMake re-runs itself)
#   tools/web-build.sh --tests         also build the backend's test page
#                                      (zindle-web-tests.html, run by tools/web-test.sh)
#   tools/web-build.sh --serve [PORT]  build, then serve the page on http://127.0.0.1:PORT/
#                                      (8000 by default; tools/web-serve.py)
#   tools/web-build.sh --serve --lan   the same on every interface, printing the address
#                                      (and a QR code, with qrencode) for a phone on the
#                                      same network
#
# ZINDLE_WEB_DIR overrides the build folder. Missing Debian packages are installed (as
# root) or the apt-get command to run is printed.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WEB_DIR="${ZINDLE_WEB_DIR:-$ROOT/build/web}"
JOBS="$(nproc 2>/dev/null || echo 2)"
PACKAGES=(emscripten cmake ninja-build libglm-dev nlohmann-json3-dev libstb-dev
    fonts-dejavu-core fonts-wqy-microhei fonttools python3 nodejs node-terser)

say() { echo "web-build: $*" >&2; }

ensure_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    ((${#missing[@]} == 0)) && return 0
    if [[ "$(id -u)" != 0 ]]; then
        say "missing Debian packages; install them with:"
        echo "sudo apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    say "installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    if ! apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}" >&2; then
        apt-get -o DPkg::Lock::Timeout=600 update >&2
        apt-get -o DPkg::Lock::Timeout=600 install -y "${missing[@]}" >&2
    fi
}

serve=false
lan=false
port=8000
targets=(zindle)
while (($# > 0)); do
    case "$1" in
        --serve)
            serve=true
            if [[ "${2:-}" =~ ^[0-9]+$ ]]; then
                port="$2"
                shift
            fi
            ;;
        --lan) lan=true ;;
        --tests) targets+=(zindle-web-tests) ;;
        -h | --help)
            sed -n '2,17p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        *)
            say "unknown option '$1' (--tests, --serve [PORT], --lan, --help)"
            exit 2
            ;;
    esac
    shift
done

if $lan && ! $serve; then
    say "--lan goes with --serve"
    exit 2
fi

ensure_packages "${PACKAGES[@]}"

# Emscripten's optimiser loads Debian's node-acorn, which a node that was not built by
# Debian does not find by itself.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

if [[ ! -f "$WEB_DIR/build.ninja" ]]; then
    mkdir -p "$WEB_DIR"
    if ! emcmake cmake -S "$ROOT" -B "$WEB_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        >"$WEB_DIR/configure.log" 2>&1; then
        cat "$WEB_DIR/configure.log" >&2
        say "configure failed (log: $WEB_DIR/configure.log)"
        exit 1
    fi
fi
if ! cmake --build "$WEB_DIR" -j"$JOBS" --target "${targets[@]}" >"$WEB_DIR/build.log" 2>&1; then
    cat "$WEB_DIR/build.log" >&2
    say "build failed (log: $WEB_DIR/build.log)"
    exit 1
fi

OUT="$WEB_DIR/bin"
for f in zindle.html zindle.js zindle.wasm zindle.data zindle-cjk.ttf; do
    printf 'web-build: %-12s %8d KiB\n' "$f" "$(($(stat -c %s "$OUT/$f") / 1024))" >&2
done
say "page: $OUT/zindle.html"

if $serve; then
    serve_args=(--port "$port")
    $lan && serve_args+=(--lan)
    exec /usr/bin/python3 "$ROOT/tools/web-serve.py" "$OUT" "${serve_args[@]}"
fi
