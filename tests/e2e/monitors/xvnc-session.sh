#!/usr/bin/env bash
# xvnc-session.sh COMMAND [ARGS...]: runs the command inside an X display with real monitors: a
# TigerVNC X server of its own (Xvnc; the server picks a free display number), whose screens become
# RandR outputs that Wine lists as monitors. The command, typically a Windows test program run by
# scripts/wine-run.sh, asks for layouts while it runs through a request file (below); the server,
# the session's files and the prefix's wineserver are gone when the script ends.
#
# Wine programs of the session use a prefix of their own, SHOWSAVER_WINEPREFIX with "-xvnc" after
# it: a prefix's desktop belongs to the display it was started on. Sessions of one prefix take
# turns (a lock beside it). Its X11 driver is unmanaged (no window manager on this display).
#
# Requests (the environment variable SS_XVNC_DIR holds the session folder as a Windows path,
# SS_XVNC_UNIX_DIR as a Unix one): write a one-line file "request" there; the answer replaces it
# as the file "answer" ("ok", or a line that starts with "error"). A request is one of
#   layout WxH+X+Y [WxH+X+Y ...] PRIMARY  the screens in X coordinates (the desktop is their bounding
#                                         box), outputs VNC-0, VNC-1, ... in order; PRIMARY is the
#                                         index of the primary one. Answered once xrandr shows it.
#   cursor                                "WxH OPAQUE": the pointer's image now and its count of
#                                         pixels that can be seen (0: the pointer is hidden)
#   pointer X Y                           moves the X pointer there (X coordinates), as the mouse does
#   click                                 a left click where the pointer is
#   shot NAME                             saves the X screen as NAME.png beside the session when
#                                         SS_XVNC_SHOTS names a folder (otherwise does nothing)
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: xvnc-session.sh COMMAND [ARGS...]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
command -v Xvnc >/dev/null || { echo "xvnc-session: Xvnc is missing (scripts/setup.sh installs tigervnc-standalone-server)" >&2; exit 1; }

base=${SHOWSAVER_WINEPREFIX:-$HOME/.cache/showsaver/wineprefix}
export SHOWSAVER_WINEPREFIX=$base-xvnc
export WINEPREFIX=$SHOWSAVER_WINEPREFIX
mkdir -p "$(dirname "$WINEPREFIX")"
exec 8>"$WINEPREFIX.session-lock"
flock 8

work=$(mktemp -d "${TMPDIR:-/tmp}/xvnc-session.XXXXXX")
xvnc=""
service=""
EndSession() {
  [ -n "$service" ] && kill "$service" 2>/dev/null && wait "$service" 2>/dev/null
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "$xvnc" ] && kill "$xvnc" 2>/dev/null && wait "$xvnc" 2>/dev/null
  rm -rf "$work"
}
trap EndSession EXIT

cc -O2 -o "$work/vnc_layout" "$here/vnc_layout.c"
cc -O2 -o "$work/x_cursor" "$here/x_cursor.c" -lX11 -lXfixes

# -wr: a white root, so that a part of the screen that nothing covers stands out
exec 9>"$work/display"
Xvnc -displayfd 9 -wr -geometry 1024x768 -depth 24 -SecurityTypes None -rfbport 0 \
  -rfbunixpath "$work/rfb.sock" -nolisten tcp >"$work/xvnc.log" 2>&1 &
xvnc=$!
exec 9>&-
for ((i = 0; i < 100; ++i)); do
  [ -s "$work/display" ] && break
  kill -0 "$xvnc" 2>/dev/null || { cat "$work/xvnc.log" >&2; echo "xvnc-session: Xvnc did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "xvnc-session: Xvnc named no display" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
for ((i = 0; i < 50; ++i)); do [ -S "$work/rfb.sock" ] && break; sleep 0.1; done

# The layout request: SCREENS... PRIMARY
Layout() {
  local primary=${*: -1}
  local screens=("${@:1:$#-1}")
  "$work/vnc_layout" "$work/rfb.sock" "${screens[@]}" || return 1
  xrandr --output "VNC-$primary" --primary || return 1
  local want="" k
  for ((k = 0; k < ${#screens[@]}; ++k)); do
    want+="VNC-$k$([ "$k" = "$primary" ] && echo ' primary') ${screens[k]};"
  done
  for ((k = 0; k < 50; ++k)); do
    local now
    now=$(xrandr | awk '$2 == "connected" { if ($3 == "primary") print $1 " primary " $4 ";"; else print $1 " " $3 ";" }' | tr -d '\n')
    [ "$now" = "$want" ] && return 0
    sleep 0.1
  done
  echo "xrandr shows $now, not $want" >&2
  return 1
}

Serve() {
  while :; do
    if [ -f "$work/request" ]; then
      local line answer
      line=$(tr -d '\r' <"$work/request")
      rm -f "$work/request"
      case "$line" in
        layout\ *) # shellcheck disable=SC2086
          if err=$(Layout ${line#layout } 2>&1); then answer=ok; else answer="error $err"; fi ;;
        pointer\ *) # shellcheck disable=SC2086
          xdotool mousemove ${line#pointer } && answer=ok || answer="error xdotool" ;;
        click) xdotool click 1 && answer=ok || answer="error xdotool" ;;
        cursor) answer=$("$work/x_cursor" 2>&1) || answer="error $answer" ;;
        shot\ *)
          answer=ok
          if [ -n "${SS_XVNC_SHOTS:-}" ]; then
            mkdir -p "$SS_XVNC_SHOTS"
            import -window root "$SS_XVNC_SHOTS/${line#shot }.png" 2>/dev/null || answer="error no screenshot"
          fi ;;
        *) answer="error unknown request: $line" ;;
      esac
      printf '%s\n' "$answer" | tr '\n' ' ' | sed 's/ *$//' >"$work/answer.part"
      mv "$work/answer.part" "$work/answer"
    fi
    sleep 0.05
  done
}
Serve </dev/null >/dev/null 2>&1 &
service=$!

export SS_XVNC_DIR="Z:${work//\//\\}" SS_XVNC_UNIX_DIR=$work
root=$(cd "$here/../../.." && pwd)
"$root/scripts/wine-run.sh" --prepare
"$root/scripts/wine-run.sh" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
set +e
"$@"
rc=$?
exit $rc
