# The engine's frame loop and touch dispatch: bench_engine.
slot_add_bench(bench_engine SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine/EngineBench.cpp LIBS engine)
