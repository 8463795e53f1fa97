# The processes an end-to-end run started, and only those: sourced by the
# runs, outside and inside their virtual display. Needs $work, the run's own
# program folder; demo_started also $client. The ids go to $work/pids.

# A process of this run until it ends; a zombie has no program any more.
running() {
  case "$(readlink "/proc/$1/exe" 2>/dev/null)" in
    "$work"/*) return 0 ;;
  esac
  return 1
}

# Every recorded process still running a program of $work is killed.
end_started() {
  [ -f "$work/pids" ] || return 0
  local pid
  while read -r pid; do
    running "$pid" && { kill -KILL "$pid" 2>/dev/null || true; }
  done < "$work/pids"
  return 0
}

# The client starts the demo server while it makes its windows.
demo_started() {
  local id
  for _ in $(seq 1 40); do
    id=$(pgrep -P "$client" || true)
    [ -n "$id" ] && { echo "$id" >> "$work/pids"; echo "$id"; return 0; }
    sleep 0.25
  done
  echo "FAIL: the client started no demo server" >&2
  exit 1
}
