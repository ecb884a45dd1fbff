/*
 * Wraps a RunReader behind the C functions of run_reader_c.h. feed, type and end hand bytes and
 * the end of input straight to the reader. Each query builds its answer from a fresh model() and
 * stores it in the handle's text, so a returned pointer lasts only until the next call that
 * rewrites text. Queries that take a pass check it against the model's passes and return NULL
 * outside 1 to their count. explain keeps one replay across calls for as long as the pass asked
 * for stays the same.
 */
#include "web/api/run_reader_c.h"

#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "view_core/explanation.h"
#include "view_core/exports.h"
#include "view_core/flow_json.h"
#include "view_core/model_json.h"
#include "view_core/run_reader.h"

struct laplace_view_reader {
  explicit laplace_view_reader(std::size_t max_frames) : reader({max_frames, ""}) {}
  laplace::view::RunReader reader;
  std::string text;  // the last string returned
  // 0 until explain is first called, so the first call always starts from an empty replay.
  int replayed_pass = 0;
  std::optional<laplace::view::PassReplay> replay;  // of pass replayed_pass
};

namespace {

// The SVG of a pass and layer (0: the defaults) with the flow asked for.
const char* svg(laplace_view_reader* reader, int pass, long long layer, unsigned flow) {
  laplace::view::SvgChoice choice;
  // Pass and layer of 0 or below leave the SvgChoice defaults, and the flow bits set the two
  // switches independently: flow 3 turns on both arrows and contours, flow 0 neither.
  if (pass > 0) choice.pass = pass;
  if (layer > 0) choice.layer = layer;
  choice.arrows = (flow & LAPLACE_VIEW_ARROWS) != 0;
  choice.contours = (flow & LAPLACE_VIEW_CONTOURS) != 0;
  std::string why;
  // An empty result from model_svg means nothing could be drawn, and it becomes NULL; the reason
  // left in why is not passed on.
  reader->text = laplace::view::model_svg(reader->reader.model(), choice, why);
  return reader->text.empty() ? nullptr : reader->text.c_str();
}

}  // namespace

extern "C" {

laplace_view_reader* laplace_view_reader_new(unsigned max_frames) {
  // A count of 0 takes DEFAULT_MAX_FRAMES; nothrow new makes an allocation failure reach the C
  // caller as NULL rather than as an exception.
  return new (std::nothrow)
      laplace_view_reader(max_frames == 0 ? laplace::view::DEFAULT_MAX_FRAMES : std::size_t{max_frames});
}

void laplace_view_reader_free(laplace_view_reader* reader) { delete reader; }

void laplace_view_reader_feed(laplace_view_reader* reader, const char* bytes, size_t size) {
  reader->reader.feed(std::string_view(bytes, size));
}

void laplace_view_reader_type(laplace_view_reader* reader, const char* bytes, size_t size) {
  reader->reader.type(std::string_view(bytes, size));
}

void laplace_view_reader_end(laplace_view_reader* reader) { reader->reader.end(); }

unsigned long laplace_view_reader_revision(const laplace_view_reader* reader) { return reader->reader.revision(); }

const char* laplace_view_reader_json(laplace_view_reader* reader) {
  reader->text = laplace::view::model_json(reader->reader.model(), "laplace-view " LAPLACE_VERSION);
  return reader->text.c_str();
}

const char* laplace_view_reader_export(laplace_view_reader* reader, const char* format, int pass, long long layer) {
  // A null format compares as empty and ends in the NULL branch.
  const std::string_view f = format != nullptr ? format : "";
  const laplace::view::RunModel model = reader->reader.model();
  if (f == "json") {
    reader->text = laplace::view::model_json(model, "laplace-view " LAPLACE_VERSION);
  } else if (f == "csv") {
    reader->text = laplace::view::model_csv(model);
  } else if (f == "svg") {
    // The SVG export draws no flow, since it passes 0 for the flow bits.
    return svg(reader, pass, layer, 0);
  } else {
    return nullptr;
  }
  return reader->text.c_str();
}

const char* laplace_view_reader_svg(laplace_view_reader* reader, int pass, int layer, unsigned flow) {
  return svg(reader, pass, layer, flow);
}

const char* laplace_view_reader_flow(laplace_view_reader* reader, int pass, int layer) {
  const laplace::view::RunModel model = reader->reader.model();
  if (pass < 1 || static_cast<std::size_t>(pass) > model.passes.size()) return nullptr;
  const laplace::view::Pass& p = model.passes[static_cast<std::size_t>(pass - 1)];
  // The layer must equal a kept frame's layer exactly, so a layer that the pass computed but did
  // not keep gives NULL.
  for (const laplace::view::Frame& f : p.frames)
    if (f.layer == layer) {
      reader->text = laplace::view::flow_geometry_json(p, f).dump();
      return reader->text.c_str();
    }
  return nullptr;
}

const char* laplace_view_reader_explain(laplace_view_reader* reader, int pass, int layer, int column,
                                        int row) {
  const laplace::view::RunModel model = reader->reader.model();
  if (pass < 1 || static_cast<std::size_t>(pass) > model.passes.size()) return nullptr;
  // A replay belongs to one pass: asking for another pass drops it, while asking again for the
  // same pass reuses it, so increasing layers of that pass share one run of its sweeps.
  if (pass != reader->replayed_pass) reader->replay.reset();
  reader->replayed_pass = pass;
  reader->text = laplace::view::explanation(model.passes[static_cast<std::size_t>(pass - 1)], layer, column, row,
                                            reader->replay);
  return reader->text.empty() ? nullptr : reader->text.c_str();
}

const char* laplace_view_reader_explanations(laplace_view_reader* reader, int pass, int layer) {
  const laplace::view::RunModel model = reader->reader.model();
  if (pass < 1 || static_cast<std::size_t>(pass) > model.passes.size()) return nullptr;
  reader->text = laplace::view::layer_explanations(model.passes[static_cast<std::size_t>(pass - 1)], layer);
  return reader->text.empty() ? nullptr : reader->text.c_str();
}

}  // extern "C"
