# The distribution's hardening flags, as Debian's own packages get them from dpkg-buildflags (hardening=+all):
# buffer checks on the C library's string and memory calls (_FORTIFY_SOURCE), stack protection, and immediate
# binding with a read-only relocation table (-z relro -z now); executables stay position-independent (the
# compiler's default). Only those flags are taken: the build's own optimisation and warnings stay as they are.
# Not in the sanitizer and fuzz builds (the sanitizers replace the checked calls), nor where dpkg-buildflags is
# missing (a phone build, another distribution).
if(GLAMORA_SANITIZE OR GLAMORA_FUZZ OR ANDROID)
  return()
endif()
find_program(GLAMORA_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT GLAMORA_DPKG_BUILDFLAGS)
  return()
endif()
set(buildflags_env DEB_BUILD_MAINT_OPTIONS=hardening=+all)
if(CMAKE_CROSSCOMPILING AND CMAKE_SYSTEM_PROCESSOR MATCHES "aarch64|arm64")
  list(APPEND buildflags_env DEB_HOST_ARCH=arm64)
endif()
set(GLAMORA_HARDENING_COMPILE)
set(GLAMORA_HARDENING_FORTIFY)
set(GLAMORA_HARDENING_LINK)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${buildflags_env} ${GLAMORA_DPKG_BUILDFLAGS} --get ${kind}
                  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed (${rc})")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  foreach(flag ${flags})
    if(flag MATCHES "^-[DU]_FORTIFY_SOURCE")
      list(APPEND GLAMORA_HARDENING_FORTIFY ${flag})
    elseif(flag MATCHES "^(-fstack-protector|-fstack-clash-protection|-fcf-protection|-mbranch-protection=|-Wformat|-Werror=format-security)")
      list(APPEND GLAMORA_HARDENING_COMPILE ${flag})
    elseif(flag MATCHES "^-Wl,-z,")
      list(APPEND GLAMORA_HARDENING_LINK ${flag})
    endif()
  endforeach()
endforeach()
add_compile_options(${GLAMORA_HARDENING_COMPILE})
# The checked calls need an optimised build (the C library warns, and the warning is an error here, without one).
add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${GLAMORA_HARDENING_FORTIFY}>")
add_link_options(${GLAMORA_HARDENING_LINK})
message(STATUS "Hardening: ${GLAMORA_HARDENING_FORTIFY} ${GLAMORA_HARDENING_COMPILE} ${GLAMORA_HARDENING_LINK}")
