#!/usr/bin/env bash
# Runs slot-load against slot-server, kills the server with SIGKILL in the
# middle of the load, starts it again on the same database and port, and lets
# slot-load judge the balances at the end ("mismatches: 0" and exit status 0).
#   server/load/sigkill-check.sh BUILD_DIR CONTENT_DIR PACKAGE_DIR [SECONDS] [PORT] [load options...]
# PORT 0 (the default) lets the system pick a free port; the restart takes the same one.
# SERVER_CORES and LOAD_CORES (taskset lists; defaults 0,1 and unpinned) pin the two.
set -euo pipefail
build=$1 content=$2 package=$3 seconds=${4:-30} port=${5:-0}
shift $(( $# < 5 ? $# : 5 ))
work=$(mktemp -d /tmp/slot-sigkill-XXXXXX)
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
start_server() {
  taskset -c "${SERVER_CORES:-0,1}" "$build/server/slot-server" --port "$port" --db "$work/game.db" \
    --content "$content" --package "$package" >>"$work/server.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    if grep -q "listening on" "$work/server.log" 2>/dev/null; then
      port=$(sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$work/server.log" | head -n 1)
      return
    fi
    sleep 0.05
  done
  echo "server did not start" >&2; cat "$work/server.log" >&2; exit 1
}
start_server
${LOAD_CORES:+taskset -c "$LOAD_CORES"} "$build/server/slot-load" --url "http://127.0.0.1:$port" --players 32 --seconds "$seconds" \
  --content "$content" --package "$package" "$@" &
load=$!
sleep $(( seconds / 2 ))
kill -KILL "$server"; wait "$server" 2>/dev/null || true
echo "server killed with SIGKILL; restarting"
: >"$work/server.log"
start_server
wait "$load"
