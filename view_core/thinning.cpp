/*
 * Thins a stream of layers, read one by one, into bounded lists. FrameThinner keeps frames whose
 * layer minus one is a multiple of the stride. When the limit is reached, it doubles the stride
 * and drops the frames that are off the new grid. The newest off-grid frame waits in tail_.
 * PlotThinner copies the first EXACT_CHANGES points unchanged, then buckets later points by their
 * layer offset divided by the stride, keeping each bucket's lowest and highest change.
 */
#include "view_core/thinning.h"

#include <cmath>
#include <utility>

namespace laplace::view {

void FrameThinner::add(Frame frame) {
  // Example with limit 3: layers 1, 2 and 3 are kept; layer 4 doubles the stride to 2, which
  // leaves 1 and 3 kept and sends 4 to tail_.
  if ((frame.layer - 1) % stride_ == 0 && kept_.size() >= regular_limit_) {
    stride_ *= 2;
    std::vector<Frame> fewer;
    fewer.reserve(kept_.size() / 2 + 1);
    for (Frame& f : kept_)
      if ((f.layer - 1) % stride_ == 0) fewer.push_back(std::move(f));
    kept_ = std::move(fewer);
  }
  if ((frame.layer - 1) % stride_ == 0) {
    kept_.push_back(std::move(frame));
    tail_.reset();
  } else {
    tail_ = std::move(frame);
  }
}

std::vector<Frame> FrameThinner::frames() const {
  std::vector<Frame> all = kept_;
  if (tail_) all.push_back(*tail_);
  return all;
}

namespace {

// Orders points by change, NaN first.
bool less(const PlotPoint& a, const PlotPoint& b) {
  // Nothing is less than NaN, so two NaNs compare false both ways and the order stays strict.
  if (std::isnan(b.change)) return false;
  return std::isnan(a.change) || a.change < b.change;
}

}  // namespace

void PlotThinner::see(Stretch& s, const PlotPoint& p) {
  if (less(p, s.low)) s.low = p;
  if (less(s.high, p)) s.high = p;
}

void PlotThinner::add(const PlotPoint& point) {
  last_ = point;
  if (exact_.size() < EXACT_CHANGES) {
    exact_.push_back(point);
    return;
  }
  // Zero marks first_layer_ as unset.
  if (first_layer_ == 0) first_layer_ = point.layer;
  const std::int64_t offset = point.layer - first_layer_;
  // Each merge doubles the stride and about halves the stretches, so the index is recomputed until
  // the point fits.
  for (;;) {
    const std::int64_t index = offset / stride_;
    if (!stretches_.empty() && stretches_.back().index == index) {
      see(stretches_.back(), point);
      return;
    }
    if (stretches_.size() < MAX_STRETCHES) {
      stretches_.push_back({index, point, point});
      return;
    }
    merge();
  }
}

void PlotThinner::merge() {
  stride_ *= 2;
  std::vector<Stretch> merged;
  merged.reserve(stretches_.size() / 2 + 1);
  for (const Stretch& s : stretches_) {
    const std::int64_t index = s.index / 2;
    if (!merged.empty() && merged.back().index == index) {
      see(merged.back(), s.low);
      see(merged.back(), s.high);
    } else {
      merged.push_back({index, s.low, s.high});
    }
  }
  stretches_ = std::move(merged);
}

std::vector<PlotPoint> PlotThinner::points() const {
  // Held by the model for the whole run: no more room than the points take.
  std::size_t size = exact_.size() + 1;
  for (const Stretch& s : stretches_) size += s.low.layer == s.high.layer ? 1 : 2;
  std::vector<PlotPoint> out;
  out.reserve(size);
  out.insert(out.end(), exact_.begin(), exact_.end());
  for (const Stretch& s : stretches_) {
    if (s.low.layer == s.high.layer) {
      out.push_back(s.low);
    } else if (s.low.layer < s.high.layer) {
      out.push_back(s.low);
      out.push_back(s.high);
    } else {
      out.push_back(s.high);
      out.push_back(s.low);
    }
  }
  // With no stretches, last_ is already the final exact point.
  if (!stretches_.empty() && out.back().layer != last_.layer) out.push_back(last_);
  return out;
}

}  // namespace laplace::view
