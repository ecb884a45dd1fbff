#include "view_core/flow_json.h"

#include "view_core/flow.h"

namespace laplace::view {

using Json = nlohmann::ordered_json;

namespace {

const char* status_name(FlowStatus s) {
  switch (s) {
    case FlowStatus::known: return "known";
    case FlowStatus::no_spacings: return "noSpacings";
    case FlowStatus::zero_spacing: return "zeroSpacing";
  }
  return "noSpacings";
}

}  // namespace

Json flow_json(const Pass& pass) {
  const FlowSpacings s = flow_spacings(pass.settings);
  const bool known = s.status != FlowStatus::no_spacings;
  return Json{{"computedBy", "laplace-view"},
              {"status", status_name(s.status)},
              {"dx", known ? Json(s.dx) : Json(nullptr)},
              {"dy", known ? Json(s.dy) : Json(nullptr)}};
}

Json velocities_json(const Pass& pass, const Frame& frame) {
  Json out = Json::array();
  for (const auto& v : velocities(layer_values(pass, frame), flow_spacings(pass.settings)))
    out.push_back(v ? Json::array({v->u, v->v}) : Json(nullptr));
  return out;
}

}  // namespace laplace::view
