// The storm's mass curve: how much rain has fallen from the start of a Chicago storm to any
// time, from the formula's depth over a duration. Used by the block hyetograph (DesignStorm)
// and its tests.
//
// With A = A1(1 + C·L(P)) and D(d) = A·d/(d + b)^n the formula's depth over a duration d (mm),
// and the peak at p = r·T:
//   M(t) = r·D(T) − r·D((p − t)/r)              for t <= p
//   M(t) = r·D(T) + (1 − r)·D((t − p)/(1 − r))  for t >= p
// so M(0) = 0 and M(T) = D(T); r = 0 and r = 1 take the branch that stays defined.
#pragma once

namespace hyetra {

struct TChicagoShape {
    double A;            // rain coefficient A1(1 + C·L(P)), mm/min·min^n
    double b;            // min
    double n;
    double durationMin;  // T
    double peakRatio;    // r, 0 <= r <= 1
};

// D(d): the formula's depth over a duration of d minutes, mm.
double FormulaDepth(const TChicagoShape &shape, double durationMin);

// M(t): the depth fallen from the storm's start to t minutes (0 <= t <= T), mm.
double MassCurve(const TChicagoShape &shape, double timeMin);

} // namespace hyetra
