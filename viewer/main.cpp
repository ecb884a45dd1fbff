// laplace-view: a saved run of laplace as one HTML page, or its numbers as
// CSV, JSON or SVG.
#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "view_core/explanation.h"
#include "view_core/exports.h"
#include "view_core/model_json.h"
#include "view_core/run_reader.h"
#include "viewer/output_file.h"
#include "viewer/page.h"

namespace {

constexpr const char* HELP = R"(Usage: laplace-view [OPTION]... TRANSCRIPT [OUTPUT]

Shows a saved run of laplace as one self-contained HTML page (no network,
nothing else to load): the 7 x 5 grid of every layer as a colour map, the
largest change between layers and the distance from the grid's exact
steady state on a log scale, each pass of the sweeps on its own, and where
and how the run ends. Or writes the run's numbers as CSV, JSON or SVG.

TRANSCRIPT is the standard output of a run ("-" reads standard input):
    laplace < answers.txt > run.txt
    laplace-view run.txt run.html
Lines may end in LF, CR LF or CR CR LF. A terminal capture (script(1)),
where each typed answer is echoed after its prompt, is read with its
answers. A run-time error report mixed in (2>&1) and a run cut short are
read as far as they go.

The output goes to OUTPUT, or to standard output when none is named (or it
is "-"). A regular file is replaced only when every byte is written, with
its mode kept; a link is followed; a device or a FIFO is written in place;
an output that is the transcript or the answers file is refused.

Options:
  -o, --output=FILE   write the output to FILE.
      --csv           write CSV: pass,layer,column,row,value, one row per
                      interior point of every layer, the value as printed.
      --json          write the run model as JSON (see laplace-view(1)).
      --explanations  write how each value of each kept layer came about, as
                      JSON (see laplace-view(1)): the program's arithmetic
                      run again with each pass's answers.
      --svg           write an SVG picture: the grid of one layer and the
                      convergence plot.
      --pass=P        the pass that --svg shows (default: the last one).
      --layer=N       the layer that --svg shows (default: the pass's last).
      --arrows        with --svg: the velocity of the flow as arrows over
                      the grid (needs dx and dy: a terminal capture, or
                      --answers).
      --contours      with --svg: the equipotential lines over the grid.
      --answers=FILE  FILE holds the answers that produced the run (what
                      was piped into laplace); the page and the model then
                      give each pass's dx, dy, boundary values and count.
      --frames=N      keep at most N layers of each pass for the page and
                      the model (2 to 999999999, default 2000): longer
                      passes keep layer 1, every k-th layer and the last.
                      With --csv, keep N layers of each pass in the CSV too
                      (without it the CSV holds every layer).
  -h, --help          show this text and exit.
      --version       show the version and exit.

On a file that is not a transcript of laplace (or answers that do not fit
it), laplace-view names the line and the reason on standard error, writes
nothing and exits with status 1. Wrong usage exits with status 2.
)";

enum class Format { page, csv, json, svg, explanations };

// output "-" means standard output until a second name or -o replaces it. frames_given tells an
// explicit --frames apart from the default.
struct Arguments {
  std::string input;
  std::string output = "-";
  std::string answers;
  std::size_t max_frames = laplace::view::DEFAULT_MAX_FRAMES;
  bool frames_given = false;
  Format format = Format::page;
  laplace::view::SvgChoice svg;
};

// Status 2 marks wrong usage, as the help text promises; every usage error returns through here.
int usage_error(const std::string& message) {
  std::cerr << "laplace-view: " << message << "\nTry 'laplace-view --help'.\n";
  return 2;
}

// A whole number of at most `digits` digits.
std::optional<std::int64_t> parse_count(std::string_view text, std::size_t digits) {
  // The digit cap keeps the value inside int64 without an overflow check: ten digits reach at most
  // 9999999999. A sign, a blank or an empty text gives nullopt.
  if (text.empty() || text.size() > digits) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string display_name(const std::string& path) {
  if (path == "-") return "standard input";
  // Only the last path component, cut at a slash or a backslash, goes into messages and the model.
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads `path` ("-": standard input) in pieces into `take`, while it returns
// true. Returns an empty string, or why it cannot be read.
template <class Take>
std::string read_input(const std::string& path, Take take) {
  // The ifstream lives outside the branch so it stays open while `in` points at it.
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path == "-") {
    laplace::view::read_standard_input_as_bytes();
    // Unsynced from stdio, std::cin may buffer on its own for the large reads below.
    std::ios::sync_with_stdio(false);
  } else {
    std::error_code ec;
    // A directory is reported with EISDIR's message before any open is tried.
    if (std::filesystem::is_directory(path, ec)) return path + ": " + std::strerror(EISDIR);
    file.open(path, std::ios::binary);
    if (!file) return path + ": cannot open: " + std::strerror(errno);
    in = &file;
  }
  std::vector<char> buffer(1 << 16);
  // Reads 64 KiB pieces until end of file or failure; the last short read still hands its gcount
  // bytes to `take` before the stream tests false. A piece that `take` refuses stops reading
  // without an error.
  while (*in) {
    in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto n = static_cast<std::size_t>(in->gcount());
    if (n > 0 && !take(std::string_view(buffer.data(), n))) break;
  }
  // Only bad() counts as failure; end of file sets eof and fail, which simply end the loop.
  if (in->bad()) return (path == "-" ? std::string("standard input") : path) + ": cannot read";
  return {};
}

// Keeps the last `keep` items of `items` and gives the memory of the others back.
template <class T>
void release(std::vector<T>& items, std::size_t keep) {
  // keep 0 empties the vector, and shrink_to_fit then asks for the capacity back, since passes
  // stay in memory until the run ends.
  if (items.size() > keep) items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(keep));
  items.shrink_to_fit();
}

// Long-only options get codes from 1000 up, so they cannot clash with the short options 'o' and
// 'h' that getopt_long also returns.
enum Option { CSV = 1000, JSON, SVG, EXPLANATIONS, PASS, LAYER, ARROWS, CONTOURS, ANSWERS, FRAMES, VERSION };

}  // namespace

