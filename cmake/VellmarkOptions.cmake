# Build flavour, compiler flags and sanitizers shared by every target.

set(VELLMARK_FLAVOUR "windows" CACHE STRING "Platform flavour to build: windows or mac")
set_property(CACHE VELLMARK_FLAVOUR PROPERTY STRINGS windows mac)
if(NOT VELLMARK_FLAVOUR MATCHES "^(windows|mac)$")
  message(FATAL_ERROR "VELLMARK_FLAVOUR must be 'windows' or 'mac', not '${VELLMARK_FLAVOUR}'")
endif()

option(VELLMARK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VELLMARK_TSAN "Build with ThreadSanitizer (not together with VELLMARK_SANITIZE)" OFF)
option(VELLMARK_BENCH "Build the benchmarks in bench/" ON)

# Rebuilds of several work trees share one compiler cache where there is one.
find_program(VELLMARK_CCACHE ccache)
if(VELLMARK_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER ${VELLMARK_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${VELLMARK_CCACHE})
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Renders must be bit-reproducible: no fused multiply-add contraction, no fast-math.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)

if(VELLMARK_FLAVOUR STREQUAL "windows")
  add_compile_definitions(VX_BUILD_WINDOWS=1)
else()
  add_compile_definitions(VX_BUILD_MAC=1)
endif()

if(VELLMARK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VELLMARK_TSAN)
  if(VELLMARK_SANITIZE)
    message(FATAL_ERROR "VELLMARK_TSAN and VELLMARK_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Plug-ins and libraries find each other beside the executables.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)
