/*
 * Gives the benchmarks a platform that throws output away while counting it, a repeatable stream
 * of 32-bit patterns, the bit patterns of the values a full solver run computes, and extra
 * statistics. NullPlatform answers every read with end of input and lets every write succeed,
 * adding to `writes` and `bytes`, which the record benchmarks divide by their iterations.
 * grid_values runs the solver's own set-up and sweep steps on a fresh SolverState and records each
 * value in the order it is computed.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <memory>

#include "solver/dialogue_shape.h"
#include "solver/grid_setup.h"
#include "solver/sweeps.h"

namespace laplace::bench {

platform::ReadResult NullPlatform::read(int, char*, std::size_t) { return {0, false}; }

platform::WriteResult NullPlatform::write(int, const char*, std::size_t size) {
  ++writes;
  bytes += size;
  return {size, platform::WriteFailure::none};
}

bool NullPlatform::is_character_device(int) { return false; }

void NullPlatform::do_end_process(int) {
  // Nothing in a benchmark ends the process; if something does, stop loudly.
  std::abort();
}

std::vector<std::uint32_t> random_bits(std::size_t count) {
  std::vector<std::uint32_t> values(count);
  // A fixed seed and the xorshift steps 13, 7, 17 give the same sequence on every run; the top 32
  // bits of each state become one value.
  std::uint64_t x = 0x9E3779B97F4A7C15u;
  for (std::uint32_t& v : values) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    v = static_cast<std::uint32_t>(x >> 32);
  }
  return values;
}

std::vector<std::uint32_t> grid_values() {
  // The program's own set-up and sweep arithmetic, without the printing.
  const auto s = std::make_unique<solver::SolverState>();
  s->dx = 0.1f;
  s->dy = 0.3f;
  s->upper = 100;
  solver::set_up_layer_one(*s);
  std::vector<std::uint32_t> values;
  // Layer one adds every point once (edges and interior); each later layer adds one value per
  // interior point.
  values.reserve(std::size_t{solver::shape::EDGE_POINTS} + std::size_t{solver::shape::INTERIOR_POINTS} * 1000);
  // Edge points of layer one come first, then its interior points, each group in row order.
  for (const bool edges : {true, false}) {
    for (int j = 1; j <= solver::GRID_ROWS; ++j) {
      for (int i = 1; i <= solver::GRID_COLUMNS; ++i) {
        if (solver::shape::is_edge(i, j) == edges) values.push_back(std::bit_cast<std::uint32_t>(s->grid.at(i, j, 1)));
      }
    }
  }
  // Worked out once from dx and dy and reused for every point of every layer.
  const float coefficient = solver::coefficient_steps(s->dx, s->dy).coefficient;
  for (int n = 2; n <= solver::MAX_LAYERS; ++n) {
    // Runs before the layer's points are written; each point reads only layer n - 1, so the order
    // within a layer does not matter.
    solver::begin_layer(*s, n);
    for (int j = 2; j < solver::GRID_ROWS; ++j) {
      for (int i = 2; i < solver::GRID_COLUMNS; ++i) {
        const float v = solver::point_steps(solver::neighbours_of(s->grid, i, j, n - 1), s->dx, s->dy, coefficient).value;
        s->grid.at(i, j, n) = v;
        values.push_back(std::bit_cast<std::uint32_t>(v));
      }
    }
  }
  return values;
}

// Adds the minimum and maximum over repetitions to the statistics the library reports.
void with_spread(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", [](const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
  });
  b->ComputeStatistics("max", [](const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end());
  });
}

}  // namespace laplace::bench
