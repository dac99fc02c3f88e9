# Sourced by stress.sh and soak.sh: running the saver under Wine inside the current X display.
# Sets up Wine for timing (the X11 driver unmanaged, so that no 2 s wait for a window manager
# comes between the window's close and the process's end; restored on exit), the MIDI test driver
# beside the shows, and the sound through the test ALSA configuration into /dev/null.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export WINEPREFIX=${SHOWSAVER_WINEPREFIX:-$HOME/.cache/showsaver/wineprefix}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;midimap=n"
export ALSA_CONFIG_PATH=$root/tests/media/asound.conf SS_AUDIO_CAPTURE=/dev/null
WINE=/usr/lib/wine/wine
WINESERVER=/usr/lib/wine/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver32)
x11key='HKCU\Software\Wine\X11 Driver'

wine_setup() {  # $1: folder of the shows
  "$root/scripts/wine-run.sh" cmd /c exit >/dev/null 2>&1 || true  # makes the prefix once
  "$WINESERVER" -p10 </dev/null >/dev/null 2>&1 || true
  old_managed=$("$WINE" reg query "$x11key" /v Managed 2>/dev/null | tr -d '\r' | awk '/Managed/ {print $3}' || true)
  "$WINE" reg add "$x11key" /v Managed /d N /f >/dev/null 2>&1
  "$WINE" reg add 'HKCU\Software\Wine\Drivers' /v Audio /d alsa /f >/dev/null 2>&1
  cp "$root/build/win32/tests/win/midimap.dll" "$1/" 2>/dev/null || echo "note: no MIDI test driver; MIDI is silent" >&2
  trap wine_restore EXIT
}
wine_restore() {
  if [ -n "${old_managed:-}" ]; then
    "$WINE" reg add "$x11key" /v Managed /d "$old_managed" /f >/dev/null 2>&1
  else
    "$WINE" reg delete "$x11key" /v Managed /f >/dev/null 2>&1
  fi
}

# The prefix's temporary folders (media and snapshot files land there).
temp_listing() {
  find "$WINEPREFIX"/drive_c/users/*/AppData/Local/Temp "$WINEPREFIX"/drive_c/users/*/Temp \
    -maxdepth 1 -type f 2>/dev/null | sort || true
}

# saver_start SCR LOG: starts the saver full screen in a session of its own; sets saver_pid.
saver_start() {
  rm -f "$2"
  SHOWSAVER_TEST_LOG="Z:${2//\//\\}" SS_MIDI_LOG='Z:\dev\null' setsid "$WINE" "$1" /s >"$2.out" 2>&1 &
  saver_pid=$!
}
# Waits until the saver's window is mapped (up to $2 s); false when it never is.
saver_wait_mapped() {
  timeout "${2:-15}" xdotool search --sync --onlyvisible --classname "$(basename "$1")" >/dev/null 2>&1
}
saver_alive() { kill -0 "$saver_pid" 2>/dev/null; }
saver_kill() { kill -KILL -- "-$saver_pid" 2>/dev/null || true; wait "$saver_pid" 2>/dev/null || true; }
