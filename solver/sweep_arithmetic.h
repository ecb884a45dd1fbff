// The sweeps' arithmetic with every intermediate value: the coefficient, and
// one point's update from its four neighbours in the layer before. run_sweeps
// computes with these very functions (the compiler drops what it does not
// read), and laplace-view shows through them how a value came about.
//
// Each operand from a stored variable is its 32-bit value widened exactly;
// each operation is one IEEE double operation; a value is rounded to 32 bits
// only where the program stores it into a 32-bit variable. The operations
// are plain: a trapping condition (invalid operation, division by zero, an
// overflow on a store) shows as a NaN or an infinity in a 32-bit result, and
// the program then makes the same steps again with checked operations
// (sweeps.cpp), which report the trap where it arises.
#pragma once

#include <cstdint>

namespace laplace::solver {

// coefficient = dx^2 dy^2 / (2 dy^2 + 2 dx^2), in the program's order.
struct CoefficientSteps {
  double dy_squared;  // dy * dy
  double a;           // dy_squared * 2
  double dx_squared;  // dx * dx
  double b;           // dx_squared * 2
  double d;           // a + b
  double p;           // dy_squared * dx_squared
  double quotient;    // p / d
  float coefficient;  // the quotient rounded to 32 bits: what is stored
};

inline CoefficientSteps coefficient_steps(float dx, float dy) {
  CoefficientSteps c{};
  const double x = dx;
  const double y = dy;
  c.dy_squared = y * y;
  c.a = c.dy_squared * 2.0;
  c.dx_squared = x * x;
  c.b = c.dx_squared * 2.0;
  c.d = c.a + c.b;
  c.p = c.dy_squared * c.dx_squared;
  c.quotient = c.p / c.d;
  c.coefficient = static_cast<float>(c.quotient);
  return c;
}

// The four neighbours of point (i, j), from the layer before.
struct Neighbours {
  float right;  // (i + 1, j)
  float left;   // (i - 1, j)
  float upper;  // (i, j + 1)
  float lower;  // (i, j - 1)
};

// One point's update, in the program's order.
struct PointSteps {
  double sx;          // right + left
  double dx_squared;  // dx * dx
  double quotient_x;  // sx / dx_squared
  float term_x;       // quotient_x rounded to 32 bits: stored, and read back
  double sy;          // upper + lower
  double dy_squared;  // dy * dy
  double quotient_y;  // sy / dy_squared, kept at double precision
  float term_y;       // quotient_y rounded to 32 bits: stored, never read back
  double r;           // quotient_y + term_x
  double product;     // r * coefficient
  float value;        // the product rounded to 32 bits: the new grid value
};

inline PointSteps point_steps(const Neighbours& n, float dx, float dy, float coefficient) {
  PointSteps s{};
  const double x = dx;
  const double y = dy;
  s.sx = static_cast<double>(n.right) + static_cast<double>(n.left);
  s.dx_squared = x * x;
  s.quotient_x = s.sx / s.dx_squared;
  s.term_x = static_cast<float>(s.quotient_x);
  s.sy = static_cast<double>(n.upper) + static_cast<double>(n.lower);
  s.dy_squared = y * y;
  s.quotient_y = s.sy / s.dy_squared;
  s.term_y = static_cast<float>(s.quotient_y);
  s.r = s.quotient_y + static_cast<double>(s.term_x);
  s.product = s.r * static_cast<double>(coefficient);
  s.value = static_cast<float>(s.product);
  return s;
}

}  // namespace laplace::solver
