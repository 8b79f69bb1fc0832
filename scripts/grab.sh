#!/usr/bin/env bash
# A picture of the game's window as the X display shows it: on an X server of its own (scripts/on-own-display.sh,
# a screen of --size, 540x960 by default, the window's own size) the game runs with the given arguments plus
# --screenshot and --keep-window; once that frame is on the screen the window is grabbed from the X server
# (tossway-grab), then the game is ended. The arguments after -- go to the game and must include --frames N.
#   scripts/grab.sh OUT.png [--shot SHOT.png] [--size WxH] -- GAME_ARGS...
#   TOSSWAY_BUILD  the build folder (default: build/ of this tree)
# --shot keeps the game's own --screenshot of the same frame. Exit code 0, else 1 (with the end of the game's log).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TOSSWAY_BUILD:-$root/build}"
out="" shot="" size="540x960"
while [[ $# -gt 0 && "$1" != "--" ]]; do
  case "$1" in
    --shot) shot="$2"; shift 2 ;;
    --size) size="$2"; shift 2 ;;
    -*) echo "grab: unknown option $1" >&2; exit 2 ;;
    *) out="$1"; shift ;;
  esac
done
[[ "${1:-}" == "--" ]] && shift
if [[ -z "$out" ]]; then
  echo "usage: scripts/grab.sh OUT.png [--shot SHOT.png] [--size WxH] -- GAME_ARGS..." >&2
  exit 2
fi
if [[ -z "${TOSSWAY_GRAB_DISPLAY:-}" ]]; then
  TOSSWAY_GRAB_DISPLAY=1 exec "$root/scripts/on-own-display.sh" --size "$size" "$0" "$out" ${shot:+--shot "$shot"} -- "$@"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/tossway-grab-XXXXXX")"
gpid=""
cleanup() {
  if [[ -n "$gpid" ]]; then
    kill "$gpid" 2>/dev/null || true
    wait "$gpid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
frame="$work/frame.png"
"$build/app/tossway" "$@" --screenshot "$frame" --keep-window >"$work/game.log" 2>&1 &
gpid=$!
# The game writes its picture once the frame is on the screen (--keep-window), and then holds it there.
while [[ ! -e "$frame" ]]; do
  if ! kill -0 "$gpid" 2>/dev/null; then
    gpid=""
    echo "grab: the game ended before its picture; the end of its log:" >&2
    tail -n 40 "$work/game.log" >&2
    exit 1
  fi
  sleep 0.05
done
if ! "$build/app/tossway-grab" --window Tossway "$out"; then
  tail -n 40 "$work/game.log" >&2
  exit 1
fi
if [[ -n "$shot" ]]; then cp "$frame" "$shot"; fi
# Told to end, the game quits as a player's closed window would; anything else than a clean exit fails the grab.
kill "$gpid"
code=0
wait "$gpid" || code=$?
gpid=""
if [[ $code -ne 0 ]]; then
  echo "grab: the game ended with exit code $code; the end of its log:" >&2
  tail -n 40 "$work/game.log" >&2
  exit 1
fi
