#include "view_core/answer_reader.h"

#include <algorithm>
#include <cstring>

#include "console_io/console_io.h"
#include "platform/platform.h"
#include "runtime/float_environment.h"
#include "runtime/run_time.h"
#include "runtime/termination.h"
#include "solver/dialogue.h"
#include "solver/grid_setup.h"

namespace laplace::view {
namespace {

// Thrown where the program would end its process.
struct ProgramEnded {};
// Thrown where the program would wait for input that has not come yet.
struct InputPending {};

// Standard input from the answers in memory; what the program writes is
// kept only for its error report.
class AnswerPlatform final : public platform::Platform {
 public:
  AnswerPlatform(const std::string& input, const std::vector<std::size_t>& read_ends, std::size_t start,
                 std::size_t first_read, const bool& ended, bool typed)
      : position(start), reads(first_read), input_(input), read_ends_(read_ends), ended_(ended), typed_(typed) {}

  platform::ReadResult read(int fd, char* buffer, std::size_t capacity) override {
    if (fd != platform::STANDARD_INPUT) return {0, true};
    std::size_t end = input_.size();
    if (typed_) {
      // One read delivers one typed line, or what Ctrl-D handed over.
      if (reads == read_ends_.size()) {
        if (!ended_) throw InputPending{};
        return {0, false};
      }
      end = read_ends_[reads];
    } else if (position == end && !ended_) {
      throw InputPending{};
    }
    const std::size_t n = std::min(capacity, end - position);
    std::memcpy(buffer, input_.data() + position, n);
    position += n;
    if (typed_ && position == end) ++reads;
    return {n, false};
  }

  platform::WriteResult write(int fd, const char* data, std::size_t size) override {
    if (fd == platform::STANDARD_ERROR) report.append(data, size);
    return {size, platform::WriteFailure::none};
  }

  bool is_character_device(int) override { return typed_; }

  std::string report;
  std::size_t position;
  std::size_t reads;  // of typed input, those taken

 protected:
  void do_end_process(int) override { throw ProgramEnded{}; }

 private:
  const std::string& input_;
  const std::vector<std::size_t>& read_ends_;
  const bool& ended_;
  bool typed_;
};

solver::Side side_of(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::lower: return solver::Side::lower;
    case QuestionKind::right: return solver::Side::right;
    case QuestionKind::left: return solver::Side::left;
    default: return solver::Side::upper;
  }
}

bool is_boundary(QuestionKind kind) {
  return kind == QuestionKind::lower || kind == QuestionKind::right || kind == QuestionKind::left ||
         kind == QuestionKind::upper;
}

// The variables an answer may change, to put back when it is not complete.
struct Variables {
  float dx, dy;
  std::int32_t lower, right, left, upper, iterations;
  char answer;

  static Variables of(const solver::SolverState& s) {
    return {s.dx, s.dy, s.lower, s.right, s.left, s.upper, s.iterations, s.answer};
  }
  void restore(solver::SolverState& s) const {
    s.dx = dx;
    s.dy = dy;
    s.lower = lower;
    s.right = right;
    s.left = left;
    s.upper = upper;
    s.iterations = iterations;
    s.answer = answer;
  }
};

}  // namespace

// One connection of the program to the answers, set up as start-up sets up
// the program's own.
struct AnswerReader::Session {
  Session(const std::string& input, const std::vector<std::size_t>& read_ends, std::size_t start,
          std::size_t first_read, const bool& ended, bool typed)
      : platform(input, read_ends, start, first_read, ended, typed) {
    run_time.platform = &platform;
    runtime::disable_float_traps(run_time);
    runtime::clear_pending_float_trap(run_time);
    console_io::open_console(io, run_time);
    runtime::set_float_environment(run_time);
    runtime::clear_pending_float_trap(run_time);
    (void)runtime::register_exit_action(run_time, console_io::console_exit_action(io));
  }
  AnswerPlatform platform;
  runtime::RunTime run_time{};
  console_io::ConsoleIo io{};
};

AnswerReader::AnswerReader(bool typed) : typed_(typed), state_(std::make_unique<solver::SolverState>()) {}

AnswerReader::~AnswerReader() = default;

void AnswerReader::add_input(std::string_view bytes) {
  if (!ended_) input_.append(bytes);
}

void AnswerReader::add_read(std::string_view bytes) {
  if (ended_) return;
  input_.append(bytes);
  read_ends_.push_back(input_.size());
}

