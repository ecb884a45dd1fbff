// The numbers out of a run model: CSV rows for a spreadsheet and one
// standalone SVG picture (a layer's grid and the convergence plot).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view_core/run_model.h"

namespace laplace::view {

inline constexpr char CSV_HEADER[] = "pass,layer,column,row,value\n";

// `text` with &, <, >, " and ' escaped, for HTML and SVG.
std::string markup_escaped(std::string_view text);

// Appends the rows of the first `points` interior points of one layer.
void append_csv_rows(std::string& out, int pass, std::int64_t layer, const Interior& values,
                     int points = INTERIOR_POINTS);

// The header and the rows of every frame of every pass in the model.
std::string model_csv(const RunModel& model);

struct SvgChoice {
  std::optional<int> pass;            // default: the last pass
  std::optional<std::int64_t> layer;  // default: the pass's last layer
};

// The SVG, or an empty string with `why` set when the choice names no pass
// or no kept layer.
std::string model_svg(const RunModel& model, const SvgChoice& choice, std::string& why);

}  // namespace laplace::view
