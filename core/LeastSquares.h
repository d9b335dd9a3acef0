// Small least-squares solvers for the formula fit: linear problems of a few unknowns by
// Householder QR, and nonlinear ones by Levenberg–Marquardt. Used by core/FormulaFit.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace hyetra {

// A dense matrix, row after row.
struct TMatrix {
    std::size_t rows = 0;
    std::size_t columns = 0;
    std::vector<double> values;

    TMatrix(std::size_t rowCount, std::size_t columnCount)
        : rows(rowCount), columns(columnCount), values(rowCount * columnCount, 0.0)
    {
    }
    double &operator()(std::size_t row, std::size_t column) { return values[row * columns + column]; }
    double operator()(std::size_t row, std::size_t column) const { return values[row * columns + column]; }
};

// The x that minimises |A·x − y|, rows >= columns. Columns are scaled to unit length first, so
// unknowns of different sizes (ln A and n, A1 and C) are treated alike. A column that is zero,
// or a multiple of those before it, gets 0 in x. Returns an empty vector for an A with fewer
// rows than columns.
std::vector<double> SolveLinearLeastSquares(TMatrix a, std::vector<double> y);

// A nonlinear least-squares problem: `evaluate` fills the residuals r(x) and their Jacobian
// (one row per residual) and returns false where x is outside the problem's domain.
struct TResidualProblem {
    std::size_t residualCount = 0;
    std::function<bool(const std::vector<double> &x, std::vector<double> &residuals, TMatrix &jacobian)> evaluate;
};

// Levenberg–Marquardt from `start` (which must lie in the domain), with Marquardt's scaling by
// the Jacobian's column norms: steps are solved as the least-squares problem [J; √λ·D]·δ = [−r; 0],
// never through the normal equations. Stops when a step changes no parameter by more than a
// relative 1e-12, when no step lowers the sum, or after `maxIterations`. Returns the best x.
std::vector<double> MinimiseLevenbergMarquardt(const TResidualProblem &problem, std::vector<double> start,
                                               int maxIterations = 200);

} // namespace hyetra
