#include "tests/support/session_generator.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "tests/support/conversion_reference.h"

namespace laplace::testing::sessions {
namespace {

// splitmix64: the same numbers on every platform and library.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }
  bool percent(unsigned p) { return below(100) < p; }
  int between(int low, int high) { return low + static_cast<int>(below(static_cast<std::size_t>(high - low) + 1)); }
  template <class T>
  const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }

 private:
  std::uint64_t state_;
};

// Where a plan's end happens: the questions, set-up and menus told apart.
enum class Slot { spacings, lower, right, left, upper, confirm1, confirm2, count, menu, new_spacing, new_count };
constexpr std::uint64_t SLOTS = 11;

enum class Finale { menu_end, confirm_no, input_ends, refused, trap, long_run };
constexpr std::uint64_t FINALES = 6;

// Each finale, and each question for the finales that end at one, in turn
// over consecutive seeds; the rest is drawn.
struct Plan {
  Finale finale = Finale::menu_end;
  Slot target = Slot::menu;
  std::vector<char> menus;  // A, B or C at the menus before the plan's end
  int trap = 0;             // which pair of spacings traps (see trap_spacings)
  int error = 0;            // the refused answer's error
};

// The errors of a refused answer in turn, each at a question that can have it.
constexpr int REFUSALS[] = {6502, 6503, 6100, 6101, 6302, 6303, 6504, 6102, 6103, 6104, 6407};

bool can_refuse(Slot slot, int error, bool typed) {
  const bool reals = slot == Slot::spacings || slot == Slot::new_spacing;
  const bool letter = slot == Slot::confirm1 || slot == Slot::confirm2 || slot == Slot::menu;
  if (error == 6102 || error == 6103 || error == 6104) return reals;
  if (error == 6504) return !letter;
  if (error == 6407) return typed;  // a line too long for a terminal's record
  return true;
}

