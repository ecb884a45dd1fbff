// Run-time error reports: their bytes, their numbers, and the way out of the
// process they take.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "console_io/console_io.h"
#include "runtime/error_messages.h"
#include "runtime/error_reports.h"
#include "runtime/termination.h"
#include "tests/support/in_process.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

using namespace dialogue;

// laplace(1)'s list of errors: each code (letter and number) with the
// message line its entry shows, as the lines after ".B F6501" hold it:
// "\- the input ended before the answer was given".
std::map<std::string, std::string> manual_diagnostics() {
  // The manual's path comes from LAPLACE_MANUAL; if it cannot be opened the check fails but goes
  // on, the loop reads nothing, and the empty map makes the lookup of the first trigger fail.
  std::ifstream in(LAPLACE_MANUAL);
  EXPECT_TRUE(in.is_open()) << LAPLACE_MANUAL;
  std::map<std::string, std::string> listed;
  std::string line;
  bool in_section = false;
  std::string code;  // the entry whose message line comes next
  while (std::getline(in, line)) {
    // Every .SH line starts a section: only ".SH DIAGNOSTICS" turns in_section on, and the next
    // .SH turns it off again, so entries in other sections are not read.
    if (line.rfind(".SH", 0) == 0) in_section = line == ".SH DIAGNOSTICS";
    if (!in_section) continue;
    // A nonempty code means the line before was an entry, so this line must be its message line,
    // starting with the roff dash escape and a space.
    if (!code.empty()) {
      EXPECT_EQ(line.rfind("\\- ", 0), 0u) << code << " has no message line: " << line;
      // The roff escapes a message line may hold, back to its characters.
      std::string text;
      // Starting at 3 skips the leading dash escape and its space; each two-character escape moves
      // k past its second character, so "a\&b \- c" reads as "ab - c".
      for (std::size_t k = 3; k < line.size(); ++k) {
        if (line[k] != '\\') {
          text += line[k];
        } else if (line.compare(k, 2, "\\-") == 0) {
          text += '-';
          ++k;
        } else if (line.compare(k, 2, "\\&") == 0) {
          ++k;
        } else {
          // The backslash of an escape not read here is dropped, and the character after it is
          // kept as plain text on the next pass.
          ADD_FAILURE() << "an escape this test does not read: " << line;
        }
      }
      // For a duplicate code emplace keeps the first text and returns false, which is reported.
      EXPECT_TRUE(listed.emplace(code, text).second) << code << " is listed twice";
      code.clear();
    } else if (line.size() == 8 && line.rfind(".B ", 0) == 0 && (line[3] == 'F' || line[3] == 'M') &&
               line.find_first_not_of("0123456789", 4) == std::string::npos) {
      // An entry line is exactly eight characters: ".B ", F or M, then only digits, so ".B F6501"
      // gives the code "F6501".
      code = line.substr(3);
    }
  }
  return listed;
}

// One way into each error, as a user meets it.
struct Trigger {
  const char* code;  // the report's letter and number
  // All of standard input for the run; an empty text makes the first read meet the end of the
  // input.
  std::string typed;
  // Makes standard input and output both character devices, with a line per read.
  bool at_terminal = false;
  // 0 leaves every read working.
  int failing_read = 0;  // 1-based
  // Anything but none makes the run's first write fail with that kind.
  platform::WriteFailure failing_write = platform::WriteFailure::none;  // of the first record
};

