#include "analysis/explaining/nnls.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalvo::analysis {
namespace {

// Solves the normal equations of the passive columns by Cholesky, from the
// whole normal matrix `g` (n by n) and right side `c`; false when they are
// singular (a column dependent on the others).
bool SolvePassive(const std::vector<double>& g, const std::vector<double>& c, std::size_t n,
                  const std::vector<std::size_t>& passive, std::vector<double>& z,
                  std::vector<double>* inverseDiagonal) {
  const std::size_t p = passive.size();
  std::vector<double> normal(p * p, 0.0);
  std::vector<double> right(p, 0.0);
  for (std::size_t i = 0; i < p; ++i) {
    right[i] = c[passive[i]];
    for (std::size_t j = 0; j <= i; ++j) normal[i * p + j] = g[passive[i] * n + passive[j]];
  }
  // Cholesky in place (lower triangle).
  for (std::size_t j = 0; j < p; ++j) {
    double diagonal = normal[j * p + j];
    for (std::size_t k = 0; k < j; ++k) diagonal -= normal[j * p + k] * normal[j * p + k];
    if (!(diagonal > 1e-13 * g[passive[j] * n + passive[j]])) return false;
    const double root = std::sqrt(diagonal);
    normal[j * p + j] = root;
    for (std::size_t i = j + 1; i < p; ++i) {
      double value = normal[i * p + j];
      for (std::size_t k = 0; k < j; ++k) value -= normal[i * p + k] * normal[j * p + k];
      normal[i * p + j] = value / root;
    }
  }
  const auto solve = [&](std::vector<double>& v) {
    for (std::size_t i = 0; i < p; ++i) {
      for (std::size_t k = 0; k < i; ++k) v[i] -= normal[i * p + k] * v[k];
      v[i] /= normal[i * p + i];
    }
    for (std::size_t i = p; i-- > 0;) {
      for (std::size_t k = i + 1; k < p; ++k) v[i] -= normal[k * p + i] * v[k];
      v[i] /= normal[i * p + i];
    }
  };
  z = right;
  solve(z);
  if (inverseDiagonal != nullptr) {
    inverseDiagonal->assign(p, 0.0);
    for (std::size_t i = 0; i < p; ++i) {
      std::vector<double> unit(p, 0.0);
      unit[i] = 1.0;
      solve(unit);
      (*inverseDiagonal)[i] = unit[i];
    }
  }
  return std::all_of(z.begin(), z.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

NnlsSolution SolveNnls(const DenseMatrix& given, const std::vector<double>& b) {
  // Columns of unit length: a plasma species' column of 1e9 counts and an
  // element's of 1e4 then meet the same tolerances.
  DenseMatrix a = given;
  const std::size_t n = a.Columns;
  std::vector<double> lengths(n, 0.0);
  for (std::size_t r = 0; r < a.Rows; ++r) {
    for (std::size_t j = 0; j < n; ++j) lengths[j] += a.At(r, j) * a.At(r, j);
  }
  for (double& length : lengths) length = length > 0.0 ? std::sqrt(length) : 1.0;
  for (std::size_t r = 0; r < a.Rows; ++r) {
    for (std::size_t j = 0; j < n; ++j) a.At(r, j) /= lengths[j];
  }
  // The normal matrix and right side once: each step then costs the
  // passive set's Cholesky, not a pass over the rows.
  std::vector<double> g(n * n, 0.0);
  std::vector<double> c(n, 0.0);
  for (std::size_t r = 0; r < a.Rows; ++r) {
    for (std::size_t i = 0; i < n; ++i) {
      const double ai = a.At(r, i);
      if (ai == 0.0) continue;
      c[i] += ai * b[r];
      for (std::size_t j = 0; j < n; ++j) g[i * n + j] += ai * a.At(r, j);
    }
  }
  NnlsSolution solution;
  solution.X.assign(n, 0.0);
  solution.Passive.assign(n, false);
  solution.Sigma.assign(n, 0.0);
  std::vector<bool> tried(n, false);  // a column whose joining failed stays out
  double scale = 0.0;
  for (double v : b) scale = std::max(scale, std::fabs(v));
  const double tolerance = 1e-12 * std::max(1.0, scale);
  const std::size_t mostSteps = 3 * n + 10;
  for (std::size_t step = 0; step < mostSteps; ++step) {
    // The gradient A'(b - A x) of the columns held at 0.
    std::size_t best = n;
    double bestGradient = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      if (solution.Passive[j] || tried[j]) continue;
      if (!(g[j * n + j] > 0.0)) continue;
      // A'(b - A x) = c - G x; the columns are of unit length.
      double gradient = c[j];
      for (std::size_t k = 0; k < n; ++k) gradient -= g[j * n + k] * solution.X[k];
      if (gradient > tolerance && gradient > bestGradient) {
        bestGradient = gradient;
        best = j;
      }
    }
    if (best == n) break;
    solution.Passive[best] = true;
    // The inner loop: solve the passive set, step back while a variable
    // would turn negative.
    bool joined = false;
    for (std::size_t inner = 0; inner <= n; ++inner) {
      std::vector<std::size_t> passive;
      for (std::size_t j = 0; j < n; ++j) {
        if (solution.Passive[j]) passive.push_back(j);
      }
      std::vector<double> z;
      if (!SolvePassive(g, c, n, passive, z, nullptr)) {
        solution.Passive[best] = false;
        tried[best] = true;
        break;
      }
      if (std::all_of(z.begin(), z.end(), [](double v) { return v > 0.0; })) {
        for (std::size_t i = 0; i < passive.size(); ++i) solution.X[passive[i]] = z[i];
        joined = true;
        break;
      }
      double alpha = std::numeric_limits<double>::infinity();
      for (std::size_t i = 0; i < passive.size(); ++i) {
        const double x = solution.X[passive[i]];
        if (z[i] <= 0.0 && x - z[i] > 0.0) alpha = std::min(alpha, x / (x - z[i]));
      }
      if (!std::isfinite(alpha)) alpha = 0.0;
      for (std::size_t i = 0; i < passive.size(); ++i) {
        double& x = solution.X[passive[i]];
        const double before = x;
        x += alpha * (z[i] - x);
        if (x <= 0.0 || (z[i] <= 0.0 && x <= 1e-12 * before)) {
          x = 0.0;
          solution.Passive[passive[i]] = false;
        }
      }
      if (!solution.Passive[best]) break;
    }
    if (!joined && !solution.Passive[best]) tried[best] = true;
  }
  double norm = 0.0;
  for (std::size_t r = 0; r < a.Rows; ++r) {
    double value = b[r];
    for (std::size_t j = 0; j < n; ++j) value -= a.At(r, j) * solution.X[j];
    norm += value * value;
  }
  solution.ResidualNorm = std::sqrt(norm);
  std::vector<std::size_t> passive;
  for (std::size_t j = 0; j < n; ++j) {
    if (solution.Passive[j]) passive.push_back(j);
  }
  std::vector<double> z;
  std::vector<double> inverse;
  if (!passive.empty() && SolvePassive(g, c, n, passive, z, &inverse)) {
    for (std::size_t i = 0; i < passive.size(); ++i) solution.Sigma[passive[i]] = std::sqrt(std::max(0.0, inverse[i]));
  }
  for (std::size_t j = 0; j < n; ++j) {
    solution.X[j] /= lengths[j];
    solution.Sigma[j] /= lengths[j];
  }
  return solution;
}

}  // namespace kalvo::analysis
