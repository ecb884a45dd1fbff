// The numbers out of a run model: CSV rows for a spreadsheet, and the SVG
// picture (svg_picture.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view_core/run_model.h"
#include "view_core/svg_picture.h"

namespace laplace::view {

inline constexpr char CSV_HEADER[] = "pass,layer,column,row,value\n";

// `text` with &, <, >, " and ' escaped, for HTML and SVG; a byte that is not
// part of well-formed UTF-8, and a control character other than tab, LF and
// CR (which XML does not allow), become U+FFFD.
std::string markup_escaped(std::string_view text);

// Appends the rows of the first `points` interior points of one layer.
void append_csv_rows(std::string& out, int pass, std::int64_t layer, const Interior& values,
                     int points = INTERIOR_POINTS);

// The header and the rows of every frame of every pass in the model.
std::string model_csv(const RunModel& model);

}  // namespace laplace::view