// Each trigger's code must be listed, and the set of reached codes must equal the set of listed
// ones, so a listed code that no trigger reaches fails too.
TEST(Manual, EveryListedErrorIsReportedWithItsNumberAndMessage) {
  using platform::WriteFailure;
  const std::vector<Trigger> triggers = {
      {"F6501", ""},
      {"F6500", "1 1\n", false, 1},
      {"F6407", std::string(140, '1') + "\n", true},
      {"F6502", "0*1 1\n"},
      {"F6503", "2*3*4\n"},
      {"F6504", "'1' 1\n"},
      {"F6100", "1 1\n3000000000\n"},
      {"F6101", "1 1\n1.0\n"},
      {"F6302", "1 1\n16#1#2\n"},
      {"F6303", "1 1\n1#0\n"},
      {"F6102", "1E309 1\n"},
      {"F6103", "1.5X 1\n"},
      {"F6104", "1E39 1\n"},
      {"F6422", "", false, 0, WriteFailure::device_full},
      {"F6421", "", false, 0, WriteFailure::access_denied},
      {"F6423", "", false, 0, WriteFailure::other},
      {"M6101", "0 0\n0\n0\n0\n0\nY\nY\n1\n"},
      {"M6103", "0 1\n0\n0\n0\n100\nY\nY\n2\n"},
      {"M6104", "1E20 1E20\n0\n0\n0\n0\nY\nY\n1\n"},
  };
  const std::map<std::string, std::string> listed = manual_diagnostics();
  std::set<std::string> listed_codes;
  for (const auto& entry : listed) listed_codes.insert(entry.first);
  std::set<std::string> reached;
  for (const Trigger& t : triggers) {
    SCOPED_TRACE(t.code);
    reached.insert(t.code);
    Program p;
    p.platform.input = t.typed;
    p.platform.input_is_character_device = t.at_terminal;
    p.platform.output_is_character_device = t.at_terminal;
    p.platform.line_at_a_time = t.at_terminal;
    p.platform.fail_read_number = t.failing_read;
    // fail_write_number counts writes from 1, so these triggers fail the first write of the run.
    if (t.failing_write != WriteFailure::none) {
      p.platform.fail_write_number = 1;
      p.platform.fail_write_kind = t.failing_write;
    }
    // Every one of these errors ends the program with status 1.
    EXPECT_EQ(p.run(), 1);
    // M codes carry MATH with no unit, write failures WRITE(CON), and the rest READ(CON); for
    // F6501 the whole report is CRLF, "run-time error F6501: READ(CON)", CRLF, "- ", the manual's
    // message, CRLF.
    const std::string words = t.code[0] == 'M'                         ? ": MATH\r\n- "
                              : t.failing_write != WriteFailure::none ? ": WRITE(CON)\r\n- "
                                                                      : ": READ(CON)\r\n- ";
    const auto entry = listed.find(t.code);
    // ASSERT returns from the whole test, so the first unlisted code stops the remaining triggers.
    ASSERT_NE(entry, listed.end()) << "laplace(1) does not list it";
    EXPECT_EQ(p.platform.err, "\r\nrun-time error " + std::string(t.code) + words + entry->second + "\r\n");
  }
  EXPECT_EQ(reached, listed_codes);
}

// A run time over a fake platform; ending the process surfaces here as ProcessEnded, whose status
// raise keeps, and status stays -1 if the process never ends.
struct Reporter {
  FakePlatform platform;
  runtime::RunTime rt{.platform = &platform};
  int status = -1;
  void raise(runtime::ErrorMessage error, runtime::StatementContext context) {
    try {
      runtime::raise_run_time_error(rt, error, context, "CON");
    } catch (const ProcessEnded& e) {
      status = e.status;
    }
  }
};

TEST(ReportLayout, PiecesInOrderOnStandardError) {
  struct Case {
    runtime::ErrorMessage error;
    runtime::StatementContext context;
    std::vector<std::string> head;  // the pieces before the message text
  };
  using runtime::StatementContext;
  namespace message = runtime::message;
  for (const Case& c :
       {Case{message::END_OF_INPUT, StatementContext::read,
             {"\r\n", "run-time error ", "F6501", ": READ(", "CON", ")\r\n- "}},
        Case{message::DEVICE_FULL, StatementContext::write,
             {"\r\n", "run-time error ", "F6422", ": WRITE(", "CON", ")\r\n- "}},
        Case{message::INTEGER_BAD_CHARACTER, StatementContext::close,
             {"\r\n", "run-time error ", "F6101", ": CLOSE(", "CON", ")\r\n- "}},
        Case{message::FLOAT_OVERFLOW, StatementContext::math, {"\r\n", "run-time error ", "M6104", ": MATH\r\n- "}}}) {
    Reporter r;
    r.raise(c.error, c.context);
    // A run-time error ends the process with status 1, writing nothing to standard output.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.platform.out, "");
    // Written in pieces, each as it is produced, all on standard error.
    std::vector<std::string> expected = c.head;
    expected.emplace_back(c.error.text);
    expected.emplace_back("\r\n");
    std::vector<std::string> pieces;
    // Each write must go to standard error; the bytes of each write are one expected piece, so
    // joining two pieces into one write fails the test.
    for (const WriteCall& w : r.platform.writes) {
      EXPECT_EQ(w.fd, platform::STANDARD_ERROR);
      pieces.push_back(w.bytes);
    }
    EXPECT_EQ(pieces, expected);
    // The same report formatted into a buffer, as laplace-view shows it.
    std::string formatted(512, '\0');
    // The buffer is cut back to the returned length, which must give exactly the bytes written to
    // standard error.
    formatted.resize(runtime::format_run_time_error(formatted, c.error, c.context, "CON"));
    EXPECT_EQ(formatted, r.platform.err);
  }
}

