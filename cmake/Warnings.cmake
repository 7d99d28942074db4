# The stronger warnings of every compile in app/, components/ and platform/,
# set as directory options there (add_compile_options), so that they reach
# no consumer: tests and benchmarks keep -Wall -Wextra, since GoogleTest's
# parameter-name macros shadow by design. -Wformat=2 is left out: its
# -Wformat-nonliteral flags the layer's own printf-style Format(), whose
# format is its caller's; -Wformat and -Wformat-security stay on.
set(VUVUVIRO_STRICT_WARNINGS
  -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual -Wold-style-cast -Wcast-qual
  -Wnull-dereference -Wextra-semi -Wsuggest-override -Wimplicit-fallthrough -Wmisleading-indentation)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VUVUVIRO_STRICT_WARNINGS -Wduplicated-cond -Wduplicated-branches -Wlogical-op -Wuseless-cast)
endif()
# Warnings as errors where asked (the test command's builds ask).
option(VUVUVIRO_WERROR "Treat warnings in app/, components/ and platform/ as errors" OFF)
if(VUVUVIRO_WERROR)
  list(APPEND VUVUVIRO_STRICT_WARNINGS -Werror)
endif()
