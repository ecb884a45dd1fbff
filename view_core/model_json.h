// The run model as JSON: the data of `laplace-view --json`, of the page, and
// of the browser's reader. Its fields are documented in laplace-view(1).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "view_core/run_model.h"

namespace laplace::view {

inline constexpr int MODEL_VERSION = 3;

// The model as JSON written in pieces as the transcript is read: what is
// known from the start, then each pass once its output is over, then the
// rest. One line of JSON and a LF, "<", ">" and "&" escaped, so that the
// same bytes can stand in an HTML page's script element.
class ModelJsonWriter {
 public:
  using Out = std::function<void(std::string_view)>;
  ModelJsonWriter(Out out, std::string producer) : out_(std::move(out)), producer_(std::move(producer)) {}

  void begin(const std::string& source, std::size_t max_frames);
  void pass(const Pass& pass);
  // The rest of the model; its passes are those given to pass().
  void end(const RunModel& model);

 private:
  Out out_;
  std::string producer_;
  bool first_pass_ = true;
};

// The whole model at once, in the same bytes.
std::string model_json(const RunModel& model, const std::string& producer);

// `text` as a JSON string, escaped as above, written in pieces of about
// 64 KiB: the bytes of the whole string's JSON, never all held at once.
void write_json_string(const ModelJsonWriter::Out& out, std::string_view text);

// The page's pictures to download in the same form, with a LF, written a
// picture at a time: {"svg": the SVG of the result, "svgArrows",
// "svgContours", "svgFlow": the same with the arrows, the equipotential
// lines, or both}.
void write_exports(const ModelJsonWriter::Out& out, const RunModel& model);

}  // namespace laplace::view