TEST(ReportLayout, FormattedIntoAShortBufferKeepsToIt) {
  const std::string whole = "\r\nrun-time error F6501: READ(CON)\r\n- " +
                            std::string(runtime::message::END_OF_INPUT.text) + "\r\n";
  // Sizes of nothing, one byte, a part, one short of the whole, and exactly the whole report.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{20}, whole.size() - 1, whole.size()}) {
    // Eight '#' guard bytes after the span show that nothing is written past its end.
    std::string buffer(size + 8, '#');
    const std::size_t length = runtime::format_run_time_error(std::span<char>(buffer.data(), size), runtime::message::END_OF_INPUT,
                                                              runtime::StatementContext::read, "CON");
    // The returned length is that of the whole report even when the buffer could hold only part of
    // it, and the buffer then holds its first size bytes.
    EXPECT_EQ(length, whole.size()) << size;
    EXPECT_EQ(buffer, whole.substr(0, size) + std::string(8, '#')) << size;
  }
}

TEST(ReportLayout, EmptyMessageHasNoHyphenLine) {
  Reporter r;
  // With empty text the "- " line is left out, so the header's CRLF is followed at once by the
  // closing one.
  runtime::write_error_report(r.rt, {6501, ""}, runtime::StatementContext::read, "CON");
  EXPECT_EQ(r.platform.err, "\r\nrun-time error F6501: READ(CON)\r\n\r\n");
}

TEST(ReportLayout, FloatTrapReports) {
  struct Case {
    runtime::TrapKind kind;
    const char* bytes;
  };
  for (const Case& c : {Case{runtime::TrapKind::invalid, "M6101: MATH\r\n- floating-point error: invalid"},
                        Case{runtime::TrapKind::divide_by_zero, "M6103: MATH\r\n- floating-point error: divide by zero"},
                        Case{runtime::TrapKind::overflow, "M6104: MATH\r\n- floating-point error: overflow"}}) {
    Reporter r;
    try {
      runtime::report_float_trap(r.rt, c.kind);
    } catch (const ProcessEnded& e) {
      r.status = e.status;
    }
    // Each trap ends the process with status 1.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.platform.err, std::string("\r\nrun-time error ") + c.bytes + "\r\n");
  }
}

// An exit action that raises a run-time error, as closing the console could.
void raise_while_closing(void* rt) {
  // The void pointer is the RunTime that was registered with this action.
  runtime::raise_run_time_error(*static_cast<runtime::RunTime*>(rt), runtime::message::DEVICE_FULL,
                                runtime::StatementContext::close, "CON");
}

TEST(ReportLayout, ReportWhileTerminatingKeepsTheStatusInForce) {
  Reporter r;
  // The action's context is this Reporter's run time, which outlives the exit below.
  ASSERT_TRUE(runtime::register_exit_action(r.rt, {raise_while_closing, &r.rt}));
  try {
    runtime::exit_program(r.rt, 0);
  } catch (const ProcessEnded& e) {
    r.status = e.status;
  }
  // The report is written, and the process ends once, with the first status.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.platform.err, "\r\nrun-time error F6422: CLOSE(CON)\r\n- " +
                                std::string(runtime::message::DEVICE_FULL.text) + "\r\n");
}

TEST(ReportLayout, LostReportStillEndsTheProcess) {
  Reporter r;
  // From the first write on every write fails, so the report itself cannot be written.
  r.platform.fail_write_number = 1;
  r.platform.fail_later_writes = true;
  r.platform.fail_write_kind = platform::WriteFailure::device_full;
  r.raise(runtime::message::END_OF_INPUT, runtime::StatementContext::read);
  // Losing the report does not stop the process from ending with status 1.
  EXPECT_EQ(r.status, 1);
}

