/*
 * Walks the stage table from FIRST_STAGE until Stage::end. Each stage may do set-up work, prints
 * its records in order, and reads its question if it has one. It then moves to the stage that the
 * answer's outcome selects. read_question maps each question kind to the SolverState variables
 * that one input statement fills.
 */
#include "solver/dialogue.h"

#include "console_io/input_statement.h"
#include "solver/dialogue_shape.h"
#include "solver/grid_setup.h"
#include "solver/reports.h"
#include "solver/sweeps.h"

namespace laplace::solver {
namespace {

using console_io::InputResult;
using shape::QuestionKind;

InputResult read_reals(console_io::ConsoleIo& io, float& first, float& second) {
  console_io::begin_input(io);
  // A refused item is returned at once, so the second real is not read and end_input is not
  // called.
  if (const InputResult r = console_io::get_real(io, first); r.refused) return r;
  if (const InputResult r = console_io::get_real(io, second); r.refused) return r;
  return console_io::end_input(io);
}

InputResult read_integer(console_io::ConsoleIo& io, std::int32_t& variable) {
  console_io::begin_input(io);
  if (const InputResult r = console_io::get_integer(io, variable); r.refused) return r;
  return console_io::end_input(io);
}

InputResult read_character(console_io::ConsoleIo& io, char& variable) {
  console_io::begin_input(io);
  // A length of 1 means exactly one character goes into the variable.
  if (const InputResult r = console_io::get_text(io, &variable, 1); r.refused) return r;
  return console_io::end_input(io);
}

void print(SolverState& s, console_io::ConsoleIo& io, runtime::RunTime& rt, const shape::Printed& p) {
  switch (p.block) {
    case shape::Block::text: print_text(io, p.text); return;
    case shape::Block::edge_records: print_edge_records(s, io, rt); return;
    case shape::Block::interior_records: print_interior_records(s, io, rt); return;
    case shape::Block::sweeps: run_sweeps(s, io, rt); return;
  }
}

}  // namespace

InputResult read_question(SolverState& s, console_io::ConsoleIo& io, QuestionKind question) {
  switch (question) {
    case QuestionKind::spacings: return read_reals(io, s.dx, s.dy);
    case QuestionKind::lower:
    case QuestionKind::right:
    case QuestionKind::left:
    // side_of gives a side for each of these four kinds, so the dereference always has a value.
    case QuestionKind::upper: return read_integer(io, boundary_value(s, *shape::side_of(question)));
    case QuestionKind::count:
    case QuestionKind::new_count: return read_integer(io, s.iterations);
    case QuestionKind::confirm:
    case QuestionKind::menu: break;
  }
  return read_character(io, s.answer);
}

std::int32_t run_dialogue(SolverState& s, console_io::ConsoleIo& io, runtime::RunTime& rt) {
  for (shape::Stage stage = shape::FIRST_STAGE; stage != shape::Stage::end;) {
    const shape::StageShape& at = shape::shape_of(stage);
    // Only boundary_report has this work, and it follows upper, so all four edges are filled by
    // then; start over (C) passes through it again.
    if (at.work == shape::Work::interior_start) {
      fill_interior_start(s);
      mark_edges(s);
    }
    for (const shape::Printed& p : at.prints) print(s, io, rt, p);
    shape::Outcome outcome = shape::Outcome::go_on;
    if (at.question) {
      const InputResult r = read_question(s, io, *at.question);
      if (r.refused) console_io::raise_statement_error(io, r.error);
      // Each side's value goes into its edge as soon as it is read.
      if (const std::optional<shape::Side> side = shape::side_of(*at.question)) fill_edge(s, *side);
      // Only confirm and menu answers steer. For example, menu 'B' gives new_count, which leads to
      // the new_count stage and then to sweeps. Other kinds give go_on whatever answer holds.
      outcome = shape::outcome_of(*at.question, s.answer);
    }
    stage = shape::next_stage(stage, outcome);
  }
  return 0;
}

}  // namespace laplace::solver
