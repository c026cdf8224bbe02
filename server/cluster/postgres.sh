#!/usr/bin/env bash
# A PostgreSQL of its own in a folder: made with initdb, started with pg_ctl, as
# an unprivileged user (nobody when run as root, since the server refuses root).
#   postgres.sh start DIR [PORT] [--fast]   prints the URL a slot-server takes as --db
#   postgres.sh stop DIR                    stops it (the folder stays)
#   postgres.sh kill DIR                    SIGKILL to the server and its processes, no shutdown
#   postgres.sh restart DIR                 starts it again on the same folder after a stop or kill
# It listens on a socket in DIR, and on 127.0.0.1:PORT when a port is given.
# --fast (the tests) turns off fsync and synchronous commits: quick, and not
# durable against a crash; a deployment or a failure check never passes it.
set -euo pipefail
cmd=$1 dir=$2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/initdb" ] || { echo "postgres.sh: no PostgreSQL server installed (/usr/lib/postgresql/*/bin)" >&2; exit 1; }
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}
url() { echo "postgresql:///slot?host=$dir&user=slot"; }
start() {
  as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -w -t 30 start >/dev/null
}
case "$cmd" in
  start)
    port=${3:-} fast=${4:-}
    if [ "$port" = --fast ]; then port=; fast=--fast; fi
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown nobody "$dir"
    chmod 700 "$dir"
    as_owner "$bin/initdb" -D "$dir/data" -U slot -A trust -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    listen="''"
    [ -n "$port" ] && listen="'127.0.0.1'"
    {
      echo "unix_socket_directories = '$dir'"
      echo "listen_addresses = $listen"
      echo "port = ${port:-5432}"
      echo "max_connections = 400"
      echo "shared_buffers = 256MB"
      if [ "$fast" = --fast ]; then
        echo "fsync = off"; echo "synchronous_commit = off"; echo "full_page_writes = off"
      fi
    } >>"$dir/data/postgresql.conf"
    start
    as_owner "$bin/createdb" -h "$dir" -p "${port:-5432}" -U slot slot
    url
    ;;
  restart) start; url ;;
  stop) as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null ;;
  kill)
    pid=$(head -n 1 "$dir/data/postmaster.pid")
    pkill -KILL -P "$pid" 2>/dev/null || true
    kill -KILL "$pid"
    while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    ;;
  *) echo "usage: postgres.sh start DIR [PORT] [--fast] | stop DIR | kill DIR | restart DIR" >&2; exit 2 ;;
esac
