# Tests: one GoogleTest program for the whole tree. Natively it uses Debian's
# GoogleTest; the web build compiles GoogleTest from the sources Debian ships so
# the same suites run under node.
enable_testing()

set(pullrun_test_dirs engine framework data analytics gameplay ui content)
# The renderer's suites need GL; the web game's tree, where the web suites are
# built, has the renderer but no GL under node.
if(TARGET render AND NOT EMSCRIPTEN)
  list(APPEND pullrun_test_dirs render)
endif()

set(test_srcs)
foreach(dir ${pullrun_test_dirs})
  file(GLOB_RECURSE dir_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/${dir}/*.cpp)
  list(APPEND test_srcs ${dir_srcs})
endforeach()
if(EMSCRIPTEN)
  # SQLite is native only.
  list(FILTER test_srcs EXCLUDE REGEX "/[^/]*Sqlite[^/]*\\.cpp$")
endif()

if(EMSCRIPTEN)
  set(gtest_src /usr/src/googletest/googletest)
  add_library(gtest_web STATIC ${gtest_src}/src/gtest-all.cc ${gtest_src}/src/gtest_main.cc)
  target_include_directories(gtest_web PUBLIC ${gtest_src}/include PRIVATE ${gtest_src})
  target_compile_options(gtest_web PRIVATE -w)
  set(gtest_libs gtest_web)
else()
  find_package(GTest REQUIRED)
  set(gtest_libs GTest::gtest GTest::gtest_main GTest::gmock)
endif()

add_executable(pullrun_tests ${test_srcs})
target_include_directories(pullrun_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
# Tests of the shipped content read the real resource folder.
target_compile_definitions(pullrun_tests PRIVATE
  PULLRUN_RESOURCES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/content/resources"
  PULLRUN_FIXTURES_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures")
target_link_libraries(pullrun_tests PRIVATE content ui gameplay analytics data framework engine ${gtest_libs})
if(TARGET render AND NOT EMSCRIPTEN)
  target_link_libraries(pullrun_tests PRIVATE render)
endif()
if(NOT EMSCRIPTEN)
  # The scenario runner's end-to-end tests; the web build has no runner.
  file(GLOB_RECURSE app_test_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/*.cpp)
  target_sources(pullrun_tests PRIVATE ${app_test_srcs})
  target_link_libraries(pullrun_tests PRIVATE app_runner)
endif()

if(EMSCRIPTEN)
  # NODERAWFS lets the suite under node read the source tree like a native run.
  target_link_options(pullrun_tests PRIVATE -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sNODERAWFS=1)
  add_test(NAME web_tests COMMAND node --no-experimental-fetch $<TARGET_FILE:pullrun_tests>)
else()
  include(GoogleTest)
  # Each build tree keeps its tests' scratch files apart: two trees (debug and
  # sanitizers, or two checkouts) running the same test never share a folder.
  set(PULLRUN_TEST_TMP ${CMAKE_BINARY_DIR}/tmp)
  file(MAKE_DIRECTORY ${PULLRUN_TEST_TMP})
  gtest_discover_tests(pullrun_tests DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT TMPDIR=${PULLRUN_TEST_TMP})
  # The command line as a user meets it: asked-for usage on stdout with 0, a bad
  # argument named on stderr with the usage and 2.
  if(NOT PULLRUN_WEB)
    add_test(NAME pullrun_help
             COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:pullrun> -DARGS=--help -DCODE=0
                     "-DSTDOUT=^usage: pullrun .*pullrun --help" -DSTDERR=^$
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ExpectRun.cmake)
    add_test(NAME pullrun_unknown_argument
             COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:pullrun> -DARGS=--fast -DCODE=2
                     -DSTDOUT=^$ "-DSTDERR=unknown or incomplete argument '--fast'.*usage: pullrun"
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/ExpectRun.cmake)
  endif()
  # The balance report's numbers, on fixtures and on levels the runner plays. The
  # system Python carries Debian's matplotlib.
  find_program(PULLRUN_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
  if(NOT PULLRUN_PYTHON3)
    find_program(PULLRUN_PYTHON3 python3)
  endif()
  if(PULLRUN_PYTHON3 AND NOT PULLRUN_WEB)
    add_test(NAME balance_report
             COMMAND ${PULLRUN_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/balance_report_test.py)
    set_tests_properties(balance_report PROPERTIES ENVIRONMENT
                         "PULLRUN=$<TARGET_FILE:pullrun>;TMPDIR=${PULLRUN_TEST_TMP}")
  endif()
  # The frames drawn with real GL need a display; xvfb-run gives them one.
  find_program(XVFB_RUN xvfb-run)
  if(TARGET render AND XVFB_RUN)
    add_test(NAME render_frames_xvfb
             COMMAND ${XVFB_RUN} -a -s "-screen 0 640x1024x24"
                     $<TARGET_FILE:pullrun_tests> --gtest_filter=RenderFrameTest.*:DecorRenderTest.*)
    if(PULLRUN_SANITIZE)
      # The GL driver keeps allocations to its unload, past the leak check, where
      # they show as unknown modules; address and undefined checks stay on.
      set_tests_properties(render_frames_xvfb PROPERTIES ENVIRONMENT ASAN_OPTIONS=detect_leaks=0)
    endif()
  endif()
endif()
