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
  AnswerPlatform(const std::string& input, const bool& ended, bool typed)
      : input_(input), ended_(ended), typed_(typed) {}

  platform::ReadResult read(int fd, char* buffer, std::size_t capacity) override {
    if (fd != platform::STANDARD_INPUT) return {0, true};
    std::size_t n = std::min(capacity, input_.size() - position);
    if (typed_) {
      // A terminal delivers a line once it is typed in full.
      const std::size_t lf = input_.find('\n', position);
      if (lf != std::string::npos) n = std::min(n, lf + 1 - position);
      else if (!ended_) n = 0;
    }
    if (n == 0) {
      starved = !ended_;
      return {0, false};
    }
    std::memcpy(buffer, input_.data() + position, n);
    position += n;
    return {n, false};
  }

  // The program writes nothing but a line end before a typed answer, which
  // is not kept; its reports are formatted by the reader, not written.
  platform::WriteResult write(int, const char*, std::size_t size) override {
    return {size, platform::WriteFailure::none};
  }

  bool is_character_device(int) override { return typed_; }

  std::size_t position = 0;
  bool starved = false;

 protected:
  // Input statements refuse, they do not end the process: never reached.
  void do_end_process(int) override { std::abort(); }

 private:
  const std::string& input_;
  const bool& ended_;
  bool typed_;
};

}  // namespace

// The program, started as the process starts it, on its platform of answers.
struct AnswerReader::Program {
  Program(const std::string& input, const bool& ended, bool typed) : platform(input, ended, typed) {
    app::start_up(program, platform);
  }
  AnswerPlatform platform;
  app::Program program{};
};

AnswerReader::AnswerReader(bool typed)
    : typed_(typed), program_(std::make_unique<Program>(input_, ended_, typed)) {}

AnswerReader::~AnswerReader() = default;

void AnswerReader::add_input(std::string_view bytes) {
  if (!ended_) input_.append(bytes);
}

void AnswerReader::end_input() { ended_ = true; }

const solver::SolverState& AnswerReader::state() const { return program_->program.solver; }

AnswerStatus AnswerReader::read(QuestionKind kind) {
  if (dead_) return AnswerStatus::refused;
  // A redirected stream is read ahead of its records, so it is read only
  // when it is complete.
  if (!typed_ && !ended_) return AnswerStatus::needs_more;
  AnswerPlatform& platform = program_->platform;
  console_io::ConsoleIo& io = program_->program.io;
  last_start_ = taken_;
  // Each typed statement starts on a fresh line, at the first byte not taken.
  if (typed_) platform.position = taken_;
  platform.starved = false;
  const console_io::InputResult r = solver::read_question(program_->program.solver, io, kind);
  // The answer goes on in input that has not come yet: the statement is run
  // again from its start when it has. It starved at a read, which left the
  // record empty, as a completed typed statement leaves it.
  if (platform.starved) return AnswerStatus::needs_more;
  const console_io::InputStream& ahead = io.stream;
  taken_ = typed_ ? platform.position : platform.position - static_cast<std::size_t>(ahead.end - ahead.start);
  if (!r.refused) return AnswerStatus::read;
  std::array<char, 256> report{};
  const std::size_t length = console_io::format_statement_error(io, r.error, report);
  report_.assign(report.data(), std::min(length, report.size()));
  if (length > report.size()) {
    report_.resize(length);
    (void)console_io::format_statement_error(io, r.error, std::span<char>(report_.data(), length));
  }
  dead_ = true;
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
  return 1 + static_cast<long>(std::count(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

long AnswerReader::next_line() const { return line_of(taken_); }

Answer AnswerReader::last_answer(QuestionKind kind) const {
  Answer a;
  const std::size_t end = std::max(taken_, last_start_ + 1);
  a.first_line = line_of(last_start_);
  a.last_line = line_of(std::min(end - 1, input_.size()));
  std::size_t at = last_start_;
  while (at < std::min(taken_, input_.size())) {
    std::size_t lf = input_.find('\n', at);
    if (lf == std::string::npos) lf = input_.size();
    std::string line = input_.substr(at, lf - at);
    while (!line.empty() && line.back() == '\r') line.pop_back();
    a.typed.push_back(std::move(line));
    at = lf + 1;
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
