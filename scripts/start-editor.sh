#!/usr/bin/env bash
# Starts the simulated processor on 127.0.0.1:9761, waits until it listens, then runs the editor
# and stops the simulator when the editor ends. Exits with the editor's status, or non-zero
# with the reason when the simulator could not start (most often: the port is taken).
# Usage: start-editor.sh BUILD_DIR [editor arguments...]
set -uo pipefail
dir=$1; shift
address="${KOVA_SIM_ADDRESS:-127.0.0.1}"
port=9761
sim="$dir/simulator/kova-sim"
editor="${KOVA_EDITOR:-$dir/dialogs/kova-editor}"
log="$dir/kova-sim.log"

# Prints "NAME (pid N)" of the process that listens on TCP port $port, when it can be seen.
port_holder() {
  local hexport inode pid fd
  hexport=$(printf '%04X' "$port")
  # /proc/net/tcp: "sl local_address rem_address st ... inode"; state 0A is LISTEN.
  inode=$(awk -v p=":$hexport" '$2 ~ p"$" && $4 == "0A" { print $10; exit }' /proc/net/tcp /proc/net/tcp6 2>/dev/null)
  [ -n "$inode" ] || return 1
  fd=$(find /proc/[0-9]*/fd -maxdepth 1 -lname "socket:\[$inode\]" -print -quit 2>/dev/null)
  if [ -z "$fd" ]; then echo "a process of another user"; return 0; fi
  pid=${fd#/proc/}; pid=${pid%%/*}
  echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo '?') (pid $pid)"
}

if [ ! -x "$sim" ]; then
  echo "The simulated processor is not built ($sim); starting the editor alone."
  exec "$editor" "$@"
fi

"$sim" --address "$address" --port "$port" >"$log" 2>&1 &
sim_pid=$!
# The simulator prints its "TCP address:port" line once it listens, and exits on any start error.
for _ in $(seq 1 400); do
  if grep -q "TCP $address:$port" "$log" 2>/dev/null; then break; fi
  if ! kill -0 "$sim_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
if ! grep -q "TCP $address:$port" "$log" 2>/dev/null; then
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null
  echo "The simulated processor could not start on $address:$port:"
  sed 's/^/  /' "$log"
  if grep -q "in use" "$log"; then
    holder=$(port_holder) || holder=""
    echo "Port $port is taken${holder:+ by $holder}. The editor looks for the processor at"
    echo "$address:$port: stop that program and run this command again."
  fi
  exit 1
fi
echo "Simulated processor on $address:$port (its log: $log)"
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT

"$editor" "$@"
rc=$?
kill "$sim_pid" 2>/dev/null
wait "$sim_pid" 2>/dev/null
trap - EXIT
exit $rc
