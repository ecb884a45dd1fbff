/*
 * Renders one layer of a run as a single SVG string: one coloured cell per grid point with its
 * printed value, optional flow overlays, and a log-scaled convergence plot of the passes.
 * model_svg picks the pass and layer, then draws cells, flow, values, notes and plot in that
 * order, so each later item lies on top of the earlier ones. Each helper appends to one body
 * string and returns the y where it ended, and the canvas height comes from the lowest of these.
 * The XML header and the arrow marker are put in front only at the end, once that height is known.
 */
#include "view_core/svg_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "view_core/exports.h"
#include "view_core/flow.h"
#include "view_core/log_scale.h"
#include "view_core/number_format.h"

namespace laplace::view {
namespace {

// The layout, in px. Text is DejaVu Sans (or the viewer's sans-serif); every
// fixed text is measured inside the canvas by the tests, in Chromium and in
// librsvg. A text whose length depends on the run (the transcript's name) is
// cut to a number of characters that fits at a full em each.
constexpr double CANVAS_WIDTH = 1480;
constexpr double LEFT = 20;
constexpr double GRID_LEFT = 76;  // room for the row numbers and "column"
constexpr double GRID_TOP = 84;
constexpr double CELL_WIDTH = 108;  // the widest printed value, 15 characters at 11 px
constexpr double CELL_HEIGHT = 44;
constexpr double MIN_FLOW_CELL_HEIGHT = 40;
constexpr double MAX_FLOW_CELL_HEIGHT = 162;
constexpr double GRID_RIGHT = GRID_LEFT + GRID_COLUMNS * CELL_WIDTH;
constexpr double PLOT_LEFT = 960;
constexpr double PLOT_TOP = 84;
constexpr double PLOT_WIDTH = 480;
constexpr double PLOT_HEIGHT = 260;
constexpr double LINE = 17;  // from one line of 12 px text to the next
// The transcript's name gets one 12 px em per character across the width from LEFT to the grid's
// right edge.
constexpr std::size_t NAME_CHARACTERS = static_cast<std::size_t>((GRID_RIGHT - LEFT) / 12);

// Ten colours from dark to light; a value's share of the range between the lowest and highest
// shown value picks its entry.
constexpr std::array<const char*, 10> PALETTE = {"#440154", "#482878", "#3e4989", "#31688e", "#26828e",
                                                 "#1f9e89", "#35b779", "#6ece58", "#b5de2b", "#fde725"};
// Colours of the plotted passes, reused in turn when there are more than four.
constexpr std::array<const char*, 4> SERIES = {"#2f5fb3", "#d1495b", "#2a9d8f", "#e9a23b"};

// Coordinates and the font size go through hundredths; the content goes through markup_escaped
// before it is placed between the tags.
std::string text(double x, double y, double size, const std::string& content, const std::string& attributes = "") {
  return "<text x=\"" + hundredths(x) + "\" y=\"" + hundredths(y) + "\" font-size=\"" + hundredths(size) + "\"" +
         (attributes.empty() ? "" : " " + attributes) + ">" + markup_escaped(content) + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2) {
  return "M" + hundredths(x1) + " " + hundredths(y1) + " L" + hundredths(x2) + " " + hundredths(y2);
}

// `name` cut in the middle to at most `limit` characters (code points).
std::string shortened(const std::string& name, std::size_t limit) {
  std::vector<std::string> chars;
  for (std::size_t k = 0; k < name.size();) {
    std::size_t n = 1;
    while (k + n < name.size() && (static_cast<unsigned char>(name[k + n]) & 0xC0) == 0x80) ++n;
    chars.push_back(name.substr(k, n));
    k += n;
  }
  if (chars.size() <= limit) return name;
  // One place goes to the ellipsis: for limit 10, head is 4 and tail 5, so four code points, the
  // ellipsis and the last five are kept.
  const std::size_t head = (limit - 1) / 2, tail = limit - 1 - head;
  std::string out;
  for (std::size_t k = 0; k < head; ++k) out += chars[k];
  out += "\u2026";
  for (std::size_t k = chars.size() - tail; k < chars.size(); ++k) out += chars[k];
  return out;
}

struct Shown {
  std::array<Reading, GRID_POINTS> grid;
  std::string title;
  // The flow takes its spacings from this pass's settings.
  const Pass* pass = nullptr;  // null for a set-up without sweeps
};

// Where the grid is drawn: its cells' size, and whether they keep dx : dy.
struct GridBox {
  double cell_height = CELL_HEIGHT;
  bool to_proportion = false;
  // x and y take 0-based grid coordinates and return cell centres; y grows upward from the bottom,
  // so row 1 is the lowest cell, as the program numbers rows.
  double x(double gx) const { return GRID_LEFT + (gx + 0.5) * CELL_WIDTH; }
  double y(double gy) const { return bottom() - (gy + 0.5) * cell_height; }
  double bottom() const { return GRID_TOP + GRID_ROWS * cell_height; }
};

GridBox grid_box(const SvgChoice& choice, const FlowSpacings& s) {
  GridBox box;
  // Without a flow overlay or known spacings the cells keep their default height.
  if (!(choice.arrows || choice.contours) || s.status != FlowStatus::known) return box;
  const double h = CELL_WIDTH * (s.dy / s.dx);
  // Cells keep their width and take a height in the ratio dy : dx. For dx = dy that is 108 px,
  // drawn to proportion; dx = 0.5 and dy = 2 ask for 432 px, which is clamped to 162 and not to
  // proportion.
  box.to_proportion = h >= MIN_FLOW_CELL_HEIGHT && h <= MAX_FLOW_CELL_HEIGHT;
  box.cell_height = std::clamp(h, MIN_FLOW_CELL_HEIGHT, MAX_FLOW_CELL_HEIGHT);
  return box;
}

// The colour of each point's cell and of the text on it.
struct Colours {
  std::array<std::string, GRID_POINTS> fill, ink;
  // These point at the first readings holding the smallest and largest finite shown values; the
  // colour key prints their texts at its two ends.
  const Reading* lowest = nullptr;
  const Reading* highest = nullptr;
};

Colours colours(const Shown& s) {
  Colours c;
  double lo = INFINITY, hi = -INFINITY;
  std::array<double, GRID_POINTS> value{};
  for (std::size_t p = 0; p < s.grid.size(); ++p) {
    const Reading& r = s.grid[p];
    // A point not shown counts as NaN, so it takes no part in the range or the palette and is
    // drawn grey.
    value[p] = r.shown() ? r.value() : NAN;
    if (std::isfinite(value[p])) {
      if (value[p] < lo) c.lowest = &r;
      if (value[p] > hi) c.highest = &r;
      lo = std::min(lo, value[p]);
      hi = std::max(hi, value[p]);
    }
  }
  for (std::size_t p = 0; p < s.grid.size(); ++p) {
    c.fill[p] = "#dddddd";
    c.ink[p] = "#000000";
    if (std::isfinite(value[p])) {
      // With one value everywhere the range is empty and every point takes the palette's middle.
      // Example: lo 0, hi 100, value 37 gives t 0.37 and entry 3; t = 1 would give 10, so the min
      // keeps the highest value at entry 9.
      const double t = hi > lo ? (value[p] - lo) / (hi - lo) : 0.5;
      const auto k = std::min<std::size_t>(PALETTE.size() - 1, static_cast<std::size_t>(t * PALETTE.size()));
      c.fill[p] = PALETTE[k];
      // The first six palette entries are dark, so text on them is white.
      if (k < 6) c.ink[p] = "#ffffff";
    }
  }
  return c;
}

double cell_top(int j, const GridBox& box) { return GRID_TOP + (GRID_ROWS - j) * box.cell_height; }

void cells_svg(std::string& out, const Colours& c, const GridBox& box) {
  // All points, corners included, top row first; the white stroke forms the gap between cells.
  for (int j = GRID_ROWS; j >= 1; --j)
    for (int i = 1; i <= GRID_COLUMNS; ++i)
      out += "<rect x=\"" + hundredths(GRID_LEFT + (i - 1) * CELL_WIDTH) + "\" y=\"" + hundredths(cell_top(j, box)) +
             "\" width=\"" + hundredths(CELL_WIDTH) + "\" height=\"" + hundredths(box.cell_height) + "\" fill=\"" +
             c.fill[static_cast<std::size_t>(grid_index(i, j))] + "\" stroke=\"#ffffff\"/>";
  out += "\n";
}

// The values in their cells (over the flow, each edged in its cell's colour
// so that it stays readable), the numbers of the rows and columns and the
// colour key; returns the y below them.
double values_svg(std::string& out, const Shown& s, const Colours& c, const GridBox& box, bool edged) {
  for (int j = GRID_ROWS; j >= 1; --j)
    for (int i = 1; i <= GRID_COLUMNS; ++i) {
      const auto p = static_cast<std::size_t>(grid_index(i, j));
      const Reading& r = s.grid[p];
      std::string look = "fill=\"" + c.ink[p] + "\" text-anchor=\"middle\"";
      // paint-order draws the stroke first, so it becomes a halo behind the glyphs instead of
      // covering them.
      if (edged) look += " stroke=\"" + c.fill[p] + "\" stroke-width=\"3\" paint-order=\"stroke\"";
      // The +4 lowers the 11 px baseline so the text sits about the cell's middle; a point not
      // shown prints a dash.
      out += text(box.x(i - 1), cell_top(j, box) + box.cell_height / 2 + 4, 11, r.shown() ? r.text() : "-", look);
    }
  // The program's numbering: rows from the lower edge, columns from the left.
  out += text(GRID_LEFT - 8, GRID_TOP - 8, 11, "row", "text-anchor=\"end\"");
  for (int j = 1; j <= GRID_ROWS; ++j)
    out += text(GRID_LEFT - 8, box.y(j - 1) + 4, 11, std::to_string(j), "text-anchor=\"end\"");
  const double labels = box.bottom() + 16;
  out += text(GRID_LEFT - 8, labels, 11, "column", "text-anchor=\"end\"");
  for (int i = 1; i <= GRID_COLUMNS; ++i)
    out += text(box.x(i - 1), labels, 11, std::to_string(i), "text-anchor=\"middle\"");

  const double key = labels + 14;
  // Ten 28 px swatches span 280 px from GRID_LEFT + 120; the lowest value ends 8 px before them
  // and the highest starts 8 px after them, at +408.
  for (std::size_t k = 0; k < PALETTE.size(); ++k)
    out += "<rect x=\"" + hundredths(GRID_LEFT + 120 + static_cast<double>(k) * 28) + "\" y=\"" + hundredths(key) +
           "\" width=\"28\" height=\"12\" fill=\"" + PALETTE[k] + "\"/>";
  // The first finite value sets both pointers, so checking one is enough; with no finite value the
  // key shows no numbers.
  if (c.lowest != nullptr) {
    out += text(GRID_LEFT + 112, key + 11, 11, c.lowest->text(), "text-anchor=\"end\"");
    out += text(GRID_LEFT + 128 + 280, key + 11, 11, c.highest->text());
  }
  out += "\n";
  return key + 12;
}

// The flow over the grid; returns the lines of its key.
std::vector<std::string> flow_svg(std::string& out, const Shown& s, const SvgChoice& choice, const GridBox& box) {
  std::vector<std::string> notes = {"The flow, computed by laplace-view from the printed values, not by the program:"};
  // A set-up without a pass has no settings and so no spacings.
  const FlowSpacings spacings = s.pass != nullptr ? flow_spacings(s.pass->settings) : FlowSpacings{};

  if (choice.contours) {
    const Contours c = contours(s.grid);
    if (!c.drawn) {
      notes.push_back("No equipotential lines: not every value of this layer is known.");
    } else if (c.lines.empty()) {
      notes.push_back("No equipotential lines: the potential is the same at every point but the corners.");
    } else {
      std::string d;
      for (const ContourLine& l : c.lines)
        for (const Segment& g : l.segments) {
          if (!d.empty()) d += ' ';
          d += line(box.x(g.x1), box.y(g.y1), box.x(g.x2), box.y(g.y2));
        }
      // The same path is drawn twice, a wide translucent white one under a thin black one, so the
      // lines stay visible over dark and light cells alike.
      out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.7\" stroke-width=\"3.5\"/>\n";
      out += "<path d=\"" + d + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1.2\"/>\n";
      const Level& first = c.lines.front().level;
      const Level& last = c.lines.back().level;
      notes.push_back("Equipotential lines (\u03c6 constant, black): every " + decimal_text(c.step.digits, c.step.exponent) +
                      ", from " + decimal_text(first.digits, first.exponent) + " to " +
                      decimal_text(last.digits, last.exponent) + ".");
    }
  }
  if (choice.arrows) {
    if (s.pass == nullptr) {
      notes.push_back("No arrows: the transcript has no pass of the sweeps, whose spacings they need.");
    } else if (spacings.status == FlowStatus::no_spacings) {
      notes.push_back("No arrows: dx and dy are not known (a transcript without its answers; give them with --answers).");
    } else if (spacings.status == FlowStatus::zero_spacing) {
      notes.push_back("No arrows: dx or dy is zero.");
    } else {
      // The arrows need both the velocities and the spacings; an empty set means there is no flow
      // anywhere.
      const ArrowField a = arrows(velocities(s.grid, spacings), spacings);
      if (a.arrows.empty()) {
        notes.push_back("No arrows: the potential has the same value at every point (no flow).");
      } else {
        // A still point is a dot: a path without length would still carry
        // an arrowhead, pointing nowhere in particular.
        std::string shafts, dots;
        for (const Arrow& r : a.arrows) {
          if (r.still())
            dots += "<circle cx=\"" + hundredths(box.x(r.x1)) + "\" cy=\"" + hundredths(box.y(r.y1)) + "\" r=\"3\"/>";
          else
            shafts += "<path d=\"" + line(box.x(r.x1), box.y(r.y1), box.x(r.x2), box.y(r.y2)) + "\"/>";
        }
        if (!shafts.empty()) {
          out += "<g fill=\"none\" stroke=\"#ffffff\" stroke-opacity=\"0.7\" stroke-width=\"4\">" + shafts + "</g>\n";
          // marker-end refers to the #head marker, which model_svg puts in the header whenever
          // arrows are chosen, the only case that reaches this line.
          out += "<g fill=\"none\" stroke=\"#c0143c\" stroke-width=\"1.6\" marker-end=\"url(#head)\">" + shafts + "</g>\n";
        }
        if (!dots.empty()) out += "<g fill=\"#c0143c\" stroke=\"#ffffff\" stroke-width=\"1\">" + dots + "</g>\n";
        notes.push_back("Arrows (red): velocity V = grad \u03c6, from low to high potential; central differences inside,");
        notes.push_back("one-sided at the edges, none at the corners (no update uses them). Each arrow is where the flow");
        notes.push_back("carries a particle in the time T = " + significant(a.time, 4) +
                        ", centred on its point; the fastest speed is " + significant(a.fastest, 4) + ".");
        if (!dots.empty()) notes.push_back("A red dot: no flow at that point at this scale (its arrow would have no length).");
      }
    }
  }
  if (spacings.status == FlowStatus::known) {
    // The raw settings, not the flow's spacings, decide the warning about a negative sign; a
    // missing value reads as 0 and so never warns.
    const double sx = s.pass->settings.dx.value_or(0.0), sy = s.pass->settings.dy.value_or(0.0);
    const std::string ratio = significant(spacings.dx, 7) + " : " + significant(spacings.dy, 7);
    if (box.to_proportion) {
      notes.push_back("Drawn to the proportions |dx| : |dy| = " + ratio + ".");
    } else {
      // Only when both overlays are shown does a distorted cell shape change the angle between
      // them.
      if (choice.arrows && choice.contours) {
        notes.push_back("Not drawn to the proportions |dx| : |dy| = " + ratio + ": the arrows do not cross the lines");
        notes.push_back("at right angles.");
      } else {
        notes.push_back("Not drawn to the proportions |dx| : |dy| = " + ratio + ".");
      }
    }
    if (sx < 0 || sy < 0)
      notes.push_back("A negative spacing is taken by its magnitude: the program uses dx and dy only squared.");
  } else if (choice.contours && !choice.arrows) {
    notes.push_back("The grid's proportions are not known without dx and dy.");
  }
  return notes;
}

// The convergence plot; returns the y below it and its key.
double plot_svg(std::string& out, const std::vector<const Pass*>& passes) {
  constexpr double x0 = PLOT_LEFT, y0 = PLOT_TOP, W = PLOT_WIDTH, H = PLOT_HEIGHT;
  out += text(x0 - 40, 30, 16, "Convergence of the sweeps");
  out += "<path d=\"" + line(x0 - 40, 45, x0 - 12, 45) + "\" stroke=\"#555555\" stroke-width=\"1.5\"/>";
  out += text(x0 - 6, 49, 12, "largest change of a point between layers (printed values)");
  out += "<path d=\"" + line(x0 - 40, 63, x0 - 12, 63) +
         "\" stroke=\"#555555\" stroke-width=\"1.5\" stroke-dasharray=\"5 3\"/>";
  out += text(x0 - 6, 67, 12, "largest distance from the steady state, computed by laplace-view");
  // Starting at 2 puts the axis at layer 2 even without points; the max in px keeps the divisor at
  // least 1.
  std::int64_t last = 2;
  double lo = INFINITY, hi = -INFINITY;
  for (const Pass* p : passes)
    for (const PlotPoint& q : p->plot) {
      last = std::max(last, q.layer);
      // Only positive finite values fit a log scale, so zeros, NaN and infinities stay out of the
      // range.
      for (const double v : {q.change, q.distance})
        if (std::isfinite(v) && v > 0) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
    }
  out += "<rect x=\"" + hundredths(x0) + "\" y=\"" + hundredths(y0) + "\" width=\"" + hundredths(W) + "\" height=\"" +
         hundredths(H) + "\" fill=\"none\" stroke=\"#888888\"/>\n";
  // With no such value, for example a set-up without passes, only the empty frame and a note are
  // drawn.
  if (!std::isfinite(lo)) {
    out += text(x0 + 10, y0 + 20, 12, "no change to plot");
    return y0 + H;
  }
  int top = decade_above(hi), bottom = decade_below(lo);
  // Forces top above bottom, because py and the tick labels divide by top - bottom.
  if (top <= bottom) top = bottom + 1;
  const auto px = [&](std::int64_t layer) {
    return x0 + W * static_cast<double>(layer - 2) / static_cast<double>(std::max<std::int64_t>(last - 2, 1));
  };
  // 10^top maps to the plot's top edge and 10^bottom to its bottom edge.
  const auto py = [&](double v) { return y0 + H * (top - portable_log10(v)) / (top - bottom); };
  // Keeps the labels to about six steps: a span of 14 decades labels every second one.
  const int every = std::max(1, (top - bottom) / 6);
  for (int e = bottom; e <= top; e += every)
    out += text(x0 - 4, y0 + H * (top - e) / (top - bottom) + 4, 11, "1E" + std::to_string(e), "text-anchor=\"end\"");
  out += text(x0, y0 + H + 16, 11, "layer 2");
  out += text(x0 + W, y0 + H + 16, 11, "layer " + std::to_string(last), "text-anchor=\"end\"");
  for (std::size_t s = 0; s < passes.size(); ++s) {
    const char* colour = SERIES[s % SERIES.size()];
    for (int which = 0; which < 2; ++which) {
      std::string path;
      for (const PlotPoint& q : passes[s]->plot) {
        const double v = which == 0 ? q.change : q.distance;
        // A skipped point leaves no gap, because the next kept point is joined to the previous one
        // by L.
        if (!std::isfinite(v) || v <= 0) continue;
        path += (path.empty() ? "M" : " L") + hundredths(px(q.layer)) + " " + hundredths(py(v));
      }
      if (path.empty()) continue;
      // which 0 draws the change between layers as a solid line and which 1 the distance from the
      // steady state dashed, matching the legend drawn above.
      out += "<path d=\"" + path + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\"" +
             (which == 1 ? " stroke-dasharray=\"5 3\"" : "") + "/>\n";
    }
  }
  // One name a pass, six to a row under the plot.
  const double key = y0 + H + 36;
  for (std::size_t s = 0; s < passes.size(); ++s) {
    const double x = x0 + 80 * static_cast<double>(s % 6), y = key + LINE * static_cast<double>(s / 6);
    out += text(x, y, 12, "pass " + std::to_string(passes[s]->number),
                std::string("fill=\"") + SERIES[s % SERIES.size()] + "\"");
  }
  // Rows used, rounded up: seven passes take two rows.
  return key + LINE * static_cast<double>((passes.size() + 5) / 6);
}

}  // namespace

std::string model_svg(const RunModel& model, const SvgChoice& choice, std::string& why) {
  Shown shown;
  std::vector<const Pass*> plotted;
  if (model.passes.empty()) {
    // Without passes only layer 1 of the last set-up exists, so naming any pass or another layer
    // fails with why set.
    if (choice.pass || (choice.layer && *choice.layer != 1)) {
      why = "the transcript has no pass of the sweeps";
      return {};
    }
    shown.grid = model.last_setup;
    shown.title = "Set-up " + std::to_string(model.setups) + ", layer 1";
  } else {
    // The default is the last pass; pass numbers count from 1.
    const int number = choice.pass.value_or(static_cast<int>(model.passes.size()));
    if (number < 1 || static_cast<std::size_t>(number) > model.passes.size()) {
      why = "there is no pass " + std::to_string(number) + " (the transcript has " +
            std::to_string(model.passes.size()) + ")";
      return {};
    }
    const Pass& p = model.passes[static_cast<std::size_t>(number - 1)];
    // Without a chosen layer the last kept frame is shown. Only kept frames can be drawn, so a
    // layer thinned out by the stride is reported as missing.
    const std::int64_t layer = choice.layer.value_or(p.frames.back().layer);
    const auto f = std::find_if(p.frames.begin(), p.frames.end(), [&](const Frame& x) { return x.layer == layer; });
    if (f == p.frames.end()) {
      why = "pass " + std::to_string(number) + " has no layer " + std::to_string(layer) + " kept (its layers are 1 to " +
            std::to_string(p.last_layer) + (p.stride > 1 ? ", every " + std::to_string(p.stride) + "th kept" : "") + ")";
      return {};
    }
    shown.grid = layer_values(p, *f);
    shown.title = "Pass " + std::to_string(number) + ", layer " + std::to_string(layer);
    shown.pass = &p;
    // Every pass goes into the plot, not only the one shown.
    for (const Pass& q : model.passes) plotted.push_back(&q);
  }

  const bool flow = choice.arrows || choice.contours;
  // The box is fixed before anything is drawn, because cells, flow and values all use its cell
  // height.
  const GridBox box = grid_box(choice, shown.pass != nullptr ? flow_spacings(shown.pass->settings) : FlowSpacings{});
  std::string body = text(LEFT, 30, 16, shown.title);
  if (!model.source.empty()) body += text(LEFT, 50, 12, shortened(model.source, NAME_CHARACTERS));
  const Colours c = colours(shown);
  cells_svg(body, c, box);
  // The flow goes after the cells and before the values so the numbers stay on top; its notes are
  // written later, below the colour key.
  const std::vector<std::string> notes = flow ? flow_svg(body, shown, choice, box) : std::vector<std::string>{};
  // The values get an edge exactly when a flow lies under them.
  double bottom = values_svg(body, shown, c, box, flow) + 6;
  for (const std::string& note : notes) body += text(LEFT, bottom += LINE, 12, note);
  // The plot sits beside the grid, so the canvas must reach below whichever of the two ends lower.
  bottom = std::max(bottom, plot_svg(body, plotted));
  // The height is rounded up to a whole pixel after a 16 px margin.
  const std::string height = hundredths(std::ceil(bottom + 16));

  std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + hundredths(CANVAS_WIDTH) + "\" height=\"" + height +
      "\" viewBox=\"0 0 " + hundredths(CANVAS_WIDTH) + " " + height +
      "\" font-family=\"DejaVu Sans, Arial, sans-serif\">\n<rect width=\"" + hundredths(CANVAS_WIDTH) +
      "\" height=\"" + height + "\" fill=\"#ffffff\"/>\n";
  if (choice.arrows)
    head += "<defs><marker id=\"head\" viewBox=\"0 0 10 10\" refX=\"8\" refY=\"5\" markerWidth=\"5\" markerHeight=\"5\" "
            "orient=\"auto\"><path d=\"M0 0 L10 5 L0 10 z\" fill=\"#c0143c\"/></marker></defs>\n";
  // The body of a run of many passes is long (its plot): it takes the head
  // in place rather than being copied after it.
  body.insert(0, head);
  body += "</svg>\n";
  return body;
}

}  // namespace laplace::view
