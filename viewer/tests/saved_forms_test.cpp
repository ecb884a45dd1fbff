// laplace-view on every form in which users save a run, each made by the
// built program on varied sessions (tests/support/session_generator.h):
//
//   out            laplace < answers > run.txt (a report, if any, not in it)
//   mixed          laplace < answers > run.txt 2>&1
//   cut            a prefix of `out`, as a full disk or head -c leaves it
//   powershell     `out` as Windows PowerShell's > saves it: UTF-16LE, a BOM
//   capture        script -q -c laplace file, typed at a real terminal
//   window         the capture as copied out of the terminal's window
//   ...+answers    the same with --answers and the answers that made the run
//
// What every form must give is worked out apart from the program and from
// laplace-view: the dialogue model's records of the session (checked first
// against what the program printed), and the lines the session typed. For
// each form, laplace-view --csv must give every layer record of every pass
// (layer 1 from the start report), and --json how the run ended, each pass
// (its kind, last layer, closing record) and, with the answers, each
// question's typed lines, stored values and refusal, and the variables each
// pass starts from. Transcripts damaged where no run could differ, and
// answers that cannot have made the run, must be refused with their line.
//
// LAPLACE_SAVED_FORMS_SESSIONS sets how many sessions are redirected and how
// many typed (36 of each by default, 12 in a sanitized build, which runs
// each form a few times slower; 66 hold every refused answer's error,
// every question at which the input ends and every trap), and
// LAPLACE_SAVED_FORMS_SEED the first seed. The files of every form that
// fails are kept in the folder that the failure names, with every finding
// in its findings.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process_runner.h"
#include "tests/support/session_generator.h"
#include "tests/support/terminal_capture.h"
#include "tests/support/transcript.h"

namespace {

using laplace::testing::read_file;
using laplace::testing::run_program;
using laplace::testing::run_shell;
using laplace::testing::write_file;
using laplace::testing::sessions::Question;
using laplace::testing::sessions::Session;
using laplace::testing::sessions::Statement;
namespace model = laplace::testing::model;
namespace fs = std::filesystem;
using nlohmann::json;

std::uint64_t setting(const char* name, std::uint64_t otherwise) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 10) : otherwise;
}
#ifdef LAPLACE_SANITIZED
std::uint64_t session_count() { return setting("LAPLACE_SAVED_FORMS_SESSIONS", 12); }
#else
std::uint64_t session_count() { return setting("LAPLACE_SAVED_FORMS_SESSIONS", 36); }
#endif
std::uint64_t first_seed() { return setting("LAPLACE_SAVED_FORMS_SEED", 2900); }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Bytes shown with C escapes, shortened, for messages.
std::string shown(const std::string& bytes, std::size_t most = 160) {
  std::string out;
  for (const char c : bytes.substr(0, most)) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (u < 32 || u >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return bytes.size() > most ? out + "..." : out;
}

// ---------------------------------------------------------------------------
// The forms derived from a capture and from standard output.

// Strips what `script` adds: its "Script started on" line and, after the
// run, a line end and its "Script done on" line.
std::string without_script_lines(const std::string& capture) {
  std::string body = capture;
  if (body.rfind("Script started on ", 0) == 0) body.erase(0, body.find('\n') + 1);
  const std::size_t done = body.rfind("\nScript done on ");
  if (done != std::string::npos) body.erase(done);
  return body;
}

// One line as a terminal window shows it: CR back to the first column,
// Backspace one column left, a tab to the next multiple of 8, characters
// written over what is there; then copied without its trailing blanks.
std::string as_shown(const std::string& line) {
  std::string cells;
  std::size_t col = 0;
  for (const char c : line) {
    if (c == '\r') {
      col = 0;
    } else if (c == '\b') {
      if (col > 0) --col;
    } else if (c == '\t') {
      col = (col / 8 + 1) * 8;
      if (cells.size() < col) cells.resize(col, ' ');
    } else {
      if (cells.size() <= col) cells.resize(col + 1, ' ');
      cells[col++] = c;
    }
  }
  while (!cells.empty() && cells.back() == ' ') cells.pop_back();
  return cells;
}

// The capture as copied out of the terminal's window: every line as shown,
// blank records become empty lines, each line ended by LF.
std::string window_copy(const std::string& capture) {
  const std::string body = without_script_lines(capture);
  std::string out;
  std::size_t at = 0;
  while (at < body.size()) {
    std::size_t lf = body.find('\n', at);
    if (lf == std::string::npos) lf = body.size();
    out += as_shown(body.substr(at, lf - at)) + "\n";
    at = lf + 1;
  }
  return out;
}

// Standard output as PowerShell's > saves what a program prints: its lines
// in UTF-16LE after a byte-order mark, each ended by CR LF.
std::string powershell_copy(const std::string& out) {
  std::string text;
  std::size_t at = 0;
  while (at < out.size()) {
    std::size_t end = out.find("\r\n", at);
    const std::size_t next = end == std::string::npos ? out.size() : end + 2;
    if (end == std::string::npos) end = out.size();
    text += out.substr(at, end - at) + "\r\n";
    at = next;
  }
  std::string utf16 = "\xff\xfe";
  for (const char c : text) {
    utf16 += c;
    utf16 += '\0';
  }
  return utf16;
}

// Whether the echo of a key typed ahead came between the CR and the LF of a
// line end that the terminal writes for the program (it turns the program's
// LF into CR LF, and echo may come between): the key then shows at the
// start of the line, over what the program printed there, and a copy out of
// the window has lost that character.
bool echo_over_output(const std::string& capture) {
  const std::string body = without_script_lines(capture);
  for (std::size_t k = 0; k + 1 < body.size(); ++k) {
    if (body[k] == '\r' && body[k + 1] != '\r' && body[k + 1] != '\n') return true;
  }
  return false;
}

// The lines of a session as the program read them: the answers file of a
// typed session.
std::string typed_answers(const Session& s) {
  std::string out;
  for (const auto& l : s.lines) out += l.text + "\n";
  return out;
}

// How a session is typed: each statement's lines once its prompt (and the
// line end that its input statement writes) has shown, or ahead of it.
std::vector<laplace::testing::TypingStep> typing_steps(const Session& s) {
  std::vector<laplace::testing::TypingStep> steps;
  std::size_t passed = 0;  // statements whose prompts the waiting has gone past
  auto wait_up_to = [&](std::size_t st, laplace::testing::TypingStep& step) {
    for (; passed <= st; ++passed) {
      const std::string& prompt = s.outcome.records[s.statements[passed].printed - 1];
      // A prompt typed ahead of may have echo between it and its line end.
      step.wait_for.push_back(passed == st ? prompt + "\r\r\n" : prompt);
    }
  };
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    const auto& line = s.lines[k];
    laplace::testing::TypingStep step;
    if (k == s.statements[line.statement].first_line && !line.ahead) wait_up_to(line.statement, step);
    step.keys = line.keys;
    steps.push_back(step);
  }
  if (s.input_ends) {
    laplace::testing::TypingStep step;
    const std::size_t last = s.statements.size() - 1;
    if (passed <= last) wait_up_to(last, step);
    step.keys = s.interrupted ? "\x03" : "\x04";  // Ctrl-C, or Ctrl-D: the end of the input
    steps.push_back(step);
  }
  return steps;
}

