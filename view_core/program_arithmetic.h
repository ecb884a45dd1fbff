// The program's sweep arithmetic, step by step, for the explanation of how
// each value came about: the coefficient's steps, one point's update with
// every intermediate and its rounding, and layer 1 as the set-up leaves it.
//
// STAND-IN: until the solver exposes its own update (the program's sweeps
// using the same function), these restate it; they are to become calls of
// the solver's functions, with no arithmetic of their own.
#pragma once

#include <array>
#include <cstdint>

#include "view_core/run_model.h"

namespace laplace::view {

// compute_coefficient's steps: dx^2 dy^2 / (2 dy^2 + 2 dx^2).
struct CoefficientSteps {
  double dy_squared = 0;  // dy x dy
  double a = 0;           // (dy x dy) x 2
  double dx_squared = 0;  // dx x dx
  double b = 0;           // (dx x dx) x 2
  double d = 0;           // a + b
  double p = 0;           // (dy x dy) x (dx x dx)
  double quotient = 0;    // p / d
  float coefficient = 0;  // rounded to 32 bits, stored
};
CoefficientSteps coefficient_steps(float dx, float dy);

// The four neighbours of an update, as stored.
struct Neighbours {
  float right = 0, left = 0, upper = 0, lower = 0;  // (i+1, j), (i-1, j), (i, j+1), (i, j-1)
};

// One point's update, every step as the program makes it.
struct UpdateSteps {
  double sx = 0;          // right + left
  double dx_squared = 0;  // dx x dx
  double quotient_x = 0;  // sx / (dx x dx)
  float term_x = 0;       // rounded to 32 bits, stored, read back
  double sy = 0;          // upper + lower
  double dy_squared = 0;  // dy x dy
  double term_y = 0;      // sy / (dy x dy), kept at double precision
  float term_y_stored = 0;  // its 32-bit copy, stored and never read
  double r = 0;           // term_y + term_x
  double product = 0;     // r x coefficient
  float value = 0;        // rounded to 32 bits: the grid value
};
UpdateSteps update_steps(const Neighbours& n, float dx, float dy, float coefficient);

// Layer 1 as the set-up leaves it, 35 values in grid order.
std::array<float, GRID_POINTS> layer_one(std::int32_t lower, std::int32_t right, std::int32_t left, std::int32_t upper);

// The interior start value s and the sum it is the truncated quarter of.
struct StartSteps {
  std::int64_t sum = 0;
  std::int32_t start = 0;
  float value = 0;
};
StartSteps start_steps(std::int32_t lower, std::int32_t right, std::int32_t left, std::int32_t upper);

// Where the program keeps layer n among its stored layers.
int storage_layer(std::int64_t n);

}  // namespace laplace::view
