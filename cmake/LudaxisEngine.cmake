# The engine: one static library per folder of engine/, each linked only to
# the folders below it (the layer table of scripts/layer-check). A library sees
# only its own folder's headers and those of the libraries it links: each
# folder is reached through an include root of its own in the build tree that
# holds just that folder, so an upward include does not compile.
#
#   layer 0  platform
#   layer 1  runtime
#   layer 2  gamedata
#   layer 3  library
#   layer 4  render
#   layer 5  assets
#   layer 6  world, audio, physics
#   layer 7  draw, net, ext, js
#   layer 8  shell
set(LX_ENGINE_DIR ${CMAKE_SOURCE_DIR}/engine)
set(LX_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

# lx_engine_folder(<folder> [BELOW <library>...]): the library lx_<folder> of
# every source under engine/<folder>/, linked publicly to the libraries below.
function(lx_engine_folder folder)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "BELOW")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${LX_ENGINE_DIR}/${folder}/*.cpp ${LX_ENGINE_DIR}/${folder}/*.c)
  set(root ${LX_INCLUDE_ROOTS}/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${LX_ENGINE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  add_library(lx_${folder} STATIC ${srcs})
  target_include_directories(lx_${folder} PUBLIC ${root})
  target_compile_options(lx_${folder} PRIVATE ${LX_WARNINGS})
  target_link_libraries(lx_${folder} PUBLIC ${arg_BELOW})
endfunction()

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(JSONC REQUIRED IMPORTED_TARGET json-c)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
find_package(double-conversion REQUIRED)
pkg_check_modules(PCRE2 REQUIRED IMPORTED_TARGET libpcre2-8)

lx_engine_folder(platform)
target_link_libraries(lx_platform PUBLIC Threads::Threads PkgConfig::SDL2 PkgConfig::CURL ${CMAKE_DL_LIBS})
lx_engine_folder(runtime BELOW lx_platform)
target_link_libraries(lx_runtime PUBLIC ZLIB::ZLIB double-conversion::double-conversion PkgConfig::PCRE2 PkgConfig::JSONC)
lx_engine_folder(gamedata BELOW lx_runtime)
lx_engine_folder(library BELOW lx_gamedata)
target_link_libraries(lx_library PUBLIC PkgConfig::JSONC PkgConfig::LIBZIP ZLIB::ZLIB GIF::GIF)
lx_engine_folder(render BELOW lx_library)
target_link_libraries(lx_render PUBLIC PNG::PNG JPEG::JPEG GIF::GIF)
lx_engine_folder(assets BELOW lx_render)
lx_engine_folder(world BELOW lx_assets)
lx_engine_folder(audio BELOW lx_assets)
# Ogg Vorbis is decoded by Tremor, the integer decoder.
pkg_check_modules(TREMOR REQUIRED IMPORTED_TARGET vorbisidec)
target_link_libraries(lx_audio PUBLIC PkgConfig::TREMOR)
# MP3 music is decoded by libmpg123.
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
target_link_libraries(lx_audio PUBLIC PkgConfig::MPG123)
lx_engine_folder(physics BELOW lx_assets)
# Rigid bodies come from Box2D 2.4; our own layer bridges what it lacks.
find_package(box2d REQUIRED)
target_link_libraries(lx_physics PUBLIC box2d::box2d)
foreach(folder draw net ext js)
  lx_engine_folder(${folder} BELOW lx_world lx_audio lx_physics)
endforeach()
lx_engine_folder(shell BELOW lx_draw lx_net lx_ext lx_js)

# The script runtime's Unicode tables (general categories and simple case
# mappings as of Unicode 8.0) are generated at build time from Debian's
# unicode-data by our own tool.
set(LX_UNICODE_DIR /usr/share/unicode)
add_executable(lx_unicodegen ${CMAKE_SOURCE_DIR}/tools/unicodegen/UnicodeGen_Main.cpp)
target_compile_options(lx_unicodegen PRIVATE ${LX_WARNINGS})
set(LX_UNICODE_TABLES ${CMAKE_BINARY_DIR}/generated/Unicode_Tables.cpp)
add_custom_command(OUTPUT ${LX_UNICODE_TABLES}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
                   COMMAND lx_unicodegen ${LX_UNICODE_DIR}/UnicodeData.txt ${LX_UNICODE_DIR}/DerivedAge.txt
                           ${LX_UNICODE_TABLES}
                   DEPENDS lx_unicodegen ${LX_UNICODE_DIR}/UnicodeData.txt ${LX_UNICODE_DIR}/DerivedAge.txt
                   COMMENT "Generating the Unicode tables" VERBATIM)
target_sources(lx_js PRIVATE ${LX_UNICODE_TABLES})

# The built-in images are drawn at build time by our own generator and
# compiled into the renderer (nothing generated is kept in the sources).
find_package(Freetype REQUIRED)
target_link_libraries(lx_platform PUBLIC Freetype::Freetype)
set(LX_FONT_DIR /usr/share/fonts/truetype/dejavu)
add_executable(lx_imagegen ${CMAKE_SOURCE_DIR}/tools/imagegen/ImageGen_Main.cpp)
target_compile_options(lx_imagegen PRIVATE ${LX_WARNINGS})
target_link_libraries(lx_imagegen PRIVATE Freetype::Freetype PNG::PNG)
set(LX_BUILTIN_IMAGES ${CMAKE_BINARY_DIR}/generated/BuiltinImages_Data.cpp)
add_custom_command(OUTPUT ${LX_BUILTIN_IMAGES}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
                   COMMAND lx_imagegen ${LX_BUILTIN_IMAGES} ${LX_FONT_DIR}/DejaVuSansMono.ttf
                           ${LX_FONT_DIR}/DejaVuSans-Bold.ttf ${LX_FONT_DIR}/DejaVuSansMono-Bold.ttf
                   DEPENDS lx_imagegen
                   COMMENT "Drawing the built-in images" VERBATIM)
target_sources(lx_render PRIVATE ${LX_BUILTIN_IMAGES})

# The whole engine, for the programs on top of it (the player, the demo,
# tests, benchmarks and fuzz targets).
add_library(ludaxis_engine INTERFACE)
target_link_libraries(ludaxis_engine INTERFACE lx_shell)
