# What every target is built with: headers named from the top of the tree
# ("console_io/console_io.h") and the warnings (cmake/floating-point.cmake
# adds the arithmetic's options to the same target).
add_library(laplace_flags INTERFACE)
target_include_directories(laplace_flags INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(laplace_flags INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(LAPLACE_WERROR)
  target_compile_options(laplace_flags INTERFACE -Werror)
endif()
if(LAPLACE_SANITIZE)
  target_compile_options(laplace_flags INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(laplace_flags INTERFACE -fsanitize=address,undefined)
endif()

# The version, for what prints it (laplace-view, the page's module).
add_library(laplace_version INTERFACE)
target_compile_definitions(laplace_version INTERFACE LAPLACE_VERSION="${PROJECT_VERSION}")
