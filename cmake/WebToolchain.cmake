# The browser build: Debian's emscripten, with the libraries that
# tools/setup-web.sh built into its cache. Use it as
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake
# (tools/build-web.sh does that). The project's CMake files stay the desktop's:
# the libraries are found through the same find_package and pkg-config names.

include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

if(DEFINED ENV{TARNWICK_WEB_CACHE})
  set(_tw_cache "$ENV{TARNWICK_WEB_CACHE}")
elseif(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(_tw_cache "$ENV{XDG_CACHE_HOME}/tarnwick/web")
else()
  set(_tw_cache "$ENV{HOME}/.cache/tarnwick/web")
endif()
set(TARNWICK_WEB_PREFIX "${_tw_cache}/prefix" CACHE PATH "Libraries built for the browser by tools/setup-web.sh")
if(NOT EXISTS "${TARNWICK_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No browser libraries in ${TARNWICK_WEB_PREFIX}: run tools/setup-web.sh first")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${TARNWICK_WEB_PREFIX}")

get_filename_component(_tw_source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(_tw_web "${_tw_source}/src/platform/device/web")

# pkg-config answers from our prefix only, never from the host. The device
# code's "epoxy" is WebGL2 through emscripten (see web/gl/epoxy/gl.h) and its
# "openal" is emscripten's Web Audio OpenAL; both come from emscripten's sysroot.
# (Compiler checks read this file too, in scratch folders; they need none of it.)
get_property(_tw_in_check GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _tw_in_check)
  set(_tw_pc "${CMAKE_BINARY_DIR}/web-pkgconfig")
  file(MAKE_DIRECTORY "${_tw_pc}")
  file(WRITE "${_tw_pc}/epoxy.pc" "Name: epoxy\nDescription: WebGL2 through emscripten\nVersion: 1.5\nCflags: -I${_tw_web}/gl\nLibs:\n")
  file(WRITE "${_tw_pc}/openal.pc" "Name: openal\nDescription: OpenAL on Web Audio, from emscripten\nVersion: 1.1\nCflags: -I${EMSCRIPTEN_SYSROOT}/include/AL\nLibs: -lopenal\n")
  set(ENV{PKG_CONFIG_LIBDIR} "${TARNWICK_WEB_PREFIX}/lib/pkgconfig:${_tw_pc}")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

# The standard library gaps of emscripten's libc++ 13 (<coroutine>, floating-point
# <charconv>) are filled by headers of our own, searched before the library's.
# Exceptions are on: the game reports bad scenes and console lines by throwing.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
# Clang 14 warns that coroutines found through std::experimental will stop
# working in clang 15; this compiler is 14, and the desktop build never uses them.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -isystem ${_tw_web}/compat -Wno-deprecated-experimental-coroutine")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# emcc's JavaScript optimiser needs Debian's acorn, which only Debian's node finds by itself.
set(ENV{NODE_PATH} "/usr/share/nodejs")
set(CMAKE_C_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING "Runs the node build")
