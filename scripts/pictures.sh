#!/usr/bin/env bash
# Regenerates every picture the READMEs link. Each screen is grabbed from the game's real window on an X server
# of its own (scripts/grab.sh) after a scripted run of clicks and swipes from a fresh data dir; the screens of a
# played game start from a data dir played headless first by the same kind of script. The pacing plots of
# assets/server/README.md are drawn by tossway-sim.
#   scripts/pictures.sh [OUT_DIR]    (default: docs/ of this tree; created when missing)
#   TOSSWAY_BUILD  the build folder (default: build/ of this tree, built here when the game or the grab is missing)
#   TOSSWAY_JOBS   pictures taken at once (default 4), each on its own X server
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$root/docs}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
build="${TOSSWAY_BUILD:-$root/build}"
export TOSSWAY_BUILD="$build"
if [[ ! -x "$build/app/tossway" || ! -x "$build/app/tossway-grab" || ! -x "$build/app/tossway-sim" ]]; then
  bash "$root/scripts/setup.sh"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "${TOSSWAY_JOBS:-4}" --target tossway tossway-grab tossway-sim >&2
fi
jobs_max="${TOSSWAY_JOBS:-4}"
work="$(mktemp -d "${TMPDIR:-/tmp}/tossway-pictures-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Script lines. Pointer positions are pixels of the 1080 x 1920 screen; the window gets them scaled.
at() { echo "at $1 $2"; }
click() { echo "at $1 click $2"; }
# A throw that lands from the first throw position: a straight swipe up of 576 px in 8 frames.
swipe() {
  local f=$1 i
  echo "at $f down 540 1500"
  for i in 1 2 3 4 5 6 7; do echo "at $((f + i)) move 540 $((1500 - 72 * i))"; done
  echo "at $((f + 8)) up 540 924"
}
Tutorial=Canvas/Dialogs/TutorialDialog/Body/CloseButton
Shop=Canvas/Dialogs/ShopDialog/Body
Confirm=Canvas/Dialogs/MemoryPointBuyCheckDialog/Body/BuyButton
Mission=Canvas/Dialogs/MissionDialog/Body
Gems=Canvas/Dialogs/DiamondShopDialog/Body
claim() { click "$1" Canvas/Footer/MissionButton; click $(($1 + 10)) "$Mission/RewardGetButton"; click $(($1 + 30)) "$Mission/CloseButton"; }

# The first start follows the locale; every picture names its language.
in_language() { env -u LC_ALL -u LC_MESSAGES LANG="$1" "${@:2}"; }

# prepare NAME FRAMES SCRIPT [LANG]: plays SCRIPT headless on the data dir "$work/NAME" (a fresh one, or where
# the last preparation of NAME left it), in English unless LANG is given.
prepare() {
  local name=$1 frames=$2 n
  n=$(find "$work" -maxdepth 1 -name "$name-*.txt" | wc -l)
  printf '%s\n' "$3" >"$work/$name-$n.txt"
  if ! in_language "${4:-en_US.UTF-8}" "$build/app/tossway" --headless --frames "$frames" --script "$work/$name-$n.txt" \
    --data-dir "$work/$name" >"$work/$name-$n.log" 2>&1; then
    echo "pictures: preparing $name failed; its log: $work/$name-$n.log" >&2
    tail -n 20 "$work/$name-$n.log" >&2
    exit 1
  fi
}

# shoot NAME LANG FRAMES FROM SCRIPT [GAME_ARGS...]: SCRIPT played in the window from a copy of the prepared
# data dir FROM ("" for a fresh one); frame FRAMES grabbed into OUT_DIR/NAME.png. Runs in the background.
shoot() {
  local name=$1 lang=$2 frames=$3 from=$4
  printf '%s\n' "$5" >"$work/$name.txt"
  shift 5
  if [[ -n "$from" ]]; then cp -a "$work/$from" "$work/data-$name"; fi
  while [[ $(jobs -rp | wc -l) -ge $jobs_max ]]; do sleep 0.2; done
  (
    if in_language "$lang" "$root/scripts/grab.sh" "$out/$name.png" -- --frames "$frames" \
      --script "$work/$name.txt" --data-dir "$work/data-$name" "$@" >"$work/$name.log" 2>&1; then
      echo "pictures: $out/$name.png"
    else
      echo "pictures: $name failed:" >&2
      cat "$work/$name.log" >&2
      exit 1
    fi
  ) &
  pids+=($!)
}
pids=()

# A fresh player's Game scene once the first tutorial page is closed, in each language; the settings over it.
for l in en:en_US.UTF-8 ja:ja_JP.UTF-8 zh:zh_CN.UTF-8; do
  shoot "game-${l%%:*}" "${l#*:}" 260 "" "$(click 199 "$Tutorial")"
  shoot "settings-${l%%:*}" "${l#*:}" 280 "" "$(click 199 "$Tutorial"; click 220 Canvas/Header/SettingButton)"
done
shoot screenshot en_US.UTF-8 260 "" "$(click 199 "$Tutorial")"

