# Run by `cmake --install` before anything is installed: adds to
# LAPLACE_CREATED_RECORD the folders of LAPLACE_INSTALL_DIRS (relative to
# the prefix) that do not exist yet, so that `uninstall` removes the folders
# the install made and no others.
set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
# cpack installs into a folder of the build's own; that is not an install.
string(FIND "${prefix}" "${LAPLACE_BUILD_DIR}/" inside_build)
if(inside_build EQUAL 0)
  return()
endif()
set(created)
if(EXISTS "${LAPLACE_CREATED_RECORD}")
  file(STRINGS "${LAPLACE_CREATED_RECORD}" created)
endif()
foreach(dir ${LAPLACE_INSTALL_DIRS})
  # The folder and each folder above it, up to the prefix.
  set(path "${dir}")
  while(NOT path STREQUAL "" AND NOT path STREQUAL ".")
    if(NOT EXISTS "${prefix}/${path}")
      list(APPEND created "${prefix}/${path}")
    endif()
    get_filename_component(path "${path}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES created)
list(JOIN created "\n" text)
file(WRITE "${LAPLACE_CREATED_RECORD}" "${text}\n")
