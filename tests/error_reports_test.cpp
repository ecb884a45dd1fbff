// Run-time error reports: their bytes, their numbers, and the way out of the
// process they take.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "console_io/console_io.h"
#include "runtime/error_numbers.h"
#include "runtime/error_reports.h"
#include "runtime/message_texts.h"
#include "runtime/termination.h"
#include "tests/support/in_process.h"
#include "tests/support/transcript.h"

namespace laplace::testing {
namespace {

using namespace dialogue;

TEST(ErrorNumbers, TableFollowsItsRanges) {
  struct Row {
    int index;
    int number;
  };
  for (Row r : {Row{0, 6096}, Row{4, 6100}, Row{10, 6106}, Row{11, 6200}, Row{25, 6214}, Row{26, 6300},
                Row{28, 6302}, Row{45, 6319}, Row{46, 6400}, Row{53, 6407}, Row{67, 6421}, Row{68, 6422},
                Row{71, 6425}, Row{72, 6500}, Row{73, 6501}, Row{88, 6516}, Row{89, 6600}, Row{91, 6602},
                Row{92, 6700}, Row{93, 6701}, Row{94, 6970}, Row{96, 6972}, Row{97, 6980}, Row{116, 6999},
                Row{117, 6702}, Row{219, 6804}}) {
    EXPECT_EQ(runtime::error_number_of(r.index), r.number) << r.index;
  }
  std::set<int> numbers;
  for (int i = 0; i < runtime::MESSAGE_COUNT; ++i) {
    const int n = runtime::error_number_of(i);
    EXPECT_TRUE(n >= 1000 && n <= 9999) << i;
    numbers.insert(n);
    const std::string_view text = runtime::message_text(i);
    EXPECT_FALSE(text.empty()) << i;
    EXPECT_EQ(text.find_first_of("\r\n%"), std::string_view::npos) << i;
  }
  EXPECT_EQ(numbers.size(), 220u);
}

struct Reporter {
  FakePlatform platform;
  runtime::RunTime rt{.platform = &platform};
  int status = -1;
  void raise(int index, runtime::StatementContext context) {
    try {
      runtime::raise_run_time_error(rt, index, context, "CON");
    } catch (const ProcessEnded& e) {
      status = e.status;
    }
  }
};

TEST(ReportLayout, PiecesInOrderOnStandardError) {
  struct Case {
    int index;
    runtime::StatementContext context;
    std::vector<std::string> head;  // the pieces before the message text
  };
  using runtime::StatementContext;
  for (const Case& c :
       {Case{73, StatementContext::read, {"\r\n", "run-time error ", "F6501", ": READ(", "CON", ")\r\n- "}},
        Case{68, StatementContext::write, {"\r\n", "run-time error ", "F6422", ": WRITE(", "CON", ")\r\n- "}},
        Case{5, StatementContext::close, {"\r\n", "run-time error ", "F6101", ": CLOSE(", "CON", ")\r\n- "}}}) {
    Reporter r;
    r.raise(c.index, c.context);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.platform.out, "");
    // Written in pieces, each as it is produced, all on standard error.
    std::vector<std::string> expected = c.head;
    expected.emplace_back(runtime::message_text(c.index));
    expected.emplace_back("\r\n");
    std::vector<std::string> pieces;
    for (const WriteCall& w : r.platform.writes) {
      EXPECT_EQ(w.fd, platform::STANDARD_ERROR);
      pieces.push_back(w.bytes);
    }
    EXPECT_EQ(pieces, expected);
    // The same report formatted into a buffer, as laplace-view shows it.
    std::string formatted(512, '\0');
    formatted.resize(runtime::format_run_time_error(formatted, c.index, c.context, "CON"));
    EXPECT_EQ(formatted, r.platform.err);
  }
}

TEST(ReportLayout, FormattedIntoAShortBufferKeepsToIt) {
  const std::string whole = "\r\nrun-time error F6501: READ(CON)\r\n- " +
                            std::string(runtime::message_text(73)) + "\r\n";
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{20}, whole.size() - 1, whole.size()}) {
    std::string buffer(size + 8, '#');
    const std::size_t length = runtime::format_run_time_error(std::span<char>(buffer.data(), size), 73,
                                                              runtime::StatementContext::read, "CON");
    EXPECT_EQ(length, whole.size()) << size;
    EXPECT_EQ(buffer, whole.substr(0, size) + std::string(8, '#')) << size;
  }
}

