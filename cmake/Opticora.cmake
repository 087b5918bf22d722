include(GoogleTest)

# Environment of the end-to-end tests (test_main sets the same for the test
# binaries): no blocking message boxes, no sound card needed, no training log
# in the home directory, quiet OpenCV, data paths relative to the source tree.
set(OPTICORA_TEST_ENV
  "OPTICORA_BATCH=1"
  "OPTICORA_TRAINING_LOG=off"
  "SDL_AUDIODRIVER=dummy"
  "OPENCV_LOG_LEVEL=ERROR"
  "OPTICORA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
# Mesa unloads its driver before the leak check runs at exit, and the driver's
# leaks are then left without a module name to suppress them by. Kept loaded
# (preloaded for the trainer, pinned by test_main in the test binaries), they
# match tests/lsan.supp and leaks of our own still show.
if(OPTICORA_SANITIZE)
  find_file(OPTICORA_MESA_DRIVER swrast_dri.so PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri NO_DEFAULT_PATH)
  if(OPTICORA_MESA_DRIVER)
    list(APPEND OPTICORA_TEST_ENV "LD_PRELOAD=${OPTICORA_MESA_DRIVER}" "ASAN_OPTIONS=verify_asan_link_order=0")
  endif()
endif()

# opticora_test(NAME n LABEL unit|gl|e2e SOURCES ... LIBS ...)
# A GoogleTest executable; its cases are discovered when ctest runs (so a GL
# test binary is never started at build time, outside Xvfb).
function(opticora_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} test_main GTest::gtest GTest::gmock)
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  # The environment is set by test_main: discovered tests get their properties
  # as one flat list, in which only the first entry of a list value survives.
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    PROPERTIES LABELS ${T_LABEL} TIMEOUT 600)
endfunction()

# opticora_fuzzer(NAME n SOURCES ... LIBS ...): a libFuzzer target, built only
# with OPTICORA_FUZZ; its seed corpus lives in tests/fuzz/<n>/.
function(opticora_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT OPTICORA_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_include_directories(${F_NAME} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY OPTICORA_FUZZERS ${F_NAME})
endfunction()

# Adds every subfolder of the current folder that has a CMakeLists.txt, in
# name order (tests/, tools/ and bench/ hold one area each).
function(opticora_add_subfolders)
  file(GLOB areas LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT areas)
  foreach(area ${areas})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()
