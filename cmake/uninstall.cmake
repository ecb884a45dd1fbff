# `[DESTDIR=...] cmake --build BUILD --target uninstall`: removes the files
# that the last `cmake --install` of BUILD wrote, as install_manifest.txt
# lists them, under the same DESTDIR as that install (the list holds the
# paths without it). Nothing else: no file the install did not write, no
# folder (a folder may have been there before).
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "${MANIFEST} not found: nothing was installed from this build folder")
endif()
file(STRINGS "${MANIFEST}" files)
set(removed 0)
foreach(file ${files})
  set(file "$ENV{DESTDIR}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
list(LENGTH files listed)
message(STATUS "Removed ${removed} of the ${listed} files installed")
