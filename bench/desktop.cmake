# Desktop benchmark of the real binary on a virtual desktop of its own (first
# paint of the bar, peak RSS, idle wakeups), against a bare Qt window with six
# text buttons measured in the same run:
#   cmake --build build --target bench_desktop
# or by hand
#   bench/desktop_bench.py BINARY --peer build/bench/bench_desktop_peer --first-paint build/bench/first_paint
find_package(Qt6 REQUIRED COMPONENTS Widgets)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB_DAMAGE REQUIRED IMPORTED_TARGET xcb xcb-damage)

add_executable(bench_desktop_peer ${CMAKE_CURRENT_LIST_DIR}/desktop_peer.cpp)
target_link_libraries(bench_desktop_peer PRIVATE vuvuviro_flags Qt6::Widgets)

# Starts a program and reports when its window's first pixels reach the
# screen (X DAMAGE), counted from the end of its exec.
add_executable(first_paint ${CMAKE_CURRENT_LIST_DIR}/first_paint.cpp)
target_link_libraries(first_paint PRIVATE vuvuviro_flags PkgConfig::XCB_DAMAGE)

if(TARGET DErerevov)
  add_custom_target(bench_desktop
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_LIST_DIR}/desktop_bench.py $<TARGET_FILE:DErerevov>
            --peer $<TARGET_FILE:bench_desktop_peer> --first-paint $<TARGET_FILE:first_paint>
            --artefacts ${CMAKE_BINARY_DIR}/artefacts/bench-desktop
    DEPENDS DErerevov bench_desktop_peer first_paint
    USES_TERMINAL)
endif()
