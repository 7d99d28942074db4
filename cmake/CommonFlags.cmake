# Every target links vuvuviro_flags: one place for warnings and language settings.
add_library(vuvuviro_flags INTERFACE)
target_compile_features(vuvuviro_flags INTERFACE cxx_std_20)
target_compile_options(vuvuviro_flags INTERFACE -Wall -Wextra)
target_include_directories(vuvuviro_flags INTERFACE ${PROJECT_SOURCE_DIR})

option(VUVUVIRO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(VUVUVIRO_SANITIZE)
  target_compile_options(vuvuviro_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(vuvuviro_flags INTERFACE -fsanitize=address,undefined)
endif()

# The fuzz targets need clang's libFuzzer; every library then carries the
# fuzzer's coverage instrumentation, so the targets fuzz the libraries as
# the program links them. Each fuzz test runs for VUVUVIRO_FUZZ_SECONDS.
option(VUVUVIRO_FUZZ "Build the fuzz targets (clang with libFuzzer)" OFF)
set(VUVUVIRO_FUZZ_SECONDS 30 CACHE STRING "Seconds each fuzz test runs")
if(VUVUVIRO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VUVUVIRO_FUZZ needs clang (the preset clang sets it)")
  endif()
  target_compile_options(vuvuviro_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()
