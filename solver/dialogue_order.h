// The dialogue's order as data: its stages, the records each one prints, the
// question each one asks, and the stage that follows each outcome of the
// answer. run_dialogue walks this table, and laplace-view's reader walks it
// to read a transcript, so the order is stated here once.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "solver/dialogue_texts.h"

namespace laplace::solver::shape {

enum class Side { lower, right, left, upper };

// The questions, one input statement each; the variables of SolverState
// that the statement reads.
enum class QuestionKind : std::uint8_t {
  spacings,  // dx and dy: two reals
  lower,     // lower: one integer
  right,     // right: one integer
  left,      // left: one integer
  upper,     // upper: one integer
  confirm,   // answer: one character
  count,     // iterations: one integer
  menu,      // answer: one character
  new_count  // iterations: one integer
};

// What follows an answer: the dialogue goes on, ends, or takes a menu choice.
enum class Outcome : std::uint8_t { go_on, end, new_spacing, new_count, start_over };
inline constexpr std::size_t OUTCOMES = 5;

// The answers that go on at a continue prompt; any other ends the dialogue.
inline constexpr std::array<char, 2> CONFIRM_YES = {'Y', 'y'};

// The menu's answers, upper case only; any other ends the dialogue.
struct MenuAnswer {
  char letter;
  Outcome outcome;
};
inline constexpr std::array<MenuAnswer, 3> MENU_ANSWERS = {{
    {'A', Outcome::new_spacing},
    {'B', Outcome::new_count},
    {'C', Outcome::start_over},
}};

// Asking leave to continue prints these records, then reads one character.
inline constexpr std::array<const char*, 3> CONFIRM_ASKED = {texts::BLANK, texts::BLANK,
                                                             texts::CONTINUE_PROMPT};
// After an answer that goes on, these records: they open the stage that follows.
inline constexpr std::array<const char*, 2> CONFIRM_GRANTED = {texts::BLANK, texts::BLANK};

// The outcome of `answer` (the character read) to a question of `kind`.
constexpr Outcome outcome_of(QuestionKind kind, char answer) {
  if (kind == QuestionKind::confirm)
    return std::find(CONFIRM_YES.begin(), CONFIRM_YES.end(), answer) != CONFIRM_YES.end() ? Outcome::go_on
                                                                                         : Outcome::end;
  if (kind == QuestionKind::menu) {
    for (const MenuAnswer& a : MENU_ANSWERS)
      if (a.letter == answer) return a.outcome;
    return Outcome::end;
  }
  return Outcome::go_on;
}

namespace order_detail {
inline constexpr std::array<Outcome, 1> GO_ON = {Outcome::go_on};
inline constexpr std::array<Outcome, 2> GO_ON_OR_END = {Outcome::go_on, Outcome::end};
inline constexpr std::array<Outcome, 4> MENU_OUTCOMES = {Outcome::new_spacing, Outcome::new_count,
                                                         Outcome::start_over, Outcome::end};
}  // namespace order_detail

// The outcomes that an answer to `question` can have; a stage that asks
// nothing (nullopt) always goes on.
constexpr std::span<const Outcome> outcomes_of(std::optional<QuestionKind> question) {
  if (question == QuestionKind::confirm) return order_detail::GO_ON_OR_END;
  if (question == QuestionKind::menu) return order_detail::MENU_OUTCOMES;
  return order_detail::GO_ON;
}

// The side whose boundary value a question reads, if it reads one.
constexpr std::optional<Side> side_of(QuestionKind kind) {
  switch (kind) {
    case QuestionKind::lower: return Side::lower;
    case QuestionKind::right: return Side::right;
    case QuestionKind::left: return Side::left;
    case QuestionKind::upper: return Side::upper;
    default: return std::nullopt;
  }
}

enum class Stage : std::uint8_t {
  setup,            // the title, then the spacings
  lower,            // each boundary value, right after the last
  right,
  left,
  upper,
  boundary_report,  // layer 1's edges
  first_confirm,
  initial_report,   // layer 1's interior start values
  second_confirm,
  count,            // the number of layers
  sweeps,           // the layers and the closing block
  menu,
  new_spacing,      // after "A"
  new_count,        // after "B"
  end               // run_dialogue returns
};
inline constexpr Stage FIRST_STAGE = Stage::setup;

// One thing a stage prints: a record of one text, or a block of records
// printed by another part of the solver.
enum class Block : std::uint8_t {
  text,             // one output statement of `text`
  edge_records,     // the 20 edge points of layer 1 (reports.h)
  interior_records, // the 15 interior points of layer 1 (reports.h)
  sweeps            // the layers and the closing block (run_sweeps)
};
struct Printed {
  Block block;
  std::string_view text;  // for Block::text
};

// What the program does on entering a stage, before it prints: every edge
// is filled by then, so the interior gets its start value and the mask its
// edges. No record shows it.
enum class Work : std::uint8_t { none, interior_start };

struct StageShape {
  Stage stage;
  Work work;
  std::span<const Printed> prints;
  std::optional<QuestionKind> question;  // read after the records
  std::array<Stage, OUTCOMES> next;      // by outcome; `end` for one the question cannot have
};

namespace order_detail {

constexpr Printed text(std::string_view t) { return {Block::text, t}; }

template <std::size_t N>
constexpr std::array<Printed, N> texts_of(const std::array<const char*, N>& records) {
  std::array<Printed, N> out{};
  for (std::size_t k = 0; k < N; ++k) out[k] = text(records[k]);
  return out;
}

template <std::size_t N, std::size_t M>
constexpr std::array<Printed, N + M> join(const std::array<Printed, N>& a, const std::array<Printed, M>& b) {
  std::array<Printed, N + M> out{};
  std::copy(a.begin(), a.end(), out.begin());
  std::copy(b.begin(), b.end(), out.begin() + N);
  return out;
}

// The next stage for every outcome but the end.
constexpr std::array<Stage, OUTCOMES> then(Stage on) {
  return {on, Stage::end, Stage::end, Stage::end, Stage::end};
}

inline constexpr std::array<Printed, 3> SETUP = {
    {text(texts::TITLE), text(texts::SPACER), text(texts::SPACING_PROMPT)}};
inline constexpr std::array<Printed, 1> LOWER = {{text(texts::LOWER_PROMPT)}};
inline constexpr std::array<Printed, 1> RIGHT = {{text(texts::RIGHT_PROMPT)}};
inline constexpr std::array<Printed, 1> LEFT = {{text(texts::LEFT_PROMPT)}};
inline constexpr std::array<Printed, 1> UPPER = {{text(texts::UPPER_PROMPT)}};
inline constexpr std::array<Printed, 2> BOUNDARY_REPORT = {
    {text(texts::BOUNDARY_HEADING), {Block::edge_records, {}}}};
inline constexpr std::array<Printed, 3> CONFIRM = texts_of(CONFIRM_ASKED);
inline constexpr std::array<Printed, 4> INITIAL_REPORT = join(
    texts_of(CONFIRM_GRANTED),
    std::array<Printed, 2>{{text(texts::INITIAL_HEADING), {Block::interior_records, {}}}});
inline constexpr std::array<Printed, 3> COUNT = join(texts_of(CONFIRM_GRANTED),
                                                     std::array<Printed, 1>{{text(texts::COUNT_PROMPT)}});
inline constexpr std::array<Printed, 1> SWEEPS = {{{Block::sweeps, {}}}};
inline constexpr std::array<Printed, 4> MENU = {{text(texts::MENU_NEW_SPACING), text(texts::MENU_NEW_COUNT),
                                                 text(texts::MENU_START_OVER), text(texts::MENU_END)}};
inline constexpr std::array<Printed, 1> NEW_SPACING = {{text(texts::SPACING_PROMPT)}};
inline constexpr std::array<Printed, 1> NEW_COUNT = {{text(texts::NEW_COUNT_PROMPT)}};

}  // namespace order_detail

// The table, one entry per stage in the order of `Stage`.
inline constexpr std::array<StageShape, 15> STAGES = [] {
  namespace d = order_detail;
  using Q = QuestionKind;
  constexpr std::array<Stage, OUTCOMES> ON_MENU = {Stage::end, Stage::end, Stage::new_spacing, Stage::new_count,
                                                   Stage::setup};
  return std::array<StageShape, 15>{{
      {Stage::setup, Work::none, d::SETUP, Q::spacings, d::then(Stage::lower)},
      {Stage::lower, Work::none, d::LOWER, Q::lower, d::then(Stage::right)},
      {Stage::right, Work::none, d::RIGHT, Q::right, d::then(Stage::left)},
      {Stage::left, Work::none, d::LEFT, Q::left, d::then(Stage::upper)},
      {Stage::upper, Work::none, d::UPPER, Q::upper, d::then(Stage::boundary_report)},
      {Stage::boundary_report, Work::interior_start, d::BOUNDARY_REPORT, std::nullopt,
       d::then(Stage::first_confirm)},
      {Stage::first_confirm, Work::none, d::CONFIRM, Q::confirm, d::then(Stage::initial_report)},
      {Stage::initial_report, Work::none, d::INITIAL_REPORT, std::nullopt, d::then(Stage::second_confirm)},
      {Stage::second_confirm, Work::none, d::CONFIRM, Q::confirm, d::then(Stage::count)},
      {Stage::count, Work::none, d::COUNT, Q::count, d::then(Stage::sweeps)},
      {Stage::sweeps, Work::none, d::SWEEPS, std::nullopt, d::then(Stage::menu)},
      {Stage::menu, Work::none, d::MENU, Q::menu, ON_MENU},
      {Stage::new_spacing, Work::none, d::NEW_SPACING, Q::spacings, d::then(Stage::sweeps)},
      {Stage::new_count, Work::none, d::NEW_COUNT, Q::new_count, d::then(Stage::sweeps)},
      {Stage::end, Work::none, {}, std::nullopt, d::then(Stage::end)},
  }};
}();

constexpr const StageShape& shape_of(Stage stage) { return STAGES[static_cast<std::size_t>(stage)]; }

// The stage after `stage` when its answer has `outcome` (go_on for a stage
// that asks nothing).
constexpr Stage next_stage(Stage stage, Outcome outcome) {
  return shape_of(stage).next[static_cast<std::size_t>(outcome)];
}

static_assert([] {
  for (std::size_t k = 0; k < STAGES.size(); ++k)
    if (static_cast<std::size_t>(STAGES[k].stage) != k) return false;
  return true;
}(), "each stage's entry is at its own index");

static_assert([] {
  // Every outcome that a stage's answer can have leads to a stage, and only
  // the outcome `end` ends the dialogue.
  for (const StageShape& s : STAGES) {
    if (s.stage == Stage::end) continue;
    for (const Outcome o : outcomes_of(s.question))
      if ((s.next[static_cast<std::size_t>(o)] == Stage::end) != (o == Outcome::end)) return false;
  }
  return true;
}(), "the table's transitions cover exactly the outcomes each question can have");

}  // namespace laplace::solver::shape
