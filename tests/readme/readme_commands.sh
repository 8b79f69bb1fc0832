#!/usr/bin/env bash
# Runs every command block of README.md as written, from a fresh clone of the committed tree, so that the README
# cannot drift from what the commands do.
#
#   tests/readme/readme_commands.sh SOURCE_TREE BUILD_DIR [BLOCK_NUMBER...]
#
# What counts as a command block: a fenced block (```) with no language or with sh, bash or shell; blocks of any
# other language (cpp, json, text, ...) are examples, not commands. A block that a later change adds to the README
# is picked up the same way; no list of blocks is kept here.
#
# How each block runs:
# - in a clone of SOURCE_TREE (what is committed there: uncommitted changes are not in it), from the clone's root,
#   as one bash script (so a variable set on one line is seen by the next), stopping at the first line that fails;
#   the blocks run in the README's order, one after another, in the same home, as a reader following the page
#   would (so a block that needs a cluster starts it itself and stops it again);
# - in the environment of a new user on a machine without a display: HOME is an empty folder of its own (so
#   `~/...` outputs and the game's default data dir start fresh and are removed afterwards), no DISPLAY,
#   XDG_DATA_HOME or SDL_VIDEODRIVER, only PATH kept from the caller;
# - without rebuilding: the clone's build/ is BUILD_DIR (a symbolic link), and TOSSWAY_BUILD_DIR names it to
#   scripts/run.sh, which then brings it up to date (nothing to do after the test run's own build) instead of
#   configuring a build of the clone. So `build/app/...` lines and scripts/run.sh run the binaries this test run
#   built, from the same commit when the tree is clean (as in CI);
# - bounded: a whole block has READMETEST_BLOCK_SECONDS (default 300) and is stopped and failed beyond it.
#
# How a line says it is long-running (a server, a window, anything that runs until stopped): its trailing shell
# comment contains "runs until stopped", and may add the text that shows it is ready as `prints "TEXT"`:
#     build/app/tossway-server --listen 127.0.0.1:0 ...   # runs until stopped; ready once it prints "listening on"
# Such a line is started in the background (its own process group, output to a log); the block goes on once the
# text has appeared in its output (at most READMETEST_READY_SECONDS, default 120) or, without a ready text, once it
# has run for 5 seconds without ending. It fails when it ends before that. When the block ends the line gets
# SIGTERM, and fails unless it stops within 15 seconds.
#
# One command is checked instead of run: scripts/test.sh, the command that runs this test (running it here would
# run the whole suite again inside itself). Its line must name an existing script that bash can parse.
#
# The closing line is "N passed, M failed". TOSSWAY_KEEP_TEMP=1 keeps the clone, the home folder and the logs;
# a failed run keeps them always and names the folder.
set -euo pipefail

src="${1:?usage: readme_commands.sh SOURCE_TREE BUILD_DIR [BLOCK_NUMBER...]}"
build="${2:?usage: readme_commands.sh SOURCE_TREE BUILD_DIR [BLOCK_NUMBER...]}"
shift 2
only=("$@")
src="$(cd "$src" && pwd)"
build="$(cd "$build" && pwd)"
block_seconds="${READMETEST_BLOCK_SECONDS:-300}"
ready_seconds="${READMETEST_READY_SECONDS:-120}"

work="$(mktemp -d "${TMPDIR:-/tmp}/tossway-readme.XXXXXX")"
trap 'rm -rf "$work"' EXIT # until the blocks run; from then on the result decides
clone="$work/tossway"
home="$work/home"
mkdir -p "$home" "$work/tmp" "$work/blocks"

git clone --quiet "$src" "$clone"
if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
  echo "note: $src has uncommitted changes; the clone (and so this test) holds the committed tree"
fi
ln -s "$build" "$clone/build"

