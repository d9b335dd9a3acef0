// The start-up model and design-storm settings for tests, written in one line.
#pragma once

#include <vector>

#include "core/DesignStorm.h"

namespace hyetra::test {

inline TExpressionObject StartUpModel()
{
    TExpressionObject model;
    WriteStartUpModel(model);
    return model;
}

// The start-up model's storms for a duration of T minutes, four decimals, intensities unrounded.
inline std::vector<TDesignStorm> StartUpStorms(double T, const TDesignStormSettings &settings)
{
    TExpressionObject model = StartUpModel();
    model.Storm_Time = T;
    return ComputeStormSet(model, settings, 4, false);
}

inline TDesignStormSettings StormSettings(double stepMin, TStormMethod method, std::vector<double> returnPeriods = {})
{
    TDesignStormSettings settings;
    settings.stepMin = stepMin;
    settings.method = method;
    settings.returnPeriods = std::move(returnPeriods);
    return settings;
}

} // namespace hyetra::test
