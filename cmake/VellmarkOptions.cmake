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

# The libraries keep every symbol visible, since plug-ins and the application call them across the
# library boundary; what costs speed is that each call inside a library could be replaced at load time,
# which forbids inlining it. Nothing here is ever replaced that way.
add_compile_options(-fno-semantic-interposition)
string(APPEND CMAKE_SHARED_LINKER_FLAGS " -Wl,-Bsymbolic-functions")
string(APPEND CMAKE_MODULE_LINKER_FLAGS " -Wl,-Bsymbolic-functions")

# Instruction-set level of the code. x86-64-v3 (AVX2, FMA, BMI2: Intel since 2013, AMD since 2015) is
# what CI's machines and artists' workstations have in common; a processor without it would stop at the
# first such instruction, so a build on one falls back to the default level. With contraction off and no
# fast-math the level changes speed only, never an image.
set(VELLMARK_ARCH "x86-64-v3" CACHE STRING "-march level of the build; empty for the compiler's default")
if(VELLMARK_ARCH AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  if(VELLMARK_ARCH MATCHES "^x86-64-v[34]$" AND NOT CMAKE_CROSSCOMPILING)
    include(CheckCXXSourceRuns)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_runs("
      int main() {
        __builtin_cpu_init();
        return __builtin_cpu_supports(\"avx2\") && __builtin_cpu_supports(\"fma\") &&
               __builtin_cpu_supports(\"bmi2\") ? 0 : 1;
      }" VELLMARK_HOST_HAS_V3)
    unset(CMAKE_REQUIRED_QUIET)
    if(NOT VELLMARK_HOST_HAS_V3)
      message(WARNING "This processor lacks AVX2, FMA or BMI2: building for the default level, not ${VELLMARK_ARCH}")
      set(VELLMARK_ARCH "")
    endif()
  endif()
  if(VELLMARK_ARCH)
    add_compile_options(-march=${VELLMARK_ARCH})
  endif()
endif()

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