void AnswerReader::end_input() { ended_ = true; }

AnswerStatus AnswerReader::run(QuestionKind kind, Session& session) {
  solver::SolverState& s = *state_;
  const Variables before = Variables::of(s);
  try {
    switch (kind) {
      case QuestionKind::spacings: solver::read_spacings(s, session.io); break;
      case QuestionKind::confirm:
      case QuestionKind::menu: solver::read_answer(s, session.io); break;
      case QuestionKind::count:
      case QuestionKind::new_count: solver::read_integer(session.io, s.iterations); break;
      default: solver::read_integer(session.io, solver::boundary_value(s, side_of(kind))); break;
    }
  } catch (const InputPending&) {
    before.restore(s);
    return AnswerStatus::needs_more;
  } catch (const ProgramEnded&) {
    report_ = session.platform.report;
    refused_ = true;
    return AnswerStatus::refused;
  }
  return AnswerStatus::read;
}

AnswerStatus AnswerReader::read(QuestionKind kind) {
  if (refused_) return AnswerStatus::refused;
  last_start_ = taken_;
  last_read_ = reads_taken_;
  if (typed_) {
    Session session(input_, read_ends_, taken_, reads_taken_, ended_, true);
    const AnswerStatus status = run(kind, session);
    if (status != AnswerStatus::needs_more) {
      taken_ = session.platform.position;
      reads_taken_ = session.platform.reads;
    }
    return status;
  }
  // A redirected stream is read ahead of its records, so it is read only
  // when it is complete.
  if (!ended_) return AnswerStatus::needs_more;
  if (!stream_) stream_ = std::make_unique<Session>(input_, read_ends_, 0, 0, ended_, false);
  const AnswerStatus status = run(kind, *stream_);
  const console_io::InputStream& ahead = stream_->io.stream;
  taken_ = stream_->platform.position - static_cast<std::size_t>(ahead.end - ahead.start);
  return status;
}

double AnswerReader::dx() const { return state_->dx; }
double AnswerReader::dy() const { return state_->dy; }

std::int32_t AnswerReader::integer(QuestionKind kind) const {
  if (is_boundary(kind)) return solver::boundary_value(*state_, side_of(kind));
  return state_->iterations;
}

char AnswerReader::letter() const { return state_->answer; }

long AnswerReader::line_of(std::size_t offset) const {
  if (typed_)
    return 1 + static_cast<long>(std::upper_bound(read_ends_.begin(), read_ends_.end(), offset) - read_ends_.begin());
  return 1 + static_cast<long>(std::count(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

bool AnswerReader::text_ahead() const {
  return input_.find_first_not_of(" \t\r\n", std::min(taken_, input_.size())) != std::string::npos;
}

long AnswerReader::next_line() const { return typed_ ? static_cast<long>(reads_taken_) + 1 : line_of(taken_); }

Answer AnswerReader::last_answer(QuestionKind kind) const {
  Answer a;
  const std::size_t used = std::min(taken_, input_.size());
  if (typed_) {
    a.first_line = static_cast<long>(last_read_) + 1;
    a.last_line = std::max(a.first_line, static_cast<long>(reads_taken_));
  } else {
    const std::size_t end = std::max(taken_, last_start_ + 1);
    a.first_line = line_of(last_start_);
    a.last_line = line_of(std::min(end - 1, input_.size()));
  }
  // The lines (or reads) the statement took, each without its line end.
  const auto take = [&](std::size_t from, std::size_t to) {
    std::string line = input_.substr(from, to - from);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    a.typed.push_back(std::move(line));
  };
  if (typed_) {
    for (std::size_t r = last_read_; r < reads_taken_; ++r) take(r == 0 ? 0 : read_ends_[r - 1], read_ends_[r]);
  } else {
    for (std::size_t at = last_start_; at < used;) {
      std::size_t lf = input_.find('\n', at);
      if (lf == std::string::npos) lf = input_.size();
      take(at, lf);
      at = lf + 1;
    }
  }
  switch (kind) {
    case QuestionKind::spacings: a.numbers = {dx(), dy()}; break;
    case QuestionKind::confirm:
    case QuestionKind::menu: a.letter = letter(); break;
    default: a.numbers = {static_cast<double>(integer(kind))}; break;
  }
  return a;
}

}  // namespace laplace::view
