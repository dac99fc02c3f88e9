#!/usr/bin/env bash
# bench-stop.sh: how long a stop takes at 1920x1080 under Wine, whatever is playing: one slow member
# of every effect family over the whole screen, the fades, the colour morph, a move, a typewriter
# text, a delay, and a waited sound, MP3, MIDI (no MIDI device here: it plays until stopped) and
# video. The figures come from the saver's test log: "close" from the
# input to the saver window's destruction, "exit" to the end of the shut-down steps (min / median /
# max over the runs); the goal is exit <= 100 ms. Wine is told that there is no window manager
# (Managed = N), which Xvfb has not, so that its wait for one adds nothing. Reference in the same
# run: a show that only waits (a delay), stopped the same way.
#   BENCH_RUNS   runs of each case (default 3)
#   BENCH_CASES  the cases to run, by name (default all)
set -uo pipefail
. "$(dirname "$0")/screen_bench.sh"
InsideDisplay "$0" 1920 1080 "$@"
NeedTools
runs=${BENCH_RUNS:-3}

convert -size 1920x1080 gradient:orange-navy -type TrueColor "BMP3:$work/stop-picture.bmp"
convert -size 64x64 xc:orange -type TrueColor "BMP3:$work/stop-small.bmp"
sox -n -r 22050 -c 1 -b 16 "$work/stop-tone.wav" synth 30 sine 440 2>/dev/null
lame --quiet "$work/stop-tone.wav" "$work/stop-tone.mp3"
# one note of 30 s (96 ticks a quarter at 120 a minute: 5760 ticks)
printf 'MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60MTrk\x00\x00\x00\x0d\x00\x90\x3c\x40\xad\x00\x80\x3c\x40\x00\xff\x2f\x00' \
  >"$work/stop-note.mid"
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=320x240:rate=10 -t 30 -c:v msvideo1 "$work/stop-video.avi"

Show() {  # NAME ITEM-JSON
  MakeShow "$1" <<EOF
{"version": 4.5, "items": [
  {"kind": "picture", "name": "Big", "file": "stop-picture.bmp"},
  {"kind": "picture", "name": "Small", "file": "stop-small.bmp"},
  {"kind": "text", "name": "Words", "text": "one two three four five six seven eight nine ten",
   "font": {"face": "Arial", "height": -40}, "textColour": "#ffffff"},
  {"kind": "media", "name": "Tone", "file": "stop-tone.wav"},
  {"kind": "media", "name": "Song", "file": "stop-tone.mp3"},
  {"kind": "media", "name": "Note", "file": "stop-note.mid"},
  {"kind": "media", "name": "Film", "file": "stop-video.avi"},
  {"kind": "fill", "colour": "#000000"},
  $2,
  {"kind": "delay", "duration": 60000}
]}
EOF
}
Effect() {  # NAME EFFECT SPEED
  Show "$1" "{\"kind\": \"show\", \"picture\": \"Big\", \"startX\": 0, \"startY\": 0, \"effect\": $2, \"effectSpeed\": $3}"
}

cases=(delay FadeFromBlack FadeToBlack ColourMorph RandomSmallBlocks InterlaceColumns CheckerColumnWipe
       SlideFromTop PushDown SpiralClockwise DiagonalBandFalling RollRight move typewriter
       waited-sound waited-mp3 waited-midi waited-video)
[ -n "${BENCH_CASES:-}" ] && read -r -a cases <<<"$BENCH_CASES"
Show delay '{"kind": "note", "text": "only the delay"}'
Effect FadeFromBlack 4 2600
Effect FadeToBlack 65 2600
Effect ColourMorph 66 1100
Effect RandomSmallBlocks 5 1100
Effect InterlaceColumns 12 1100
Effect CheckerColumnWipe 17 1100
Effect SlideFromTop 21 1100
Effect PushDown 41 1100
Effect SpiralClockwise 75 1100
Effect DiagonalBandFalling 62 1100
Effect RollRight 82 1100
Show move '{"kind": "move", "picture": "Small", "startX": 0, "startY": 500, "endX": 1800, "endY": 500, "moveSpeed": 99000}'
Show typewriter '{"kind": "show", "picture": "Words", "startX": 100, "startY": 500, "lineByLine": true, "lineDelay": 0}'
Show waited-sound '{"kind": "play", "media": "Tone", "waitUntilDone": true}'
Show waited-mp3 '{"kind": "play", "media": "Song", "waitUntilDone": true}'
Show waited-midi '{"kind": "play", "media": "Note", "waitUntilDone": true}'
Show waited-video '{"kind": "play", "media": "Film", "waitUntilDone": true, "videoX": 100, "videoY": 100}'

SetManaged N

Stats() {  # values...
  printf "%s\n" "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) { print "- - -"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%d %g %d", v[1], m, v[NR] }'
}

printf "%-20s %18s %18s %10s\n" case "close min/med/max" "exit min/med/max" "exit/ref"
refMedian=""
for name in "${cases[@]}"; do
  closes=() exits=() notes=""
  for run in $(seq 1 "$runs"); do
    StartSaver "$name"
    # the window appears and the fill's 1.5 s pass well before 3 s; the effect is then under way
    sleep 3
    MoveMouse
    EndSaver 20
    c=$(LogValue "$name" "close: " | sed 's/ ms//')
    e=$(LogValue "$name" "exit: " | sed 's/ ms//')
    [ -n "$c" ] && closes+=("$c")
    [ -n "$e" ] && exits+=("$e")
    gave=$(LogValue "$name" "stop: ")
    [ -n "$gave" ] && notes="$notes (stop gave up: $gave)"
    [ -z "$e" ] && notes="$notes (run $run: no exit figure)"
  done
  read -r cmin cmed cmax <<<"$(Stats "${closes[@]}")"
  read -r emin emed emax <<<"$(Stats "${exits[@]}")"
  [ "$name" = delay ] && refMedian=$emed
  printf "%-20s %18s %18s %10s%s\n" "$name" "$cmin/$cmed/$cmax" "$emin/$emed/$emax" "$(Ratio "$emed" "$refMedian")" "$notes"
done
