# One way to declare tests. Every ctest name starts with its area and a dot
# ("registry.", "parser.", "desktop."), so `ctest -R '^(os|midi)\.'` picks
# areas, and every test carries its area as a label (`ctest -L os`). Test
# programs share one main (tests/support/TestMain.cpp): offscreen, one
# application object.
include(GoogleTest)

# vuvuviro_gtest(<target> AREA <area> SOURCES <file>...
#                [LIBRARIES <lib>...] [DEFINITIONS <def>...] [DEPENDS <target>...]
#                [ENVIRONMENT <VAR=value>] [TIMEOUT <seconds>] [PROPERTIES <property> <value>...])
function(vuvuviro_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 T "" "AREA;TIMEOUT;ENVIRONMENT" "SOURCES;LIBRARIES;DEFINITIONS;DEPENDS;PROPERTIES")
  if(NOT T_AREA OR NOT T_SOURCES)
    message(FATAL_ERROR "vuvuviro_gtest(${target}): AREA and SOURCES are required")
  endif()
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE vuvuviro_test_main ${T_LIBRARIES})
  if(T_DEFINITIONS)
    target_compile_definitions(${target} PRIVATE ${T_DEFINITIONS})
  endif()
  if(T_DEPENDS)
    add_dependencies(${target} ${T_DEPENDS})
  endif()
  set(properties LABELS ${T_AREA} ${T_PROPERTIES})
  if(T_TIMEOUT)
    list(APPEND properties TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT ${T_ENVIRONMENT})
  endif()
  gtest_discover_tests(${target} TEST_PREFIX "${T_AREA}." DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# vuvuviro_test(<area> <name> COMMAND <command>...
#               [ENVIRONMENT <VAR=value>...] [LABELS <label>...] [TIMEOUT <seconds>]
#               [PROPERTIES <property> <value>...])
# A test that is a script or a program of its own: named <area>.<name>,
# labelled with its area and the further LABELS.
function(vuvuviro_test area name)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND;ENVIRONMENT;LABELS;PROPERTIES" ${ARGN})
  set(test ${area}.${name})
  add_test(NAME ${test} COMMAND ${T_COMMAND})
  set(labels ${area} ${T_LABELS})
  set_tests_properties(${test} PROPERTIES LABELS "${labels}" ${T_PROPERTIES})
  if(T_TIMEOUT)
    set_tests_properties(${test} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_ENVIRONMENT)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
