# The browser build's outputs, all in ${CMAKE_BINARY_DIR}/web:
#   index.html        our page (loading bar, title, the WebGL2 check)
#   tarnwick.js/.wasm the game for a browser tab; tarnwick.data its assets and font
#   tarnwick-node.js  the same game for node, headless: tarnwick-node.js --headless --script FILE
#   tarnwick-web-tests.js  unit tests of what the browser build adds, under node
# Included from src/CMakeLists.txt when building with cmake/WebToolchain.cmake.

set(TW_WEB_OUT ${CMAKE_BINARY_DIR}/web)
set(TW_WEB_PAGE ${PROJECT_SOURCE_DIR}/src/app/web)
# The interface font; the game looks for it where Debian puts it, in the page's files too.
set(TW_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
if(NOT EXISTS ${TW_WEB_FONT})
  message(FATAL_ERROR "${TW_WEB_FONT} is missing: install fonts-dejavu-core (tools/setup.sh does)")
endif()

set(TW_WEB_COMMON_LINK
  -sALLOW_MEMORY_GROWTH=1
  -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -lopenal)

set_target_properties(tarnwick PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TW_WEB_OUT})
target_link_options(tarnwick PRIVATE ${TW_WEB_COMMON_LINK}
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${TW_WEB_FONT}@${TW_WEB_FONT}"
  "SHELL:--pre-js ${TW_WEB_PAGE}/pre.js"
  -sEXPORTED_FUNCTIONS=_main,_tarnwick_console,_tarnwick_screenshot,_tarnwick_install_save_sync
  -sEXPORTED_RUNTIME_METHODS=ccall)
set_property(TARGET tarnwick APPEND PROPERTY LINK_DEPENDS ${TW_WEB_PAGE}/pre.js)
# The data package follows the assets folder.
file(GLOB_RECURSE tw_web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET tarnwick APPEND PROPERTY LINK_DEPENDS ${tw_web_assets})
add_custom_command(OUTPUT ${TW_WEB_OUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${TW_WEB_PAGE}/index.html ${TW_WEB_OUT}/index.html
  DEPENDS ${TW_WEB_PAGE}/index.html)
add_custom_target(tarnwick-page ALL DEPENDS ${TW_WEB_OUT}/index.html)

# Under node the game reads and writes the real file system, as the desktop build does.
add_executable(tarnwick-node ${PROJECT_SOURCE_DIR}/src/app/main.cpp)
target_compile_options(tarnwick-node PRIVATE ${TW_WARNINGS})
target_link_libraries(tarnwick-node PRIVATE tw_app)
set_target_properties(tarnwick-node PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TW_WEB_OUT})
target_link_options(tarnwick-node PRIVATE ${TW_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# What the browser build adds to the standard library, tested with the same
# cases the desktop runs on its own library (tests/web).
find_package(GTest CONFIG QUIET)
if(GTest_FOUND)
  file(GLOB tw_web_test_srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/web/*.cpp)
  add_executable(tarnwick-web-tests ${tw_web_test_srcs})
  target_compile_options(tarnwick-web-tests PRIVATE ${TW_WARNINGS})
  target_link_libraries(tarnwick-web-tests PRIVATE GTest::gtest_main)
  set_target_properties(tarnwick-web-tests PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TW_WEB_OUT})
  target_link_options(tarnwick-web-tests PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
else()
  message(STATUS "GoogleTest for the browser not found (tools/setup-web.sh builds it): tarnwick-web-tests is left out")
endif()
