# The programs find their resources in folders beside them (bin/<group>.brr/) and their plug-ins in
# bin/plugins/: the resources are copied there on every build, the plug-in folder is linked.
file(GLOB_RECURSE vellmark_resource_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/*)
set(vellmark_resource_stamp ${CMAKE_BINARY_DIR}/resources.stamp)
add_custom_command(OUTPUT ${vellmark_resource_stamp}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/resources ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
  COMMAND ${CMAKE_COMMAND} -E touch ${vellmark_resource_stamp}
  DEPENDS ${vellmark_resource_files}
  COMMENT "Copying the application's resources")
add_custom_target(vellmark_resources ALL DEPENDS ${vellmark_resource_stamp})
file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
if(NOT EXISTS ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/plugins)
  file(CREATE_LINK ../plugins ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/plugins SYMBOLIC)
endif()
# The shell's tests open windows from the same descriptions.
if(TARGET shell_tests)
  add_dependencies(shell_tests vellmark_resources)
endif()
