#!/usr/bin/env bash
# make-media.sh OUT_DIR: the media files of the media tests, made from generated tones and colours.
#   tone440.wav     0.25 s, 440 Hz, 22050 Hz mono 16-bit
#   tone44k.mp3     1 s, 440 Hz, 44.1 kHz stereo, behind a 3000-byte leading tag
#   tone48m.mp3     1 s, 660 Hz, 48 kHz mono
#   tune.mid        four notes, 0.5 s in all
#   red320.avi      320 x 240, pure red, 0.6 s, Microsoft Video 1
#   red320-20s.avi  the same for 20 s
set -euo pipefail
out=${1:?usage: make-media.sh OUT_DIR}
mkdir -p "$out"
cd "$out"
sox -q -D -n -r 22050 -c 1 -b 16 tone440.wav synth 0.25 sine 440 vol 0.7
sox -q -D -n -r 44100 -c 2 -b 16 tone44k.wav synth 1 sine 440 vol 0.7
sox -q -D -n -r 48000 -c 1 -b 16 tone48m.wav synth 1 sine 660 vol 0.7
lame --quiet -b 128 tone44k.wav plain44k.mp3
lame --quiet -b 64 -m m tone48m.wav tone48m.mp3
# a tag that holds no frame sync: "TAG0" and zeros
{ printf 'TAG0'; head -c 2996 /dev/zero; cat plain44k.mp3; } > tone44k.mp3
rm -f tone44k.wav tone48m.wav plain44k.mp3
# MIDI format 0, 96 ticks per quarter at 120 bpm (one tick 5.2 ms): four notes of 24 ticks.
{
  printf 'MThd\0\0\0\6\0\0\0\1\0\x60'
  printf 'MTrk\0\0\0\x27'
  printf '\0\xc0\0'
  for n in '\x3c' '\x3e' '\x40' '\x43'; do printf "\\0\\x90${n}\\x64\\x18\\x80${n}\\0"; done
  printf '\0\xff\x2f\0'
} > tune.mid
ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=320x240:r=10:d=0.6 -c:v msvideo1 red320.avi
ffmpeg -loglevel error -y -f lavfi -i color=c=red:s=320x240:r=10:d=20 -c:v msvideo1 red320-20s.avi
