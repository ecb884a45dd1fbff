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

  // More input, and its end.
  void add_input(std::string_view bytes);
  void end_input();
  bool ended() const { return ended_; }
  bool dead() const { return dead_; }  // a statement was refused: the program ended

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

  // The last statement's answer: its lines (1-based) and their texts.
  Answer last_answer(QuestionKind kind) const;
  // The line where the input not yet taken starts.
  long next_line() const;
  // What the program writes on standard error for a refused answer.
  const std::string& report() const { return report_; }

 private:
  struct Program;
  long line_of(std::size_t offset) const;
  const solver::SolverState& state() const;

  bool typed_;
  bool ended_ = false;
  bool dead_ = false;
  std::string input_;
  std::size_t taken_ = 0;       // bytes of input_ the statements have taken
  std::size_t last_start_ = 0;  // where the last statement's bytes start
  std::string report_;
  std::unique_ptr<Program> program_;  // the program, started once, on its platform
};

}  // namespace laplace::view
