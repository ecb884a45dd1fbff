// The whole program in-process on arbitrary standard input, on every wiring.
// Each run must end with status 0, or with status 1 and exactly one
// well-formed report; standard output must be records of the dialogue
// separated by CR LF, with the line ends after the last record that the
// rules of the console line allow; and wherever typed lines and redirected
// reads cannot differ, the wirings must print the same records.
//
// On the redirected wiring the records must be the dialogue model's (the
// test support's model from the rules: prompts, reports, the five-point
// recurrence in 32-bit storage, traps), record for record, with its ending:
// a normal end, the floating-point report of its trap, or a report of a
// failed read where the model found no answer. The model takes each answer as
// the program stored it (the values of the variables when the next record is
// written), since the scanning and the conversions have oracles of their own.
//
// A count of iterations can make a session print without end, so standard
// output takes a bounded number of writes: from the last one on it is a full
// device, and the session ends with the report of a full device there. The
// records before the cut must still be the model's.
//
// Every wiring but the plain redirected one meets handles that are not ready
// at random moments, which must change nothing. And standard output becomes
// unusable at a write drawn from the input (closed, a terminal hung up): the
// session must end there with its report, or with none when standard error
// is unusable too, and the same status.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/record_check.h"
#include "fuzz/report_check.h"
#include "fuzz/wiring.h"
#include "tests/support/dialogue_model.h"
#include "tests/support/in_process.h"

namespace laplace::fuzz {
namespace {

constexpr int WRITE_BUDGET = 600;

// The variables the dialogue reads, as stored.
struct Answered {
  float dx, dy;
  std::int32_t lower, right, left, upper, iterations;
  char answer;
};

Answered answered(const solver::SolverState& s) {
  return {s.dx, s.dy, s.lower, s.right, s.left, s.upper, s.iterations, s.answer};
}

struct Outcome {
  int status;
  std::string out;
  std::string err;
  bool cut;  // the session reached the end of the write budget
  std::vector<std::string_view> bodies;
  int trailing = 0;
  std::vector<int> output_writes;  // 1-based numbers of the writes to standard output
  std::vector<Answered> at_record;  // the variables as each record body was written
  Answered at_end;
};

Outcome run(const std::string& input, Wiring wiring) {
  testing::Program p;
  p.platform.input = input;
  wire(p.platform, wiring, input);
  p.platform.fail_write_number = WRITE_BUDGET;
  p.platform.fail_write_kind = platform::WriteFailure::device_full;
  p.platform.fail_later_writes = true;
  std::vector<Answered> at_record;
  const solver::SolverState& state = p.program->solver;
  p.platform.before_write = [&](int fd, std::string_view bytes) {
    if (fd == platform::STANDARD_OUTPUT && bytes != "\r\n") at_record.push_back(answered(state));
  };
  const int status = p.run();
  Outcome o{status, p.platform.out, p.platform.err, p.platform.writes.size() >= WRITE_BUDGET, {}, 0, {},
            std::move(at_record), answered(state)};
  for (std::size_t k = 0; k < p.platform.writes.size(); ++k) {
    // Those before the budget: from it on, the plain session met a full device.
    if (p.platform.writes[k].fd == platform::STANDARD_OUTPUT && k + 1 < WRITE_BUDGET) {
      o.output_writes.push_back(static_cast<int>(k + 1));
    }
  }
  return o;
}

// The plain redirected session once more, standard output unusable from
// write `from_write` on, and standard error too when `error_too`.
Outcome run_unusable(const std::string& input, int from_write, bool error_too) {
  testing::Program p;
  p.platform.input = input;
  wire(p.platform, Wiring::redirected, input);
  p.platform.fail_write_number = from_write;
  p.platform.fail_write_kind = platform::WriteFailure::other;
  p.platform.fail_later_writes = true;
  p.platform.error_unusable = error_too;
  const int status = p.run();
  return {status, p.platform.out, p.platform.err, false, {}, 0, {}, {}, {}};
}

void check_unusable_output(const std::string& input, const Outcome& plain) {
  if (plain.output_writes.empty()) return;
  const int k = plain.output_writes[seed_of(input) % plain.output_writes.size()];
  const Outcome a = run_unusable(input, k, false);
  const std::string where = "standard output unusable from write " + std::to_string(k) + " on " +
                            escaped(input) + "\nerr " + escaped(a.err) + "\nerr " + escaped(plain.err);
  // What got through begins the plain session's bytes.
  FUZZ_CHECK(a.out.size() <= plain.out.size() && plain.out.compare(0, a.out.size(), a.out) == 0, where);
  if (a.status == 0) {
    // Only line ends were left to write, and their failures are not looked at.
    FUZZ_CHECK(plain.status == 0 && a.err.empty(), where);
  } else {
    FUZZ_CHECK(a.status == 1, where);
    const Report r = parse_single_report(a.err);
    // Its own report, or the one the session met before any record was due.
    FUZZ_CHECK((r.context == "WRITE" && r.number == 6423) || a.err == plain.err, where);
  }
  const Outcome b = run_unusable(input, k, true);
  FUZZ_CHECK(b.status == a.status && b.out == a.out && b.err.empty(), where);
}

// The answers of a run as the model reads them: the values stored when the
// record after the statement was written; after the last record, the values
// at the end of the run when its last statement was done (it ended normally
// or with a floating-point trap), and none when a read failed.
class StoredAnswers final : public testing::model::Answers {
 public:
  explicit StoredAnswers(const Outcome& o)
      : o_(o), last_done_(!o.cut && (o.status == 0 || o.err.rfind("\r\nrun-time error M", 0) == 0)) {}

