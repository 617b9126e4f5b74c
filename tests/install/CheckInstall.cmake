# Installs the build into a fresh prefix and plays the installed copy: it must
# start headless from its own assets and load every scene of the build list.
# cmake -DBUILD_DIR=... [-DPREFIX=...] -P CheckInstall.cmake
# The prefix lies outside the build tree (a temporary folder unless given), as
# an installed copy's does: a game still inside its build tree may use the source tree.
if(NOT BUILD_DIR)
  message(FATAL_ERROR "BUILD_DIR is not set")
endif()
if(NOT PREFIX)
  set(temp "$ENV{TMPDIR}")
  if(NOT temp)
    set(temp /tmp)
  endif()
  string(RANDOM LENGTH 10 suffix)
  set(PREFIX "${temp}/tarnwick-install-${suffix}")
endif()

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${PREFIX}"
  OUTPUT_QUIET RESULT_VARIABLE installed)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()

set(game "${PREFIX}/bin/tarnwick")
set(assets "${PREFIX}/share/tarnwick/assets")
foreach(file "${game}" "${assets}/assets.json" "${assets}/scenes/build.json"
             "${PREFIX}/share/applications/tarnwick.desktop"
             "${PREFIX}/share/icons/hicolor/scalable/apps/tarnwick.svg"
             "${PREFIX}/share/icons/hicolor/256x256/apps/tarnwick.png")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(READ "${PREFIX}/share/applications/tarnwick.desktop" desktop)
foreach(line "Exec=tarnwick" "Icon=tarnwick" "Type=Application")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()

# One load and one scene line per entry of the installed build list.
file(READ "${assets}/scenes/build.json" build)
string(JSON count LENGTH "${build}")
math(EXPR last "${count} - 1")
set(script "")
set(names "")
foreach(i RANGE ${last})
  string(JSON name GET "${build}" ${i} name)
  string(APPEND script "load ${name}\nscene\n")
  list(APPEND names "${name}")
endforeach()
file(WRITE "${PREFIX}/every-scene.txt" "${script}")
execute_process(COMMAND "${game}" --headless --store :memory: --script "${PREFIX}/every-scene.txt"
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE played)
if(NOT played EQUAL 0)
  message(FATAL_ERROR "the installed game exited with ${played}:\n${output}")
endif()
foreach(name IN LISTS names)
  string(FIND "${output}" "scene = ${name}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the installed game did not load \"${name}\":\n${output}")
  endif()
endforeach()

# Without its installed assets the game must say so, not fall back on a source tree.
file(RENAME "${assets}" "${assets}.hidden")
execute_process(COMMAND "${game}" --headless --store :memory: --seconds 0.1
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE played)
file(RENAME "${assets}.hidden" "${assets}")
string(FIND "${output}" "${assets}" named)
if(played EQUAL 0 OR named EQUAL -1)
  message(FATAL_ERROR "with its assets gone the installed game exited with ${played} and did not name ${assets}:\n${output}")
endif()
list(LENGTH names loaded)
message(STATUS "installed copy in ${PREFIX} loaded ${loaded} scenes")
file(REMOVE_RECURSE "${PREFIX}")
