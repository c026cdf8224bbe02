# The headless frame of a slot-like scene drawn and read back at 960 × 640.
# Run it twice: as is (llvmpipe on every core) and with LP_NUM_THREADS=2.
slot_add_bench(bench_render SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/render/RenderBench.cpp LIBS engine)
if(TARGET content)
  add_dependencies(bench_render content)
endif()
