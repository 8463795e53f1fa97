#!/usr/bin/env bash
# The whole client under a virtual display against the real demo server, as an
# operator at level 1 would use it: log in, go to work with the Cluster, and
# see the work window fill with the demo's station tiles. A screenshot of the
# work window is kept in <build>/e2e/work.png.
#   work_run.sh <build folder>
set -euo pipefail

build=$(cd "$1" && pwd)
out="$build/e2e"
mkdir -p "$out"
rm -f "$out/work.png"

for tool in xvfb-run xwininfo xdotool import ss pgrep; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing"; exit 77; }
done
if ss -ltn | grep -qE ':(20428|13001)\b'; then
  echo "SKIP: the demo server's ports are in use"
  exit 77
fi

# A program folder of its own, so the run leaves build/ untouched.
work=$(mktemp -d)
# The ids of the processes this run started (the client, and the demo server
# that the client started) go to $work/pids; at the end each one still running
# a program of $work is killed, and nothing else is.
e2e=$(cd "$(dirname "$0")" && pwd)
source "$e2e/processes.sh"
trap 'end_started; rm -rf "$work"' EXIT
cp "$build/Oslan Client" "$work/"
mkdir "$work/DemoServer"
cp "$build/DemoServer/Oslan DemoServer" "$work/DemoServer/"
# One operator, password in plain text (stored hashed at the next save).
printf '\xef\xbb\xbfoperator|e2e-pass/1\r\n' > "$work/users.dat"

export work out e2e
xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  set -euo pipefail
  unset QT_QPA_PLATFORM
  cd "$work"
  "$work/Oslan Client" >"$out/work-client.log" 2>&1 &
  client=$!
  echo "$client" >> "$work/pids"
  source "$e2e/processes.sh"

  mapped() {
    local id
    id=$(xwininfo -root -tree | grep -F "$1" | awk "{print \$1}" | head -n1)
    [ -n "$id" ] && xwininfo -id "$id" | grep -q "IsViewable" && echo "$id"
  }
  wait_for() {
    local id=""
    for _ in $(seq 1 40); do
      id=$(mapped "$1") && break
      sleep 0.5
    done
    [ -n "$id" ] || { echo "FAIL: no window \"$1\"" >&2; exit 1; }
    echo "$id"
  }
  click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }

  login=$(wait_for " - Авторизация")
  demo_started >/dev/null
  sleep 1
  # The login field may come pre-filled: typed text replaces it.
  click "$login" 60 31
  xdotool key ctrl+a
  xdotool type --delay 20 "operator"
  click "$login" 180 31
  xdotool key ctrl+a
  xdotool type --delay 20 "e2e-pass"
  xdotool key Return
  sleep 1
  click "$login" 72 180

  conn=$(wait_for " - Соединение с Кластерами")
  # "К работе" opens once the Cluster grants access; it sits at the right of
  # the top bar.
  width=$(xwininfo -id "$conn" | awk "/Width:/ {print \$2}")
  sleep 3
  click "$conn" $((width - 30)) 16

  win=""
  for _ in $(seq 1 20); do
    win=$(xwininfo -root -tree | grep -E "\"Oslan Client v1\.3 DEMO\"" | awk "{print \$1}" | head -n1)
    [ -n "$win" ] && xwininfo -id "$win" | grep -q "IsViewable" && break
    win=""
    sleep 0.5
  done
  [ -n "$win" ] || { echo "FAIL: the work window never came up"; exit 1; }
  # One polling period and a few picture ticks.
  sleep 7
  import -window root "$out/work.png"

  kill -TERM "$client"
  for _ in $(seq 1 50); do
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$client" 2>/dev/null; then echo "FAIL: the client did not end"; exit 1; fi
'

iconv -f UTF-16LE -t UTF-8 "$work/arch.res" | tr -d '\r' > "$out/work-arch.txt"
grep -qE '\|w002\|operator' "$out/work-arch.txt" || { echo "FAIL: the archive lacks the login"; cat "$out/work-arch.txt"; exit 1; }
[ -s "$out/work.png" ] || { echo "FAIL: no screenshot"; exit 1; }
echo "work run passed; screenshot in $out/work.png"
