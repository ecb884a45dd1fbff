/*
 * Serialises the flow of a pass in two shapes. write_flow streams one object per pass to a
 * callback: who computed it, the spacings status and magnitudes, then each frame's velocities, one
 * frame at a time. flow_geometry_json builds one frame's velocities, arrows and equipotential
 * lines as a single object. Both take flow_spacings from the pass's settings and layer_values of a
 * frame, then run them through velocities, arrows and contours.
 */
#include "view_core/flow_json.h"

#include "view_core/flow.h"
#include "view_core/number_format.h"

namespace laplace::view {

using Json = nlohmann::ordered_json;

namespace {

// The return after the switch only covers a value outside the three enumerators.
const char* status_name(FlowStatus s) {
  switch (s) {
    case FlowStatus::known: return "known";
    case FlowStatus::no_spacings: return "noSpacings";
    case FlowStatus::zero_spacing: return "zeroSpacing";
  }
  return "noSpacings";
}

}  // namespace

void write_flow(const std::function<void(std::string_view)>& out, const Pass& pass) {
  const FlowSpacings s = flow_spacings(pass.settings);
  // The magnitudes are written for zero_spacing too; dx and dy are null only when the spacings are
  // unknown.
  const bool spaced = s.status != FlowStatus::no_spacings;
  std::string text = Json{{"computedBy", "laplace-view"},
                          {"status", status_name(s.status)},
                          {"dx", spaced ? Json(s.dx) : Json(nullptr)},
                          {"dy", spaced ? Json(s.dy) : Json(nullptr)}}
                         .dump();
  // The dump of a non-empty object ends in '}'; turning it into ',' keeps the object open for the
  // velocities key appended next.
  text.back() = ',';
  if (s.status != FlowStatus::known) {
    out(text + "\"velocities\":null}");
    return;
  }
  out(text + "\"velocities\":[");
  // Each frame is an array in grid order of [u, v], or null where a point has no velocity; every
  // frame after the first is led by a comma.
  for (std::size_t k = 0; k < pass.frames.size(); ++k) {
    Json frame = Json::array();
    for (const auto& v : velocities(layer_values(pass, pass.frames[k]), s))
      frame.push_back(v ? Json::array({v->u, v->v}) : Json(nullptr));
    std::string piece = k > 0 ? "," : "";  // (not "," + dump(): GCC 12 at -O3 warns of a false overlap)
    piece += frame.dump();
    out(piece);
  }
  out("]}");
}

Json flow_geometry_json(const Pass& pass, const Frame& frame) {
  const auto layer = layer_values(pass, frame);
  const FlowSpacings spacings = flow_spacings(pass.settings);
  const Velocities v = velocities(layer, spacings);
  Json velocity = Json::array();
  for (const auto& p : v) velocity.push_back(p ? Json::array({p->u, p->v}) : Json(nullptr));

  const ArrowField field = arrows(v, spacings);
  Json list = Json::array();
  for (const Arrow& a : field.arrows) list.push_back(Json::array({a.column, a.row, a.x1, a.y1, a.x2, a.y2}));

  const Contours c = contours(layer);
  const auto level = [](const Level& l) {
    return Json{{"digits", l.digits}, {"exponent", l.exponent}, {"value", l.value}, {"text", decimal_text(l.digits, l.exponent)}};
  };
  Json lines = Json::array();
  for (const ContourLine& line : c.lines) {
    Json segments = Json::array();
    for (const Segment& g : line.segments) segments.push_back(Json::array({g.x1, g.y1, g.x2, g.y2}));
    Json l = level(line.level);
    l["segments"] = segments;
    lines.push_back(l);
  }
  // The step is null whenever there are no lines, even if contours chose one.
  return Json{{"computedBy", "laplace-view"},
              {"pass", pass.number},
              {"layer", frame.layer},
              {"status", status_name(spacings.status)},
              {"velocities", velocity},
              {"arrows", {{"time", field.time}, {"fastest", field.fastest}, {"list", list}}},
              {"contours", {{"drawn", c.drawn}, {"step", c.lines.empty() ? Json(nullptr) : level(c.step)}, {"lines", lines}}}};
}

}  // namespace laplace::view
