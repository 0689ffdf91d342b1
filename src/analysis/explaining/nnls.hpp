// Non-negative least squares: the x >= 0 that minimises |A x - b|, by the
// active-set method of Lawson and Hanson (Solving Least Squares Problems,
// 1974, chapter 23).  Columns join the passive set one at a time, the one
// whose gradient is largest; each step solves the passive set's least
// squares by its normal equations (Cholesky), stepping back along the
// segment while a variable would go negative.
//
// Worked case: A = [[1, 0], [0, 1], [1, 1]], b = [2, -1, 1] gives
// x = [1.5, 0] (the unconstrained answer [5/3, -2/3] has a negative part).
// Cost: at most a few times n outer steps, each O(m n + p^3) for p passive
// columns; an m = 240, n = 100 system solves in well under a millisecond.
#pragma once

#include <cstddef>
#include <vector>

namespace kalvo::analysis {

// A dense matrix, a row of m a measured mass, a column of n a contributor.
struct DenseMatrix {
  std::size_t Rows = 0;
  std::size_t Columns = 0;
  std::vector<double> Values;  // row by row
  double& At(std::size_t row, std::size_t column) { return Values[row * Columns + column]; }
  double At(std::size_t row, std::size_t column) const { return Values[row * Columns + column]; }
};

struct NnlsSolution {
  std::vector<double> X;
  std::vector<bool> Passive;  // the columns left free (x > 0)
  // The standard uncertainty of each x from the covariance of the passive
  // columns' normal equations; 0 for a column held at 0.
  std::vector<double> Sigma;
  double ResidualNorm = 0.0;
};

// b has a value a row.  Rows are weighed by the caller (each row of A and
// b divided by that row's standard uncertainty).
NnlsSolution SolveNnls(const DenseMatrix& a, const std::vector<double>& b);

}  // namespace kalvo::analysis
