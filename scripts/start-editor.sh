#!/usr/bin/env bash
# Starts the simulated processor on 127.0.0.1:9761, waits until it listens, then runs the editor
# and stops the simulator when the editor ends. Exits with the editor's status, or non-zero
# with the reason when the simulator could not start (most often: the port is taken, for
# instance by the simulator of a run command that is still running).
# Usage: start-editor.sh BUILD_DIR [editor arguments...]
set -uo pipefail
dir=$1; shift
address="${KOVA_SIM_ADDRESS:-127.0.0.1}"
port=9761
sim="$dir/simulator/kova-sim"
editor="${KOVA_EDITOR:-$dir/dialogs/kova-editor}"
log="$dir/kova-sim.log"

# The inode of the socket that listens on $address:$port (or on every address, which takes the
# port on $address too), from /proc/net/tcp and tcp6: "sl local_address rem_address st ...
# inode", addresses in hexadecimal as the kernel stores them, state 0A is LISTEN.
listen_inode() {
  local hexport a b c d hexaddr=""
  hexport=$(printf '%04X' "$port")
  if IFS=. read -r a b c d <<<"$address" && [[ "$a.$b.$c.$d" =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]]; then
    hexaddr=$(printf '%02X%02X%02X%02X' "$d" "$c" "$b" "$a")
  fi
  awk -v p="$hexport" -v a="$hexaddr" '
    $4 != "0A" { next }
    { n = split($2, f, ":"); if (n != 2 || f[2] != p) next }
    a == "" || f[1] == a || f[1] ~ /^0+$/ || f[1] == "0000000000000000FFFF0000" a { print $10; exit }
  ' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Describes the process that listens on $address:$port: "NAME (pid N)" and, when it is the
# simulator of a run command that is still running, what that session is. Fails when nothing
# listens there.
port_holder() {
  local inode pid fd ppid parent out
  inode=$(listen_inode)
  [ -n "$inode" ] || return 1
  fd=$(find /proc/[0-9]*/fd -maxdepth 1 -lname "socket:\[$inode\]" -print -quit 2>/dev/null)
  if [ -z "$fd" ]; then echo "a process of another user"; return 0; fi
  pid=${fd#/proc/}; pid=${pid%%/*}
  out="$(tr -d '\000' <"/proc/$pid/comm" 2>/dev/null || echo '?') (pid $pid)"
  ppid=$(awk '/^PPid:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
  parent=$(tr '\000' ' ' <"/proc/${ppid:-0}/cmdline" 2>/dev/null)
  if [[ "$parent" == *start-editor.sh* ]]; then
    out+=", the simulated processor of a run command that is still running (pid $ppid"
    local held; held=$(readlink "/proc/$pid/fd/1" 2>/dev/null)
    out+="${held:+; its log: $held}"; out+=")"
    out+=$'.\nIts editor is open: use that one, or quit it and run this command again'
  else
    out+=$'. The editor looks for the processor at '"$address:$port"$':\nstop that program and run this command again'
  fi
  echo "$out"
}

taken() {
  echo "The simulated processor could not start on $address:$port:"
  echo "Port $port is taken by $1."
}

if [ ! -x "$sim" ]; then
  echo "The simulated processor is not built ($sim); starting the editor alone."
  exec "$editor" "$@"
fi

# Someone already listens there (another session of this command, most often): say who, and
# leave that session and its log alone.
if holder=$(port_holder); then
  taken "$holder"
  exit 1
fi

# The simulator writes to a log of its own until it listens: a start that fails (the port taken
# in the meantime) never touches the log of the simulator that holds the port. Once this one
# listens, the log takes the usual name.
run_log=$(mktemp "$dir/kova-sim.XXXXXX.log") || exit 1
"$sim" --address "$address" --port "$port" >"$run_log" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; rm -f "$run_log"' EXIT
# The simulator prints its "TCP address:port" line once it listens, and exits on any start error.
for _ in $(seq 1 400); do
  if grep -q "TCP $address:$port" "$run_log" 2>/dev/null; then break; fi
  if ! kill -0 "$sim_pid" 2>/dev/null; then break; fi
  sleep 0.05
done
if ! grep -q "TCP $address:$port" "$run_log" 2>/dev/null; then
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null
  if grep -q "in use" "$run_log" && holder=$(port_holder); then
    taken "$holder"
  else
    echo "The simulated processor could not start on $address:$port:"
    tr -d '\000' <"$run_log" | sed 's/^/  /'
    grep -q "in use" "$run_log" && echo "Port $port is taken. The editor looks for the processor at $address:$port."
  fi
  exit 1
fi
mv -f "$run_log" "$log"
echo "Simulated processor on $address:$port (its log: $log)"
trap 'kill "$sim_pid" 2>/dev/null || true' EXIT

"$editor" "$@"
rc=$?
kill "$sim_pid" 2>/dev/null
wait "$sim_pid" 2>/dev/null
trap - EXIT
exit $rc