TEST(ReportLayout, EmptyMessageHasNoHyphenLine) {
  Reporter r;
  runtime::write_error_report(r.rt, 6501, "", runtime::StatementContext::read, "CON");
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
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.platform.err, std::string("\r\nrun-time error ") + c.bytes + "\r\n");
  }
}

// An exit action that raises a run-time error, as closing the console could.
void raise_while_closing(void* rt) {
  runtime::raise_run_time_error(*static_cast<runtime::RunTime*>(rt), 68, runtime::StatementContext::close, "CON");
}

TEST(ReportLayout, ReportWhileTerminatingKeepsTheStatusInForce) {
  Reporter r;
  ASSERT_TRUE(runtime::register_exit_action(r.rt, {raise_while_closing, &r.rt}));
  try {
    runtime::exit_program(r.rt, 0);
  } catch (const ProcessEnded& e) {
    r.status = e.status;
  }
  // The report is written, and the process ends once, with the first status.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.platform.err, "\r\nrun-time error F6422: CLOSE(CON)\r\n- " +
                                std::string(runtime::message_text(68)) + "\r\n");
}

TEST(ReportLayout, LostReportStillEndsTheProcess) {
  Reporter r;
  r.platform.fail_write_number = 1;
  r.platform.fail_later_writes = true;
  r.platform.fail_write_kind = platform::WriteFailure::device_full;
  r.raise(73, runtime::StatementContext::read);
  EXPECT_EQ(r.status, 1);
}

// An exit action that notes its name when it runs.
struct NamedAction {
  std::string& log;
  char name;
  runtime::ExitAction action() {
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
  EXPECT_EQ(order, "ba");
  EXPECT_TRUE(rt.terminating);
}

TEST(Termination, ConsoleLineEndedOnceAtTheEnd) {
  FakePlatform platform;
  runtime::RunTime rt{.platform = &platform};
  console_io::ConsoleIo io;
  console_io::open_console(io, rt);
  io.output_connection().line_open = true;
  ASSERT_TRUE(runtime::register_exit_action(rt, console_io::console_exit_action(io)));
  try {
    runtime::exit_program(rt, 0);
  } catch (const ProcessEnded& e) {
    EXPECT_EQ(e.status, 0);
  }
  console_io::finish_console_io(io);
  EXPECT_EQ(platform.out, "\r\n");
}

TEST(Termination, FatalStartUpFailureRunsNoExitAction) {
  FakePlatform platform;
  runtime::RunTime rt{.platform = &platform};
  std::string ran;
  NamedAction a{ran, 'a'};
  ASSERT_TRUE(runtime::register_exit_action(rt, a.action()));
  try {
    runtime::fatal_start_up_failure(platform);
  } catch (const ProcessEnded& e) {
    EXPECT_EQ(e.status, 255);
  }
  EXPECT_EQ(ran, "");
  EXPECT_EQ(platform.err.substr(0, 2), "\r\n");
  EXPECT_EQ(platform.out, "");
}

// Write failures of a record body, classified.
struct WriteFault {
  const char* name;
  platform::WriteFailure kind;
  int error;
};

class WriteFaults : public ::testing::TestWithParam<WriteFault> {};

TEST_P(WriteFaults, AtTheSecondRecord) {
  Program p;
  p.platform.input = "1 1\n0\n0\n0\n100\nn\n";
  p.platform.fail_write_number = 2;  // the spacer's record
  p.platform.fail_write_kind = GetParam().kind;
  p.platform.fail_write_accepts = 3;  // the line end and one blank got through
  const int status = p.run();
  EXPECT_EQ(status, 1);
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
  platform.fail_write_number = 2;
  platform.fail_write_kind = platform::WriteFailure::device_full;
  console_io::begin_output(io);
  console_io::end_output(io);
  EXPECT_EQ(platform.err, "");
  EXPECT_TRUE(io.output_connection().line_open);
}

}  // namespace
}  // namespace laplace::testing
