#!/usr/bin/env bash
# Several slot-server processes over one PostgreSQL, behind nginx, all on loopback.
#   cluster.sh start DIR N BUILD CONTENT PACKAGE [--port P] [-- SERVER-OPTIONS...]
#       PostgreSQL in DIR/pg (socket only), N servers on free ports, nginx on P
#       (default: a free port); prints the address players use and writes it to DIR/url
#   cluster.sh stop DIR                 stops nginx, the servers and PostgreSQL (SIGTERM, waits)
#   cluster.sh kill-server DIR I        SIGKILL to server I (1..N)
#   cluster.sh start-server DIR I       starts server I again on its port
#   cluster.sh restart-server DIR I     SIGTERM to server I, waits for it to end, starts it again
#   cluster.sh kill-db DIR | start-db DIR
# Sessions and balances live in the database, so any server answers any request;
# nginx buffers each request whole before a server sees it and passes a request
# to the next server only when it could not be delivered (never a POST that was sent).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cmd=$1 dir=$2
shift 2

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

start_server() {
  local i=$1 port
  port=$(cat "$dir/server$i.port" 2>/dev/null || echo 0)
  touch "$dir/server$i.log"
  local before
  before=$(grep -c "listening on" "$dir/server$i.log" || true)
  # shellcheck disable=SC2046
  "$(cat "$dir/build")/server/slot-server" --listen 127.0.0.1 --port "$port" --db "$(cat "$dir/db")" \
    --content "$(cat "$dir/content")" --package "$(cat "$dir/package")" --public-url "$(cat "$dir/url")" \
    --outbox "$dir/outbox" --trusted-proxy 127.0.0.1 --connections-per-peer 100000 \
    $(cat "$dir/server-options") >>"$dir/server$i.log" 2>&1 &
  echo $! >"$dir/server$i.pid"
  for _ in $(seq 600); do
    if [ "$(grep -c "listening on" "$dir/server$i.log" || true)" -gt "$before" ]; then
      sed -n 's/^listening on http:\/\/127.0.0.1:\([0-9]*\).*/\1/p' "$dir/server$i.log" | tail -n 1 >"$dir/server$i.port"
      return 0
    fi
    kill -0 "$(cat "$dir/server$i.pid")" 2>/dev/null || { echo "server $i did not start:" >&2; tail -n 5 "$dir/server$i.log" >&2; return 1; }
    sleep 0.05
  done
  echo "server $i did not start in time" >&2; return 1
}

stop_pid() {  # SIGTERM to the process in FILE, then wait for it to end
  local pid
  pid=$(cat "$1" 2>/dev/null) || return 0
  kill "$pid" 2>/dev/null || return 0
  while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
}

write_nginx_conf() {
  local n=$1 port=$2
  mkdir -p "$dir/nginx"
  {
    echo "worker_processes 2;"
    echo "pid $dir/nginx/nginx.pid;"
    echo "error_log $dir/nginx/error.log warn;"
    echo "daemon off;"
    echo "events { worker_connections 8192; }"
    echo "http {"
    echo "  access_log off;"
    for t in client_body proxy fastcgi uwsgi scgi; do echo "  ${t}_temp_path $dir/nginx/$t;"; done
    echo "  upstream slot {"
    for i in $(seq "$n"); do
      echo "    server 127.0.0.1:$(cat "$dir/server$i.port") max_fails=1 fail_timeout=1s;"
    done
    echo "    keepalive 256;"
    echo "  }"
    echo "  server {"
    echo "    listen 127.0.0.1:$port;"
    # The game's bodies are small forms; slow clients meet nginx, which hands a server a whole request.
    echo "    client_max_body_size 64k;"
    echo "    client_header_timeout 10s; client_body_timeout 10s; keepalive_timeout 5s;"
    echo "    location / {"
    echo "      proxy_pass http://slot;"
    echo "      proxy_http_version 1.1;"
    echo "      proxy_set_header Connection \"\";"
    echo "      proxy_set_header Host \$host;"
    echo "      proxy_set_header X-Real-IP \$remote_addr;"
    # Only a request that never reached a server goes to the next one: nginx does not pass a
    # POST on once it was sent, so a spin is applied by one server or none.
    echo "      proxy_next_upstream error timeout;"
    echo "      proxy_next_upstream_tries 3;"
    echo "      proxy_connect_timeout 1s;"
    echo "      proxy_read_timeout 30s;"
    echo "    }"
    echo "  }"
    echo "}"
  } >"$dir/nginx/nginx.conf"
}

case "$cmd" in
  start)
    n=$1 build=$(cd "$2" && pwd) content=$(cd "$3" && pwd) package=$(cd "$4" && pwd)
    shift 4
    port=
    if [ "${1:-}" = --port ]; then port=$2; shift 2; fi
    [ "${1:-}" = -- ] && shift
    mkdir -p "$dir"
    # PostgreSQL runs as nobody when we are root: it must be able to pass through.
    [ "$(id -u)" = 0 ] && chmod 711 "$dir"
    echo "$build" >"$dir/build"; echo "$content" >"$dir/content"; echo "$package" >"$dir/package"
    echo "$n" >"$dir/count"; echo "$*" >"$dir/server-options"
    [ -n "$port" ] || port=$(free_port)
    echo "http://127.0.0.1:$port" >"$dir/url"
    # SLOT_CLUSTER_PG_FAST=1 (measurements only): commits that do not wait for the disk.
    bash "$here/postgres.sh" start "$dir/pg" ${SLOT_CLUSTER_PG_FAST:+--fast} >"$dir/db"
    for i in $(seq "$n"); do rm -f "$dir/server$i.port"; start_server "$i"; done
    write_nginx_conf "$n" "$port"
    nginx -c "$dir/nginx/nginx.conf" -p "$dir/nginx" >>"$dir/nginx/stdout.log" 2>&1 &
    echo $! >"$dir/nginx.pid"
    for _ in $(seq 100); do
      python3 -c "import socket,sys; socket.create_connection(('127.0.0.1', $port), 0.2)" 2>/dev/null && break
      sleep 0.05
    done
    cat "$dir/url"
    ;;
  stop)
    stop_pid "$dir/nginx.pid"
    for i in $(seq "$(cat "$dir/count")"); do stop_pid "$dir/server$i.pid"; done
    bash "$here/postgres.sh" stop "$dir/pg" || true
    ;;
  kill-server)
    pid=$(cat "$dir/server$1.pid"); kill -KILL "$pid"; while kill -0 "$pid" 2>/dev/null; do sleep 0.02; done ;;
  start-server) start_server "$1" ;;
  restart-server) stop_pid "$dir/server$1.pid"; start_server "$1" ;;
  kill-db) bash "$here/postgres.sh" kill "$dir/pg" ;;
  start-db) bash "$here/postgres.sh" restart "$dir/pg" >/dev/null ;;
  *) echo "usage: see the head of $0" >&2; exit 2 ;;
esac