Plan plan_for(std::uint64_t seed, bool typed, Rng& rng) {
  Plan p;
  const std::uint64_t turn = seed / FINALES;
  p.finale = static_cast<Finale>(seed % FINALES);
  p.target = static_cast<Slot>(turn % SLOTS);
  p.trap = static_cast<int>(turn % 7);
  if (p.finale == Finale::refused) {
    p.error = REFUSALS[turn % std::size(REFUSALS)];
    if (!can_refuse(Slot::menu, p.error, typed) && !can_refuse(Slot::spacings, p.error, typed)) p.error = 6103;
    std::vector<Slot> slots;
    for (std::uint64_t k = 0; k < SLOTS; ++k) {
      if (can_refuse(static_cast<Slot>(k), p.error, typed)) slots.push_back(static_cast<Slot>(k));
    }
    p.target = slots[(turn + turn / SLOTS) % slots.size()];
  }
  const std::size_t rounds = rng.below(4);
  bool restarted = false;
  for (std::size_t k = 0; k < rounds; ++k) {
    const char c = "ABBAC"[rng.below(restarted ? 4 : 5)];
    restarted = restarted || c == 'C';
    p.menus.push_back(c);
  }
  switch (p.finale) {
    case Finale::input_ends:
    case Finale::refused:
      // The target is met once the planned menus are done.
      if (p.target == Slot::new_spacing) p.menus.push_back('A');
      if (p.target == Slot::new_count) p.menus.push_back('B');
      if (p.target < Slot::menu && !p.menus.empty()) p.menus.push_back('C');
      break;
    case Finale::confirm_no:
      p.target = seed / FINALES % 2 == 0 ? Slot::confirm1 : Slot::confirm2;
      if (!p.menus.empty()) p.menus.push_back('C');
      break;
    case Finale::trap:
      // At the first spacings, or at those after the last menu's A.
      if (!p.menus.empty()) p.menus.push_back('A');
      break;
    case Finale::menu_end:
    case Finale::long_run: break;
  }
  return p;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

// A decimal value: digits times ten to the exponent.
struct Decimal {
  bool negative;
  std::string digits;
  int exponent;
};

// The value that a value text stores into a 32-bit real, by the reference.
float real_of(const std::string& text) {
  const reference::Converted c = reference::real_of_text(text);
  if (c.error != 0) throw std::logic_error("the generator made a refused real: " + text);
  return c.real;
}

std::int32_t integer_of(const std::string& text) {
  const reference::Converted c = reference::integer_of_text(text);
  if (c.error != 0) throw std::logic_error("the generator made a refused integer: " + text);
  return c.integer;
}

// The texts of one decimal value: fixed, with an exponent letter E, e, D or
// d, or with a signed exponent right after the mantissa (1+5).
std::string real_text(const Decimal& d, Rng& r) {
  const std::string& g = d.digits;
  const int n = static_cast<int>(g.size());
  const int e = d.exponent;
  std::string sign = d.negative ? "-" : r.percent(10) ? "+" : "";
  const std::size_t form = r.below(5);
  if (form <= 1) {
    std::string m;
    if (e >= 0) {
      m = g + std::string(static_cast<std::size_t>(e), '0');
      if (r.percent(25)) m += r.percent(50) ? "." : ".0";
    } else if (-e < n) {
      m = g.substr(0, static_cast<std::size_t>(n + e)) + "." + g.substr(static_cast<std::size_t>(n + e));
    } else {
      m = std::string(r.percent(60) ? "0." : ".") + std::string(static_cast<std::size_t>(-e - n), '0') + g;
    }
    if (r.percent(12)) m = "00" + m;
    if (m.find('.') != std::string::npos && r.percent(20)) m += "00";
    return sign + m;
  }
  const int p = static_cast<int>(r.below(static_cast<std::size_t>(n) + 1));  // digits before the point
  std::string m = p == 0   ? std::string(r.percent(50) ? "0." : ".") + g
                  : p == n ? g + (r.percent(30) ? "." : "")
                           : g.substr(0, static_cast<std::size_t>(p)) + "." + g.substr(static_cast<std::size_t>(p));
  const int x = e + n - p;  // the value is m times ten to x
  const std::string digits = std::to_string(std::abs(x));
  if (form == 4) return sign + m + (x < 0 ? "-" : "+") + digits;
  const char letter = "EeDd"[r.below(4)];
  return sign + m + letter + (x < 0 ? "-" : r.percent(40) ? "+" : "") + (r.percent(20) ? "0" : "") + digits;
}

// The texts of one integer: decimal with or without a sign and leading
// zeros, or radix notation (base 2, 8, 16, 36; 0 or none meaning 16).
std::string integer_text(std::int32_t v, Rng& r) {
  if (v == 0 && r.percent(20)) return r.pick<std::string>({"-", "+", "-0", "+0", "#", "0#", "000"});
  if (r.percent(18)) {
    const int bases[] = {16, 2, 8, 36, 0, 0};
    const int base = bases[r.below(6)];
    const std::string prefix = base == 0 ? (r.percent(50) ? "#" : "0#") : std::to_string(base) + "#";
    const int b = base == 0 ? 16 : base;
    bool minus = false;
    std::uint32_t pattern = static_cast<std::uint32_t>(v);
    if (v < 0 && v != INT32_MIN && r.percent(50)) {
      minus = true;
      pattern = static_cast<std::uint32_t>(-static_cast<std::int64_t>(v));
    }
    std::string digits;
    const bool upper = r.percent(50);
    do {
      const unsigned digit = pattern % static_cast<unsigned>(b);
      digits.insert(digits.begin(), digit < 10 ? static_cast<char>('0' + digit)
                                               : static_cast<char>((upper ? 'A' : 'a') + digit - 10));
      pattern /= static_cast<unsigned>(b);
    } while (pattern != 0);
    return (minus ? "-" : "") + prefix + digits;
  }
  std::string t = std::to_string(v);
  if (v >= 0 && r.percent(15)) t = "+" + t;
  if (v != INT32_MIN && r.percent(10)) t.insert(v < 0 || t[0] == '+' ? 1 : 0, "00");
  return t;
}

// Text after a value that the statement discards with the rest of its line.
const std::vector<std::string> TRAILING = {"5", "junk", "x y z", "1 2 3", "'q'", "(1,2)", "*", "/", ",,"};

// A one-character answer: the word typed, whose first byte is stored.
struct Letter {
  char stored;
  std::string word;
};

const std::vector<Letter> YES = {{'Y', "Y"}, {'y', "y"}, {'Y', "Yes"}, {'y', "yes"}, {'Y', "YES"}, {'y', "y"}};
const std::vector<Letter> NO = {{'N', "N"}, {'n', "n"}, {'n', "no"}, {'x', "x"}, {'1', "1"},
                                {'.', "."}, {'\xc3', "\xc3\xa9"}, {'O', "OK"}};
const std::vector<Letter> MENU_END = {{'D', "D"}, {'D', "D"}, {'d', "d"}, {'a', "a"}, {'b', "b"}, {'c', "c"},
                                      {'Q', "Q"}, {'9', "9"}, {'E', "END"}, {'D', "Done"}, {'\xc3', "\xc3\xa9"}};

bool ascii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// The slot's kind of statement, for the refused answers it can have.
enum class Kind { reals, integer, letter };

class Generator final : public model::Answers {
 public:
  Generator(Session& s, Rng& rng, Plan plan) : s_(s), r_(rng), plan_(std::move(plan)) {}

  bool spacings(std::size_t printed, float& dx, float& dy) override {
    const Slot slot = last_menu_ == 'A' && previous_ == Slot::menu ? Slot::new_spacing : Slot::spacings;
    open(Question::spacings, printed, slot);
    if (!end_here(slot, Kind::reals)) return false;
    const bool trap = plan_.finale == Finale::trap && menus_done() &&
                      (slot == Slot::new_spacing || plan_.menus.empty()) && !trapped_;
    Decimal a, b;
    if (trap) {
      trapped_ = true;
      trap_spacings(a, b);
    } else {
      a = ordinary_spacing();
      b = r_.percent(40) ? a : ordinary_spacing();
    }
    blank_lines_before();
    const std::string ta = real_text(a, r_), tb = real_text(b, r_);
    const float va = real_of(ta), vb = real_of(tb);
    // Null values keep what the variables hold: only where that is not the
    // zero of the program's start, which would trap where no trap is planned.
    const bool nulls_safe = trap || (dx != 0.0f && dy != 0.0f);
    const char* seps[] = {" ", "  ", ",", " , ", ", ", "\t", " \t", ",  "};
    switch (r_.below(nulls_safe ? 14 : 10)) {
      case 0:
      case 1:
      case 2:
      case 3:
        line(pad(ta + seps[r_.below(8)] + tb));
        dx = va, dy = vb;
        break;
      case 4:  // on two lines
        line(pad(ta) + (r_.percent(40) ? "," : ""));
        line(pad(tb));
        dx = va, dy = vb;
        break;
      case 5:  // both from one repeat count
        line("2*" + ta);
        dx = dy = va;
        break;
      case 6:  // values beyond the last variable are discarded with their line
        line(ta + " " + tb + (r_.percent(50) ? " " : ",") + r_.pick(TRAILING));
        dx = va, dy = vb;
        break;
      case 7:  // a comma is never a decimal point: 1,5 is two values
        line(pad(ta + "," + tb));
        dx = va, dy = vb;
        break;
      case 8:
        if (!s_.typed && r_.percent(50)) {
          line(std::string(150, ' ') + ta + " " + tb);  // a redirected line may be of any length
        } else {
          line(ta + "\t" + tb + " ");
        }
        dx = va, dy = vb;
        break;
      case 9:
        line(ta + " " + tb);
        dx = va, dy = vb;
        break;
      case 10:  // dx null
        line(r_.percent(50) ? "," + tb : " ," + tb);
        dy = vb;
        break;
      case 11:  // dy null, or ended by a slash
        line(ta + (r_.percent(50) ? ",," : "/"));
        dx = va;
        break;
      case 12:  // both null: a slash, or a repeat count of nulls reading one more line
        if (r_.percent(50)) {
          line("/");
        } else {
          line("2*");
          line(r_.pick(TRAILING));
        }
        break;
      default:
        line(ta + ", " + tb);
        dx = va, dy = vb;
        break;
    }
    close().dx = dx;
    statement().dy = dy;
    return true;
  }

  bool integer(std::size_t printed, model::Integer which, std::int32_t& value) override {
    Slot slot = Slot::count;
    Question q = Question::count;
    switch (which) {
      case model::Integer::lower: slot = Slot::lower, q = Question::lower; break;
      case model::Integer::right: slot = Slot::right, q = Question::right; break;
      case model::Integer::left: slot = Slot::left, q = Question::left; break;
      case model::Integer::upper: slot = Slot::upper, q = Question::upper; break;
      case model::Integer::iterations:
        if (previous_ == Slot::menu) slot = Slot::new_count, q = Question::new_count;
        break;
    }
    open(q, printed, slot);
    if (!end_here(slot, Kind::integer)) return false;
    const bool count = slot == Slot::count || slot == Slot::new_count;
    const std::int32_t v = count ? iterations() : boundary();
    blank_lines_before();
    const std::string t = integer_text(v, r_);
    if (integer_of(t) != v) throw std::logic_error("the generator's integer text " + t + " is not " + std::to_string(v));
    switch (r_.below(16)) {
      case 0: line(blanks(1 + r_.below(3)) + t + blanks(r_.below(3))); value = v; break;
      case 1: line("\t" + t); value = v; break;
      case 2: line(t + "," + r_.pick(TRAILING)); value = v; break;
      case 3: line(t + " " + r_.pick(TRAILING)); value = v; break;
      case 4: line(t + "/"); value = v; break;
      case 5: line(std::to_string(r_.between(1, 3)) + "*" + t); value = v; break;
      case 6:
        // Null values keep the variable; a count kept from the last pass
        // could be a long one, so only the boundary values take them.
        if (count) {
          line(t);
          value = v;
        } else {
          line(r_.pick<std::string>({",", "/", " ,", "''", ", 5"}));
        }
        break;
      case 7:
        if (count) {
          line(t);
          value = v;
        } else {
          line("2*");
          line(r_.pick(TRAILING));
        }
        break;
      case 8:
        line(s_.typed ? t : std::string(140, ' ') + t);
        value = v;
        break;
      default: line(t); value = v; break;
    }
    close().integer = value;
    if (count) last_count_ = value;
    return true;
  }

  bool character(std::size_t printed, char& answer) override {
    const Slot slot = previous_ == Slot::upper      ? Slot::confirm1
                      : previous_ == Slot::confirm1 ? Slot::confirm2
                                                    : Slot::menu;
    const std::int64_t long_pass = last_count_;
    open(slot == Slot::menu ? Question::menu : Question::confirm, printed, slot);
    if (!end_here(slot, Kind::letter)) return false;
    Letter want;
    if (slot == Slot::menu) {
      if (!menus_done()) {
        const char c = plan_.menus[menu_next_++];
        want = {c, r_.percent(80) ? std::string(1, c) : std::string(1, c) + r_.pick<std::string>({"gain", "ye", "x"})};
      } else {
        want = r_.pick(MENU_END);
      }
    } else {
      const bool no = plan_.finale == Finale::confirm_no && menus_done() && slot == plan_.target;
      want = no ? r_.pick(NO) : r_.pick(YES);
      // The answer kept from before: at the second prompt the first's Y or y,
      // at the first after a restart the menu's C, which ends the run.
      if (slot == Slot::confirm2 && !no && r_.percent(15)) want = {answer, "(kept)"};
      if (slot == Slot::confirm1 && no && answer != 'Y' && answer != 'y' && r_.percent(30)) want = {answer, "(kept)"};
    }
    blank_lines_before();
    letter_line(want, answer);
    answer = want.stored;
    close().letter = answer;
    if (slot == Slot::menu) last_menu_ = answer;
    // A long pass prints for a while: the menu's answer is often typed ahead.
    if (slot == Slot::menu && long_pass >= 200 && r_.percent(70)) ahead_.push_back(s_.statements.size() - 1);
    return true;
  }

  // The lines' ends in the answers file, and the keys that type them. Lines
  // typed ahead are typed without a mistake, and hold no blank or tab: their
  // echo goes wherever the program's output has left the cursor, a key at a
  // time, so a Backspace would erase what the program printed there and a
  // blank that lands at the end of a line is lost to a copy out of the
  // window.
  void finish() {
    for (std::size_t k = 0; k < s_.statements.size(); ++k) {
      const Statement& st = s_.statements[k];
      if (st.lines == 0) continue;
      const bool planned = std::find(ahead_.begin(), ahead_.end(), k) != ahead_.end();
      bool plain = true;
      for (std::size_t l = st.first_line; l < st.first_line + st.lines; ++l) {
        plain = plain && s_.lines[l].text.find_first_of(" \t") == std::string::npos && ascii(s_.lines[l].text);
      }
      if (!plain || !(planned || r_.percent(8))) continue;
      for (std::size_t l = st.first_line; l < st.first_line + st.lines; ++l) s_.lines[l].ahead = true;
    }
    const std::size_t style = r_.below(7);  // LF, CR LF, CR CR LF, or a mixture
    for (Line& l : s_.lines) {
      const std::size_t k = style < 3 ? 0 : style == 3 ? 1 : style == 4 ? 2 : r_.below(3);
      l.end = s_.typed ? "\n" : k == 0 ? "\n" : k == 1 ? "\r\n" : "\r\r\n";
      l.keys = (l.ahead ? l.text : keys_of(l.text)) + (r_.percent(85) ? "\r" : "\n");
    }
    if (!s_.typed && !s_.lines.empty() && !s_.lines.back().text.empty() && r_.percent(25)) s_.lines.back().end = "";
  }

 private:
  Statement& statement() { return s_.statements.back(); }

  void open(Question q, std::size_t printed, Slot slot) {
    Statement st;
    st.question = q;
    st.printed = printed;
    st.first_line = s_.lines.size();
    st.starts_pass = slot == Slot::count || slot == Slot::new_count || slot == Slot::new_spacing;
    s_.statements.push_back(st);
    previous_ = slot;
  }

  Statement& close() {
    statement().lines = s_.lines.size() - statement().first_line;
    return statement();
  }

  void line(const std::string& text) {
    Line l;
    l.text = text;
    l.statement = s_.statements.size() - 1;
    s_.lines.push_back(l);
  }

  std::string pad(const std::string& t) {
    if (!r_.percent(20)) return t;
    return blanks(1 + r_.below(4)) + t + blanks(r_.below(3));
  }

  // An Enter on an empty line, or on blanks, before the answer.
  void blank_lines_before() {
    if (r_.percent(8)) line(r_.pick<std::string>({"", "", "   ", "\t", " \t "}));
  }

  bool menus_done() const { return menu_next_ >= plan_.menus.size(); }

  // The plan's end of input or refused answer, where it is due: false when
  // the input ends here; throws for a refused answer; true otherwise.
  bool end_here(Slot slot, Kind kind) {
    const bool due = (plan_.finale == Finale::input_ends || plan_.finale == Finale::refused) && menus_done() &&
                     slot == plan_.target && !fired_;
    if (!due) return true;
    fired_ = true;
    if (plan_.finale == Finale::input_ends) {
      // Some of the statement's input may be there before it ends.
      switch (r_.below(5)) {
        case 0: line(""); break;
        case 1: line("2*"); break;
        case 2:
          if (kind == Kind::reals) line(r_.percent(50) ? "0.5" : "0.5,");
          break;
        default: break;
      }
      close().answered = false;
      s_.input_ends = true;
      s_.interrupted = s_.typed && r_.percent(40);
      return false;
    }
    refuse(kind, plan_.error);
    return true;
  }

  // An answer refused with `error`, in one of its forms for this kind of statement.
  [[noreturn]] void refuse(Kind kind, int error) {
    struct Refusal {
      int error;
      std::vector<std::string> texts;
    };
    // A count before an asterisk is an integer text: its errors are the integer's.
    std::vector<Refusal> table = {
        {6502, {"*", "0*5", "*5", "0*Y"}},
        {6503, {"2*3*4", "2*3*Y"}},
        {6100, {"2147483648*1", "99999999999*Y"}},
        {6101, {"Y*", "A*B", "x*1"}},
        {6302, {"16#1#2*1"}},
        {6303, {"37#1*1", "1#0*A"}},
    };
    if (kind == Kind::integer) {
      table.push_back({6100, {"2147483648", "-02147483648", "16#100000000", "99999999999"}});
      table.push_back({6101, {"1.0", "1E3", "5-", "--5", "12a", "16#G", "2#2", "1+5", "\xc3\xa9"}});
      table.push_back({6302, {"16#1#2", "#1#"}});
      table.push_back({6303, {"1#0", "37#1"}});
      table.push_back({6504, {"'10'", "\"7\"", "(5)"}});
    }
    if (kind == Kind::reals) {
      table.push_back({6102, {"1E309", "1E6000", "1E999X", "-1D400"}});
      table.push_back({6103, {"1E", "1E+", "1.5X", "1.0Q0", "2.5q-1", "ABC", ".", "-", "1..2", "0x1"}});
      table.push_back({6104, {"3.4028235E38", "1E39", "-1E39", "4E38"}});
      table.push_back({6504, {"'1'", "(1,2)"}});
    }
    if (s_.typed) table.push_back({6407, {std::string(140, ' ') + "1"}});
    std::vector<const Refusal*> forms;
    for (const Refusal& t : table) {
      if (t.error == error) forms.push_back(&t);
    }
    if (forms.empty()) throw std::logic_error("no refused answer of error " + std::to_string(error) + " here");
    const Refusal& chosen = *forms[r_.below(forms.size())];
    std::string bad = r_.pick(chosen.texts);
    // The conversions' errors are the reference's too.
    if (bad.find('*') == std::string::npos && bad[0] != '\'' && bad[0] != '"' && bad[0] != '(' && chosen.error != 6407) {
      const reference::Converted c = kind == Kind::reals ? reference::real_of_text(bad) : reference::integer_of_text(bad);
      if (c.error != chosen.error) throw std::logic_error("the generator's refused text " + bad + " is not error " +
                                                          std::to_string(chosen.error));
    }
    blank_lines_before();
    if (kind == Kind::reals && chosen.error != 6407 && r_.percent(50)) {
      // dx stored, then dy refused: on the same line or the next.
      if (r_.percent(50)) {
        line("1 " + bad);
      } else {
        line("1");
        line(bad);
      }
    } else {
      line(bad + (r_.percent(30) ? " 7" : ""));
    }
    close().refused = chosen.error;
    throw model::AnswerRefused{chosen.error};
  }

  void letter_line(const Letter& want, char current) {
    if (want.word == "(kept)" || (want.stored == current && r_.percent(12))) {
      if (r_.percent(80)) {
        line(r_.pick<std::string>({",", "/", "''", " ,", ",Y"}));
      } else {
        line("2*");
        line(r_.pick(TRAILING));
      }
      return;
    }
    const std::string& w = want.word;
    const bool single = w.size() == 1;
    switch (r_.below(14)) {
      case 0: line(blanks(1 + r_.below(3)) + w); break;
      case 1: line("\t" + w); break;
      case 2: line(single ? "'" + w + "'" : w); break;
      case 3: line(single ? "\"" + w + "\"" : w); break;
      case 4: line("(" + w + ")"); break;
      case 5: line(std::to_string(r_.between(1, 3)) + "*" + w); break;
      case 6: line(w + "," + r_.pick(TRAILING)); break;
      case 7: line(w + "/"); break;
      case 8: line(w + " " + r_.pick(TRAILING)); break;
      case 9: line(s_.typed ? w : std::string(200, ' ') + w); break;
      default: line(w); break;
    }
  }

  Decimal ordinary_spacing() {
    static const std::vector<Decimal> pool = {
        {false, "1", 0},  {false, "5", -1},   {false, "25", -2},  {false, "2", 0},  {false, "1", -1},
        {false, "3", -1}, {false, "37", -1},  {false, "1", -2},   {false, "1", -3}, {false, "7", 0},
        {false, "15", -1}, {false, "1", 1},   {false, "125", -3}, {false, "333", -3}, {true, "1", 0},
        {true, "5", -1},  {false, "1", 0},    {false, "1", 0}};
    if (r_.percent(25)) {
      std::string digits(1, static_cast<char>('1' + r_.below(9)));
      const std::size_t more = r_.below(5);
      for (std::size_t k = 0; k < more; ++k) digits += static_cast<char>('0' + r_.below(10));
      return {r_.percent(10), digits, r_.between(-5, 1) - static_cast<int>(more)};
    }
    return r_.pick(pool);
  }

  // The pairs of spacings that trap, by the plan: 0 and 0 (invalid), 0 and
  // not 0 either way (a division by zero, or 0/0 when the neighbours are 0),
  // 1E20 (the coefficient overflows; with no layer, after the blank record),
  // 1E-30 (the horizontal term overflows), 1 and 1E-20 (the vertical term).
  void trap_spacings(Decimal& a, Decimal& b) {
    const Decimal zero{r_.percent(20), "0", 0};
    const Decimal one{false, "1", 0};
    switch (plan_.trap) {
      case 0: a = zero, b = zero; break;
      case 1: a = zero, b = one; break;
      case 2: a = ordinary_spacing(), b = zero; break;
      case 3:
      case 4: a = b = {false, "1", 20}; break;
      case 5: a = b = {false, "1", -30}; break;
      default: a = one, b = {false, "1", -20}; break;
    }
  }

  std::int32_t boundary() {
    if (r_.percent(5)) return r_.pick<std::int32_t>({16777217, 2147483647, INT32_MIN, -16777217});
    if (r_.percent(25)) return r_.between(-1000, 1000);
    return r_.pick<std::int32_t>({0, 0, 0, 100, 100, -5, 1, 2, 3, 4, 10, 20, 30, -3, 1000, 50, -100});
  }

  std::int32_t iterations() {
    if (plan_.finale == Finale::long_run && !long_done_) {
      long_done_ = true;
      // Past the 1000 stored layers by a little, now and then by far more.
      return r_.percent(25) ? r_.between(1001, 3000) : r_.between(1001, 1300);
    }
    if (plan_.finale == Finale::trap) return plan_.trap == 4 ? r_.pick<std::int32_t>({0, 1, -5}) : r_.between(2, 6);
    if (r_.percent(6)) return r_.pick<std::int32_t>({1, 0, -1, INT32_MIN, -20});
    if (r_.percent(20)) return r_.between(13, 60);
    return r_.between(2, 12);
  }

  // The keys that type a line: now and then a wrong key taken back with
  // Backspace (DEL, the terminal's erase key), not in lines with a tab or a
  // byte beyond ASCII, whose erasing a terminal shows otherwise.
  std::string keys_of(const std::string& text) {
    if (text.find('\t') != std::string::npos || !ascii(text) || !r_.percent(15)) return text;
    const std::size_t at = r_.below(text.size() + 1);
    const std::string wrong = r_.percent(70) ? std::string(1, "0123456789xq"[r_.below(12)]) : std::string("99");
    return text.substr(0, at) + wrong + std::string(wrong.size(), '\x7f') + text.substr(at);
  }

  Session& s_;
  Rng& r_;
  Plan plan_;
  Slot previous_ = Slot::menu;
  char last_menu_ = '\0';
  std::size_t menu_next_ = 0;
  std::int64_t last_count_ = 0;  // the count in force
  bool fired_ = false;
  bool trapped_ = false;
  bool long_done_ = false;
  std::vector<std::size_t> ahead_;  // statements whose first line is typed ahead
};

}  // namespace

