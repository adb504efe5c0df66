# One GoogleTest program per folder under tests/, built from every source of
# the folder and its topic subfolders: a folder per engine folder, named as it
# (tests/runtime -> test_runtime), plus tests/e2e (the built programs end to
# end) and tests/datafile (the data-file builder). tests/fuzz holds the fuzz
# targets instead, and tests/support the fixtures more than one folder uses:
# its sources make a library every test program links, and its main installs
# the engine's hooks. tests/ is an include root, so a shared fixture is
# "support/X.h"; so is each folder, whose topic subfolders include the
# folder's own fixtures by name.
find_package(GTest REQUIRED)
include(GoogleTest)

# Test programs are compiled to build quickly rather than to run fast: their
# own objects are most of the build's compile time (-O0 without debug
# information compiles them in under half the time of -O2 -g, and their run
# costs a few seconds more than at -O1 in all), while what they exercise, the
# engine and game libraries, keeps the optimisation and debug information the
# shipped program and the benchmarks have. A Debug build
# keeps its own flags; a sanitizer build keeps debug information for its
# reports. The programs link with gold when the toolchain has it, leaving the
# engine's debug information out (a link then takes a fraction of the time).
set(LX_TEST_COMPILE_OPTIONS)
set(LX_TEST_LINK_OPTIONS)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  list(APPEND LX_TEST_COMPILE_OPTIONS -O0)
  if(NOT LUDAXIS_SANITIZE)
    list(APPEND LX_TEST_COMPILE_OPTIONS -g0)
    list(APPEND LX_TEST_LINK_OPTIONS -Wl,--strip-debug)
  endif()
endif()
if(LX_LINKER_GOLD)
  list(APPEND LX_TEST_LINK_OPTIONS ${LX_LINKER_GOLD})
endif()
function(lx_test_build target)
  target_compile_options(${target} PRIVATE ${LX_TEST_COMPILE_OPTIONS})
  target_link_options(${target} PRIVATE ${LX_TEST_LINK_OPTIONS})
endfunction()

# Where a test program finds its fixtures, tools and kept references. The
# paths go into a header the build writes for each program ("Test_Paths.h"),
# not onto the compile line, so that the objects of two checkouts compile
# alike and a shared compiler cache serves both; only the few files that
# include the header depend on where the checkout lies.
macro(lx_test_paths target)
  set(lx_args ${ARGN})
  while(lx_args)
    list(POP_FRONT lx_args lx_name lx_value)
    string(APPEND LX_TEST_PATHS_${target} "#define ${lx_name} \"${lx_value}\"\n")
  endwhile()
endmacro()
function(lx_write_test_paths target)
  set(dir ${CMAKE_BINARY_DIR}/test_paths/${target})
  file(GENERATE OUTPUT ${dir}/Test_Paths.h
       CONTENT "// Made by the build: where this test program finds its fixtures.\n#pragma once\n${LX_TEST_PATHS_${target}}")
  target_include_directories(${target} PRIVATE ${dir})
endfunction()

