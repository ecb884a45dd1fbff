// The flow and the explanations in the run model's JSON (laplace-view(1),
// THE RUN MODEL).
#pragma once

#include <nlohmann/json.hpp>

#include "view_core/run_model.h"

namespace laplace::view {

// A pass's "flow": who computes it, whether it can be had, the spacings used.
nlohmann::ordered_json flow_json(const Pass& pass);

// A frame's velocities: 35 in grid order, each null or [u, v].
nlohmann::ordered_json velocities_json(const Pass& pass, const Frame& frame);

// The flow of one frame as drawn: its velocities, its arrows and its
// equipotential lines in grid units (flow.h), for the page to draw and to
// check its drawing against.
nlohmann::ordered_json flow_geometry_json(const Pass& pass, const Frame& frame);

}  // namespace laplace::view
