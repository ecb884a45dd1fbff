#include "view_core/answer_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "app/program.h"
#include "console_io/console_io.h"
#include "platform/platform.h"
#include "solver/dialogue.h"
#include "solver/grid_setup.h"

namespace laplace::view {
namespace {

// Standard input from the answers in memory. Out of bytes, it delivers the
// end of the input, as a closed pipe does; `starved` says when that end is
// only the end of what has come so far.
class AnswerPlatform final : public platform::Platform {
 public:
  AnswerPlatform(const std::string& input, const std::vector<std::size_t>& read_ends, const bool& ended, bool typed)
      : input_(input), read_ends_(read_ends), ended_(ended), typed_(typed) {}

  platform::ReadResult read(int fd, char* buffer, std::size_t capacity) override {
    if (fd != platform::STANDARD_INPUT) return {0, true};
    std::size_t end = input_.size();
    if (typed_) {
      // A terminal delivers one typed line a read, or what Ctrl-D handed
      // over; an empty read is the end of the input.
      if (reads == read_ends_.size()) {
        starved = !ended_;
        return {0, false};
      }
      end = read_ends_[reads];
    }
    const std::size_t n = std::min(capacity, end - position);
    if (n == 0) {
      if (typed_) ++reads;
      else starved = !ended_;
      return {0, false};
    }
    std::memcpy(buffer, input_.data() + position, n);
    position += n;
    if (typed_ && position == end) ++reads;
    return {n, false};
  }

  // The program writes nothing but a line end before a typed answer, which
  // is not kept; its reports are formatted by the reader, not written.
  platform::WriteResult write(int, const char*, std::size_t size) override {
    return {size, platform::WriteFailure::none};
  }

  bool is_character_device(int) override { return typed_; }

  std::size_t position = 0;
  std::size_t reads = 0;  // of typed input, those taken
  bool starved = false;

 protected:
  // Input statements refuse, they do not end the process: never reached.
  void do_end_process(int) override { std::abort(); }

 private:
  const std::string& input_;
  const std::vector<std::size_t>& read_ends_;
  const bool& ended_;
  bool typed_;
};

}  // namespace

// The program, started as the process starts it, on its platform of answers.
struct AnswerReader::Program {
  Program(const std::string& input, const std::vector<std::size_t>& read_ends, const bool& ended, bool typed)
      : platform(input, read_ends, ended, typed) {
    app::start_up(program, platform);
  }
  AnswerPlatform platform;
  app::Program program{};
};

AnswerReader::AnswerReader(bool typed)
    : typed_(typed), program_(std::make_unique<Program>(input_, read_ends_, ended_, typed)) {}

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

const solver::SolverState& AnswerReader::state() const { return program_->program.solver; }

AnswerStatus AnswerReader::read(QuestionKind kind) {
  if (refused_) return AnswerStatus::refused;
  // A redirected stream is read ahead of its records, so it is read only
  // when it is complete.
  if (!typed_ && !ended_) return AnswerStatus::needs_more;
  AnswerPlatform& platform = program_->platform;
  console_io::ConsoleIo& io = program_->program.io;
  last_start_ = taken_;
  last_read_ = reads_taken_;
  // Each typed statement starts on a fresh line, at the first byte not taken.
  if (typed_) {
    platform.position = taken_;
    platform.reads = reads_taken_;
  }
  platform.starved = false;
  const console_io::InputResult r = solver::read_question(program_->program.solver, io, kind);
  // The answer goes on in input that has not come yet: the statement is run
  // again from its start when it has. It starved at a read, which left the
  // record empty, as a completed typed statement leaves it.
  if (platform.starved) return AnswerStatus::needs_more;
  const console_io::InputStream& ahead = io.stream;
  taken_ = typed_ ? platform.position : platform.position - static_cast<std::size_t>(ahead.end - ahead.start);
  reads_taken_ = platform.reads;
  if (!r.refused) return AnswerStatus::read;
  std::array<char, 256> report{};
  const std::size_t length = console_io::format_statement_error(io, r.error, report);
  report_.assign(report.data(), std::min(length, report.size()));
  if (length > report.size()) {
    report_.resize(length);
    (void)console_io::format_statement_error(io, r.error, std::span<char>(report_.data(), length));
  }
  refused_ = true;
  return AnswerStatus::refused;
}

double AnswerReader::dx() const { return state().dx; }
double AnswerReader::dy() const { return state().dy; }

std::int32_t AnswerReader::integer(QuestionKind kind) const {
  if (const std::optional<solver::Side> side = solver::shape::side_of(kind))
    return solver::boundary_value(state(), *side);
  return state().iterations;
}

char AnswerReader::letter() const { return state().answer; }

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
    for (std::size_t at = last_start_; at < std::min(taken_, input_.size());) {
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