# A page of the tutorial's help dialog.
shoot tutorial en_US.UTF-8 280 "" "$(click 199 "$Tutorial"; click 220 Canvas/Right/HelpButton)"
# The mission dialog after the first throw: the first mission's progress and its reward.
# (The interface slides away during a throw and is back by frame 600.)
shoot missions en_US.UTF-8 660 "" "$(click 199 "$Tutorial"; swipe 240; click 400 "$Tutorial"; click 600 Canvas/Footer/MissionButton)"
# The point boost's dialog (its advert offer).
shoot point-boost en_US.UTF-8 280 "" "$(click 199 "$Tutorial"; click 220 Canvas/Side/PointBoostButton)"
# The diamond shop (its first visit brings the tutorial's page about it, closed): the diamond page, the interior.
shoot diamondshop-diamonds en_US.UTF-8 290 "" "$(click 199 "$Tutorial"; click 220 Canvas/Footer/DiamondShopButton; click 224 "$Tutorial")"
shoot diamondshop-interior en_US.UTF-8 300 "" "$(click 199 "$Tutorial"; click 220 Canvas/Footer/DiamondShopButton; click 224 "$Tutorial"; click 240 "$Gems/TabBar/InteriorTab")"
# A house advert for the free diamonds, part way through its count-down, in English and Japanese.
for l in house-advert:en_US.UTF-8 house-advert-ja:ja_JP.UTF-8; do
  shoot "${l%%:*}" "${l#*:}" 420 "" "$(click 199 "$Tutorial"; click 220 Canvas/Footer/DiamondShopButton; click 224 "$Tutorial"
    click 240 "$Gems/ShopParent/Viewport/Content/DiamondShop/AdDiamondButton")" --ads house
done

# A played game: five throws, the first two missions (the mug to Lv.3), the second ball and ninety throws more,
# which clear the next two; the memory points pay for the first room's objects and the second cup.
prepare played 2200 "$(click 199 "$Tutorial"; swipe 220; click 300 "$Tutorial"
  for k in 0 1 2 3; do swipe $((560 + 330 * k)); done
  click 1880 "$Tutorial"; claim 1930
  click 2000 Canvas/Footer/LevelUpButton; click 2010 "$Shop/Pages/LevelUpPage/QuickLevelUpButton"
  click 2020 "$Shop/Pages/LevelUpPage/QuickLevelUpButton"; click 2040 "$Shop/CloseButton"; claim 2100)"
prepare played 31000 "$(click 200 Canvas/Footer/ShopButton; click 210 "$Shop/Tabs/BallTab"; click 230 "$Tutorial"
  click 250 "$Shop/Pages/BallPage/Scroll/Viewport/Content/BallPurchaseNode2/BuyButton"; click 260 "$Confirm"
  click 270 "$Shop/Pages/BallPage/Scroll/Viewport/Content/BallPurchaseNode2/SetButton"
  click 290 "$Shop/CloseButton"; claim 350
  f=450
  for k in $(seq 1 90); do swipe $f; f=$((f + 330)); done
  claim $((f + 340)))"
# The memory-point shop: its ball page (ball 2 owned and thrown, ball 3 for sale), the cup level-up page, the
# room page with two of the room's objects bought.
shoot shop-balls en_US.UTF-8 260 played "$(click 200 Canvas/Footer/ShopButton; click 210 "$Shop/Tabs/BallTab")"
shoot shop-levelup en_US.UTF-8 260 played "$(click 200 Canvas/Footer/ShopButton; click 210 "$Shop/Tabs/LevelUpTab")"
objes="$Shop/Pages/StageObjePage/Scroll/Viewport/Content"
shoot shop-rooms en_US.UTF-8 320 played "$(click 200 Canvas/Footer/ShopButton; click 210 "$Shop/Tabs/StageObjeTab"
  click 230 "$objes/NodeParent/StageObjePurchaseNode1"; click 240 "$Confirm"
  click 260 "$objes/NodeParent/StageObjePurchaseNode2"; click 270 "$Confirm")"

# An hour away from the played game: the idle earnings offered on the return.
shoot idle-earnings en_US.UTF-8 270 played "$(at 200 pause; at 201 "advance 3600"; at 202 resume)"

# The stage select once the second room is open: all six objects and the second cup bought.
cp -a "$work/played" "$work/rooms"
prepare rooms 500 "$(click 200 Canvas/Footer/ShopButton; click 210 "$Shop/Tabs/StageObjeTab"
  f=230
  for n in 1 2 3 4 5 6; do click $f "$objes/NodeParent/StageObjePurchaseNode$n"; click $((f + 10)) "$Confirm"; f=$((f + 30)); done
  click $f "$objes/CupReleaseArea/CupReleaseButton/BuyButton"; click $((f + 10)) "$Confirm"; click $((f + 40)) "$Shop/CloseButton")"
shoot stage-select en_US.UTF-8 260 rooms "$(click 200 Canvas/Footer/StageSelectButton)"

# A device store that cannot be read (emptied) under a data dir that has played: the Game scene says what was
# kept, over the first tutorial page, in each language.
for l in en:en_US.UTF-8 ja:ja_JP.UTF-8 zh:zh_CN.UTF-8; do
  prepare "store-${l%%:*}" 200 "" "${l#*:}"
  : >"$work/store-${l%%:*}/prefs.sqlite3"
  rm -f "$work/store-${l%%:*}/prefs.sqlite3-wal" "$work/store-${l%%:*}/prefs.sqlite3-shm"
  shoot "store-recovery-${l%%:*}" "${l#*:}" 260 "store-${l%%:*}" ""
done

# Three hours of the players the economy simulator knows, a day of the idle one (it plays 5 minutes an hour).
for strategy in no-adverts adverts idle; do
  hours=3
  [[ $strategy == idle ]] && hours=24
  "$build/app/tossway-sim" --strategy "$strategy" --hours "$hours" --plot "$out/pacing-$strategy.png" >"$work/sim-$strategy.log" 2>&1 ||
    { echo "pictures: pacing-$strategy failed:" >&2; cat "$work/sim-$strategy.log" >&2; exit 1; }
  echo "pictures: $out/pacing-$strategy.png"
done

failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit "$failed"
