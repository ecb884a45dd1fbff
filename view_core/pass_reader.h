// One pass of the sweeps, read from its records: each layer's point records
// and the blank record after them, then the closing block (a blank record,
// the closing record, a blank record). It keeps the layers by the frame rule
// and the changes between layers by the plot rule (thinning.h), with each
// layer's distance from the pass's steady state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "view_core/run_model.h"
#include "view_core/thinning.h"

namespace laplace::view {

// A record that the program prints next, as far as it is known before it is
// read: all of its text, or (for a point record) its integers, which the
// value's field follows up to `width`.
struct NextRecord {
  std::string_view known;
  std::size_t width = 0;
};

// Called with every complete layer as it is read (layer 1 too), before any
// thinning.
using LayerSink = std::function<void(const Pass& pass, std::int64_t layer, const Interior& values)>;

class PassReader {
 public:
  // `pass` holds its number, set-up, kind, first line, question and start;
  // its settings and steady state may be filled in later, before its first
  // layer is read.
  PassReader(Pass pass, std::size_t max_frames, const LayerSink* sink);

  // What the pass's output holds next: one record, or two where a layer
  // may begin or the closing block.
  std::span<const NextRecord> next() const { return {next_.data(), next_count_}; }

  // Takes `body`, which the caller has found to stand where the `which`th
  // of next() does, as that record. Returns why it does not fit.
  std::optional<std::string> take(std::size_t which, std::string_view body);
  // Takes `text` as whichever of next() it is. Returns why it does not fit.
  std::optional<std::string> take(std::string_view text);

  // Why `text` is not what the pass's output holds next.
  std::string problem(std::string_view text) const;

  // Takes back the blank record that began the closing block, where an
  // empty line could also be an echoed Enter (a copy of a terminal window
  // shows blank records as empty lines): the layers go on. False when the
  // closing block had not just begun.
  bool reopen_layers();

  // Some record of the pass is read, or begin() said it ran.
  bool begun() const { return begun_; }
  // The pass runs, whatever it prints: its layer 1 goes to the sink.
  void begin();

  // The closing block is read: the pass's output is over.
  bool over() const { return step_ == Step::over; }

  // Where in the pass its output stops.
  enum class Stop { in_layer, between_layers, closing };
  Stop stop() const;
  std::int64_t layer_being_read() const { return next_layer_; }
  int points_of_layer() const { return count_; }

  // The pass's header, for its settings and steady state.
  Pass& pass() { return pass_; }
  const Pass& pass() const { return pass_; }
  // The pass as read so far: its frames, the layer being read included as
  // far as it is printed, and its plot.
  Pass composed() const;

 private:
  enum class Step { record, layer_blank, closing_record, closing_blank, over };

  std::optional<std::string> take_record(std::string_view body);
  std::string record_problem(std::string_view body) const;
  std::optional<std::string> take_closing(std::string_view body);
  std::optional<std::string> take_blank(std::string_view body);
  void complete_layer();
  void set_next();
  std::string closing_problem(std::string_view body) const;

  Pass pass_;
  const LayerSink* sink_;
  Step step_ = Step::record;
  bool begun_ = false;
  std::int64_t next_layer_ = 2;
  int count_ = 0;  // point records of the layer being read

  Frame layer_;
  std::array<double, INTERIOR_POINTS> previous_{};  // the printed values of the layer before
  std::array<double, INTERIOR_POINTS> current_{};
  FrameThinner frames_;
  PlotThinner plot_;

  std::array<char, 64> prefix_{};  // the integers of the next point record
  std::string closing_;            // the closing record, from the start's edges
  std::array<NextRecord, 2> next_{};
  std::size_t next_count_ = 0;
};

}  // namespace laplace::view
