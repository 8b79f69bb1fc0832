#!/usr/bin/env bash
# Runs a command on an X server of its own: Xvfb on a free display number (the server picks it, so parallel
# runs never clash), a screen of --size (540x960 by default, the game's own window), Mesa's software GL.
# The server ends with the command; the exit code is the command's.
#   scripts/on-own-display.sh [--size WxH] COMMAND ARGS...
set -euo pipefail
size="540x960"
if [[ "${1:-}" == "--size" ]]; then
  size="$2"
  shift 2
fi
if [[ $# -eq 0 ]]; then
  echo "usage: scripts/on-own-display.sh [--size WxH] COMMAND ARGS..." >&2
  exit 2
fi
work="$(mktemp -d "${TMPDIR:-/tmp}/tossway-display-XXXXXX")"
xpid=""
cleanup() {
  if [[ -n "$xpid" ]]; then
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xpid=$!
for _ in $(seq 1 400); do
  grep -q . "$work/display" 2>/dev/null && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.05
done
if ! grep -q . "$work/display" 2>/dev/null; then
  echo "on-own-display: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
display=":$(head -n1 "$work/display")"
export DISPLAY="$display"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
set +e
"$@"
code=$?
set -e
exit "$code"
