# bench_server: a spin report's whole server-side work in-process, without
# HTTP: session lookup, judging against the machine's tables, the balance
# update and the commit to SQLite (WAL), then the reply's JSON; from 1, 2, 4
# and 8 threads, each a player of its own.
if(TARGET slot_server_core)
  slot_add_bench(bench_server SOURCES ${CMAKE_CURRENT_LIST_DIR}/server/ServerBench.cpp LIBS slot_server_core)
endif()
