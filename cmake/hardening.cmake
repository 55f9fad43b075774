# kolumo_hardening: what a target links to be built as distributions build
# their programs: position-independent, with a strong stack protector,
# fortified C library calls, read-only relocations bound at start-up, and the
# stack clash and control-flow protections where the compiler offers them
# (-fcf-protection on x86, -mbranch-protection on 64-bit ARM). Each flag is
# tried with the compiler in use, since every compiler lacks some. Sanitizer
# builds stay as they are: the sanitizers bring their own checks and do not
# mix with these.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

add_library(kolumo_hardening INTERFACE)

# A web build runs in the browser's sandbox, where none of these apply.
if(NOT KOLUMO_SANITIZE AND NOT EMSCRIPTEN)
  check_pie_supported(LANGUAGES CXX)
  # every target that links this one is position-independent, executables
  # linked as PIE
  set_property(TARGET kolumo_hardening PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)

  foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection
      -mbranch-protection=standard)
    string(MAKE_C_IDENTIFIER "KOLUMO_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
      target_compile_options(kolumo_hardening INTERFACE ${flag})
    endif()
  endforeach()

  # The fortified calls need the optimiser, and glibc warns without it; any
  # level the user's flags set is replaced by this one.
  set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
  target_compile_options(kolumo_hardening INTERFACE
    $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)

  check_linker_flag(CXX LINKER:-z,relro,-z,now KOLUMO_HAS_BIND_NOW)
  if(KOLUMO_HAS_BIND_NOW)
    target_link_options(kolumo_hardening INTERFACE LINKER:-z,relro,-z,now)
  endif()
endif()
