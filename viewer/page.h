// Writes the HTML page of a run: one self-contained file (its style, the run
// model as its data, and its script inline) that draws each pass's layers as
// a colour map and the convergence plot.
#pragma once

#include <string>

namespace laplace::view {

// The page for the run model `model_json` with its downloads `exports_json`
// and the explanations of its values `explanations_json` (all three safe
// inside a script element), titled `title`.
std::string render_page(const std::string& model_json, const std::string& exports_json,
                        const std::string& explanations_json, const std::string& title);

}  // namespace laplace::view
