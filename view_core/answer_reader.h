// The answers of a run read as the program reads them: each question's input
// statement of the dialogue (solver::read_question), run on the program's own
// console, started as the program starts, on a platform that delivers the
// saved or echoed input, into the program's own variables.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "view_core/run_model.h"

namespace laplace::view {

enum class AnswerStatus {
  read,        // the statement is done
  needs_more,  // the input so far ends inside it; more may come
  refused,     // the program would end here with a run-time error report
};

class AnswerReader {
 public:
  // `typed`: the input comes a line per read, as a terminal delivers it;
  // otherwise it is one redirected stream (a file or a pipe).
  explicit AnswerReader(bool typed);
  ~AnswerReader();
  AnswerReader(const AnswerReader&) = delete;
  AnswerReader& operator=(const AnswerReader&) = delete;

  // More input, and its end: for a redirected stream, its bytes; for typed
  // input, one read at a time (a typed line with its LF, or what Ctrl-D
  // handed over without one; an empty read is the end of the input).
  void add_input(std::string_view bytes);
  void add_read(std::string_view bytes);
  void end_input();

  // Runs the input statement of `kind` on the input not yet taken. On
  // needs_more nothing is taken, and a later read runs the statement again
  // from its start: it assigns again whatever it assigned so far, so the
  // variables come out as one uninterrupted statement leaves them.
  AnswerStatus read(QuestionKind kind);

  // The program's variables after the answers read so far.
  double dx() const;
  double dy() const;
  std::int32_t integer(QuestionKind kind) const;  // a boundary value or the count
  char letter() const;

  // The last statement's answer: its lines (1-based; of typed input, its
  // reads) and their texts.
  Answer last_answer(QuestionKind kind) const;
  // Some input not yet taken holds more than blanks and line ends.
  bool text_ahead() const;
  // The line (or read) where the input not yet taken starts.
  long next_line() const;
  // What the program writes on standard error for a refused answer.
  const std::string& report() const { return report_; }

 private:
  struct Program;
  long line_of(std::size_t offset) const;
  const solver::SolverState& state() const;

  bool typed_;
  bool ended_ = false;
  bool refused_ = false;
  std::string input_;
  std::vector<std::size_t> read_ends_;  // typed input: where each read ends
  std::size_t taken_ = 0;       // bytes of input_ the statements have taken
  std::size_t reads_taken_ = 0;  // typed input: reads the statements have taken
  std::size_t last_start_ = 0;  // where the last statement's bytes start
  std::size_t last_read_ = 0;   // typed input: the last statement's first read
  std::string report_;
  std::unique_ptr<Program> program_;  // the program, started once, on its platform
};

}  // namespace laplace::view
