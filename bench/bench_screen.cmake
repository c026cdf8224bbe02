# bench_screen: one frame of the slot screen under the null renderer with the
# big coin shower falling and a five-symbol winning line sparking.
slot_add_bench(bench_screen SOURCES ${CMAKE_CURRENT_LIST_DIR}/screen/ScreenBench.cpp LIBS game)
target_include_directories(bench_screen PRIVATE ${CMAKE_SOURCE_DIR}/Classes)
if(TARGET content)
  add_dependencies(bench_screen content)
endif()
