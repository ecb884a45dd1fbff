// Writes the HTML page of a run: one self-contained file (its style, the run
// model as its data, and its script inline) that draws each pass's layers as
// a colour map and the convergence plot. It is written in two parts around
// the model, which may be written in pieces between them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace laplace::view {

using PageOut = std::function<void(std::string_view)>;

// Writes a part of the page's data.
using PageWriter = std::function<void(const PageOut&)>;

// The page up to its data, titled `title`.
void page_before_data(const PageOut& out, const std::string& title);
// The page after its data: its downloads and the explanations of its values
// (each safe inside a script element, as model_json.h and explanation.h
// write them), each written by its writer, and the script.
void page_after_data(const PageOut& out, const PageWriter& exports, const PageWriter& explanations);

// The whole page for the model `model_json`.
std::string render_page(const std::string& model_json, const std::string& exports_json,
                        const std::string& explanations_json, const std::string& title);

}  // namespace laplace::view
