#include "core/RainModel.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace hyetra {

void WriteStartUpModel(TExpressionObject &model)
{
    model.a1 = 9.5981;
    model.c = 0.846;
    model.b = 7.0;
    model.n = 0.656;
    model.LG_LN = 0;
    model.Storm_RepeatYear = 2.0;
    model.Storm_Time = 120.0;
    model.Storm_Percent = 0.4;
    model.Strom_Average_Rainfall_Intensity = 0.0;
    model.Strom_Overall_Rainfall = 0.0;
}

double RainCoefficient(const TExpressionObject &model)
{
    double L = 0;
    switch (model.LG_LN) {
    case 0: L = std::log10(model.Storm_RepeatYear); break;
    case 1: L = std::log(model.Storm_RepeatYear); break;
    default:
        throw std::domain_error("对数类型LG_LN=" + std::to_string(model.LG_LN) +
                                "无效，只能是0（lgP）或1（lnP）");
    }
    return model.a1 * (1 + model.c * L);
}

std::optional<std::string> PeakRatioProblem(double r)
{
    if (r > 0 && r < 1)
        return std::nullopt;
    return "峰值比例只能取值(0~1)之间，不包括0和1";
}

const char *LogarithmName(const TExpressionObject &model) { return model.LG_LN == 1 ? "lnP" : "lgP"; }

} // namespace hyetra
