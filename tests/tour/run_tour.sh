#!/usr/bin/env bash
# The whole game, end to end: the headless tour from the menu through every popup, level 1 won,
# level 2 from the won popup, the free hint and the minimap, a classic, a timed and a relaxed game; then the store must hold what was
# played and the settings as the tour left them.
set -euo pipefail
varrow=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$varrow" --headless --tour --seed 7 --prefs "$work/prefs.sqlite" --shots "$work/shots" > "$work/out.txt"
cat "$work/out.txt"
fail() { echo "tour check failed: $*" >&2; exit 1; }
grep -q "^game: mode=level level=1 result=won" "$work/out.txt" || fail "level 1 not won"
grep -q "^game: mode=level level=2 " "$work/out.txt" || fail "level 2 not played"
grep -q "^game: mode=classic " "$work/out.txt" || fail "no classic game"
grep -q "^game: mode=timed " "$work/out.txt" || fail "no timed game"
grep -q "^game: mode=relaxed level=0 result=won .* coins=50 stars=0" "$work/out.txt" || fail "no relaxed game won for 50 coins"
"$varrow" --print-prefs --prefs "$work/prefs.sqlite" > "$work/prefs.txt"
# Level 1 is played twice (portrait, then landscape): the store keeps the better stars.
stars1=$(grep "^game: mode=level level=1 " "$work/out.txt" | sed 's/.*stars=//' | sort -n | tail -1)
value() { awk -F'\t' -v k="$1" '$1 == k { print $3 }' "$work/prefs.txt"; }
[ "$(value Status_1)" = "true" ] || fail "Status_1 is '$(value Status_1)'"
[ "$(value Stars_1)" = "$stars1" ] || fail "Stars_1 is '$(value Stars_1)', the game earned $stars1"
[ -n "$(value Level_2)" ] || fail "level 2 not stored"
[ -n "$(value Mode_ClassicMode)" ] || fail "classic game not stored"
[ -n "$(value Mode_TimedMode)" ] || fail "timed game not stored"
[ -n "$(value Mode_RelaxedMode)" ] || fail "relaxed game not stored"
[ -n "$(value playerWonAchievements)" ] || fail "no achievement won"
[ -n "$(value BestTime_1)" ] || fail "no best time for level 1"
[ "$(value firstPlayHintSeen)" = "1" ] || fail "the first-play hint is not marked seen"
[ "$(value language)" = "en" ] || fail "language is '$(value language)' after en -> tr -> en"
[ "$(value music)" = "1" ] || fail "music is '$(value music)'"
[ "$(value sound)" = "1" ] || fail "sound is '$(value sound)'"
# The settings' button wrote the progress file beside the store; it imports into a fresh store.
head -c 7 "$work/varrow-progress.txt" | grep -q '^varrow:' || fail "no progress file beside the store"
ls "$work/shots" | grep -q 'import-preview' || fail "no screenshot of the import preview"
"$varrow" --prefs "$work/fresh.sqlite" --import "$work/varrow-progress.txt" > /dev/null || fail "the progress file does not import"
[ "$("$varrow" --print-prefs --prefs "$work/fresh.sqlite" | awk -F'\t' '$1 == "Status_1" { print $3 }')" = "true" ] ||
  fail "the imported progress has not won level 1"
# Every key the tour left in its store travels in a progress file, except the device's own ones
# (ProgressSchema's header lists them): a new stored key that should travel needs its row there.
"$varrow" --prefs "$work/prefs.sqlite" --export "$work/final.txt" > /dev/null || fail "the tour's store does not export"
"$varrow" --prefs "$work/carried.sqlite" --import "$work/final.txt" > /dev/null || fail "the tour's progress does not import"
own='^(version|gameInPlay|savedResults|MoneyRewardAdDateTime)	'
missing=$(diff <(grep -Ev "$own" "$work/prefs.txt") <("$varrow" --print-prefs --prefs "$work/carried.sqlite" | grep -Ev "$own") || true)
[ -z "$missing" ] || fail "the progress file does not carry the store as it is (a key without a row in ProgressSchema?):
$missing"
shots=$(ls "$work/shots" | wc -l)
[ "$shots" -ge 15 ] || fail "only $shots screenshots"
echo "tour check: ok ($shots screenshots)"
