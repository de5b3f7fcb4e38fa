#!/usr/bin/env bash
# options_without_display.sh ZINDLE VERSION: without a display the game still answers --help
# and --version and rejects bad options with its message and status 2. `./run` relies on this:
# it hands such options to the game, and checks the others with `zindle OPTIONS --version`,
# which parses every option and stops before opening a window.
set -uo pipefail
zindle="$1" version="$2"
unset DISPLAY WAYLAND_DISPLAY
failed=0
# expect STATUS STDOUT_PATTERN STDERR_PATTERN ARGS...
expect() {
    local status="$1" out_pattern="$2" err_pattern="$3"
    shift 3
    local out err got
    out="$("$zindle" "$@" 2>/tmp/zindle-options.$$)"
    got=$?
    err="$(cat /tmp/zindle-options.$$)"
    rm -f /tmp/zindle-options.$$
    if [[ "$got" != "$status" ]] || ! grep -q -- "$out_pattern" <<<"$out" ||
        ! grep -q -- "$err_pattern" <<<"$err"; then
        echo "zindle $*: status $got (expected $status)" >&2
        echo "  stdout: $out" >&2
        echo "  stderr: $err" >&2
        failed=1
    fi
}
expect 0 "^zindle $version\$" "" --version
expect 0 "^usage: zindle" "" --help
expect 0 "^usage: zindle" "" -h
expect 2 "" "^zindle: unknown option --bogus" --bogus
expect 2 "" "^usage: zindle" --bogus
expect 2 "" "unknown language xx" --language xx
expect 2 "" "" --size
# The dry run ./run makes: valid options pass, a bad one anywhere fails.
expect 0 "^zindle $version\$" "" --language zh-Hans --mute --size 400x700 --version
expect 2 "" "unknown option --bogus" --mute --bogus --version
exit "$failed"