// An exit action that notes its name when it runs.
struct NamedAction {
  // A reference, so the log must outlive every registered action.
  std::string& log;
  char name;
  runtime::ExitAction action() {
    // A lambda without captures turns into a plain function pointer; this goes along as its
    // context, so the NamedAction must stay alive until exit actions run.
    return {[](void* self) {
              auto* a = static_cast<NamedAction*>(self);
              a->log += a->name;
            },
            this};
  }
};

TEST(Termination, ExitActionsRunLastRegisteredFirst) {
  FakePlatform platform;
  runtime::RunTime rt{.platform = &platform};
  std::string order;
  NamedAction a{order, 'a'};
  NamedAction b{order, 'b'};
  ASSERT_TRUE(runtime::register_exit_action(rt, a.action()));
  ASSERT_TRUE(runtime::register_exit_action(rt, b.action()));
  try {
    runtime::exit_program(rt, 7);
  } catch (const ProcessEnded& e) {
    EXPECT_EQ(e.status, 7);
  }
  // b was registered after a, so its action runs first.
  EXPECT_EQ(order, "ba");
  // exit_program leaves the run time marked as terminating.
  EXPECT_TRUE(rt.terminating);
}

TEST(Termination, ConsoleLineEndedOnceAtTheEnd) {
  FakePlatform platform;
  runtime::RunTime rt{.platform = &platform};
  console_io::ConsoleIo io;
  console_io::open_console(io, rt);
  // Leaves the console with a line still open, as after a body written with no line end.
  io.output_connection().line_open = true;
  ASSERT_TRUE(runtime::register_exit_action(rt, console_io::console_exit_action(io)));
  try {
    runtime::exit_program(rt, 0);
  } catch (const ProcessEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  // Ending console I/O after the exit action writes no second line end: out holds one CRLF.
  console_io::finish_console_io(io);
  EXPECT_EQ(platform.out, "\r\n");
}

// Write failures of a record body, classified.
struct WriteFault {
  const char* name;
  platform::WriteFailure kind;
  // The F number that the report for this kind must carry.
  int error;
};

class WriteFaults : public ::testing::TestWithParam<WriteFault> {};

TEST_P(WriteFaults, AtTheSecondRecord) {
  Program p;
  p.platform.input = "1 1\n0\n0\n0\n100\nn\n";
  // The second write of the run is made to fail.
  p.platform.fail_write_number = 2;  // the spacer's record
  p.platform.fail_write_kind = GetParam().kind;
  p.platform.fail_write_accepts = 3;  // the line end and one blank got through
  const int status = p.run();
  EXPECT_EQ(status, 1);
  // Only the head is checked; the message text after it is not compared here.
  const std::string head = "\r\nrun-time error F" + std::to_string(GetParam().error) + ": WRITE(CON)\r\n- ";
  EXPECT_EQ(p.platform.err.substr(0, head.size()), head);
  // The title, what the failing write accepted, and the final line end.
  EXPECT_EQ(p.platform.out, TITLE + "\r\n " + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, WriteFaults,
    ::testing::Values(WriteFault{"DeviceFull", platform::WriteFailure::device_full, 6422},
                      WriteFault{"AccessDenied", platform::WriteFailure::access_denied, 6421},
                      WriteFault{"OutputUnusable", platform::WriteFailure::other, 6423}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(WriteFaults, FailedLineEndAloneIsNotLookedAt) {
  // An empty record after an open line writes only the line end.
  FakePlatform platform;
  runtime::RunTime rt{.platform = &platform};
  console_io::ConsoleIo io;
  console_io::open_console(io, rt);
  console_io::begin_output(io);
  console_io::put_text(io, "x", 1);
  console_io::end_output(io);
  // Write 1 was the body "x"; write 2 is the line end that the empty record writes before it.
  platform.fail_write_number = 2;
  platform.fail_write_kind = platform::WriteFailure::device_full;
  console_io::begin_output(io);
  console_io::end_output(io);
  // A failed line end alone is not reported: standard error stays empty.
  EXPECT_EQ(platform.err, "");
  // The line still counts as open after the line end failed.
  EXPECT_TRUE(io.output_connection().line_open);
}

}  // namespace
}  // namespace laplace::testing