int main(int argc, char** argv) {
  static const option OPTIONS[] = {
      {"output", required_argument, nullptr, 'o'}, {"csv", no_argument, nullptr, CSV},
      {"json", no_argument, nullptr, JSON},         {"svg", no_argument, nullptr, SVG},
      {"explanations", no_argument, nullptr, EXPLANATIONS},
      {"pass", required_argument, nullptr, PASS},   {"layer", required_argument, nullptr, LAYER},
      {"arrows", no_argument, nullptr, ARROWS},     {"contours", no_argument, nullptr, CONTOURS},
      {"answers", required_argument, nullptr, ANSWERS}, {"frames", required_argument, nullptr, FRAMES},
      {"help", no_argument, nullptr, 'h'},          {"version", no_argument, nullptr, VERSION},
      {nullptr, 0, nullptr, 0}};
  Arguments a;
  std::optional<std::string> output_option;
  int formats = 0;
  // With opterr off and a leading ':' in the option string, getopt_long prints nothing and returns
  // ':' for a missing value and '?' for an unknown option. Both are reported through usage_error
  // below.
  opterr = 0;
  for (;;) {
    const int c = getopt_long(argc, argv, ":o:h", OPTIONS, nullptr);
    if (c == -1) break;
    const std::string value = optarg != nullptr ? optarg : "";
    switch (c) {
      case 'o': output_option = value; break;
      // Every format flag counts, so mixing formats, or even repeating one, is refused after the
      // loop.
      case CSV: a.format = Format::csv; ++formats; break;
      case JSON: a.format = Format::json; ++formats; break;
      case SVG: a.format = Format::svg; ++formats; break;
      case EXPLANATIONS: a.format = Format::explanations; ++formats; break;
      case PASS: {
        const auto n = parse_count(value, 9);
        if (!n || *n < 1) return usage_error("--pass needs a pass number of at least 1, not \"" + value + "\"");
        a.svg.pass = static_cast<int>(*n);
        break;
      }
      case LAYER: {
        const auto n = parse_count(value, 10);
        if (!n || *n < 1) return usage_error("--layer needs a layer number of at least 1, not \"" + value + "\"");
        a.svg.layer = *n;
        break;
      }
      case ARROWS: a.svg.arrows = true; break;
      case CONTOURS: a.svg.contours = true; break;
      case ANSWERS: a.answers = value; break;
      case FRAMES: {
        // An all-digit value longer than nine digits gets its own message, so "--frames
        // 1000000000" is called too large rather than not a number.
        if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos && value.size() > 9)
          return usage_error("--frames " + value + " is too large: at most 999999999 frames per pass");
        const auto n = parse_count(value, 9);
        if (!n || *n < 2) return usage_error("--frames needs a whole number from 2 to 999999999, not \"" + value + "\"");
        a.max_frames = static_cast<std::size_t>(*n);
        a.frames_given = true;
        break;
      }
      case 'h': std::cout << HELP; return std::cout.flush() ? 0 : 1;
      case VERSION: std::cout << "laplace-view " LAPLACE_VERSION "\n"; return std::cout.flush() ? 0 : 1;
      case ':': return usage_error(std::string("option ") + argv[optind - 1] + " needs a value");
      default: return usage_error(std::string("unknown option ") + argv[optind - 1]);
    }
  }
  const std::vector<std::string> names(argv + optind, argv + argc);
  if (names.empty()) return usage_error("give the transcript to show (\"-\" for standard input)");
  // The output comes from a second name or from -o, not both; -o given twice keeps the last.
  if (names.size() > 2 || (names.size() == 2 && output_option))
    return usage_error("give one transcript and at most one output (as the second name or with -o)");
  if (formats > 1) return usage_error("give at most one of --csv, --json, --svg and --explanations");
  // SVG-only choices given with another format are refused rather than ignored.
  if ((a.svg.pass || a.svg.layer || a.svg.arrows || a.svg.contours) && a.format != Format::svg)
    return usage_error("--pass, --layer, --arrows and --contours choose what --svg shows");
  a.input = names[0];
  if (names.size() == 2) a.output = names[1];
  if (output_option) a.output = *output_option;
  // The answers are read whole before the transcript, so both cannot come from one stream.
  if (a.input == "-" && a.answers == "-") return usage_error("the transcript and the answers cannot both be standard input");

  std::vector<std::string> inputs = {a.input};
  if (!a.answers.empty()) inputs.push_back(a.answers);
  // This runs before the output is opened, so a refused output leaves no new file beside it.
  if (const std::string refused = laplace::view::refuse_same_file(a.output, inputs); !refused.empty()) {
    std::cerr << "laplace-view: " << refused << "\n";
    return 1;
  }

  using namespace laplace::view;
  OutputFile out;
  if (const std::string why = out.open(a.output); !why.empty()) {
    std::cerr << "laplace-view: " << why << "\n";
    return 1;
  }
  // Only a CSV without --frames streams every layer as it is read; with --frames the CSV is built
  // from the frames each pass keeps.
  const bool every_layer = a.format == Format::csv && !a.frames_given;
  const std::string producer = "laplace-view " LAPLACE_VERSION;
  // Standard input has no name in the model, as in the browser.
  RunReader reader({a.max_frames, a.input == "-" ? std::string() : display_name(a.input)});

  // Each output is written as the transcript is read: the CSV a layer at a
  // time, the model (and the page around it) a pass at a time. A pass that
  // is written keeps only what the end still needs: its last frame and its
  // plot for the SVG, or every frame of the pass --svg shows.
  std::string pending;  // written in pieces of 64 KiB
  // Pieces gather in `pending` and go to the output once it reaches 64 KiB; the rest is written
  // just before commit.
  const auto emit = [&](std::string_view piece) {
    pending.append(piece);
    if (pending.size() >= (std::size_t{1} << 16)) {
      out.write(pending);
      pending.clear();
    }
  };
  ModelJsonWriter json(emit, producer);
  ExplanationsWriter explanations(emit);
  // The page's explanations, written after its model: as many layers as one
  // pass keeps, so that a page of one pass explains every layer it shows.
  ExplanationBudget explained(std::max(a.max_frames, DEFAULT_MAX_FRAMES));
  switch (a.format) {
    case Format::csv:
      emit(CSV_HEADER);
      // Rows go out a layer at a time through on_layer, so the CSV does not wait for a pass to
      // end.
      if (every_layer) {
        reader.on_layer([&](const Pass& pass, std::int64_t layer, const Interior& values) {
          std::string rows;
          append_csv_rows(rows, pass.number, layer, values);
          emit(rows);
        });
      }
      // With every_layer the layers are already written, so only a last layer printed in part
      // needs rows here. In both cases the pass's frames and plot are then freed.
      reader.on_pass_over([&](Pass& p) {
        std::string rows;
        if (!every_layer) {
          for (const Frame& f : p.frames) append_csv_rows(rows, p.number, f.layer, f.interior, f.points);
        } else if (p.last_layer_points < INTERIOR_POINTS && !p.frames.empty()) {
          // The layer the transcript ends in, as far as it is printed.
          append_csv_rows(rows, p.number, p.last_layer, p.frames.back().interior, p.last_layer_points);
        }
        emit(rows);
        release(p.frames, 0);
        release(p.plot, 0);
      });
      break;
    case Format::page:
      page_before_data(emit, display_name(a.input));
      // The page wraps the JSON model: its head is written first and the same model writer then
      // runs.
      [[fallthrough]];
    case Format::json:
      // The frame count given to the model is at least 2, the smallest --frames allows.
      json.begin(a.input == "-" ? std::string() : display_name(a.input), std::max<std::size_t>(a.max_frames, 2));
      reader.on_pass_over([&](Pass& p) {
        json.pass(p);
        // Only the page gathers explanations, to write after its model once the run has ended.
        if (a.format == Format::page) explained.add(p);
        // The page's picture needs a pass's last layer and its plot.
        release(p.frames, 1);
        if (a.format == Format::json) release(p.plot, 0);
      });
      break;
    case Format::explanations:
      explanations.begin();
      reader.on_pass_over([&](Pass& p) {
        // Each pass is explained and written when it ends, then its frames and plot are freed.
        explanations.pass(explained_pass(p));
        release(p.frames, 0);
        release(p.plot, 0);
      });
      break;
    case Format::svg:
      reader.on_pass_over([&](Pass& p) {
        // Every layer kept of the pass shown: the one --pass names, else the
        // last (whose layers --layer names); of the others, the last layer.
        const auto trim = [](Pass& q) { release(q.frames, 1); };
        // With --pass, every other pass is cut to its last frame as it ends. Without it, a pass is
        // cut only when the next one ends, since until then it may be the last pass, the one --svg
        // shows.
        if (a.svg.pass) {
          if (*a.svg.pass != p.number) trim(p);
        } else if (p.number > 1) {
          trim(*(&p - 1));  // the passes stand in one vector, in order
        }
      });
      break;
  }

  // The answers file is read whole and handed to the reader before any of the transcript is fed.
  if (!a.answers.empty()) {
    std::string answers;
    if (const std::string why = read_input(a.answers, [&](std::string_view piece) {
          answers.append(piece);
          return true;
        });
        !why.empty()) {
      std::cerr << "laplace-view: " << why << "\n";
      return 1;
    }
    reader.answers_file(answers);
  }
  if (const std::string why = read_input(a.input, [&](std::string_view piece) {
        reader.feed(piece);
        // Feeding stops once the reader refuses the transcript; the reason comes from the model
        // below.
        return !reader.refused();
      });
      !why.empty()) {
    std::cerr << "laplace-view: " << why << "\n";
    return 1;
  }
  reader.end();
  const RunModel model = reader.take_model();
  if (model.error) {
    // The error names the answers file when it arose there, else the transcript.
    const std::string& name = model.error->in_answers ? a.answers : a.input;
    std::cerr << "laplace-view: " << (name == "-" ? "standard input" : name) << ": line " << model.error->line << ": "
              << model.error->reason << "\n";
    // Abandoning leaves a regular file as it was. out.wrote() is true only for an output written
    // in place that has already received bytes, which then stops partway.
    out.abandon();
    std::cerr << (out.wrote() ? "laplace-view: the output stops there\n" : "laplace-view: nothing written\n");
    return 1;
  }

  switch (a.format) {
    case Format::page: {
      json.end(model);
      // The page's tail gets two writers: the model's exports, and the explanations gathered while
      // reading.
      page_after_data(
          emit, [&](const PageOut& o) { write_exports(o, model); },
          [&](const PageOut& o) {
            ExplanationsWriter writer(o);
            writer.begin();
            for (const ExplainedPass& p : explained.passes()) writer.pass(p);
            writer.end();
          });
      break;
    }
    case Format::json: json.end(model); break;
    case Format::explanations: explanations.end(); break;
    case Format::csv: break;
    case Format::svg: {
      std::string why;
      const std::string svg = model_svg(model, a.svg, why);
      // An empty picture means model_svg could not draw what was asked; `why` holds the reason and
      // nothing is committed.
      if (svg.empty()) {
        std::cerr << "laplace-view: " << why << "\nlaplace-view: nothing written\n";
        out.abandon();
        return 1;
      }
      emit(svg);
      break;
    }
  }
  // The last piece left by emit goes out before commit completes the output or reports the
  // failure.
  out.write(pending);
  if (const std::string failure = out.commit(); !failure.empty()) {
    std::cerr << "laplace-view: " << failure << "\n";
    return 1;
  }
  return 0;
}
