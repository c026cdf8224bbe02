# One spin of the sample machine 1 (window generation plus 25 paylines) with
# the simulator's draw source, and the game's own path with arc4random.
slot_add_bench(bench_slot SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/slot/SlotBench.cpp LIBS slot_sim)
