// The logarithm for the convergence plot's scale, the same bits on every
// system: computed with +, -, x and / only, which IEEE rounds correctly
// everywhere, where the C library's log10 may differ in its last bit.
#pragma once

namespace laplace::view {

// log10(v) for a finite v > 0, within a few units in the last place.
double portable_log10(double v);

// The smallest e with 10^e >= v, and the largest e with 10^e <= v, for a
// finite v > 0, comparing v with 10^e exactly as a product or quotient of
// doubles (the plot's decades).
int decade_above(double v);
int decade_below(double v);

}  // namespace laplace::view
