// Compiled with contraction allowed: the multiply-add the check must see.
double laplace_fma_probe(double a, double b, double c) { return a * b + c; }
