#include "cli/CliOptions.h"

#include <algorithm>
#include <cctype>

#include "core/Numbers.h"
#include "core/RainModel.h"

namespace hyetra::cli {

const char *const UsageText =
    "Usage: hyetra-cli [options]\n"
    "Computes a Chicago design-storm hyetograph and prints its table as CSV\n"
    "(时间(min),降雨强度(mm/min),降雨总量(mm); CR LF line ends) on standard output.\n"
    "Without --model the start-up model is used (A1=9.5981 C=0.846 b=7 n=0.656 lg,\n"
    "P=2 T=120 r=0.4); options given here override the model's values.\n"
    "\n"
    "  --model FILE      read the rain model from FILE (a Hyetra rain model .txt)\n"
    "  --a1 X            formula parameter A1 (mm/min)\n"
    "  --c X             formula parameter C\n"
    "  --b X             formula parameter b (min)\n"
    "  --n X             formula parameter n\n"
    "  --lg | --ln       common (lgP) or natural (lnP) logarithm of P\n"
    "  --P X             design return period P (years)\n"
    "  --T X             storm duration T (minutes)\n"
    "  --r X             peak position ratio r (0 < r < 1)\n"
    "  --precision N     decimals shown (1 to 99; default 4)\n"
    "  --calc-by-show    round every intensity to the shown decimals before summing\n"
    "  --summary         print the total depth H and average intensity i instead of the table\n"
    "  --csv FILE        also write the table as a CSV file\n"
    "  --picture FILE    also write the chart as a picture (.bmp, .jpg or .png)\n"
    "  --docx FILE       also write the table as a Word document (.docx)\n"
    "  --book FILE       also write the calculation book (.docx)\n"
    "  --help            show this text\n"
    "\n"
    "Numbers use the decimal point. Errors go to standard error with a non-zero exit.\n";

TCliOptions ParseArguments(const std::vector<std::string> &args)
{
    TCliOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        const auto value = [&]() -> const std::string & {
            if (i + 1 >= args.size())
                throw UsageError("option " + arg + " needs a value");
            if (args[i + 1].empty())
                throw UsageError("option " + arg + ": the value is empty");
            return args[++i];
        };
        const auto number = [&]() {
            try {
                return ParseFloat(value(), '.');
            } catch (const ConversionError &e) {
                throw UsageError("option " + arg + ": " + e.what());
            }
        };
        if (arg == "--help" || arg == "-h") options.help = true;
        else if (arg == "--model") options.modelFile = value();
        else if (arg == "--a1") options.a1 = number();
        else if (arg == "--c") options.c = number();
        else if (arg == "--b") options.b = number();
        else if (arg == "--n") options.n = number();
        else if (arg == "--P") options.P = number();
        else if (arg == "--T") options.T = number();
        else if (arg == "--r") {
            options.r = number();
            if (const auto problem = PeakRatioProblem(*options.r))
                throw UsageError("option --r: " + *problem);
        }
        else if (arg == "--lg") options.lgLn = 0;
        else if (arg == "--ln") options.lgLn = 1;
        else if (arg == "--calc-by-show") options.calcByShow = true;
        else if (arg == "--summary") options.summary = true;
        else if (arg == "--csv") options.csvFile = value();
        else if (arg == "--picture") options.pictureFile = value();
        else if (arg == "--docx") options.docxFile = value();
        else if (arg == "--book") options.bookFile = value();
        else if (arg == "--precision") {
            long long precision = 0;
            try {
                precision = ParseInteger(value());
            } catch (const ConversionError &e) {
                throw UsageError("option --precision: " + std::string(e.what()));
            }
            if (precision < 1 || precision > 99)
                throw UsageError("option --precision must be between 1 and 99");
            options.text.precision = static_cast<int>(precision);
        } else {
            throw UsageError("unknown argument '" + arg + "' (see --help)");
        }
    }
    if (!options.pictureFile.empty()) {
        std::string extension = options.pictureFile.substr(std::min(options.pictureFile.size(),
                                                                    options.pictureFile.find_last_of('.')));
        for (char &ch : extension)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        if (extension != ".BMP" && extension != ".JPG" && extension != ".PNG")
            throw UsageError("--picture needs a file name ending in .bmp, .jpg or .png");
    }
    return options;
}

} // namespace hyetra::cli
