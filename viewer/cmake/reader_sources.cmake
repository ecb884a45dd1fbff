# laplace-view's reader: the program's output in, the run model and its
# exports out, with its C API. One list for the two builds that hold it:
# laplace-view (viewer/CMakeLists.txt) and the page's WebAssembly module
# (web/wasm/CMakeLists.txt).
get_filename_component(_laplace_view_dir ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
set(LAPLACE_VIEW_READER_SOURCES
  record_fields.cpp
  answer_reader.cpp
  thinning.cpp
  steady_state.cpp
  run_reader.cpp
  model_json.cpp
  exports.cpp
  run_reader_c.cpp)
list(TRANSFORM LAPLACE_VIEW_READER_SOURCES PREPEND ${_laplace_view_dir}/)
