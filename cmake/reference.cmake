# The full redraw (tests/reference/full_redraw.*): every frame drawn in full,
# the straightforward way. The same-frames test plays one session on it and on
# the program's own drawing and compares them; the benchmark measures the two
# side by side. It reaches the menu through the display's seam and is never
# part of the game.
option(KOLUMO_BENCH "Build the frame benchmark and the reference program (bench/)" OFF)

if(BUILD_TESTING OR KOLUMO_BENCH)
  add_library(kolumo_full_redraw STATIC ${PROJECT_SOURCE_DIR}/tests/reference/full_redraw.cpp)
  target_include_directories(kolumo_full_redraw PUBLIC ${PROJECT_SOURCE_DIR}/tests/reference)
  target_link_libraries(kolumo_full_redraw PUBLIC kolumo_menu kolumo_game)
endif()

if(KOLUMO_BENCH)
  add_subdirectory(bench)
endif()
