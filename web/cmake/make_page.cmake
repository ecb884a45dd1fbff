# Writes laplace.html: web/page/laplace.html with each @NAME@ replaced by
# configure_file: laplace-view's page parts (its header to its footer, from
# viewer/page/page.html, with no title), laplace-view's style and drawing
# code, the console's style and code, and the program's module, all inline.
# Usage: cmake -DSOURCE_DIR=<tree> -DMODULE=laplace.js -DOUTPUT=laplace.html -P make_page.cmake
foreach(name SOURCE_DIR MODULE OUTPUT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "make_page.cmake needs -D${name}=...")
  endif()
endforeach()

file(READ ${SOURCE_DIR}/viewer/page/page.html view_page)
file(READ ${SOURCE_DIR}/viewer/page/page.css VIEW_STYLE)
file(READ ${SOURCE_DIR}/viewer/page/page.js VIEW_SCRIPT)
file(READ ${SOURCE_DIR}/web/page/console.css CONSOLE_STYLE)
file(READ ${SOURCE_DIR}/web/page/console.js CONSOLE_SCRIPT)
file(READ ${MODULE} MODULE)

if(NOT view_page MATCHES "<header>.*</footer>")
  message(FATAL_ERROR "viewer/page/page.html has no <header> ... </footer> to take the page's parts from")
endif()
set(TITLE "")
string(CONFIGURE "${CMAKE_MATCH_0}" VIEW_PARTS @ONLY)

foreach(script VIEW_SCRIPT CONSOLE_SCRIPT MODULE)
  string(FIND "${${script}}" "</script" inside)
  if(NOT inside EQUAL -1)
    message(FATAL_ERROR "${script} holds </script, which would end its script element early")
  endif()
endforeach()

# Only the template's own @NAME@ are replaced, never text inside a value.
configure_file(${SOURCE_DIR}/web/page/laplace.html ${OUTPUT} @ONLY)
