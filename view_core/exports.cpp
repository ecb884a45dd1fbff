#include "view_core/exports.h"

#include <algorithm>
#include <charconv>
#include <array>
#include <cstdio>
#include <cmath>
#include <vector>

#include "numbers/real_editing.h"
#include "view_core/steady_state.h"

namespace laplace::view {

std::string markup_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

void append_csv_rows(std::string& out, int pass, std::int64_t layer, const Interior& values, int points) {
  // "column,row," of each interior point, in the order of a layer's records.
  static const std::array<std::string, INTERIOR_POINTS> places = [] {
    std::array<std::string, INTERIOR_POINTS> p;
    for (std::size_t k = 0; k < p.size(); ++k)
      p[k] = std::to_string(INTERIOR_ORDER[k].column) + "," + std::to_string(INTERIOR_ORDER[k].row) + ",";
    return p;
  }();
  char head[48];
  char* end = std::to_chars(head, head + 20, pass).ptr;
  *end++ = ',';
  end = std::to_chars(end, end + 20, layer).ptr;
  *end++ = ',';
  const std::string_view prefix(head, static_cast<std::size_t>(end - head));
  for (std::size_t k = 0; k < static_cast<std::size_t>(points) && k < values.size(); ++k) {
    const numbers::EditedReal e = numbers::edit_real(values[k].bits());
    out.append(prefix);
    out.append(places[k]);
    out.append(e.chars.data(), static_cast<std::size_t>(e.length));
    out += '\n';
  }
}

std::string model_csv(const RunModel& model) {
  std::string out = CSV_HEADER;
  for (const Pass& p : model.passes)
    for (const Frame& f : p.frames) append_csv_rows(out, p.number, f.layer, f.interior, f.points);
  return out;
}

namespace {

constexpr std::array<const char*, 10> PALETTE = {"#440154", "#482878", "#3e4989", "#31688e", "#26828e",
                                                 "#1f9e89", "#35b779", "#6ece58", "#b5de2b", "#fde725"};

// A coordinate or a label number: at most `digits` significant digits.
std::string num(double v, int digits = 6) {
  if (v == 0.0) return "0";
  char buffer[40];
  // snprintf, not to_chars: the C++ library of the WebAssembly build has no
  // to_chars for reals.
  const int n = std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
  return std::string(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

struct Shown {
  std::array<Reading, GRID_POINTS> grid;
  std::string title;
};

void grid_svg(std::string& out, const Shown& s, double x0, double y0) {
  double lo = INFINITY, hi = -INFINITY;
  for (const Reading& r : s.grid)
    if (r.shown() && std::isfinite(r.value())) {
      lo = std::min(lo, r.value());
      hi = std::max(hi, r.value());
    }
  constexpr double W = 96, H = 44;
  out += "<text x=\"" + num(x0) + "\" y=\"" + num(y0 - 12) + "\" font-size=\"16\">" + markup_escaped(s.title) + "</text>\n";
  for (int j = GRID_ROWS; j >= 1; --j)
    for (int i = 1; i <= GRID_COLUMNS; ++i) {
      const Reading& r = s.grid[static_cast<std::size_t>(grid_index(i, j))];
      const double x = x0 + (i - 1) * W, y = y0 + (GRID_ROWS - j) * H;
      std::string fill = "#dddddd";
      std::string ink = "#000000";
      if (r.shown() && std::isfinite(r.value())) {
        const double t = hi > lo ? (r.value() - lo) / (hi - lo) : 0.5;
        const auto k = std::min<std::size_t>(PALETTE.size() - 1, static_cast<std::size_t>(t * PALETTE.size()));
        fill = PALETTE[k];
        if (k < 6) ink = "#ffffff";
      }
      out += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(W) + "\" height=\"" + num(H) +
             "\" fill=\"" + fill + "\" stroke=\"#ffffff\"/>";
      out += "<text x=\"" + num(x + W / 2) + "\" y=\"" + num(y + H / 2 + 4) + "\" fill=\"" + ink +
             "\" font-size=\"11\" text-anchor=\"middle\">" + markup_escaped(r.shown() ? r.text() : "-") + "</text>\n";
    }
  const double by = y0 + GRID_ROWS * H + 14;
  for (std::size_t k = 0; k < PALETTE.size(); ++k)
    out += "<rect x=\"" + num(x0 + 120 + static_cast<double>(k) * 28) + "\" y=\"" + num(by) +
           "\" width=\"28\" height=\"12\" fill=\"" + PALETTE[k] + "\"/>";
  if (std::isfinite(lo))
    out += "<text x=\"" + num(x0 + 112) + "\" y=\"" + num(by + 11) + "\" font-size=\"11\" text-anchor=\"end\">" +
           num(lo) + "</text><text x=\"" + num(x0 + 128 + 280) + "\" y=\"" + num(by + 11) + "\" font-size=\"11\">" +
           num(hi) + "</text>";
  out += "\n";
}

void plot_svg(std::string& out, const std::vector<const Pass*>& passes, double x0, double y0) {
  constexpr double W = 640, H = 260;
  out += "<text x=\"" + num(x0) + "\" y=\"" + num(y0 - 12) +
         "\" font-size=\"16\">Largest change between layers (solid) and largest distance from the steady state "
         "computed by laplace-view (dashed)</text>\n";
  std::int64_t last = 2;
  double lo = INFINITY, hi = -INFINITY;
  for (const Pass* p : passes)
    for (const PlotPoint& q : p->plot) {
      last = std::max(last, q.layer);
      for (const double v : {q.change, q.distance})
        if (std::isfinite(v) && v > 0) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
    }
  out += "<rect x=\"" + num(x0) + "\" y=\"" + num(y0) + "\" width=\"" + num(W) + "\" height=\"" + num(H) +
         "\" fill=\"none\" stroke=\"#888888\"/>\n";
  if (!std::isfinite(lo)) {
    out += "<text x=\"" + num(x0 + 10) + "\" y=\"" + num(y0 + 20) + "\" font-size=\"12\">no change to plot</text>\n";
    return;
  }
  double top = std::ceil(std::log10(hi)), bottom = std::floor(std::log10(lo));
  if (top <= bottom) top = bottom + 1;
  const auto px = [&](std::int64_t layer) {
    return x0 + W * static_cast<double>(layer - 2) / static_cast<double>(std::max<std::int64_t>(last - 2, 1));
  };
  const auto py = [&](double v) { return y0 + H * (top - std::log10(v)) / (top - bottom); };
  for (double e = bottom; e <= top; e += std::max(1.0, std::floor((top - bottom) / 6)))
    out += "<text x=\"" + num(x0 - 4) + "\" y=\"" + num(py(std::pow(10.0, e)) + 4) +
           "\" font-size=\"11\" text-anchor=\"end\">1E" + num(e) + "</text>";
  out += "<text x=\"" + num(x0) + "\" y=\"" + num(y0 + H + 16) + "\" font-size=\"11\">layer 2</text><text x=\"" +
         num(x0 + W) + "\" y=\"" + num(y0 + H + 16) + "\" font-size=\"11\" text-anchor=\"end\">layer " +
         std::to_string(last) + "</text>\n";
  constexpr std::array<const char*, 4> SERIES = {"#2f5fb3", "#d1495b", "#2a9d8f", "#e9a23b"};
  for (std::size_t s = 0; s < passes.size(); ++s) {
    const char* colour = SERIES[s % SERIES.size()];
    for (int which = 0; which < 2; ++which) {
      std::string path;
      for (const PlotPoint& q : passes[s]->plot) {
        const double v = which == 0 ? q.change : q.distance;
        if (!std::isfinite(v) || v <= 0) continue;
        path += (path.empty() ? "M" : " L") + num(px(q.layer)) + " " + num(py(v));
      }
      if (path.empty()) continue;
      out += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\"" +
             (which == 1 ? " stroke-dasharray=\"5 3\"" : "") + "/>\n";
    }
    out += "<text x=\"" + num(x0 + W + 8) + "\" y=\"" + num(y0 + 14 + 16 * static_cast<double>(s)) + "\" fill=\"" +
           colour + "\" font-size=\"12\">pass " + std::to_string(passes[s]->number) + "</text>\n";
  }
}

}  // namespace

std::string model_svg(const RunModel& model, const SvgChoice& choice, std::string& why) {
  Shown shown;
  std::vector<const Pass*> plotted;
  if (model.passes.empty()) {
    if (choice.pass || (choice.layer && *choice.layer != 1)) {
      why = "the transcript has no pass of the sweeps";
      return {};
    }
    shown.grid = model.last_setup;
    shown.title = "Set-up " + std::to_string(model.setups) + ", layer 1";
  } else {
    const int number = choice.pass.value_or(static_cast<int>(model.passes.size()));
    if (number < 1 || static_cast<std::size_t>(number) > model.passes.size()) {
      why = "there is no pass " + std::to_string(number) + " (the transcript has " +
            std::to_string(model.passes.size()) + ")";
      return {};
    }
    const Pass& p = model.passes[static_cast<std::size_t>(number - 1)];
    const std::int64_t layer = choice.layer.value_or(p.frames.back().layer);
    const auto f = std::find_if(p.frames.begin(), p.frames.end(), [&](const Frame& x) { return x.layer == layer; });
    if (f == p.frames.end()) {
      why = "pass " + std::to_string(number) + " has no layer " + std::to_string(layer) + " kept (its layers are 1 to " +
            std::to_string(p.last_layer) + (p.stride > 1 ? ", every " + std::to_string(p.stride) + "th kept" : "") + ")";
      return {};
    }
    shown.grid = p.start;
    for (std::size_t k = 0; k < INTERIOR_ORDER.size(); ++k)
      shown.grid[static_cast<std::size_t>(grid_index(INTERIOR_ORDER[k].column, INTERIOR_ORDER[k].row))] = f->interior[k];
    shown.title = "Pass " + std::to_string(number) + ", layer " + std::to_string(layer);
    for (const Pass& q : model.passes) plotted.push_back(&q);
  }
  if (!model.source.empty()) shown.title += " of " + model.source;

  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1440\" height=\"400\" viewBox=\"0 0 1440 400\" "
      "font-family=\"DejaVu Sans, Arial, sans-serif\">\n<rect width=\"1440\" height=\"400\" fill=\"#ffffff\"/>\n";
  grid_svg(out, shown, 20, 50);
  plot_svg(out, plotted, 740, 50);
  out += "</svg>\n";
  return out;
}

}  // namespace laplace::view
