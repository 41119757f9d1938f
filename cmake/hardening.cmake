# Every build but the sanitizers' and the fuzzers' is hardened as Debian
# hardens its packages: position-independent, with stack protectors and
# stack-clash probes, fortified libc calls, control-flow protection where
# the processor has it, and relocations read-only and bound at start (full
# RELRO, BIND_NOW). A flag dpkg-buildflags already gives is not given twice.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

function(tessarin_harden_with flag)
  string(MAKE_C_IDENTIFIER "TESSARIN_HAS${flag}" has)
  check_cxx_compiler_flag(${flag} ${has})
  if(${has} AND NOT " ${CMAKE_CXX_FLAGS} " MATCHES " ${flag}[ =]")
    add_compile_options(${flag})
  endif()
endfunction()

tessarin_harden_with(-fstack-protector-strong)
tessarin_harden_with(-fstack-clash-protection)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  tessarin_harden_with(-fcf-protection)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  tessarin_harden_with(-mbranch-protection=standard)
endif()
# Fortify needs the optimiser; a build type without it (Debug) goes without.
if(NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
  add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro,-z,now)
