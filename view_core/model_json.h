// The run model as JSON: the data of `laplace-view --json`, of the page, and
// of the browser's reader. Its fields are documented in laplace-view(1).
#pragma once

#include <string>

#include "view_core/run_model.h"

namespace laplace::view {

inline constexpr int MODEL_VERSION = 2;

// The whole model: one line of JSON and a LF, "<", ">" and "&" escaped, so
// that the same bytes can stand in an HTML page's script element.
std::string model_json(const RunModel& model, const std::string& producer);

// The page's downloads in the same form: {"csv": the CSV, "svg": the SVG of
// the result, "svgArrows", "svgContours", "svgFlow": the same with the
// arrows, the equipotential lines, or both}.
std::string exports_json(const RunModel& model);

}  // namespace laplace::view
