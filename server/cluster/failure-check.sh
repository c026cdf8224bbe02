#!/usr/bin/env bash
# The cluster under slot-load through nginx while it meets its faults: one server
# killed with SIGKILL (and started again), PostgreSQL killed with SIGKILL and
# restarted, every server restarted one by one (SIGTERM, start). slot-load then
# checks every player's balance against what the servers acknowledged
# ("mismatches: 0", exit status 0) and reports the failed requests of each phase.
#   server/cluster/failure-check.sh BUILD CONTENT PACKAGE [SERVERS] [SECONDS] [PLAYERS] [load options...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 content=$2 package=$3 servers=${4:-4} seconds=${5:-30} players=${6:-64}
shift $(( $# < 6 ? $# : 6 ))
work=$(mktemp -d /tmp/slot-failures-XXXXXX)
chmod 711 "$work"  # PostgreSQL may run as another user (cluster.sh)
cleanup() { bash "$here/cluster.sh" stop "$work/cluster" >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT
url=$(bash "$here/cluster.sh" start "$work/cluster" "$servers" "$build" "$content" "$package")
echo "cluster: $servers servers behind $url"
"$build/server/slot-load" --url "$url" --players "$players" --seconds "$seconds" \
  --content "$content" --package "$package" "$@" >"$work/load.out" 2>&1 &
load=$!
for _ in $(seq 1200); do grep -q "load running" "$work/load.out" && break; sleep 0.05; done
step=$(( seconds / 6 ))
phase() { kill -USR1 "$load" 2>/dev/null || true; echo "$(date +%T) phase $1: $2"; }
sleep "$step"
phase 1 "server 2 killed with SIGKILL, started again a second later"
bash "$here/cluster.sh" kill-server "$work/cluster" 2
sleep 1
bash "$here/cluster.sh" start-server "$work/cluster" 2
sleep "$step"
phase 2 "PostgreSQL killed with SIGKILL, restarted a second later"
bash "$here/cluster.sh" kill-db "$work/cluster"
sleep 1
bash "$here/cluster.sh" start-db "$work/cluster"
sleep "$step"
phase 3 "every server restarted, one by one"
for i in $(seq "$servers"); do bash "$here/cluster.sh" restart-server "$work/cluster" "$i"; done
phase 4 "steady"
status=0
wait "$load" || status=$?
grep -v "^load running" "$work/load.out"
exit "$status"
