# One variable: a list would split into several properties on its way through test discovery.
set(VELLMARK_TEST_ENVIRONMENT "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config")

# vellmark_add_tests(<label> <dir> LIBS <libs...>)
# One GoogleTest executable from every *.cpp in <dir>, discovered by CTest and
# labelled with the library's name so that `ctest -L <label>` runs just those.
function(vellmark_add_tests label dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target ${label}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE VX_TEST_DATA_DIR="${dir}/data")
  # Tests keep their preferences and application data inside the build, never in the user's own.
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    PROPERTIES LABELS ${label} ENVIRONMENT "${VELLMARK_TEST_ENVIRONMENT}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# vellmark_glob_sources(<out-var> <dir>...): the .cpp files of the given folders.
function(vellmark_glob_sources out)
  set(all)
  foreach(dir ${ARGN})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# vellmark_add_shared_library(<name> <dir>...): a shared library of the .cpp files
# in the given folders. A library whose folders hold only headers so far still
# gets a target, so that its dependants link.
function(vellmark_add_shared_library name)
  vellmark_glob_sources(sources ${ARGN})
  if(NOT sources)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "")
    endif()
    set(sources ${stub})
  endif()
  add_library(${name} SHARED ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()
