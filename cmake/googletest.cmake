# GoogleTest for every test folder, set up once: the system's package
# (libgtest-dev) for a native build; for a cross build, the same sources
# Debian ships in /usr/src/googletest, compiled here for the target.
# Defines GTest::gtest and GTest::gtest_main, and the gtest_* commands.
include_guard(GLOBAL)
if(CMAKE_CROSSCOMPILING)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its own CMakeLists defines GTest::gtest and GTest::gtest_main.
  add_subdirectory(/usr/src/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)