set(LX_TEST_ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")

# How CTest runs the tests. A program of quick tests is one entry that runs
# them all in one process: starting a process per test cost more than the
# tests themselves. The programs that run the real game (the end-to-end and
# the desktop tests) are cut into a few entries, so the long runs share the
# cores: where the tests of a suite read one game run that the process plays
# on first use, the suite is one entry, so the run is played once; the other
# tests are dealt among a few shards (GoogleTest's own sharding), each one
# process. Every process runs its tests in a shuffled order, so a test that
# leans on what an earlier one left behind fails; the output gives the seed,
# and LX_TEST_SEED set to it replays the order. Each test still fails on its
# own, and the program's output names it.
set(LX_SHUFFLE --gtest_shuffle)

# lx_add_shared_run_entries(<program> <shards> <group>...): a group is one
# suite, or suites that share one run joined by ':' (a suite and those
# derived from it).
function(lx_add_shared_run_entries program shards)
  set(shared)
  foreach(group ${ARGN})
    string(REPLACE ":" ".*:" filter "${group}.*")
    string(REPLACE ":" "+" entry "${group}")
    add_test(NAME ${entry} COMMAND ${program} ${LX_SHUFFLE} --gtest_filter=${filter})
    # The longest entries start first, before CTest has timed any.
    set_tests_properties(${entry} PROPERTIES ENVIRONMENT "${LX_TEST_ENVIRONMENT}" COST 1000)
    list(APPEND shared ${filter})
  endforeach()
  list(JOIN shared ":" shared)
  set(filter)
  if(shared)
    set(filter "--gtest_filter=-${shared}")
  endif()
  lx_add_shards(${program} ${shards} ${filter})
endfunction()

# lx_add_shards(<program> <shards> [<argument>...]): the program's tests
# dealt among that many entries, each one shuffled process.
function(lx_add_shards program shards)
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(entry ${program}.shard${number}of${shards})
    add_test(NAME ${entry} COMMAND ${program} ${LX_SHUFFLE} ${ARGN})
    set_tests_properties(${entry} PROPERTIES
      ENVIRONMENT "${LX_TEST_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      COST 1000)
  endforeach()
endfunction()

# The end-to-end suites whose tests read one run of the game or the demo.
set(LX_E2E_SHARED_RUNS
  ActionE2E AudioE2E DemoE2E SkeletonE2E TextE2E
  BrowserE2E:BrowserReturn
  EditorControllerE2E EditorInterfaceE2E EditorSaveE2E EditorTool2E2E
  LevelLoaderE2E LevelPageE2E)
# How many shards share the other end-to-end tests, and the desktop tests.
set(LX_E2E_SHARDS 8)
set(LX_DISPLAY_SHARDS 2)

file(GLOB LX_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
list(REMOVE_ITEM LX_TEST_SUPPORT_SOURCES ${CMAKE_SOURCE_DIR}/tests/support/Test_Main.cpp)
add_library(lx_test_support STATIC ${LX_TEST_SUPPORT_SOURCES})
target_compile_options(lx_test_support PRIVATE ${LX_WARNINGS} ${LX_TEST_COMPILE_OPTIONS})
target_include_directories(lx_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(lx_test_support PUBLIC ludaxis_engine GTest::gtest)
if(TARGET lxdatafile)
  target_link_libraries(lx_test_support PUBLIC lxdatafile)
endif()

file(GLOB LX_TEST_DIRS LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/tests/*)
foreach(dir ${LX_TEST_DIRS})
  if(NOT IS_DIRECTORY ${dir})
    continue()
  endif()
  get_filename_component(name ${dir} NAME)
  if(name STREQUAL "fuzz" OR name STREQUAL "support")
    continue()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  # fake/ holds stand-in libraries the tests load, built apart below.
  list(FILTER srcs EXCLUDE REGEX "/fake/")
  if(NOT srcs)
    continue()
  endif()
  add_executable(test_${name} ${srcs} ${CMAKE_SOURCE_DIR}/tests/support/Test_Main.cpp)
  if(LUDAXIS_SANITIZE)
    target_sources(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/Sanitize_KeepLibraries.cpp)
  endif()
  target_compile_options(test_${name} PRIVATE ${LX_WARNINGS})
  lx_test_build(test_${name})
  target_include_directories(test_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${dir})
  target_link_libraries(test_${name} PRIVATE lx_test_support ludaxis_engine GTest::gtest GTest::gmock)
  if(TARGET lxdatafile)
    target_link_libraries(test_${name} PRIVATE lxdatafile)
  endif()
  lx_test_paths(test_${name}
    LX_TEST_SOURCE_DIR "${CMAKE_SOURCE_DIR}"
    LX_TEST_BINARY_DIR "${CMAKE_BINARY_DIR}"
    LX_PLAYER_PATH "$<TARGET_FILE:ludaxis>")
  list(APPEND LX_TEST_PROGRAMS test_${name})
  add_dependencies(test_${name} ludaxis)
  if(name STREQUAL "e2e")
    lx_add_shared_run_entries(test_${name} ${LX_E2E_SHARDS} ${LX_E2E_SHARED_RUNS})
  elseif(name STREQUAL "display")
    lx_add_shards(test_${name} ${LX_DISPLAY_SHARDS})
  else()
    add_test(NAME test_${name} COMMAND test_${name} ${LX_SHUFFLE})
    set_tests_properties(test_${name} PROPERTIES ENVIRONMENT "${LX_TEST_ENVIRONMENT}")
  endif()
endforeach()

# The end-to-end tests run the demo program on its data file.
if(TARGET test_e2e AND TARGET demo_data)
  add_dependencies(test_e2e demo_data ludaxis-demo)
  lx_test_paths(test_e2e
                LX_DEMO_DATA_FILE "${LX_DEMO_DIR}/demo.win"
                LX_DEMO_PLAYER_PATH "$<TARGET_FILE:ludaxis-demo>"
                LX_DEMO_REFERENCE_DIR "${CMAKE_SOURCE_DIR}/tests/e2e/demo/reference")
  target_include_directories(test_e2e PRIVATE ${LX_DEMO_SOURCE})
endif()

# Fuzz targets: tests/fuzz/fuzz_<target>.cpp defines LLVMFuzzerTestOneInput.
# With LUDAXIS_FUZZ (clang) they are libFuzzer programs; otherwise each links a
# small driver that replays the kept inputs in tests/fuzz/<target>/, and CTest
# runs that replay so a crash found once stays fixed.
if(LUDAXIS_FUZZ)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/runtime/MemoryManager.cpp
                              ${CMAKE_SOURCE_DIR}/engine/runtime/Object_Table.cpp
    PROPERTIES COMPILE_OPTIONS "-fsanitize-coverage-ignorelist=${CMAKE_SOURCE_DIR}/cmake/fuzz-coverage-ignore.txt")
endif()
file(GLOB LX_FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
foreach(src ${LX_FUZZ_SOURCES})
  get_filename_component(base ${src} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" target ${base})
  add_executable(${base} ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/Fuzz_Init.cpp)
  target_compile_options(${base} PRIVATE ${LX_WARNINGS})
  target_link_libraries(${base} PRIVATE ludaxis_engine)
  if(TARGET lxdatafile)
    target_link_libraries(${base} PRIVATE lxdatafile)
  endif()
  if(LUDAXIS_FUZZ)
    target_compile_options(${base} PRIVATE -fsanitize=fuzzer)
    target_link_options(${base} PRIVATE -fsanitize=fuzzer)
  else()
    lx_test_build(${base})
    target_sources(${base} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz/Fuzz_Replay.cpp)
    add_test(NAME fuzz_replay_${target}
             COMMAND ${base} ${CMAKE_SOURCE_DIR}/tests/fuzz/${target})
  endif()
endforeach()

# The game's tests run its compiled code, linked whole as in the program.
if(TARGET test_bridge AND TARGET ludaxis_game)
  target_link_libraries(test_bridge PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ludaxis_game>" window_commands)
endif()
if(TARGET test_levels AND TARGET ludaxis_game)
  target_link_libraries(test_levels PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ludaxis_game>")
endif()
if(TARGET test_editor AND TARGET ludaxis_game)
  target_link_libraries(test_editor PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ludaxis_game>")
  # The editor interface's fixture starts the game's units as the bridge's does.
  target_sources(test_editor PRIVATE ${CMAKE_SOURCE_DIR}/tests/bridge/Bridge_Fixture.cpp)
endif()
if(TARGET fuzz_level AND TARGET ludaxis_game)
  target_link_libraries(fuzz_level PRIVATE ludaxis_game)
endif()
# The reader of the game's scenario scripts, fuzzed apart from the game.
if(TARGET fuzz_game_script)
  target_sources(fuzz_game_script PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e/game/Game_Script.cpp)
  target_include_directories(fuzz_game_script PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e/game)
endif()
# The game's end-to-end runs: the harness runs the real entry with the game's
# code on build/data.win; the unit check runs the build's manifest step.
if(TARGET test_e2e AND TARGET game_data)
  target_link_libraries(test_e2e PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ludaxis_game>")
  add_dependencies(test_e2e game_data game_manifest)
  lx_test_paths(test_e2e
                LX_GAME_DATA_FILE "${CMAKE_BINARY_DIR}/data.win"
                LX_GAME_UNBOUND_FILE "${CMAKE_SOURCE_DIR}/game/bridge/Bridge_Unbound.txt"
                LX_GAME_MANIFEST "${CMAKE_SOURCE_DIR}/game/assets/game.json"
                LX_GAME_ASSETS_JSON "${CMAKE_BINARY_DIR}/game/assets.json"
                LX_GAME_MANIFEST_TOOL "$<TARGET_FILE:game_manifest>")
endif()
# The level browser's kept frames.
if(TARGET test_e2e AND TARGET game_data)
  lx_test_paths(test_e2e
                LX_BROWSER_REFERENCE_DIR "${CMAKE_SOURCE_DIR}/tests/e2e/game/reference/browser")
endif()
# The game's scenario scripts and their kept frames.
if(TARGET test_e2e AND TARGET game_data)
  lx_test_paths(test_e2e
                LX_SCENARIO_DIR "${CMAKE_SOURCE_DIR}/tests/e2e/game/scenarios"
                LX_SCENARIO_REFERENCE_DIR "${CMAKE_SOURCE_DIR}/tests/e2e/game/reference/scenarios"
                LX_SCREENS_REFERENCE_DIR "${CMAKE_SOURCE_DIR}/tests/e2e/game/reference/screens")
endif()
# Ogg Vorbis fixtures, encoded at build time from our tones (the test
# programs decode them with the engine's decoder, which cannot link beside
# the encoder).
if(TARGET test_audio AND TARGET lxoggtone)
  set(LX_OGG_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures/ogg)
  set(LX_OGG_FIXTURES
      "mono_short 48000 1 10000 440"
      "stereo_loop 48000 2 30000 330"
      "sync_a 48000 1 14400 550"
      "sync_b 48000 1 24000 220"
      "stereo_10s 44100 2 441000 440")
  set(outputs)
  set(commands)
  foreach(spec ${LX_OGG_FIXTURES})
    separate_arguments(args UNIX_COMMAND "${spec}")
    list(POP_FRONT args name)
    list(APPEND outputs ${LX_OGG_FIXTURE_DIR}/${name}.ogg)
    list(APPEND commands COMMAND lxoggtone ${LX_OGG_FIXTURE_DIR}/${name}.ogg ${args})
  endforeach()
  add_custom_command(OUTPUT ${outputs}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${LX_OGG_FIXTURE_DIR}
                     ${commands}
                     DEPENDS lxoggtone
                     COMMENT "Encoding the Ogg fixtures" VERBATIM)
  add_custom_target(ogg_fixtures DEPENDS ${outputs})
  add_dependencies(test_audio ogg_fixtures)
  lx_test_paths(test_audio
                LX_OGG_FIXTURE_DIR "${LX_OGG_FIXTURE_DIR}")
endif()
# MP3 fixtures of the music tests, encoded at build time from our tones.
if(TARGET test_audio AND TARGET lxmp3tone)
  set(LX_MP3_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures/mp3)
  add_custom_command(OUTPUT ${LX_MP3_FIXTURE_DIR}/stereo_tone.mp3 ${LX_MP3_FIXTURE_DIR}/mono_tone.mp3
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${LX_MP3_FIXTURE_DIR}
                     COMMAND lxmp3tone ${LX_MP3_FIXTURE_DIR}/stereo_tone.mp3 44100 2 44100 440
                     COMMAND lxmp3tone ${LX_MP3_FIXTURE_DIR}/mono_tone.mp3 48000 1 24000 660
                     DEPENDS lxmp3tone
                     COMMENT "Encoding the MP3 fixtures" VERBATIM)
  add_custom_target(mp3_fixtures DEPENDS ${LX_MP3_FIXTURE_DIR}/stereo_tone.mp3 ${LX_MP3_FIXTURE_DIR}/mono_tone.mp3)
  add_dependencies(test_audio mp3_fixtures)
  lx_test_paths(test_audio
                LX_MP3_FIXTURE_DIR "${LX_MP3_FIXTURE_DIR}")
endif()

# The fake Steam client library the Steam tests load, and a second build of
# it that lacks one export.
if(TARGET test_steam)
  foreach(variant fake_steam_api fake_steam_api_lacking)
    add_library(${variant} SHARED ${CMAKE_SOURCE_DIR}/tests/steam/fake/Fake_SteamApi.cpp)
    target_include_directories(${variant} PRIVATE ${CMAKE_SOURCE_DIR}/engine)
    target_compile_options(${variant} PRIVATE ${LX_WARNINGS})
    add_dependencies(test_steam ${variant})
  endforeach()
  target_compile_definitions(fake_steam_api_lacking PRIVATE FAKE_STEAM_LACK_EXPORT)
  lx_test_paths(test_steam
                LX_FAKE_STEAM_LIB "$<TARGET_FILE:fake_steam_api>"
                LX_FAKE_STEAM_LACKING_LIB "$<TARGET_FILE:fake_steam_api_lacking>")
endif()

# The native library the extension tests load, built beside their program.
if(TARGET test_ext)
  add_library(lx_test_native SHARED ${CMAKE_SOURCE_DIR}/tests/ext/native/Native_TestLib.c)
  target_compile_options(lx_test_native PRIVATE ${LX_WARNINGS})
  add_dependencies(test_ext lx_test_native)
  lx_test_paths(test_ext
                LX_TEST_NATIVE_LIB "$<TARGET_FILE:lx_test_native>")
endif()

# The object runtime's tests (and the interpreter's that use script objects)
# once more with the real script library installed in place of the test
# tree's ordinary objects.
if(TARGET test_runtime)
  add_test(NAME runtime_objects_over_library
           COMMAND test_runtime ${LX_SHUFFLE} "--gtest_filter=JsConvert*:JsReplace*:CallTest*:CoreBuiltinsTest*:ProtocolTest*:RegExpTest*:RuntimeBuiltinsTest*:VMExecTest*:VMCallTest*:VMObjectRulesTest*:VMOperatorsTest*")
  set_tests_properties(runtime_objects_over_library PROPERTIES
                       ENVIRONMENT "LX_OBJECT_TESTS_OVER_LIBRARY=1;${LX_TEST_ENVIRONMENT}")
endif()

# The game on a desktop: the real program on an X server of the test's own
# (Xvfb) with a window manager (openbox), driven through XTest.
if(TARGET test_display)
  target_link_libraries(test_display PRIVATE lxxsession)
  add_dependencies(test_display game_data)
  lx_test_paths(test_display
                LX_DISPLAY_REFERENCE_DIR "${CMAKE_SOURCE_DIR}/tests/display/reference")
endif()

foreach(program ${LX_TEST_PROGRAMS})
  lx_write_test_paths(${program})
endforeach()

