// A check of one run-time error report (tests/support/report.h): its bytes
// up to the message text, then a message of one line and the closing CR LF.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/report.h"

namespace laplace::testing {

inline void expect_report(const std::string& err, const std::string& head) {
  EXPECT_EQ(err.substr(0, head.size()), head);
  EXPECT_TRUE(parse_report(err).has_value()) << "not one report: " << err;
}

}  // namespace laplace::testing