  bool spacings(std::size_t printed, float& dx, float& dy) override {
    const Answered* a = after(printed);
    if (a == nullptr) return false;
    dx = a->dx;
    dy = a->dy;
    return true;
  }
  bool integer(std::size_t printed, testing::model::Integer which, std::int32_t& value) override {
    using testing::model::Integer;
    const Answered* a = after(printed);
    if (a == nullptr) return false;
    value = which == Integer::lower   ? a->lower
            : which == Integer::right ? a->right
            : which == Integer::left  ? a->left
            : which == Integer::upper ? a->upper
                                      : a->iterations;
    return true;
  }
  bool character(std::size_t printed, char& answer) override {
    const Answered* a = after(printed);
    if (a == nullptr) return false;
    answer = a->answer;
    return true;
  }

 private:
  const Answered* after(std::size_t printed) const {
    if (printed < o_.at_record.size()) return &o_.at_record[printed];
    return last_done_ ? &o_.at_end : nullptr;
  }
  const Outcome& o_;
  bool last_done_;
};

// The redirected run against the model: the same records, and the ending
// the model gives.
void check_against_model(const Outcome& o, const std::string& input) {
  namespace model = testing::model;
  StoredAnswers answers(o);
  const model::Outcome m = model::run_dialogue(answers, o.bodies.size() + 1);
  const std::string where = "the model differs on " + escaped(input) + "\nerr " + escaped(o.err);
  const std::size_t common = std::min(m.records.size(), o.bodies.size());
  for (std::size_t k = 0; k < common; ++k) {
    FUZZ_CHECK(m.records[k] == o.bodies[k], where + "\nrecord " + std::to_string(k) + ": program \"" +
                                                std::string(o.bodies[k]) + "\", model \"" + m.records[k] + "\"");
  }
  if (o.cut) {
    // Cut by the full device: the model goes on at least as far.
    FUZZ_CHECK(m.records.size() >= o.bodies.size(), where);
    return;
  }
  FUZZ_CHECK(m.records.size() == o.bodies.size(), where + "\nrecords: program " + std::to_string(o.bodies.size()) +
                                                      ", model " + std::to_string(m.records.size()));
  switch (m.ending) {
    case model::Ending::normal: FUZZ_CHECK(o.status == 0, where); break;
    case model::Ending::trap: FUZZ_CHECK(o.status == 1 && o.err == model::trap_report(m.trap), where); break;
    case model::Ending::input_ended:
    case model::Ending::refused: FUZZ_CHECK(o.status == 1 && parse_single_report(o.err).context == "READ", where); break;
    case model::Ending::cut: FUZZ_CHECK(false, where + "\nthe model has more records"); break;
  }
}

void check_outcome(Outcome& o, const std::string& input, Wiring wiring) {
  const std::string where = std::string(name_of(wiring)) + " input " + escaped(input) +
                            "\nerr " + escaped(o.err) + "\nout " +
                            escaped(o.out.substr(0, 4000));
  FUZZ_CHECK(o.status == 0 || o.status == 1, where);
  FUZZ_CHECK(split_records(o.out, o.bodies, o.trailing), where);
  FUZZ_CHECK(!o.bodies.empty() &&
                 o.bodies[0] == "THIS PROGRAM CALCULATES THE VALUES FOR THE LAPLACE FUNCTION",
             where);
  for (const std::string_view body : o.bodies) {
    FUZZ_CHECK(body.size() <= 79 && is_dialogue_record(body), where + "\nrecord " + std::string(body));
  }
  if (o.status == 0) {
    FUZZ_CHECK(o.err.empty(), where);
    // Every line closed: by the end of the program, or at the shared
    // console by the last answer.
    if (!o.cut) FUZZ_CHECK(o.trailing == 1, where);
    return;
  }
  if (o.cut) {
    // The report may have lost a piece to the full device; standard output
    // then stops after a whole record.
    FUZZ_CHECK(o.trailing <= 2, where);
    return;
  }
  const Report r = parse_single_report(o.err);
  FUZZ_CHECK(r.context != "WRITE", where);
  FUZZ_CHECK(r.number != 6500, where);
  if (!typed(wiring)) FUZZ_CHECK(r.number != 6407, where);
  // A second line end only at the shared console, for a statement that
  // failed before it was done with its first line.
  FUZZ_CHECK(o.trailing == 1 || (o.trailing == 2 && shared_console(wiring) && r.context == "READ"),
             where);
}

bool is_prefix(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  if (a.size() > b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (a[k] != b[k]) return false;
  }
  return true;
}

}  // namespace
}  // namespace laplace::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace laplace::fuzz;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<Outcome> outcomes;
  outcomes.reserve(ALL_WIRINGS.size());  // the record views point into each outcome's bytes
  for (const Wiring w : ALL_WIRINGS) {
    outcomes.push_back(run(input, w));
    check_outcome(outcomes.back(), input, w);
  }
  const Outcome& a = outcomes[0];
  check_against_model(a, input);
  // However a pipe splits the input, it reads as the whole file does.
  const Outcome& pieces = outcomes[1];
  FUZZ_CHECK(a.status == pieces.status && a.err == pieces.err && a.out == pieces.out,
             "redirected input in pieces differs on " + escaped(input) + "\nerr " + escaped(a.err) +
                 "\nerr " + escaped(pieces.err));
  check_unusable_output(input, a);
  if (!read_alike_everywhere(input)) return 0;
  // A parenthesized value that runs past its line end leaves the rest of the
  // next line, which the shared console drops at the next statement.
  const bool console_alike = input.find('(') == std::string::npos;
  for (std::size_t k = 2; k < outcomes.size(); ++k) {
    const Outcome& b = outcomes[k];
    if (shared_console(ALL_WIRINGS[k]) && !console_alike) continue;
    const std::string where = std::string("redirected and ") + name_of(ALL_WIRINGS[k]) +
                              " differ on " + escaped(input) + "\nerr " + escaped(a.err) +
                              "\nerr " + escaped(b.err);
    if (a.cut || b.cut) {
      // Cut at different writes: the shorter run's records begin the longer's.
      FUZZ_CHECK(is_prefix(a.bodies, b.bodies) || is_prefix(b.bodies, a.bodies), where);
      continue;
    }
    FUZZ_CHECK(a.status == b.status && a.err == b.err, where);
    FUZZ_CHECK(a.bodies == b.bodies, where);
    // The same bytes, but for the second line end of a statement that failed
    // at the shared console before it was done with its first line.
    FUZZ_CHECK(a.out == b.out || (a.status == 1 && shared_console(ALL_WIRINGS[k]) && b.out == a.out + "\r\n"),
               where);
  }
  return 0;
}
