# bench_lobby: one frame of the lobby under the null renderer with the bonus
# countdown running and a download bar on every machine, at rest and while the
# strip's pages turn.
slot_add_bench(bench_lobby SOURCES ${CMAKE_CURRENT_LIST_DIR}/lobby/LobbyBench.cpp LIBS game)
target_include_directories(bench_lobby PRIVATE ${CMAKE_SOURCE_DIR}/Classes)
if(TARGET content)
  add_dependencies(bench_lobby content)
endif()