# The README's command blocks, one file each (NN.txt), with the line their fence opens on (NN.line).
awk -v out="$work/blocks" '
  /^```/ {
    if (!open) {
      info = substr($0, 4); gsub(/[ \t]/, "", info)
      open = 1; take = (info == "" || info == "sh" || info == "bash" || info == "shell")
      if (take) { n++; file = sprintf("%s/%02d.txt", out, n); printf "" > file; print NR > (file ".line") }
    } else {
      open = 0; take = 0
    }
    next
  }
  open && take { print > file }
' "$clone/README.md"

# The helpers every block's script sources.
cat > "$work/helpers.sh" <<'HELPERS'
readme_pgids=()
readme_fail() { echo "README TEST: $*" >&2; exit 1; }

# readme_long_running READY_TEXT, with the command line on standard input.
readme_long_running() {
  local ready="$1" line log pid waited=0
  line="$(cat)"
  log="$READMETEST_WORK/long-running-$BASHPID-${#readme_pgids[@]}.log"
  echo "+ (long-running) $line"
  set -m
  ( eval "$line" ) >"$log" 2>&1 < /dev/null &
  pid=$!
  set +m
  readme_pgids+=("$pid")
  echo "$pid" >> "$READMETEST_WORK/pgids"
  while :; do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" && status=0 || status=$?
      cat "$log" >&2
      readme_fail "the long-running line ended (status $status) before it was ready: $line"
    fi
    if [ -z "$ready" ]; then
      [ "$waited" -ge 50 ] && break
    elif grep -qF -- "$ready" "$log"; then
      break
    elif [ "$waited" -ge $((READMETEST_READY_SECONDS * 10)) ]; then
      cat "$log" >&2
      readme_fail "no \"$ready\" within $READMETEST_READY_SECONDS s from: $line"
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  sed 's/^/  | /' "$log"
}

# Stops every long-running line of the block: SIGTERM to its process group, then 15 s for every process of the
# group to end.
readme_stop_all() {
  local pid tenths failed=0
  for pid in "${readme_pgids[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || continue
    tenths=0
    while kill -0 -- "-$pid" 2>/dev/null && [ $tenths -lt 150 ]; do sleep 0.1; tenths=$((tenths + 1)); done
    if kill -0 -- "-$pid" 2>/dev/null; then
      kill -KILL -- "-$pid" 2>/dev/null || true
      echo "README TEST: a long-running line did not stop within 15 s of SIGTERM" >&2
      failed=1
    fi
  done
  readme_pgids=()
  return $failed
}

# readme_check_only, with the command line on standard input: the script it names exists and parses.
readme_check_only() {
  local line script
  line="$(cat)"
  script="$(grep -o 'scripts/test\.sh' <<<"$line" | head -1)"
  echo "+ (checked, not run: it is what runs this test) $line"
  [ -f "$script" ] || readme_fail "$script does not exist"
  bash -n "$script" || readme_fail "$script does not parse"
}
HELPERS

# Turns a block into a script: logical lines (a trailing backslash continues one), each long-running or checked
# line handed to its helper with the line's text unchanged, every other line as it stands.
make_script() {
  local block="$1" script="$2" line="" raw
  {
    echo 'set -eo pipefail'
    echo 'source "$READMETEST_WORK/helpers.sh"'
    echo 'trap "exit 143" TERM'
    echo 'trap "{ set +x; } 2>/dev/null; readme_stop_all || exit 1" EXIT'
    echo 'set -x'
    while IFS= read -r raw || [ -n "$raw" ]; do
      if [[ "$raw" == *\\ ]]; then line+="${raw%\\}"$'\n'; continue; fi
      line+="$raw"
      local comment=""
      [[ "$line" == *"#"* ]] && comment="#${line#*#}"
      if [[ "$comment" == *"runs until stopped"* ]]; then
        local ready=""
        if [[ "$comment" =~ prints\ \"([^\"]*)\" ]]; then ready="${BASH_REMATCH[1]}"; fi
        printf '{ set +x; } 2>/dev/null\nreadme_long_running %q <<'"'"'README_LINE'"'"'\n%s\nREADME_LINE\nset -x\n' \
          "$ready" "$line"
      elif [[ "${line%%#*}" =~ (^|[[:space:]/])scripts/test\.sh([[:space:]]|$) ]]; then
        printf '{ set +x; } 2>/dev/null\nreadme_check_only <<'"'"'README_LINE'"'"'\n%s\nREADME_LINE\nset -x\n' "$line"
      else
        printf '%s\n' "$line"
      fi
      line=""
    done < "$block"
    echo '{ set +x; } 2>/dev/null'
  } > "$script"
}

# A cluster that a failed block left running (its "down" never came) is stopped here.
stop_left_clusters() {
  local state
  while IFS= read -r state; do
    grep -q '^pg_port=' "$state" 2>/dev/null || continue
    echo "stopping a cluster a block left in $(dirname "$state")"
    bash "$clone/scripts/cluster.sh" down --dir "$(dirname "$state")" >/dev/null 2>&1 || true
  done < <(find "$home" "$work/tmp" -maxdepth 3 -name state -type f 2>/dev/null)
  local pgid
  if [ -f "$work/pgids" ]; then
    while read -r pgid; do kill -KILL -- "-$pgid" 2>/dev/null || true; done < "$work/pgids"
    : > "$work/pgids"
  fi
}

trap - EXIT
trap 'stop_left_clusters; exit 143' TERM INT

passed=0 failed=0 total=0
for block in "$work"/blocks/*.txt; do
  [ -e "$block" ] || break
  total=$((total + 1))
  number=$((10#$(basename "$block" .txt)))
  if [ ${#only[@]} -gt 0 ] && [[ " ${only[*]} " != *" $number "* ]]; then continue; fi
  at="README.md:$(cat "$block.line")"
  script="${block%.txt}.sh"
  log="${block%.txt}.log"
  make_script "$block" "$script"
  start=$SECONDS
  status=0
  (
    cd "$clone"
    exec env -i PATH="$PATH" HOME="$home" USER="${USER:-$(id -un)}" LOGNAME="${LOGNAME:-$(id -un)}" SHELL=/bin/bash \
      TERM=dumb LANG=C.UTF-8 TMPDIR="$work/tmp" TOSSWAY_BUILD_DIR="$build" \
      READMETEST_WORK="$work" READMETEST_READY_SECONDS="$ready_seconds" \
      timeout -k 10 "$block_seconds" bash "$script"
  ) > "$log" 2>&1 || status=$?
  stop_left_clusters
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "ok     block $number ($at, $((SECONDS - start)) s)"
  else
    failed=$((failed + 1))
    why="exit status $status"
    if [ "$status" -eq 124 ]; then
      why="still running after $block_seconds s: a line that runs until stopped must say so (see the top of $0)"
    fi
    echo "FAILED block $number ($at, $((SECONDS - start)) s): $why"
    sed 's/^/    /' "$block"
    echo "  its output (last 60 lines of $log):"
    tail -n 60 "$log" | sed 's/^/    /'
  fi
done

if [ "$total" -eq 0 ]; then
  echo "no command block found in README.md"
  failed=1
fi
echo "$passed passed, $failed failed"
if [ "$failed" -gt 0 ] || [ "${TOSSWAY_KEEP_TEMP:-0}" = 1 ]; then
  echo "kept: $work"
else
  rm -rf "$work"
fi
[ "$failed" -eq 0 ]
