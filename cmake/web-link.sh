#!/usr/bin/env bash
# Links a browser program and then optimises its WebAssembly for size once more.
#
#   web-link.sh WASM_OPT LINK-COMMAND...
#
# Runs the link command, then, where the program came with a .wasm of its own beside it
# (zindle.html and zindle.wasm; a single-file program has none), runs Binaryen's size
# passes over that .wasm again: Emscripten runs them before it strips what the JavaScript
# side never calls, and that removal lets the same passes take out about another
# kilobyte. Before them each function's control flow is flattened and built anew from its
# blocks (--flatten --rereloop), which gives them shapes they fold further: 0.8 KB less
# with brotli, no slower a frame. Same code, in fewer bytes. Like the link's own passes,
# they keep every load behind the test that guards it (see cmake/WebDependencies.cmake).
#
# Before the link it also lets every sequence catch. A coroutine's body runs inside its
# resume function, and that is where the compiler puts the catch that hands an exception
# to the promise; exceptions are caught only in the functions the link command lists
# (-sEXCEPTION_CATCHING_ALLOWED), so each resume function defined in the link's inputs is
# added to that list. With link-time optimisation the catches are made at this link, and a
# new sequence needs no list kept by hand. Without it they were made when each file was
# compiled, so a resume function missing from the list fails the link instead of ending the
# page when that sequence throws.
set -euo pipefail

wasm_opt="$1"
shift
before="$(mktemp)"
trap 'rm -f "$before"' EXIT

compiler="$1"
nm="$(dirname "$compiler")/emnm"
[[ -x "$nm" ]] || nm=emnm
inputs=()
lto=0
for arg in "$@"; do
    [[ "$arg" == *.o || "$arg" == *.a ]] && [[ -f "$arg" ]] && inputs+=("$arg")
    [[ "$arg" == -flto* ]] && lto=1
done
resumes=()
if ((${#inputs[@]})); then
    mapfile -t resumes < <("$nm" "${inputs[@]}" 2>/dev/null |
        awk '$2 ~ /^[tTwW]$/ && $3 ~ /\.resume$/ { print $3 }' | sort -u)
fi
args=()
for arg in "$@"; do
    if [[ "$arg" == -sEXCEPTION_CATCHING_ALLOWED=\[*\] && ${#resumes[@]} -gt 0 ]]; then
        listed="${arg#*=[}"
        listed="${listed%]}"
        missing=()
        for name in "${resumes[@]}"; do
            [[ ",$listed," == *",$name,"* ]] || missing+=("$name")
        done
        if ((${#missing[@]})); then
            if ((!lto)); then
                echo "web-link: these sequences could not catch what they throw; add them to" \
                    "ZINDLE_WEB_CATCHING (cmake/WebDependencies.cmake):" "${missing[@]}" >&2
                exit 1
            fi
            joined="$(IFS=,; echo "${missing[*]}")"
            arg="-sEXCEPTION_CATCHING_ALLOWED=[${listed:+$listed,}$joined]"
        fi
    fi
    args+=("$arg")
done
set -- "${args[@]}"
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
"$wasm_opt" --flatten --rereloop -Oz -Oz --zero-filled-memory \
    --low-memory-unused "${keep[@]}" "$wasm" -o "$wasm.tmp"
mv "$wasm.tmp" "$wasm"
