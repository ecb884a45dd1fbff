// The flow and the explanations in the run model's JSON (laplace-view(1),
// THE RUN MODEL).
#pragma once

#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "view_core/run_model.h"

namespace laplace::view {

// A pass's "flow", as one JSON object written a frame at a time (no "<", ">"
// or "&" in it): who computes it, whether it can be had, the spacings used,
// and each frame's velocities (laplace-view(1), THE RUN MODEL).
void write_flow(const std::function<void(std::string_view)>& out, const Pass& pass);

// The flow of one frame as drawn: its velocities, its arrows and its
// equipotential lines in grid units (flow.h), for the page to draw and to
// check its drawing against.
nlohmann::ordered_json flow_geometry_json(const Pass& pass, const Frame& frame);

}  // namespace laplace::view
