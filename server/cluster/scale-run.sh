#!/usr/bin/env bash
# Spins per second and p99 latency as the number of server processes grows:
# SQLite's single process (alone, then behind nginx) and 1, 2, 4, 8 processes
# over one PostgreSQL behind nginx, each under the same unpaced slot-load. For
# each run it also reports the commits per second PostgreSQL made and the cores
# each part used (servers, PostgreSQL, nginx, slot-load), which say where the
# curve bends.
#   server/cluster/scale-run.sh BUILD CONTENT PACKAGE [SECONDS] [PLAYERS] [COUNTS...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1 content=$2 package=$3 seconds=${4:-15} players=${5:-128}
shift $(( $# < 5 ? $# : 5 ))
counts=("$@"); [ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8)
work=$(mktemp -d /tmp/slot-scale-XXXXXX)
chmod 711 "$work"
cleanup() {
  local c
  for c in "$work"/c*; do
    if [ -d "$c" ]; then bash "$here/cluster.sh" stop "$c" >/dev/null 2>&1 || true; fi
  done
  kill "$(cat "$work/sqlite.pid" 2>/dev/null)" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
hz=$(getconf CLK_TCK)

ticks() {  # CPU ticks used so far by the given processes and their children
  local total=0 p c
  for p in "$@"; do
    for c in "$p" $(pgrep -P "$p" 2>/dev/null || true); do
      [ -r "/proc/$c/stat" ] && total=$(( total + $(awk '{print $14 + $15}' "/proc/$c/stat" 2>/dev/null || echo 0) ))
    done
  done
  echo "$total"
}
commits() {  # PostgreSQL's committed transactions so far (0 without one)
  [ -n "${1:-}" ] || { echo 0; return; }
  psql -X -A -t -h "$1" -U slot -d slot -c "SELECT sum(xact_commit) FROM pg_stat_database" 2>/dev/null || echo 0
}

waits() {  # the three commonest waits of the samples, with their share of all active backends seen
  [ -s "$work/waits" ] || { echo "-"; rm -f "$work/waits"; return; }
  sort "$work/waits" | uniq -c | sort -rn | awk -v total="$(wc -l <"$work/waits")" \
    'NR <= 3 { sep = NR > 1 ? ", " : ""; printf "%s%s %.0f%%", sep, $2, 100 * $1 / total }'
  rm -f "$work/waits"
}

# One measured run against URL; servers, database and balancer by their process ids.
measure() {
  local label=$1 url=$2 servers=$3 pg=$4 pgsock=$5 nginx=$6
  # Warm-up: each process computes a machine's odds on its first spin, which is not what is measured.
  "$build/server/slot-load" --url "$url" --players 16 --seconds 3 --content "$content" --package "$package" \
    >/dev/null 2>&1 || true
  "$build/server/slot-load" --url "$url" --players "$players" --seconds "$seconds" \
    --content "$content" --package "$package" >"$work/load.out" 2>&1 &
  local load=$!
  for _ in $(seq 2400); do grep -q "load running" "$work/load.out" && break; sleep 0.05; done
  local s0 p0 n0 l0 c0 t0
  s0=$(ticks $servers); p0=$(ticks $pg); n0=$(ticks $nginx); l0=$(ticks $load); c0=$(commits "$pgsock"); t0=$(date +%s.%N)
  # What PostgreSQL's active backends wait on, sampled ten times a second.
  local sampler=
  if [ -n "$pgsock" ]; then
    (while kill -0 "$load" 2>/dev/null; do
       psql -X -A -t -h "$pgsock" -U slot -d slot -c "SELECT coalesce(wait_event_type || ':' || wait_event, 'CPU') \
         FROM pg_stat_activity WHERE state = 'active' AND backend_type = 'client backend' AND pid <> pg_backend_pid()" \
         2>/dev/null || true
       sleep 0.1
     done) >"$work/waits" &
    sampler=$!
  fi
  wait "$load" || true
  [ -z "$sampler" ] || wait "$sampler" 2>/dev/null || true
  local t1 s1 p1 n1 c1 l1
  t1=$(date +%s.%N)
  s1=$(ticks $servers); p1=$(ticks $pg); n1=$(ticks $nginx); c1=$(commits "$pgsock")
  l1=$(awk '/^load cpu ticks/ {print $4}' "$work/load.out"); l1=${l1:-$l0}
  local spins p99 mism
  spins=$(awk '/spin reports\/s accepted/ {print $1}' "$work/load.out")
  p99=$(sed -n 's/.*p99 \([0-9.]*\),.*/\1/p' "$work/load.out")
  mism=$(awk '/^mismatches:/ {print $2}' "$work/load.out")
  awk -v l="$label" -v sp="$spins" -v p="$p99" -v m="$mism" -v dt="$(echo "$t1 - $t0" | bc)" \
      -v s=$(( s1 - s0 )) -v pg=$(( p1 - p0 )) -v n=$(( n1 - n0 )) -v c=$(( c1 - c0 )) -v hz="$hz" \
      -v w="$(waits)" \
      'BEGIN { printf "| %s | %s | %s | %.0f | %.1f | %.1f | %.1f | %s | %s |\n", l, sp, p, c / dt, s / hz / dt, pg / hz / dt, n / hz / dt, w, m }'
}

echo "| Run | spin reports/s | p99 ms | commits/s | server cores | PostgreSQL cores | nginx cores | PostgreSQL waits | mismatches |"
echo "|---|---|---|---|---|---|---|---|---|"
# SQLite: one process, alone and behind nginx.
"$build/server/slot-server" --port 0 --db "$work/sqlite.db" --content "$content" --package "$package" \
  >"$work/sqlite.log" 2>&1 &
echo $! >"$work/sqlite.pid"
for _ in $(seq 200); do grep -q "listening on" "$work/sqlite.log" && break; sleep 0.05; done
port=$(sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$work/sqlite.log" | head -n 1)
measure "SQLite, 1 process, direct" "http://127.0.0.1:$port" "$(cat "$work/sqlite.pid")" "" "" ""
kill "$(cat "$work/sqlite.pid")"; wait "$(cat "$work/sqlite.pid")" 2>/dev/null || true
for n in "${counts[@]}"; do
  c="$work/c$n"
  url=$(bash "$here/cluster.sh" start "$c" "$n" "$build" "$content" "$package")
  servers=$(cat "$c"/server*.pid | tr '\n' ' ')
  pg=$(head -n 1 "$c/pg/data/postmaster.pid")
  measure "PostgreSQL, $n process$([ "$n" = 1 ] || echo es), nginx" "$url" "$servers" "$pg" "$c/pg" "$(cat "$c/nginx.pid")"
  bash "$here/cluster.sh" stop "$c" >/dev/null 2>&1; rm -rf "$c"
done
# The largest count again with commits that do not wait for the disk: how much of the ceiling is the log's flush.
n=${counts[${#counts[@]}-1]}
c="$work/c${n}fast"
url=$(SLOT_CLUSTER_PG_FAST=1 bash "$here/cluster.sh" start "$c" "$n" "$build" "$content" "$package")
measure "PostgreSQL, $n process$([ "$n" = 1 ] || echo es), nginx, no commit flush" "$url" "$(cat "$c"/server*.pid | tr '\n' ' ')" \
  "$(head -n 1 "$c/pg/data/postmaster.pid")" "$c/pg" "$(cat "$c/nginx.pid")"
