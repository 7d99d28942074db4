# Debian's hardening flags (stack protector, _FORTIFY_SOURCE, format checks,
# read-only relocations bound at load time) on everything that links
# vuvuviro_flags, as dpkg-buildflags gives them with hardening=+all, so the
# binary that goes into the package is built the way Debian builds its own.
#
# The build type keeps choosing -O and -g, and the file paths in the debug
# information stay the real ones (reproducible=-fixfilepath,-fixdebugpath),
# so debuggers in the build tree find the sources. _FORTIFY_SOURCE needs an optimised build,
# so the flags apply to Release, RelWithDebInfo and MinSizeRel only; the
# sanitizer build leaves them out (fortified calls bypass ASan's checks).
# Off with -DVUVUVIRO_HARDENING=OFF; dpkg-buildflags comes with dpkg-dev,
# which build-essential pulls in.
option(VUVUVIRO_HARDENING "Debian's hardening flags from dpkg-buildflags" ON)

find_program(VUVUVIRO_DPKG_BUILDFLAGS dpkg-buildflags)
if(VUVUVIRO_HARDENING AND NOT VUVUVIRO_SANITIZE)
  if(NOT VUVUVIRO_DPKG_BUILDFLAGS)
    message(WARNING "dpkg-buildflags not found (package dpkg-dev): building without Debian's hardening flags")
    return()
  endif()
  set(_vuvuviro_optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  foreach(_vuvuviro_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env
              "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              "DEB_CXXFLAGS_MAINT_STRIP=-g -O2"
              ${VUVUVIRO_DPKG_BUILDFLAGS} --get ${_vuvuviro_kind}
      OUTPUT_VARIABLE _vuvuviro_flags OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE _vuvuviro_result)
    if(NOT _vuvuviro_result EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${_vuvuviro_kind} failed: ${_vuvuviro_result}")
    endif()
    separate_arguments(_vuvuviro_flags UNIX_COMMAND "${_vuvuviro_flags}")
    if(_vuvuviro_kind STREQUAL "LDFLAGS")
      target_link_options(vuvuviro_flags INTERFACE "$<${_vuvuviro_optimised}:${_vuvuviro_flags}>")
    else()
      target_compile_options(vuvuviro_flags INTERFACE "$<${_vuvuviro_optimised}:${_vuvuviro_flags}>")
    endif()
    message(STATUS "Hardening ${_vuvuviro_kind}: ${_vuvuviro_flags}")
  endforeach()
endif()