// ---------------------------------------------------------------------------
// What laplace-view must give.

struct Row {
  long long pass, layer;
  int column, row;
  std::string value;
  std::size_t record = 0;  // 1-based: the record (line of standard output) it comes from
  bool operator==(const Row& o) const {
    return pass == o.pass && layer == o.layer && column == o.column && row == o.row && value == o.value;
  }
  std::string csv() const {
    return std::to_string(pass) + "," + std::to_string(layer) + "," + std::to_string(column) + "," +
           std::to_string(row) + "," + value;
  }
};

std::vector<std::string> words(const std::string& record) {
  std::istringstream in(record);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

// A layer record: layer, column and row as integers, then the value.
bool layer_record(const std::string& body, Row& row) {
  const std::vector<std::string> w = words(body);
  if (body.size() != 51 || w.size() != 4) return false;
  row.layer = std::stoll(w[0]);
  row.column = std::stoi(w[1]);
  row.row = std::stoi(w[2]);
  row.value = w[3];
  return true;
}

// A pass as the transcript shows it, and the program's variables as it starts.
struct PassShown {
  std::string kind;  // "first", "newSpacing", "newCount"
  long long last_layer = 1;
  int last_layer_points = 15;
  std::optional<std::vector<std::string>> closing;  // the closing record's three texts
  float dx = 0, dy = 0;
  std::int32_t lower = 0, right = 0, left = 0, upper = 0, count = 0;
};

struct Expected {
  std::vector<Row> rows;
  std::vector<PassShown> passes;
  std::size_t optional_rows = 0;  // at the end: layer 1 of a pass the transcript shows nothing of
  std::vector<std::string> endings;  // the kinds of ending laplace-view may give
  std::string heading;               // of the report, when it says "report"
  std::size_t questions = 0;         // the questions the transcript shows
  bool more_questions_allowed = false;
};

// The rows of the first `available` records of a session's run: for every
// pass, layer 1 from the last start report before it, then its layer records.
// A transcript that stops right after the prompt of a pass's count or
// spacings, with no answers and no report in it, does not say whether the
// pass began (a trap before its first record, or an answer never given):
// `unsure` then makes that pass's layer 1 optional.
void expect_rows(const Session& s, std::size_t available, bool unsure, Expected& e) {
  const auto& records = s.outcome.records;
  long long pass = 0;
  PassShown now;  // the variables as the statements leave them
  for (std::size_t k = 0; k < s.statements.size(); ++k) {
    const Statement& st = s.statements[k];
    const bool began = st.answered && st.refused == 0;
    if (began) {
      switch (st.question) {
        case Question::spacings: now.dx = st.dx, now.dy = st.dy; break;
        case Question::lower: now.lower = st.integer; break;
        case Question::right: now.right = st.integer; break;
        case Question::left: now.left = st.integer; break;
        case Question::upper: now.upper = st.integer; break;
        case Question::count:
        case Question::new_count: now.count = st.integer; break;
        case Question::confirm:
        case Question::menu: break;
      }
    }
    if (!st.starts_pass || st.printed > available) continue;
    const std::size_t end = std::min(k + 1 < s.statements.size() ? s.statements[k + 1].printed : records.size(), available);
    const bool shown = end > st.printed;
    if (!began && !(unsure && !shown)) continue;
    ++pass;
    std::size_t heading = st.printed;
    while (records[--heading] != laplace::testing::dialogue::INITIAL_HEADING) {
    }
    for (std::size_t r = heading + 1; r <= heading + 15; ++r) {
      const std::vector<std::string> w = words(records[r]);
      e.rows.push_back({pass, 1, std::stoi(w[0]), std::stoi(w[1]), w[2], r + 1});
    }
    PassShown p = now;
    p.kind = st.question == Question::count ? "first" : st.question == Question::spacings ? "newSpacing" : "newCount";
    for (std::size_t r = st.printed; r < end; ++r) {
      Row row{pass, 0, 0, 0, "", r + 1};
      if (layer_record(records[r], row)) {
        e.rows.push_back(row);
        p.last_layer_points = row.layer == p.last_layer ? p.last_layer_points + 1 : 1;
        p.last_layer = row.layer;
      } else if (records[r].size() == 47 && words(records[r]).size() == 3) {
        p.closing = words(records[r]);
      }
    }
    if (!shown && unsure) {
      e.optional_rows = 15;
    } else {
      e.passes.push_back(p);
    }
  }
}

struct Form {
  std::string name;
  bool answers = false;   // given with --answers
  bool report_in_file = false;
  bool window = false;    // typed lines as the window shows them
  std::string transcript;
  std::string answers_file;
  std::size_t cut_at = 0;  // cut forms: the bytes of standard output kept
};

Expected expect(const Session& s, const Form& f) {
  Expected e;
  const model::Outcome& o = s.outcome;
  const bool failed = o.ending != model::Ending::normal;
  std::size_t available = o.records.size();
  if (f.cut_at != 0) {
    // The records whose bodies are whole in the prefix.
    std::size_t bytes = 0;
    available = 0;
    while (available < o.records.size() && bytes + o.records[available].size() <= f.cut_at) {
      bytes += o.records[available].size() + 2;
      ++available;
    }
  }
  const bool shows_how_it_ended = f.answers || f.report_in_file;
  expect_rows(s, available, f.cut_at != 0 || !shows_how_it_ended, e);
  // The questions whose prompts are whole.
  for (const Statement& st : s.statements) {
    if (st.printed <= available) ++e.questions;
  }
  e.heading = o.report_heading();
  const Statement* last = s.statements.empty() ? nullptr : &s.statements.back();
  const bool at_a_choice = last != nullptr && (last->question == Question::confirm || last->question == Question::menu);
  if (f.cut_at != 0) {
    e.more_questions_allowed = true;
    const bool mid_line = f.cut_at < 2 || f.transcript.substr(f.cut_at - 2, 2) != "\r\n";
    if (mid_line) {
      e.endings = {"cut", "stopped"};
    } else {
      // Without the answers, a transcript that stops after a prompt that a
      // run may end at could have ended there.
      const bool prompt_last = available > 0 && std::any_of(s.statements.begin(), s.statements.end(), [&](const Statement& st) {
        return st.printed == available && (st.question == Question::confirm || st.question == Question::menu);
      });
      e.endings = prompt_last && !f.answers ? std::vector<std::string>{"cut", "normal"} : std::vector<std::string>{"cut"};
    }
  } else if (s.interrupted) {
    e.endings = {"stopped"};  // the terminal shows ^C and no line end after it
  } else if (!failed) {
    e.endings = {"normal"};
  } else if (f.report_in_file) {
    e.endings = {"report"};
  } else if (f.answers) {
    // The answers show a refused answer and the end of the input; a trap
    // they show only to a reader that computes the layers.
    e.endings = o.ending == model::Ending::trap ? std::vector<std::string>{"report", "cut"} : std::vector<std::string>{"report"};
  } else {
    e.endings = o.ending != model::Ending::trap && at_a_choice ? std::vector<std::string>{"cut", "normal"}
                                                               : std::vector<std::string>{"cut"};
  }
  return e;
}

// ---------------------------------------------------------------------------
// Running laplace-view and judging what it gives.

struct Finding {
  std::string session;
  std::string ending;
  std::vector<std::string> features;
  std::string form;
  std::string what;
  std::string kept;  // where the form's files are
};

class Judge {
 public:
  explicit Judge(const std::string& test) {
    const char* tmp = std::getenv("TMPDIR");
    dir_ = fs::path(tmp != nullptr ? tmp : "/tmp") / ("laplace-saved-forms-" + test + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  ~Judge() {
    if (findings.empty() && !keep_) fs::remove_all(dir_);
  }
  void keep() { keep_ = true; }

  const fs::path& dir() const { return dir_; }

  // laplace-view on one form of a session; a finding for each thing it gets wrong.
  void check(const Session& s, const Form& f) {
    ++judged_[f.name];
    const fs::path base = dir_ / (std::to_string(s.seed) + (s.typed ? "-typed-" : "-") + f.name);
    const fs::path transcript = base.string() + ".transcript";
    const fs::path answers = base.string() + ".answers";
    write_file(transcript, f.transcript);
    if (f.answers) write_file(answers, f.answers_file);
    const Expected e = expect(s, f);
    const std::size_t before = findings.size();
    std::string option = f.answers ? "--answers=" + answers.string() + " " : "";
    const fs::path csv = base.string() + ".csv", json_path = base.string() + ".json", err = base.string() + ".err";
    const int csv_status = run_shell("'" LAPLACE_VIEW_PROGRAM "' --csv " + option + quoted(transcript) + " " +
                                     quoted(csv) + " 2> " + quoted(err));
    if (csv_status != 0) {
      add(s, f, "--csv refused it (status " + std::to_string(csv_status) + "): " + first_line(read_file(err)), base);
    } else {
      check_rows(s, f, e, read_file(csv), base);
    }
    const int json_status = run_shell("'" LAPLACE_VIEW_PROGRAM "' --json " + option + quoted(transcript) + " " +
                                      quoted(json_path) + " 2> " + quoted(err));
    if (json_status != 0) {
      if (csv_status == 0) {
        add(s, f, "--json refused it (status " + std::to_string(json_status) + "): " + first_line(read_file(err)), base);
      }
    } else {
      check_model(s, f, e, read_file(json_path), base);
    }
    if (findings.size() == before) {
      for (const char* ext : {".transcript", ".answers", ".csv", ".json", ".err"}) fs::remove(base.string() + ext);
    }
  }

  // A finding about the session itself or the program, not a form.
  void about_the_run(const Session& s, const std::string& what) {
    findings.push_back({s.describe(), s.ending(), s.features(), "(the program)", what, dir_.string()});
  }

  // Every finding, one a paragraph, into the folder of the kept files.
  void write_findings() const {
    std::string text;
    for (const Finding& f : findings) text += "[" + f.form + "] " + f.session + "\n  " + f.what + "\n  " + f.kept + "\n";
    write_file(dir_ / "findings.txt", text);
  }

  // The findings by form and by kind of session, and the first ones in full.
  std::string summary() const {
    std::ostringstream out;
    std::map<std::string, std::map<std::string, int>> by_form;  // form -> session -> findings
    std::map<std::string, std::map<std::string, std::map<std::string, int>>> by_kind;  // form -> kind -> sessions
    for (const Finding& f : findings) {
      if (by_form[f.form][f.session]++ == 0) {
        ++by_kind[f.form][kind_of(f.ending)][f.session];
        for (const std::string& feature : f.features) ++by_kind[f.form]["with " + feature][f.session];
      }
    }
    out << "Sessions whose form laplace-view gets wrong (every finding in " << (dir_ / "findings.txt").string() << "):\n";
    for (const auto& [form, sessions] : by_form) {
      const auto judged = judged_.find(form);
      out << "  " << form << ": " << sessions.size();
      if (judged != judged_.end()) out << " of " << judged->second;
      out << "; by kind:";
      for (const auto& [kind, which] : by_kind.at(form)) out << " " << kind << " " << which.size() << ";";
      out << "\n";
    }
    std::map<std::string, int> shown_per_form;
    out << "The first findings of each form:\n";
    for (const Finding& f : findings) {
      if (shown_per_form[f.form]++ >= 4) continue;
      out << "  [" << f.form << "] " << f.session << ":\n      " << f.what << "\n";
    }
    return out.str();
  }

  std::vector<Finding> findings;

 private:
  static std::string kind_of(const std::string& ending) {
    for (const char* k : {"end at menu", "no at confirm", "trap", "refused", "input ends", "interrupted"}) {
      if (ending.rfind(k, 0) == 0) return k;
    }
    return ending;
  }

  static std::string first_line(const std::string& text) { return shown(text.substr(0, text.find('\n')), 300); }

  void add(const Session& s, const Form& f, const std::string& what, const fs::path& base) {
    findings.push_back({s.describe(), s.ending(), s.features(), f.name, what, base.string() + ".*"});
  }

  void check_rows(const Session& s, const Form& f, const Expected& e, const std::string& csv, const fs::path& base) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < csv.size()) {
      std::size_t lf = csv.find('\n', at);
      if (lf == std::string::npos) lf = csv.size();
      lines.push_back(csv.substr(at, lf - at));
      at = lf + 1;
    }
    if (lines.empty() || lines[0] != "pass,layer,column,row,value") {
      add(s, f, "the CSV's header is \"" + shown(lines.empty() ? "" : lines[0]) + "\"", base);
      return;
    }
    const std::size_t got = lines.size() - 1;
    const std::size_t want = e.rows.size();
    for (std::size_t k = 0; k < std::min(got, want); ++k) {
      if (lines[k + 1] != e.rows[k].csv()) {
        add(s, f, "CSV row " + std::to_string(k + 1) + " is \"" + shown(lines[k + 1]) + "\", the run's record " +
                      std::to_string(e.rows[k].record) + " gives \"" + e.rows[k].csv() + "\"",
            base);
        return;
      }
    }
    if (got > want) {
      add(s, f, "the CSV has " + std::to_string(got - want) + " rows more than the run's " + std::to_string(want) +
                    ", the first \"" + shown(lines[want + 1]) + "\"",
          base);
    } else if (got < want - std::min(want, e.optional_rows)) {
      add(s, f, "the CSV stops after " + std::to_string(got) + " of the run's " + std::to_string(want) +
                    " rows; the next is record " + std::to_string(e.rows[got].record) + ", \"" + e.rows[got].csv() + "\"",
          base);
    }
  }

  void check_model(const Session& s, const Form& f, const Expected& e, const std::string& text, const fs::path& base) {
    json m;
    try {
      m = json::parse(text);
    } catch (const std::exception& x) {
      add(s, f, std::string("the JSON does not parse: ") + x.what(), base);
      return;
    }
    if (!m.value("error", json()).is_null()) {
      add(s, f, "the model holds an error: " + m["error"].dump(), base);
    }
    const json& ending = m["ending"];
    const std::string kind = ending.value("kind", "");
    if (std::find(e.endings.begin(), e.endings.end(), kind) == e.endings.end()) {
      std::string allowed;
      for (const std::string& k : e.endings) allowed += (allowed.empty() ? "" : " or ") + k;
      add(s, f, "the run ends \"" + kind + "\" in the model, not " + allowed + " (" + s.ending() + ")", base);
    } else if (kind == "report") {
      const json& report = ending["report"];
      const std::string heading = report.is_object() ? report.value("heading", "") : "";
      if (heading != e.heading) add(s, f, "the report's heading is \"" + heading + "\", not \"" + e.heading + "\"", base);
    }
    check_questions(s, f, e, m["questions"], base);
    check_passes(s, f, e, m["passes"], base);
  }

  void check_questions(const Session& s, const Form& f, const Expected& e, const json& questions, const fs::path& base) {
    if (!questions.is_array()) {
      add(s, f, "the model has no questions", base);
      return;
    }
    const std::size_t got = questions.size();
    if (got < e.questions || (got > e.questions && !e.more_questions_allowed) || got > s.statements.size()) {
      add(s, f, "the model has " + std::to_string(got) + " questions, the run asks " + std::to_string(e.questions), base);
    }
    const bool typed_answers = f.answers || s.typed;
    for (std::size_t k = 0; k < std::min(got, s.statements.size()); ++k) {
      const Statement& st = s.statements[k];
      const json& q = questions[k];
      const std::string where = "question " + std::to_string(k + 1) + " (" + name_of(st.question) + ", line " +
                                std::to_string(st.printed) + " of the output)";
      if (q.value("kind", "") != name_of(st.question)) {
        add(s, f, where + " is \"" + q.value("kind", "") + "\" in the model", base);
        return;
      }
      // Where a cut transcript stops before the next question, the answer may not be known.
      if (!typed_answers || (e.more_questions_allowed && k + 1 >= e.questions)) continue;
      const json& a = q["answer"];
      if (!st.answered) {
        if (q.value("answered", true)) add(s, f, where + ": the input ended there, the model has it answered", base);
        continue;
      }
      if (!a.is_object()) {
        add(s, f, where + " has no answer in the model", base);
        continue;
      }
      std::vector<std::string> want;
      for (std::size_t l = st.first_line; l < st.first_line + st.lines; ++l) {
        want.push_back(f.window ? as_shown(s.lines[l].text) : s.lines[l].text);
      }
      std::vector<std::string> typed;
      for (const json& t : a.value("typed", json::array())) typed.push_back(t.is_string() ? t.get<std::string>() : "?");
      if (typed != want) {
        std::string w, g;
        for (const auto& x : want) w += "\"" + shown(x) + "\" ";
        for (const auto& x : typed) g += "\"" + shown(x) + "\" ";
        add(s, f, where + ": typed " + g + "in the model, the session typed " + w, base);
      }
      if (a.value("refused", false) != (st.refused != 0)) {
        add(s, f, where + (st.refused != 0 ? ": the program refuses this answer (error " + std::to_string(st.refused) +
                                                 "), the model does not"
                                           : ": the model refuses an answer the program took"),
            base);
      }
      if (st.refused == 0) check_values(s, f, st, a.value("values", json::array()), where, base);
    }
  }

  void check_values(const Session& s, const Form& f, const Statement& st, const json& values, const std::string& where,
                    const fs::path& base) {
    json want = json::array();
    switch (st.question) {
      case Question::spacings: want = {static_cast<double>(st.dx), static_cast<double>(st.dy)}; break;
      case Question::confirm:
      case Question::menu:
        if (static_cast<unsigned char>(st.letter) >= 128) return;  // not one character of text
        want = {std::string(1, st.letter)};
        break;
      default: want = {st.integer}; break;
    }
    bool same = values.is_array() && values.size() == want.size();
    for (std::size_t k = 0; same && k < want.size(); ++k) {
      same = want[k].is_string() ? values[k] == want[k]
                                 : values[k].is_number() && values[k].get<double>() == want[k].get<double>();
    }
    if (!same) add(s, f, where + ": values " + values.dump() + " in the model, the program stored " + want.dump(), base);
  }

  // Each pass: its kind, how far it goes, its closing record and, where the
  // answers are known, the program's variables as it starts.
  void check_passes(const Session& s, const Form& f, const Expected& e, const json& passes, const fs::path& base) {
    const std::size_t want = e.passes.size();
    const std::size_t got = passes.is_array() ? passes.size() : 0;
    if (got != want && got != want + (e.optional_rows != 0 ? 1 : 0)) {
      add(s, f, "the model has " + std::to_string(got) + " passes, the run " + std::to_string(want), base);
      return;
    }
    const bool known = f.answers || s.typed;
    for (std::size_t k = 0; k < want; ++k) {
      const PassShown& p = e.passes[k];
      const json& m = passes[k];
      const std::string where = "pass " + std::to_string(k + 1) + ": ";
      std::vector<std::string> wrong;
      if (m.value("kind", "") != p.kind) wrong.push_back("kind " + m.value("kind", json()).dump() + ", not \"" + p.kind + "\"");
      if (m.value("lastLayer", json()) != p.last_layer || m.value("lastLayerPoints", json()) != p.last_layer_points) {
        wrong.push_back("last layer " + m.value("lastLayer", json()).dump() + " with " + m.value("lastLayerPoints", json()).dump() +
                        " points, not " + std::to_string(p.last_layer) + " with " + std::to_string(p.last_layer_points));
      }
      const json closing = m.value("closing", json());
      const json want_closing = p.closing ? json(*p.closing) : json();
      const json got_closing = closing.is_object() ? closing.value("texts", json()) : json();
      if (got_closing != want_closing || m.value("closed", false) != p.closing.has_value()) {
        wrong.push_back("closing " + got_closing.dump() + ", not " + want_closing.dump());
      }
      if (known) {
        const json settings = m.value("settings", json::object());
        const json want_settings = {{"dx", static_cast<double>(p.dx)}, {"dy", static_cast<double>(p.dy)}, {"lower", p.lower},
                                    {"right", p.right}, {"left", p.left}, {"upper", p.upper}, {"count", p.count}};
        for (const auto& [name, value] : want_settings.items()) {
          const json g = settings.value(name, json());
          if (!g.is_number() || g.get<double>() != value.get<double>()) {
            wrong.push_back("setting " + name + " " + g.dump() + ", not " + value.dump());
          }
        }
      }
      if (!wrong.empty()) {
        std::string all;
        for (const std::string& w : wrong) all += (all.empty() ? "" : "; ") + w;
        add(s, f, where + all, base);
      }
    }
  }

  fs::path dir_;
  bool keep_ = false;
  std::map<std::string, int> judged_;
};

// The forms of a redirected run: standard output alone, with standard error
// mixed in, cut, as PowerShell saves it; each without and with the answers.
std::vector<Form> redirected_forms(const Session& s, const std::string& out, const std::string& mixed) {
  std::vector<Form> forms;
  const std::string answers = s.answers_file();
  forms.push_back({"out", false, false, false, out, "", 0});
  forms.push_back({"out+answers", true, false, false, out, answers, 0});
  forms.push_back({"mixed", false, true, false, mixed, "", 0});
  forms.push_back({"mixed+answers", true, true, false, mixed, answers, 0});
  forms.push_back({"powershell", false, false, false, powershell_copy(out), "", 0});
  forms.push_back({"powershell+answers", true, false, false, powershell_copy(out), answers, 0});
  // Cut anywhere before its last line: past the title, inside or after a record.
  const std::size_t last_line = out.rfind("\r\n", out.size() - 3);
  if (last_line != std::string::npos && last_line > 70) {
    const std::size_t at = 60 + static_cast<std::size_t>(s.seed * 2654435761u % (last_line + 2 - 60));
    forms.push_back({"cut", false, false, false, out.substr(0, at), "", at});
    forms.push_back({"cut+answers", true, false, false, out.substr(0, at), answers, at});
  }
  return forms;
}

// Runs the program as a shell runs it: the answers from a file, standard
// output to a file, standard error apart or mixed in.
struct ShellRun {
  std::string out, err;
  int status;
};
ShellRun run_redirected(const fs::path& dir, const std::string& answers, bool mixed) {
  const fs::path in = dir / "answers.in", out = dir / "run.out", err = dir / "run.err";
  write_file(in, answers);
  const int status = run_shell("\"$LAPLACE\" < " + quoted(in) + " > " + quoted(out) + (mixed ? " 2>&1" : " 2> " + quoted(err)));
  ShellRun r{read_file(out), mixed ? "" : read_file(err), status};
  fs::remove(in);
  fs::remove(out);
  fs::remove(err);
  return r;
}

void report(const Judge& judge, const char* what, std::chrono::steady_clock::duration took) {
  const double seconds = std::chrono::duration<double>(took).count();
  std::printf("%s: %llu sessions in %.1f s\n", what, static_cast<unsigned long long>(session_count()), seconds);
  if (judge.findings.empty()) return;
  judge.write_findings();
  ADD_FAILURE() << judge.summary();
}

TEST(SavedForms, RedirectedRunsEveryForm) {
  const auto began = std::chrono::steady_clock::now();
  Judge judge("redirected");
  for (std::uint64_t k = 0; k < session_count(); ++k) {
    const Session s = laplace::testing::sessions::generate(first_seed() + k, false);
    const ShellRun alone = run_redirected(judge.dir(), s.answers_file(), false);
    const ShellRun mixed = run_redirected(judge.dir(), s.answers_file(), true);
    // The program against the model: the records, the report and the status.
    const std::string want_err = s.outcome.err();
    if (alone.out != s.outcome.out() || alone.status != s.outcome.status() || alone.err.compare(0, want_err.size(), want_err) != 0) {
      judge.about_the_run(s, "the program's run is not the model's: status " + std::to_string(alone.status) +
                                 ", standard error \"" + shown(alone.err) + "\"");
      continue;
    }
    const std::string mixed_want = alone.err.empty() ? alone.out : alone.out.substr(0, alone.out.size() - 2) + alone.err + "\r\n";
    if (mixed.out != mixed_want) {
      judge.about_the_run(s, "2>&1 does not give standard output with the report in it: \"" + shown(mixed.out.substr(mixed.out.size() - std::min<std::size_t>(mixed.out.size(), 120))) + "\"");
      continue;
    }
    for (const Form& f : redirected_forms(s, alone.out, mixed.out)) judge.check(s, f);
  }
  report(judge, "redirected runs", std::chrono::steady_clock::now() - began);
}

TEST(SavedForms, TerminalCapturesAndWindowCopies) {
  const auto began = std::chrono::steady_clock::now();
  Judge judge("terminal");
  int overwritten = 0;
  for (std::uint64_t k = 0; k < session_count(); ++k) {
    const Session s = laplace::testing::sessions::generate(first_seed() + k, true);
    // The program at a terminal against the model, the answers typed all at
    // once; a Ctrl-C, which would signal before they are read, as a Ctrl-D.
    laplace::testing::RunOptions at_terminal;
    at_terminal.input = laplace::testing::Source::terminal;
    at_terminal.output = laplace::testing::Sink::terminal;
    const auto typed = run_program(typed_answers(s) + (s.input_ends ? "\x04" : ""), at_terminal);
    std::string bodies, want;
    for (const char c : typed.out) if (c != '\r' && c != '\n') bodies += c;
    for (const std::string& r : s.outcome.records) want += r;
    const bool ended_as_modelled = typed.signal == 0 && typed.exit_status == s.outcome.status();
    if (bodies != want || !ended_as_modelled) {
      judge.about_the_run(s, "the program at a terminal is not the model: status " + std::to_string(typed.exit_status) +
                                 ", signal " + std::to_string(typed.signal));
      continue;
    }
    const fs::path file = judge.dir() / (std::to_string(s.seed) + ".script");
    // Typed again with other pauses while the echo overwrites what the program printed.
    laplace::testing::TerminalCapture c;
    for (std::uint64_t attempt = 0; attempt < 3; ++attempt) {
      c = laplace::testing::capture_with_script("'" + laplace::testing::program_path() + "'", file.string(),
                                                typing_steps(s), s.seed + 1000003 * attempt);
      if (!echo_over_output(c.file)) break;
      ++overwritten;
    }
    fs::remove(file);
    if (echo_over_output(c.file)) {
      judge.about_the_run(s, "the echo of keys typed ahead overwrote the program's output in every capture");
      continue;
    }
    const std::string done = "[COMMAND_EXIT_CODE=\"" + std::to_string(s.interrupted ? 130 : s.outcome.status()) + "\"]";
    if (!c.problem.empty() || c.file.find(done) == std::string::npos) {
      judge.about_the_run(s, "the capture failed: " + (c.problem.empty() ? "no " + done : c.problem) +
                                 "; the terminal showed \"" + shown(c.screen.substr(c.screen.size() - std::min<std::size_t>(c.screen.size(), 300)), 300) + "\"");
      continue;
    }
    const std::string answers = typed_answers(s);
    judge.check(s, {"capture", false, true, false, c.file, "", 0});
    judge.check(s, {"capture+answers", true, true, false, c.file, answers, 0});
    judge.check(s, {"window", false, true, true, window_copy(c.file), "", 0});
  }
  std::printf("captures typed again because the echo overwrote the output: %d\n", overwritten);
  report(judge, "terminal captures", std::chrono::steady_clock::now() - began);
}

// ---------------------------------------------------------------------------
// What is not a run of the program.

struct Damage {
  std::string name;
  std::string transcript;
  std::string answers;  // empty: none given
  long line;            // the line laplace-view must name: of the transcript, or of the answers
};

std::vector<std::string> split_records(const std::string& out) {
  std::vector<std::string> r;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = out.find("\r\n", at);
    r.push_back(out.substr(at, end - at));
    at = end + 2;
  }
  return r;
}

