/*
 * Solves linear least squares by Householder QR and uses that solver inside a Levenberg–Marquardt
 * loop. Each damped step is the least-squares solution of the Jacobian stacked over a diagonal
 * damping block, so the loop relies on the solver taking tall matrices and dropping dependent
 * columns.
 */
#include "core/LeastSquares.h"

#include <algorithm>
#include <cmath>

namespace hyetra {

namespace {

// A scaled column whose part below the diagonal is this short is taken as dependent on those
// before it.
constexpr double DependentColumn = 1e-12;

double SumOfSquares(const std::vector<double> &values)
{
    double sum = 0;
    for (const double v : values)
        sum += v * v;
    return sum;
}

bool AllFinite(const std::vector<double> &values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

} // namespace

// Takes a and y by value, since both are reduced in place. Columns are scaled to unit length
// first, so the dependence threshold is relative. A dependent column gets 0, and the answer is
// divided by the scales at the end. Returns nothing when there are fewer rows than columns.
std::vector<double> SolveLinearLeastSquares(TMatrix a, std::vector<double> y)
{
    const std::size_t m = a.rows;
    const std::size_t k = a.columns;
    if (m < k)
        return {};
    std::vector<double> scale(k, 1.0);
    for (std::size_t j = 0; j < k; ++j) {
        double norm = 0;
        for (std::size_t i = 0; i < m; ++i)
            norm = std::hypot(norm, a(i, j));
        if (norm > 0 && std::isfinite(norm)) {
            scale[j] = norm;
            for (std::size_t i = 0; i < m; ++i)
                a(i, j) /= norm;
        }
    }
    std::vector<bool> dependent(k, false);
    for (std::size_t j = 0; j < k; ++j) {
        double norm = 0;
        for (std::size_t i = j; i < m; ++i)
            norm = std::hypot(norm, a(i, j));
        if (!(norm > DependentColumn)) {
            dependent[j] = true;
            continue;
        }
        // Householder reflection that maps a(j.., j) onto alpha·e1.
        const double alpha = a(j, j) > 0 ? -norm : norm;
        std::vector<double> v(m - j);
        for (std::size_t i = j; i < m; ++i)
            v[i - j] = a(i, j);
        v[0] -= alpha;
        const double vv = SumOfSquares(v);
        for (std::size_t c = j; c < k; ++c) {
            double dot = 0;
            for (std::size_t i = j; i < m; ++i)
                dot += v[i - j] * a(i, c);
            const double f = 2 * dot / vv;
            for (std::size_t i = j; i < m; ++i)
                a(i, c) -= f * v[i - j];
        }
        // y gets the same reflection, so its first k entries become Qᵀy for the back substitution.
        double dot = 0;
        for (std::size_t i = j; i < m; ++i)
            dot += v[i - j] * y[i];
        const double f = 2 * dot / vv;
        for (std::size_t i = j; i < m; ++i)
            y[i] -= f * v[i - j];
    }
    std::vector<double> x(k, 0.0);
    for (std::size_t j = k; j-- > 0;) {
        if (dependent[j])
            continue;
        double sum = y[j];
        for (std::size_t c = j + 1; c < k; ++c)
            sum -= a(j, c) * x[c];
        // Dependent columns keep x = 0 and so drop out of later sums. Here a(j, j) is ±norm, above
        // the threshold.
        x[j] = sum / a(j, j);
    }
    for (std::size_t j = 0; j < k; ++j)
        x[j] /= scale[j];
    return x;
}

// Returns start unchanged when the first evaluation fails or is not finite; otherwise it returns
// the best point found within maxIterations.
std::vector<double> MinimiseLevenbergMarquardt(const TResidualProblem &problem, std::vector<double> start,
                                               int maxIterations)
{
    const std::size_t m = problem.residualCount;
    const std::size_t k = start.size();
    std::vector<double> x = std::move(start);
    std::vector<double> r(m), trialR(m);
    TMatrix jacobian(m, k), trialJacobian(m, k);
    if (!problem.evaluate(x, r, jacobian) || !AllFinite(r) || !AllFinite(jacobian.values))
        return x;
    double cost = SumOfSquares(r);
    double lambda = 1e-3;
    std::vector<double> damping(k, 0.0);
    for (int iteration = 0; iteration < maxIterations && cost > 0; ++iteration) {
        for (std::size_t j = 0; j < k; ++j) {
            double norm = 0;
            for (std::size_t i = 0; i < m; ++i)
                norm = std::hypot(norm, jacobian(i, j));
            // Each parameter's damping is the largest Jacobian column norm seen so far, so it
            // never shrinks.
            damping[j] = std::max(damping[j], norm);
        }
        TMatrix augmented(m + k, k);
        std::vector<double> rhs(m + k, 0.0);
        for (std::size_t i = 0; i < m; ++i) {
            for (std::size_t j = 0; j < k; ++j)
                augmented(i, j) = jacobian(i, j);
            rhs[i] = -r[i];
        }
        // Rows under the Jacobian hold √λ·D, so the step minimises ‖J·s + r‖² + λ‖D·s‖²; a zero
        // column gets weight 1.
        for (std::size_t j = 0; j < k; ++j)
            augmented(m + j, j) = std::sqrt(lambda) * (damping[j] > 0 ? damping[j] : 1.0);
        const std::vector<double> step = SolveLinearLeastSquares(augmented, rhs);
        if (step.size() != k || !AllFinite(step))
            break;
        std::vector<double> trial(k);
        bool negligible = true;
        for (std::size_t j = 0; j < k; ++j) {
            trial[j] = x[j] + step[j];
            negligible = negligible && std::fabs(step[j]) <= 1e-12 * (std::fabs(x[j]) + 1e-12);
        }
        const bool inside = problem.evaluate(trial, trialR, trialJacobian) && AllFinite(trialR) &&
                            AllFinite(trialJacobian.values);
        const double trialCost = inside ? SumOfSquares(trialR) : cost;
        // A lower cost accepts the step and cuts λ tenfold, down to 1e-15. Otherwise λ grows
        // tenfold, and the loop ends once it passes 1e20.
        if (inside && trialCost < cost) {
            x.swap(trial);
            r.swap(trialR);
            std::swap(jacobian, trialJacobian);
            cost = trialCost;
            lambda = std::max(lambda / 10, 1e-15);
        } else {
            lambda *= 10;
            if (lambda > 1e20)
                break;
        }
        // A step below 1e-12 relative in every parameter ends the loop, after its trial has been
        // judged.
        if (negligible)
            break;
    }
    return x;
}

} // namespace hyetra
