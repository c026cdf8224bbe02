# bench_slot_scene: one frame of the slot-machine scene under the null
# renderer with the five reels spinning and a five-symbol win lit, and the
# allocations such a frame makes.
slot_add_bench(bench_slot_scene SOURCES ${CMAKE_CURRENT_LIST_DIR}/slot_scene/SlotSceneBench.cpp LIBS game)
target_include_directories(bench_slot_scene PRIVATE ${CMAKE_SOURCE_DIR}/Classes)
if(TARGET content)
  add_dependencies(bench_slot_scene content)
endif()
