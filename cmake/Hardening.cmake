# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening for the program as it is packaged, and so for the normal build the package is
# made from: fortified C library calls, the stack protector, stack clash and control-flow
# protection, relocations made read-only and bound at start, a position-independent executable.
# The sanitizer and fuzz builds go without: their instrumentation does that work its own way.
option(FLICKBROOK_HARDEN "Build with Debian's hardening flags" ON)
if(NOT FLICKBROOK_HARDEN OR FLICKBROOK_SANITIZE OR FLICKBROOK_TSAN OR FLICKBROOK_BUILD_FUZZ)
  return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# dpkg-buildflags says what Debian builds with; the build type keeps its own optimisation and
# debugging flags, and the file prefix map (for reproducible packages) is no hardening.
find_program(DPKG_BUILDFLAGS dpkg-buildflags)
set(hardening_compile -fstack-protector-strong -Wformat -Werror=format-security)
set(hardening_link -Wl,-z,relro -Wl,-z,now)
set(hardening_defines -D_FORTIFY_SOURCE=2)
if(DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
      continue()
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^(-g.*|-O.*|-ffile-prefix-map=.*)$")
    if(kind STREQUAL CPPFLAGS)
      set(hardening_defines ${flags})
    elseif(kind STREQUAL CXXFLAGS)
      set(hardening_compile ${flags})
    else()
      set(hardening_link ${flags})
    endif()
  endforeach()
endif()
# Debian 12's dpkg does not name these two yet; its compiler has them.
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "HAS${flag}" has_flag)
  check_cxx_compiler_flag(${flag} ${has_flag})
  if(${has_flag} AND NOT flag IN_LIST hardening_compile)
    list(APPEND hardening_compile ${flag})
  endif()
endforeach()

# Fortified calls need the optimiser; without it glibc would only warn.
list(TRANSFORM hardening_defines REPLACE "^(-D_FORTIFY_SOURCE.*)$" "$<$<NOT:$<CONFIG:Debug>>:\\1>")
target_compile_options(flickbrook_options INTERFACE ${hardening_defines} ${hardening_compile})
target_link_options(flickbrook_options INTERFACE ${hardening_link})
