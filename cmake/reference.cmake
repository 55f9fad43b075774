# The reference drawing: every frame drawn in full, the straightforward way the
# program drew before it learnt to leave out unchanged work. The rooms that
# draw are built once more with KOLUMO_REFERENCE, which adds each room's
# reference.cpp and a run-time switch between the two ways
# (common/reference.h), so that the tests and the benchmark can play one
# session on each and compare them. Never installed, never the game.
option(KOLUMO_BENCH "Build the frame benchmark and the reference program (bench/)" OFF)

if(BUILD_TESTING OR KOLUMO_BENCH)
  add_library(kolumo_reference_switch STATIC ${CMAKE_SOURCE_DIR}/src/common/reference.cpp)
  target_include_directories(kolumo_reference_switch PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(kolumo_reference_switch PUBLIC KOLUMO_REFERENCE)

  function(kolumo_reference_room room)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${room}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(kolumo_${room}_reference STATIC ${sources})
    target_link_libraries(kolumo_${room}_reference PUBLIC kolumo_reference_switch ${ARGN})
  endfunction()

  kolumo_reference_room(menu kolumo_common kolumo_list kolumo_video)
  kolumo_reference_room(game kolumo_common kolumo_video)
  kolumo_reference_room(app kolumo_common kolumo_menu_reference kolumo_game_reference)
endif()

if(KOLUMO_BENCH)
  add_subdirectory(bench)
endif()
