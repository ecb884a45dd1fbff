// The run model as JSON: the data of `laplace-view --json`, of the page, and
// of the browser's reader. Its fields are documented in laplace-view(1).
#pragma once

#include <string>

#include "viewer/run_model.h"

namespace laplace::view {

inline constexpr int MODEL_VERSION = 1;

// The whole model, one line of JSON (no line end).
std::string model_json(const RunModel& model, const std::string& producer);

}  // namespace laplace::view
