# Writes laplace.html: the page template of web/page with laplace-view's
# page parts (its header, controls, grid, plot and footer, from
# viewer/page/page.html), laplace-view's style and drawing code, the
# console's style and code, and the program's module, all inline.
# Usage: cmake -DSOURCE_DIR=<tree> -DMODULE=laplace.js -DOUTPUT=laplace.html -P make_page.cmake
foreach(name SOURCE_DIR MODULE OUTPUT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "make_page.cmake needs -D${name}=...")
  endif()
endforeach()

file(READ ${SOURCE_DIR}/web/page/laplace.html page)
file(READ ${SOURCE_DIR}/viewer/page/page.html view_page)
file(READ ${SOURCE_DIR}/viewer/page/page.css view_style)
file(READ ${SOURCE_DIR}/viewer/page/page.js view_script)
file(READ ${SOURCE_DIR}/web/page/console.css console_style)
file(READ ${SOURCE_DIR}/web/page/console.js console_script)
file(READ ${MODULE} module)

# laplace-view's visible parts: from its header to its footer.
string(FIND "${view_page}" "<header>" first)
string(FIND "${view_page}" "</footer>" last)
if(first EQUAL -1 OR last EQUAL -1 OR last LESS first)
  message(FATAL_ERROR "viewer/page/page.html has no <header> ... </footer> to take the page's parts from")
endif()
math(EXPR length "${last} + 9 - ${first}")
string(SUBSTRING "${view_page}" ${first} ${length} view_parts)
string(REPLACE "@TITLE@" "" view_parts "${view_parts}")

foreach(script view_script console_script module)
  string(FIND "${${script}}" "</script" inside)
  if(NOT inside EQUAL -1)
    message(FATAL_ERROR "${script} holds </script, which would end its script element early")
  endif()
endforeach()

# One placeholder at a time, the module last: nothing is looked for inside
# the text put in.
foreach(pair "VIEW_STYLE;view_style" "CONSOLE_STYLE;console_style" "VIEW_PARTS;view_parts"
             "VIEW_SCRIPT;view_script" "CONSOLE_SCRIPT;console_script" "MODULE;module")
  list(GET pair 0 key)
  list(GET pair 1 variable)
  string(FIND "${page}" "@${key}@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "web/page/laplace.html has no @${key}@")
  endif()
  string(SUBSTRING "${page}" 0 ${at} head)
  string(LENGTH "@${key}@" key_length)
  math(EXPR rest_at "${at} + ${key_length}")
  string(SUBSTRING "${page}" ${rest_at} -1 tail)
  set(page "${head}${${variable}}${tail}")
endforeach()

file(WRITE "${OUTPUT}.new" "${page}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
