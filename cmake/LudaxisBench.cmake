# Each bench/bench_<subsystem>.cpp is one Google Benchmark program.
find_package(benchmark REQUIRED)
file(GLOB LX_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/bench_*.cpp)
foreach(src ${LX_BENCH_SOURCES})
  get_filename_component(base ${src} NAME_WE)
  add_executable(${base} ${src} ${CMAKE_SOURCE_DIR}/bench/Bench_Main.cpp)
  target_compile_options(${base} PRIVATE ${LX_WARNINGS})
  target_link_options(${base} PRIVATE ${LX_LINKER_GOLD})
  target_link_libraries(${base} PRIVATE ludaxis_engine benchmark::benchmark)
  if(TARGET lxdatafile)
    target_link_libraries(${base} PRIVATE lxdatafile)
  endif()
  set_property(GLOBAL APPEND PROPERTY LX_BENCH_TARGETS ${base})
endforeach()

if(TARGET bench_buffers)
  find_package(OpenSSL REQUIRED)
  target_link_libraries(bench_buffers PRIVATE OpenSSL::Crypto)
endif()
# The file cipher is the game's code; its anchor digests with OpenSSL.
if(TARGET bench_levels AND TARGET ludaxis_game)
  find_package(OpenSSL REQUIRED)
  target_link_libraries(bench_levels PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ludaxis_game>" OpenSSL::Crypto)
endif()
# Level loading runs the game itself on build/data.win.
# So do the gameplay benchmark (one level step of the hero among blocks), the
# editor's census, the editor's drawing of its interface and whole editor frames.
foreach(game_bench bench_levelload bench_gameplay bench_editor bench_editor_ui bench_editor_frame)
  if(TARGET ${game_bench} AND TARGET game_data)
    target_sources(${game_bench} PRIVATE ${CMAKE_SOURCE_DIR}/bench/Bench_Game.cpp)
    target_link_libraries(${game_bench} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ludaxis_game>")
    add_dependencies(${game_bench} game_data)
    target_compile_definitions(${game_bench} PRIVATE LX_GAME_DATA_FILE="${CMAKE_BINARY_DIR}/data.win")
  endif()
endforeach()

# Whole-game frame benchmarks start a game through the real start-up path.
if(TARGET bench_bunnymark)
  target_sources(bench_bunnymark PRIVATE ${CMAKE_SOURCE_DIR}/bench/Bench_Frame.cpp ${CMAKE_SOURCE_DIR}/bench/Bench_Bunny.cpp)
endif()
# The demo benchmark runs the demo's compiled code on a scaled copy of its data.
if(TARGET bench_demo AND TARGET demo_data)
  target_sources(bench_demo PRIVATE ${LX_DEMO_SOURCE}/Demo_Code.cpp ${CMAKE_SOURCE_DIR}/bench/Bench_Frame.cpp)
  target_include_directories(bench_demo PRIVATE ${LX_DEMO_SOURCE})
  add_dependencies(bench_demo demo_data)
  target_compile_definitions(bench_demo PRIVATE LX_DEMO_MANIFEST="${LX_DEMO_DIR}/demo.json")
endif()

# The Ogg benchmark decodes the fixtures the tests' build encodes.
if(TARGET bench_ogg AND TARGET ogg_fixtures)
  add_dependencies(bench_ogg ogg_fixtures)
  target_compile_definitions(bench_ogg PRIVATE LX_OGG_FIXTURE_DIR="${LX_OGG_FIXTURE_DIR}")
endif()

# The interpreter's programs and the collector's frame run against Lua 5.4
# as their anchor.
foreach(lua_bench bench_vm bench_gc)
  if(TARGET ${lua_bench})
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua5.4)
    target_link_libraries(${lua_bench} PRIVATE PkgConfig::LUA54)
  endif()
endforeach()

# The game as shown: the real program in a window on an X server of the
# benchmark's own, its levels written by the game's own code in-process.
if(TARGET bench_frameshown AND TARGET game_data AND TARGET lxxsession)
  target_sources(bench_frameshown PRIVATE ${CMAKE_SOURCE_DIR}/bench/Bench_Game.cpp)
  target_link_libraries(bench_frameshown PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ludaxis_game>" lxxsession)
  add_dependencies(bench_frameshown game_data ludaxis)
  target_compile_definitions(bench_frameshown PRIVATE LX_GAME_DATA_FILE="${CMAKE_BINARY_DIR}/data.win"
                             LX_PLAYER_PATH="$<TARGET_FILE:ludaxis>")
endif()
