// The SVG picture of a run for a report: the grid of one layer as a colour
// map with its values, its columns and rows numbered as the program numbers
// them, optionally the flow over it (flow.h), and the convergence plot of
// every pass. The same bytes on every system: coordinates and numbers are
// formatted by number_format.h, the plot's logarithm by log_scale.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "view_core/run_model.h"

namespace laplace::view {

struct SvgChoice {
  std::optional<int> pass;            // default: the last pass
  std::optional<std::int64_t> layer;  // default: the pass's last layer
  bool arrows = false;                // the velocity's arrows over the grid
  bool contours = false;              // the equipotential lines over the grid
};

// The SVG, or an empty string with `why` set when the choice names no pass
// or no kept layer.
std::string model_svg(const RunModel& model, const SvgChoice& choice, std::string& why);

}  // namespace laplace::view
