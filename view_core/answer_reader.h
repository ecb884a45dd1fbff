// The answers of a run read as the program reads them: each question's input
// statement of the dialogue, run by the program's own scanner on the saved
// or echoed input, into the program's own variables.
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
  // needs_more nothing is taken and the variables are as they were.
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
  // What the program wrote on standard error for a refused answer.
  const std::string& report() const { return report_; }

 private:
  struct Session;
  AnswerStatus run(QuestionKind kind, Session& session);
  long line_of(std::size_t offset) const;

  bool typed_;
  bool ended_ = false;
  bool dead_ = false;
  std::string input_;
  std::size_t taken_ = 0;       // bytes of input_ the statements have taken
  std::size_t last_start_ = 0;  // where the last statement's bytes start
  std::string report_;
  std::unique_ptr<solver::SolverState> state_;
  std::unique_ptr<Session> stream_;  // the redirected input's one connection
};

}  // namespace laplace::view
