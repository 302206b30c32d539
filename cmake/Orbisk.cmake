# Build rules shared by every deliverable.

# A shared library that behaves like a self-contained module: it exports only the
# functions marked ORBISK_EXPORT, binds its own symbols to itself and can be unloaded
# and loaded again (no unique symbols pin it in memory). Its SONAME is its file name.
function(orbisk_shared_library name)
  add_library(${name} SHARED ${ARGN})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    SUFFIX ".so"
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${name} PRIVATE -fno-gnu-unique)
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic -Wl,--no-undefined)
endfunction()

# A static library that is linked into deliverables (each gets its own copy).
function(orbisk_static_library name)
  add_library(${name} STATIC ${ARGN})
  target_compile_options(${name} PRIVATE -fno-gnu-unique)
endfunction()

# A GoogleTest executable registered with CTest.
include(GoogleTest)
function(orbisk_test name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES ENVIRONMENT "ORBISK_BIN_DIR=${ORBISK_BIN_DIR}" ENVIRONMENT_MODIFICATION "ORBISK_HEADLESS=set:1"
    DISCOVERY_TIMEOUT 60)
endfunction()