std::string joined(const std::vector<std::string>& records) {
  std::string out;
  for (const std::string& r : records) out += r + "\r\n";
  return out;
}

std::string with_lines_replaced(const Session& s, const Statement& st, const std::string& text) {
  std::string out;
  for (std::size_t k = 0; k < s.lines.size(); ++k) {
    if (k == st.first_line) out += text + "\n";
    if (k < st.first_line || k >= st.first_line + st.lines) out += s.lines[k].text + s.lines[k].end + (s.lines[k].end.empty() ? "\n" : "");
  }
  return out;
}

// A run's transcript damaged where no run could differ from it, and answers
// that cannot have made it; each with the line where it stops fitting.
std::vector<Damage> damages(const Session& s, const std::string& out) {
  std::vector<Damage> d;
  const std::vector<std::string> records = split_records(out);
  auto changed = [&](const std::string& name, std::size_t record, const std::string& body) {
    std::vector<std::string> r = records;
    r[record] = body;
    d.push_back({name, joined(r), "", static_cast<long>(record + 1)});
  };
  // The first layer record of a layer, with more of its layer after it.
  std::size_t first = 0;
  Row row;
  while (first < records.size() && !layer_record(records[first], row)) ++first;
  if (first + 1 < records.size()) {
    std::vector<std::string> r = records;
    std::swap(r[first], r[first + 1]);
    d.push_back({"two points of a layer swapped", joined(r), "", static_cast<long>(first + 1)});
    char body[64];
    std::snprintf(body, sizeof body, "%11lld%12d%12d%16s", row.layer + 1, row.column, row.row, row.value.c_str());
    changed("a point given the next layer's number", first, body);
    std::snprintf(body, sizeof body, "%11lld%12d%12d%16s", row.layer, row.column, row.row, "12.5X00");
    changed("a value that is not a number", first, body);
  }
  for (std::size_t k = 0; k < records.size(); ++k) {
    if (records[k] == laplace::testing::dialogue::LOWER) {
      changed("a prompt's text changed", k, "What is the Lower Boundary Valve");
      break;
    }
  }
  {
    std::vector<std::string> r(records.begin() + 1, records.end());
    d.push_back({"the title missing", joined(r), "", 1});
  }
  // Answers: another count, another menu choice, an answer the program refuses.
  for (const Statement& st : s.statements) {
    if (st.question == Question::count && st.answered && st.refused == 0) {
      const std::int32_t other = std::max(st.integer, 1) + 1;
      d.push_back({"answers with another count", out, with_lines_replaced(s, st, std::to_string(other)),
                   static_cast<long>(st.first_line + 1)});
      break;
    }
  }
  for (std::size_t k = 0; k + 1 < s.statements.size(); ++k) {
    const Statement& st = s.statements[k];
    if (st.question == Question::menu && (st.letter == 'A' || st.letter == 'B')) {
      d.push_back({"answers with another menu choice", out, with_lines_replaced(s, st, st.letter == 'A' ? "B" : "A"),
                   static_cast<long>(st.first_line + 1)});
      break;
    }
  }
  for (const Statement& st : s.statements) {
    if (st.question == Question::lower) {
      d.push_back({"answers with one the program refuses", out, with_lines_replaced(s, st, "1.0"),
                   static_cast<long>(st.first_line + 1)});
      break;
    }
  }
  return d;
}