const char* name_of(Question q) {
  switch (q) {
    case Question::spacings: return "spacings";
    case Question::lower: return "lower";
    case Question::right: return "right";
    case Question::left: return "left";
    case Question::upper: return "upper";
    case Question::confirm: return "confirm";
    case Question::count: return "count";
    case Question::menu: return "menu";
    case Question::new_count: return "newCount";
  }
  return "?";
}

std::string Session::ending() const {
  const std::string at = statements.empty() ? "start" : name_of(statements.back().question);
  switch (outcome.ending) {
    case model::Ending::normal: return at == "menu" ? "end at menu" : "no at confirm";
    case model::Ending::trap:
      return std::string("trap ") + (outcome.trap == model::Trap::invalid          ? "invalid"
                                     : outcome.trap == model::Trap::divide_by_zero ? "divide by zero"
                                                                                   : "overflow");
    case model::Ending::refused: return "refused " + std::to_string(outcome.error) + " at " + at;
    case model::Ending::input_ended: return (interrupted ? "interrupted at " : "input ends at ") + at;
    case model::Ending::cut: break;
  }
  return "cut";
}

std::vector<std::string> Session::features() const {
  std::vector<std::string> f;
  auto add = [&f](const std::string& s) {
    if (std::find(f.begin(), f.end(), s) == f.end()) f.push_back(s);
  };
  for (std::size_t k = 0; k < statements.size(); ++k) {
    const Statement& st = statements[k];
    const bool done = st.answered && st.refused == 0;
    if (done && st.question == Question::menu && k + 1 < statements.size()) {
      if (st.letter == 'A' || st.letter == 'B' || st.letter == 'C') add(std::string(1, st.letter));
    }
    if (done && st.starts_pass && st.question != Question::spacings && st.integer > 1000) add("past 1000");
  }
  for (const Line& l : lines) {
    if (typed && l.ahead) add("typed ahead");
    if (typed && l.keys.find('\x7f') != std::string::npos) add("edited line");
    if (l.text.find_first_not_of(" \t") == std::string::npos) add("empty line");
    if (!typed && l.end == "\r\r\n") add("CR CR LF");
    if (!typed && l.end.empty()) add("no final LF");
  }
  return f;
}

std::string Session::describe() const {
  std::string d = "seed " + std::to_string(seed) + (typed ? " typed" : " redirected") + ", " + ending();
  for (const std::string& f : features()) d += ", " + f;
  return d;
}

std::string Session::answers_file() const {
  std::string out;
  for (const Line& l : lines) out += l.text + l.end;
  return out;
}

Session generate(std::uint64_t seed, bool typed) {
  Session s;
  s.seed = seed;
  s.typed = typed;
  Rng rng(seed * 2 + (typed ? 1 : 0));
  Plan plan = plan_for(seed, typed, rng);
  Generator g(s, rng, std::move(plan));
  s.outcome = model::run_dialogue(g);
  g.finish();
  return s;
}

}  // namespace laplace::testing::sessions
