// Setting up the grid: the edges, the interior start values of layer 1, and
// the boundary mask.
//
// Every layer has the same edges, which no sweep writes. They are stored
// into layer 1 by the set-up and into any other layer by copy_edges before
// that layer is first read, so that a session touches only the layers it
// uses: one that ends before the sweeps touches none but layer 1.
#pragma once

#include "solver/dialogue_shape.h"
#include "solver/solver_state.h"

namespace laplace::solver {

using shape::Side;

// The variable that holds that side's boundary value.
std::int32_t& boundary_value(SolverState& state, Side side);
std::int32_t boundary_value(const SolverState& state, Side side);

// Stores that side's boundary value into its points of layer 1.
void fill_edge(SolverState& state, Side side);

// Stores layer 1's edges into `layer`.
void copy_edges(SolverState& state, int layer);

// The interior start value: the four boundary values' sum, formed in 64
// bits, its quarter truncated toward zero, stored as a 32-bit real.
struct StartSteps {
  std::int64_t sum;
  std::int32_t start;
  float value;
};
StartSteps start_steps(const SolverState& state);

// Stores start_steps(state).value into layer 1's interior.
void fill_interior_start(SolverState& state);

// Sets the mask to 1.0 at every edge point.
void mark_edges(SolverState& state);

// Layer 1 as the dialogue's set-up leaves it, from the four boundary values
// held in `state`: each edge filled in the order the values are asked (the
// upper corners come from the upper value), then the interior start values.
void set_up_layer_one(SolverState& state);

}  // namespace laplace::solver
