# How each part of the suite installs itself. Every program, shared library and shipped folder
# calls one of these in its own CMakeLists.txt, so a new program joins the installation and the
# Debian package with one line:
#
#   zul_install_program(target)      the program to bin/, finding the shared library in ../lib/zul
#   zul_install_library(target)      a shared library to lib/zul (private to the suite: no headers,
#                                    no development link)
#   zul_ship_files(NAME FILES ...)   read-only files the programs find with shippedFilesDir("NAME")
#                                    (runtime/shippedfiles.h): copied to bin/NAME in the build tree
#                                    and installed to share/zul/NAME
#
# Nothing installed here is ever written by the programs: users' settings and data folders live
# in their home folders, so upgrading or removing the package leaves them alone.
include(GNUInstallDirs)

set(ZUL_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
set(ZUL_INSTALL_LIBDIR lib/zul)
set(ZUL_INSTALL_SHAREDIR ${CMAKE_INSTALL_DATAROOTDIR}/zul)

function(zul_install_program target)
  # Relative, so the same files work under any prefix, in a DESTDIR staging tree or in the package.
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../${ZUL_INSTALL_LIBDIR}")
  install(TARGETS ${target} RUNTIME DESTINATION ${ZUL_INSTALL_BINDIR})
endfunction()

function(zul_install_library target)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${target} LIBRARY DESTINATION ${ZUL_INSTALL_LIBDIR} NAMELINK_SKIP)
endfunction()

# zul_ship_files(NAME FILES file...): files relative to the calling folder or absolute. The build
# copy is made by the target zul_<NAME> ("/" in NAME becomes "_"), which programs that read the
# files at start-up can depend on.
function(zul_ship_files name)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  if(NOT ARG_FILES)
    message(FATAL_ERROR "zul_ship_files(${name}): no FILES")
  endif()
  set(files)
  foreach(f ${ARG_FILES})
    get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND files ${abs})
  endforeach()
  string(REPLACE "/" "_" target zul_${name})
  set(dir ${CMAKE_BINARY_DIR}/bin/${name})
  add_custom_target(${target} ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${dir}/
    DEPENDS ${files})
  install(FILES ${files} DESTINATION ${ZUL_INSTALL_SHAREDIR}/${name})
endfunction()
