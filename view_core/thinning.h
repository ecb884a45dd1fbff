// The two rules that keep a pass of any length within bounds: which layers
// are kept as frames to step through, and which points the convergence plot
// draws. Both take the layers one by one, as they are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "view_core/run_model.h"

namespace laplace::view {

inline constexpr std::size_t DEFAULT_MAX_FRAMES = 2000;
inline constexpr std::size_t EXACT_CHANGES = 1000;
inline constexpr std::size_t MAX_STRETCHES = 1500;

// Layer 1 and every stride-th layer after it, at most max_frames - 1 of
// them, the stride doubling when one more would not fit; and the last layer.
class FrameThinner {
 public:
  explicit FrameThinner(std::size_t max_frames) : regular_limit_(std::max<std::size_t>(max_frames, 2) - 1) {}

  void add(Frame frame);
  // The frames kept, in layer order, the last layer added included.
  std::vector<Frame> frames() const;
  std::int64_t stride() const { return stride_; }

 private:
  std::size_t regular_limit_;
  std::int64_t stride_ = 1;
  std::vector<Frame> kept_;
  std::optional<Frame> tail_;
};

// The first EXACT_CHANGES points as they are; then, per stretch of `stride`
// layers, its smallest and its largest change (NaN counts as the smallest),
// at most MAX_STRETCHES stretches, neighbours merged and the stride doubled
// when one more would not fit; and the last point added.
class PlotThinner {
 public:
  void add(const PlotPoint& point);
  std::vector<PlotPoint> points() const;
  bool thinned() const { return stride_ > 1; }

 private:
  struct Stretch {
    std::int64_t index;
    PlotPoint low, high;
  };
  static void see(Stretch& s, const PlotPoint& p);
  void merge();

  std::vector<PlotPoint> exact_;
  std::vector<Stretch> stretches_;
  std::int64_t stride_ = 1;
  std::int64_t first_layer_ = 0;  // the first layer past the exact ones
  PlotPoint last_;
};

}  // namespace laplace::view
