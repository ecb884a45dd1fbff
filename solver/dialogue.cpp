#include "solver/dialogue.h"

#include <algorithm>
#include <string_view>

#include "console_io/input_statement.h"
#include "solver/dialogue_shape.h"
#include "solver/dialogue_texts.h"
#include "solver/grid_setup.h"
#include "solver/reports.h"
#include "solver/sweeps.h"

namespace laplace::solver {
namespace {

using namespace console_io;

// Asks leave to continue; true for an answer that continues.
bool ask_to_continue(SolverState& s, ConsoleIo& io) {
  for (const char* record : shape::CONFIRM_ASKED) print_text(io, record);
  read_answer(s, io);
  if (std::find(shape::CONFIRM_YES.begin(), shape::CONFIRM_YES.end(), s.answer) == shape::CONFIRM_YES.end())
    return false;
  for (const char* record : shape::CONFIRM_GRANTED) print_text(io, record);
  return true;
}

// Shows the menu and reads the choice.
shape::MenuChoice show_menu(SolverState& s, ConsoleIo& io) {
  for (const std::string_view line : texts::MENU) print_text(io, line);
  read_answer(s, io);
  for (const shape::MenuAnswer& a : shape::MENU_ANSWERS)
    if (s.answer == a.letter) return a.choice;
  return shape::MenuChoice::end;
}

}  // namespace

void read_spacings(SolverState& s, console_io::ConsoleIo& io) {
  console_io::begin_input(io);
  console_io::get_real(io, s.dx);
  console_io::get_real(io, s.dy);
  console_io::end_input(io);
}

void read_integer(console_io::ConsoleIo& io, std::int32_t& variable) {
  console_io::begin_input(io);
  console_io::get_integer(io, variable);
  console_io::end_input(io);
}

void read_answer(SolverState& s, console_io::ConsoleIo& io) {
  console_io::begin_input(io);
  console_io::get_text(io, &s.answer, 1);
  console_io::end_input(io);
}

std::int32_t run_dialogue(SolverState& s, ConsoleIo& io) {
  for (;;) {  // one pass of the set-up
    print_text(io, texts::TITLE);
    print_text(io, texts::SPACER);
    print_text(io, texts::SPACING_PROMPT);
    read_spacings(s, io);
    for (const shape::BoundaryQuestion& q : shape::BOUNDARY_ORDER) {
      print_text(io, q.prompt);
      read_integer(io, boundary_value(s, q.side));
      fill_edge(s, q.side);
    }
    fill_interior_start(s);
    mark_edges(s);
    print_boundary_report(s, io);
    if (!ask_to_continue(s, io)) return 0;
    print_initial_report(s, io);
    if (!ask_to_continue(s, io)) return 0;
    print_text(io, texts::COUNT_PROMPT);
    read_integer(io, s.iterations);

    for (;;) {  // the sweeps and the menu
      run_sweeps(s, io);
      const shape::MenuChoice choice = show_menu(s, io);
      if (choice == shape::MenuChoice::new_spacing) {
        print_text(io, texts::SPACING_PROMPT);
        read_spacings(s, io);
      } else if (choice == shape::MenuChoice::new_count) {
        print_text(io, texts::NEW_COUNT_PROMPT);
        read_integer(io, s.iterations);
      } else if (choice == shape::MenuChoice::start_over) {
        break;
      } else {
        return 0;
      }
    }
  }
}

}  // namespace laplace::solver
