/*
 * Wraps the test support's process runner for the viewer's tests. Each helper fills RunOptions for
 * one way of starting laplace: pipes with error kept apart or mixed in, or a pseudo-terminal fed a
 * line whenever the program waits. It then turns the RunResult into an Outcome or the captured
 * text, throwing std::runtime_error when the run ends otherwise than required.
 */
#include "viewer/tests/process.h"

#include <sstream>
#include <stdexcept>

#include "tests/support/process_runner.h"

namespace laplace::view::testing {
namespace {

// A signal-ended run reports -1 whatever its exit status, so it never matches an expected 0.
Outcome outcome_of(const laplace::testing::RunResult& r) { return {r.out, r.err, r.signal != 0 ? -1 : r.exit_status}; }

}  // namespace

std::string laplace_program() { return LAPLACE_PROGRAM; }
std::string view_program() { return LAPLACE_VIEW_PROGRAM; }

Outcome run(const std::vector<std::string>& argv, const std::string& input) {
  laplace::testing::RunOptions options;
  // An empty argv throws std::out_of_range here, before anything runs.
  options.program = argv.at(0);
  options.arguments.assign(argv.begin() + 1, argv.end());
  options.inherit_environment = true;
  options.idle_limit_ms = 0;  // a browser may think for long: the test's own time limit bounds it
  return outcome_of(laplace::testing::run_program(input, options));
}

std::string run_laplace(const std::string& answers) {
  const Outcome o = run({laplace_program()}, answers);
  if (o.status != 0) throw std::runtime_error("laplace ended with status " + std::to_string(o.status) + ": " + o.err);
  return o.out;
}

std::string run_laplace_captured(const std::string& answers, int status) {
  laplace::testing::RunOptions options;
  options.error_to_output = true;
  const Outcome o = outcome_of(laplace::testing::run_program(answers, options));
  if (o.status != status)
    throw std::runtime_error("laplace ended with status " + std::to_string(o.status) + ": " + o.out);
  return o.out;
}

std::string run_laplace_at_terminal(const std::string& answers) {
  laplace::testing::RunOptions options;
  options.input = laplace::testing::Source::terminal;
  options.output = laplace::testing::Sink::terminal;
  options.error_to_output = true;
  options.terminal_defaults = true;
  options.feed = laplace::testing::Feed::line_when_waiting;
  const laplace::testing::RunResult r = laplace::testing::run_program(answers, options);
  // Only a signal throws; any exit status is accepted and the text returned.
  if (r.signal != 0) throw std::runtime_error("laplace at the terminal did not end: " + r.out);
  return r.out;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Only one trailing CR is dropped, so "a\r\nb" gives {"a", "b"} and empty text gives no lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

}  // namespace laplace::view::testing