TEST(SavedForms, WhatIsNotARunIsRefusedWithItsLineAndReason) {
  Judge judge("not-runs");
  std::vector<std::string> problems;
  int judged = 0;
  for (std::uint64_t seed = first_seed(); judged < 8 && seed < first_seed() + 200; ++seed) {
    const Session s = laplace::testing::sessions::generate(seed, false);
    if (s.outcome.ending != model::Ending::normal || s.features().empty()) continue;
    const ShellRun run = run_redirected(judge.dir(), s.answers_file(), false);
    if (run.out != s.outcome.out()) continue;
    ++judged;
    const std::vector<Damage> all = damages(s, run.out);
    for (std::size_t k = 0; k < all.size(); ++k) {
      const Damage& d = all[k];
      const fs::path base = judge.dir() / (std::to_string(seed) + "-damage-" + std::to_string(k + 1));
      const fs::path transcript = base.string() + ".transcript", answers = base.string() + ".answers";
      const fs::path output = base.string() + ".json", err = base.string() + ".err";
      write_file(transcript, d.transcript);
      std::string option;
      if (!d.answers.empty()) {
        write_file(answers, d.answers);
        option = "--answers=" + answers.string() + " ";
      }
      const int status = run_shell("'" LAPLACE_VIEW_PROGRAM "' --json " + option + quoted(transcript) + " " + quoted(output) +
                                   " 2> " + quoted(err));
      const std::string message = read_file(err);
      const fs::path& named = d.answers.empty() ? transcript : answers;
      const std::string want = named.string() + ": line " + std::to_string(d.line) + ": ";
      const std::size_t at = message.find(want);
      const std::string where = "seed " + std::to_string(seed) + ", " + d.name + ": ";
      if (status != 1) {
        problems.push_back(where + "laplace-view ends with status " + std::to_string(status) + ", not 1");
      } else if (fs::exists(output)) {
        problems.push_back(where + "laplace-view refuses it but writes its output");
      } else if (at == std::string::npos || message.find_first_not_of(" \r\n", at + want.size()) == std::string::npos) {
        problems.push_back(where + "laplace-view does not name \"" + want + "\" and a reason: \"" + shown(message, 300) + "\"");
      } else {
        for (const fs::path& p : {transcript, answers, err}) fs::remove(p);
      }
    }
  }
  EXPECT_EQ(judged, 8) << "too few sessions that end normally with a menu answer";
  std::string listed;
  for (const std::string& p : problems) listed += "  " + p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " damaged transcripts or answers not refused as they must be (files in "
                                << judge.dir().string() << "):\n"
                                << listed;
  if (!problems.empty()) judge.keep();
}

}  // namespace
