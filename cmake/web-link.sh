#!/usr/bin/env bash
# Links a browser program and then optimises its WebAssembly for size once more.
#
#   web-link.sh WASM_OPT LINK-COMMAND...
#
# Runs the link command, then, where the program came with a .wasm of its own beside it
# (zindle.html and zindle.wasm; a single-file program has none), runs Binaryen's size
# passes over that .wasm again: Emscripten runs them before it strips what the JavaScript
# side never calls, and that removal lets the same passes take out about another
# kilobyte. Same code, in fewer bytes.
set -euo pipefail

wasm_opt="$1"
shift
before="$(mktemp)"
trap 'rm -f "$before"' EXIT
"$@"

out=""
previous=""
keep=()  # a build that keeps function names for profiling keeps them here too
for arg in "$@"; do
    [[ "$previous" == "-o" ]] && out="$arg"
    [[ "$arg" == --profiling* || "$arg" == -g* ]] && keep=(-g)
    previous="$arg"
done
[[ -n "$out" && "$out" != *.wasm ]] || exit 0
wasm="${out%.*}.wasm"
[[ -f "$wasm" && "$wasm" -nt "$before" ]] || exit 0  # written by this link
"$wasm_opt" -Oz --converge --ignore-implicit-traps --zero-filled-memory --low-memory-unused \
    "${keep[@]}" "$wasm" -o "$wasm.tmp"
mv "$wasm.tmp" "$wasm"
