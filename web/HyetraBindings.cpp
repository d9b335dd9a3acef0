// The facade as the page's JavaScript sees it (embind): createHyetra() resolves to a module
// with startUpModelText() and computeStorms(bytes, options).
#include <emscripten/bind.h>

#include "web/HyetraFacade.h"

using namespace emscripten;
using namespace hyetra::web;

namespace {

// Bytes from a Uint8Array (a file the user opened), or the UTF-8 of a JavaScript string.
TFacadeStorms ComputeStormsOf(const std::string &modelFileBytes, const TFacadeOptions &options)
{
    return ComputeStorms(modelFileBytes, options);
}

} // namespace

EMSCRIPTEN_BINDINGS(hyetra)
{
    value_object<TFacadeOptions>("FacadeOptions")
        .field("precision", &TFacadeOptions::precision)
        .field("calcByShow", &TFacadeOptions::calcByShow)
        .field("intensityUnit", &TFacadeOptions::intensityUnit)
        .field("swmmFormat", &TFacadeOptions::swmmFormat);
    value_object<TFacadeStorms>("FacadeStorms")
        .field("error", &TFacadeStorms::error)
        .field("csv", &TFacadeStorms::csv)
        .field("labels", &TFacadeStorms::labels)
        .field("swmm", &TFacadeStorms::swmm)
        .field("swmmError", &TFacadeStorms::swmmError);
    function("startUpModelText", &StartUpModelText);
    function("computeStorms", &ComputeStormsOf);
}
