#!/usr/bin/env bash
# The whole client, started with "-mnemo" under a virtual display against the
# real demo server, as an operator would: the mnemonic window must come up with
# the demo's stations, the archive must hold the start record, and a stop of
# the client must end both programs. A screenshot of the mnemonic window is
# kept in <build>/e2e/mnemo.png.
#   mnemo_run.sh <build folder>
set -euo pipefail

build=$(cd "$1" && pwd)
out="$build/e2e"
mkdir -p "$out"
rm -f "$out/mnemo.png"

for tool in xvfb-run xwininfo import ss pgrep; do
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

export work out e2e
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  set -euo pipefail
  unset QT_QPA_PLATFORM
  cd "$work"
  "$work/Oslan Client" -mnemo >"$out/client.log" 2>&1 &
  client=$!
  echo "$client" >> "$work/pids"
  source "$e2e/processes.sh"

  mapped() {
    local id
    id=$(xwininfo -root -tree | grep -F "$1" | awk "{print \$1}" | head -n1)
    [ -n "$id" ] && xwininfo -id "$id" | grep -q "IsViewable" && echo "$id"
  }

  # The countdown runs 15 s after a 1 s pause.
  mnemo=""
  for _ in $(seq 1 60); do
    mnemo=$(mapped " - Мнемосхема") && break
    sleep 1
  done
  [ -n "$mnemo" ] || { echo "FAIL: the mnemonic window never came up"; exit 1; }
  demo=$(demo_started)

  # Two polling periods, so the diagram shows answered polls.
  sleep 11
  ss -tn | grep -q "127.0.0.1:20428" || { echo "FAIL: no control connection to the demo server"; exit 1; }
  ss -tn | grep -q "127.0.0.1:13001" || { echo "FAIL: no time connection to the demo server"; exit 1; }
  import -window "$mnemo" "$out/mnemo.png"

  kill -TERM "$client"
  for _ in $(seq 1 50); do
    kill -0 "$client" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$client" 2>/dev/null; then echo "FAIL: the client did not end"; exit 1; fi
  for _ in $(seq 1 30); do
    running "$demo" || break
    sleep 0.1
  done
  if running "$demo"; then echo "FAIL: the demo server still runs"; exit 1; fi
'

iconv -f UTF-16LE -t UTF-8 "$work/arch.res" | tr -d '\r' > "$out/arch.txt"
grep -qE '\|e013$' "$out/arch.txt" || { echo "FAIL: the archive lacks its first record"; exit 1; }
grep -qE '\|w000\|.*-mnemo' "$out/arch.txt" || { echo "FAIL: the archive lacks the start record"; exit 1; }
[ -s "$out/mnemo.png" ] || { echo "FAIL: no screenshot"; exit 1; }
echo "mnemonic run passed; screenshot in $out/mnemo.png"
