# bench_net: sequential profile updates through the game's HTTP client
# against the reference server on loopback, each reply parsed into PlayerInfo.
if(TARGET slot-server AND TARGET slot_test_support)
  slot_add_bench(bench_net SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/net/NetBench.cpp LIBS slot_test_support game)
  target_include_directories(bench_net PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/Classes)
  add_dependencies(bench_net slot-server)
  target_compile_definitions(bench_net PRIVATE SLOT_SERVER_EXE="$<TARGET_FILE:slot-server>")
endif()
