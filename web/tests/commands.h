// The tools the web tests run (node, Chromium), found as a user's shell
// finds them; running them and scratch folders are laplace-view's tests'.
#pragma once

#include <string>

#include "viewer/tests/process.h"

namespace laplace::web::testing {

using view::testing::Outcome;
using view::testing::read_file;
using view::testing::run;
using view::testing::ScratchDir;
using view::testing::view_program;
using view::testing::write_file;

// The absolute path of `program` in PATH; the test fails when there is none.
std::string tool(const std::string& program);

}  // namespace laplace::web::testing
