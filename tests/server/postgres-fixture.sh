#!/usr/bin/env bash
# The server tests' PostgreSQL: started once for a test run in a temporary
# folder, its URL written to FILE (the tests read it from SLOT_TEST_POSTGRES);
# stopped and removed at the end.
#   postgres-fixture.sh start|stop FILE
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cmd=$1 file=$2
case "$cmd" in
  start)
    if [ -s "$file.dir" ]; then "$0" stop "$file" || true; fi
    dir=$(mktemp -d /tmp/slot-pg-tests-XXXXXX)
    echo "$dir" >"$file.dir"
    bash "$here/server/cluster/postgres.sh" start "$dir" --fast >"$file"
    ;;
  stop)
    dir=$(cat "$file.dir" 2>/dev/null || true)
    [ -n "$dir" ] || exit 0
    bash "$here/server/cluster/postgres.sh" stop "$dir" || true
    rm -rf "$dir" "$file" "$file.dir"
    ;;
esac
