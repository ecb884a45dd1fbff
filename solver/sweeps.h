// The relaxation sweeps: layer n from layer n - 1 by the five-point formula,
// every computed point printed as it is stored; and what a caller needs to
// compute the layers as the sweeps do (the arithmetic of one point is in
// sweep_arithmetic.h).
#pragma once

#include <cstdint>

#include "console_io/console_io.h"
#include "runtime/run_time.h"
#include "solver/solver_state.h"
#include "solver/sweep_arithmetic.h"

namespace laplace::solver {

// Computes and prints layers 2 to `iterations`, then the closing block.
void run_sweeps(SolverState& state, console_io::ConsoleIo& io, runtime::RunTime& rt);

// Where layer n is kept. The grid stores MAX_LAYERS layers; a layer beyond
// them reuses layers 2 to MAX_LAYERS in turn, so that layer n - 1 is still
// there when layer n is computed, and layer 1 is never overwritten.
constexpr int storage_layer(std::int64_t n) {
  if (n <= MAX_LAYERS) return static_cast<int>(n);
  constexpr std::int64_t REUSED = MAX_LAYERS - 1;  // layers 2 to MAX_LAYERS
  return static_cast<int>(2 + (n - 2) % REUSED);
}
static_assert(storage_layer(MAX_LAYERS + 1) == 2 && storage_layer(2 * MAX_LAYERS - 1) == MAX_LAYERS);

// Makes layer n's storage ready before its first point is computed: layer
// 1's edges copied in, the first time that storage is used.
void begin_layer(SolverState& state, std::int64_t n);

// The neighbours of interior point (i, j) in the stored layer `from`.
inline Neighbours neighbours_of(const PotentialGrid& grid, int i, int j, int from) {
  return {grid.at(i + 1, j, from), grid.at(i - 1, j, from), grid.at(i, j + 1, from), grid.at(i, j - 1, from)};
}

}  // namespace laplace::solver
