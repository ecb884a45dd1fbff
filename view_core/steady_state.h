// The grid's exact steady state: the interior values that the five-point
// formula leaves unchanged, for given spacings and edge values, solved
// directly in double precision. laplace-view's own figure, never printed by
// the program.
#pragma once

#include <array>

#include "view_core/run_model.h"

namespace laplace::view {

// Solves the 15 equations (2/dx^2 + 2/dy^2) u(i,j) = (u(i-1,j) + u(i+1,j))/dx^2
// + (u(i,j-1) + u(i,j+1))/dy^2 for the interior, `edges` giving the edge
// points (whole grid, column fastest; interior entries ignored).
SteadyState steady_state(double dx, double dy, const std::array<double, GRID_POINTS>& edges);

// The steady state of a pass from its settings: its boundary values stored
// as the program stores them.
SteadyState steady_state(const Settings& settings);

// The largest distance of a layer's printed values from the steady state;
// NaN without a steady state or where a value is not finite or not shown.
double distance(const std::array<double, INTERIOR_POINTS>& values, const SteadyState& steady);
double distance(const Interior& layer, const SteadyState& steady);

}  // namespace laplace::view
