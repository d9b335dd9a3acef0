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

inline TDesignStormSettings StormSettings(double stepMin, TStormMethod method, std::vector<double> returnPeriods = {})
{
    TDesignStormSettings settings;
    settings.stepMin = stepMin;
    settings.method = method;
    settings.returnPeriods = std::move(returnPeriods);
    return settings;
}

} // namespace hyetra::test
