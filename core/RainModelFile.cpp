/*
 * Writes and reads the rain model file. RainModelFileText writes SIGN, the four formula values,
 * LG_LN and the three storm values, using the same Line tables the reader uses, so names and order
 * agree. After those come only the settings that differ from their defaults, then the formula
 * table lines. On reading, OpenRainModelFile loads the bytes under a size bound and DecodeTextFile
 * turns them into UTF-8. ParseRainModelText then checks SIGN, looks up each key by its first
 * matching line and converts into copies. It assigns the model and the settings only after every
 * value and cross-line rule has passed.
 */
#include "core/RainModelFile.h"

#include <cerrno>
#include <optional>
#include <iconv.h>

#include "MakerSettings.h"
#include "core/FileIO.h"
#include "core/FormulaLimits.h"
#include "core/FormulaModel.h"
#include "core/FormulaTable.h"
#include "core/IntensityUnit.h"
#include "core/Numbers.h"
#include "core/Utf8.h"

namespace hyetra {

namespace {

// Pairs a key with the member it fills and an optional rule. Only the reader applies the rule; the
// writer just formats the member.
struct Line {
    const char *name;
    double TExpressionObject::*field;
    std::optional<TMessage> (*problem)(double) = nullptr; // a rule the value must keep
};

// The order of the lines in the file; LG_LN stands between n and the storm settings.
constexpr Line FloatLinesBefore[] = {
    {"a1", &TExpressionObject::a1, [](double a1) { return PositiveParameterProblem("A1", a1); }},
    {"c", &TExpressionObject::c},
    {"b", &TExpressionObject::b, [](double b) { return NonNegativeParameterProblem("b", b); }},
    {"n", &TExpressionObject::n, [](double n) { return PositiveParameterProblem("n", n); }}};
// The single P is wrapped in a one-element list for ReturnPeriodsProblem. 降雨历时 has no rule of its
// own here; it is checked later against the step and the formula.
constexpr Line FloatLinesAfter[] = {
    {"重现期", &TExpressionObject::Storm_RepeatYear, [](double P) { return ReturnPeriodsProblem({P}); }},
                                    {"降雨历时", &TExpressionObject::Storm_Time},
                                    {"峰值比例", &TExpressionObject::Storm_Percent, PeakRatioProblem}};

// The design-storm lines, after the nine.
constexpr const char *StepKey = "时段";
constexpr const char *MethodKey = "计算方法";
constexpr const char *ReturnPeriodsKey = "重现期组";
constexpr const char *FormulaFormKey = "公式形式";
constexpr const char *AqKey = "Aq";
// A formula of its own (FormulaTable.h): the header, one line per row, the zone used.
constexpr const char *FormulaColumnsKey = "公式列";
constexpr const char *FormulaRowKey = "公式行";
constexpr const char *ZoneKey = "分区";

// Folds only ASCII letters. Bytes of multi-byte UTF-8 keys are compared exactly, so the Chinese
// keys must match byte for byte.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(prefix[i]))
            return false;
    return true;
}

// The loop relies on NextUtf8CodePoint moving `at` past each sequence it accepts and failing on a
// bad one.
bool IsValidUtf8(std::string_view s)
{
    for (std::size_t at = 0; at < s.size();)
        if (!NextUtf8CodePoint(s, at))
            return false;
    return true;
}

// An encoding iconv cannot open is reported as a file that is not a rain model file.
std::string Convert(std::string_view bytes, const char *from)
{
    iconv_t cd = iconv_open("UTF-8", from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw NotARainModelFileError();
    // The initial buffer is twice the input plus 16 bytes. On E2BIG it doubles and conversion
    // resumes where it stopped, because in and inLeft keep their progress.
    std::string out(bytes.size() * 2 + 16, '\0');
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        // The output pointer is recomputed on each pass because resizing may move the string's
        // storage; `used` is taken before any resize, so converted bytes are kept.
        char *outPtr = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (rc == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // Any error other than a full buffer, such as an invalid or incomplete sequence, ends
            // the read as not a rain model file.
            iconv_close(cd);
            throw NotARainModelFileError();
        }
    }
    iconv_close(cd);
    // Trims the buffer to the bytes actually written.
    out.resize(used);
    return out;
}

struct KeyLine {
    std::string_view value;
    std::size_t number; // 1-based line number
};

// Each line that begins with `name` (ASCII letters compared ignoring case) immediately followed
// by "=", in file order, until `take` returns false; lines end in CR LF, LF or CR.
template <typename Take>
void ForEachKeyLine(std::string_view text, std::string_view name, Take take)
{
    std::size_t start = 0;
    // `<=` lets the empty last line after a final line break be visited. The break below stops the
    // loop once a line reaches the end of the text.
    for (std::size_t number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        // The '=' must follow the name at once, so "重现期组=…" is not taken for "重现期". An empty
        // value, as in "a1=", still matches.
        if (StartsWithIgnoringCase(line, name) && line.size() > name.size() && line[name.size()] == '=')
            if (!take(KeyLine{line.substr(name.size() + 1), number}))
                return;
        if (end == text.size())
            break;
        start = end + 1;
        // CR LF counts as one line break, so line numbers match an editor's.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

// The first matching line wins; any later line with the same key is ignored.
std::optional<KeyLine> FindKeyLine(std::string_view text, std::string_view name)
{
    std::optional<KeyLine> found;
    ForEachKeyLine(text, name, [&](const KeyLine &line) {
        found = line;
        return false;
    });
    return found;
}

// With a comma as the decimal separator, cells are split by ';' so "7,5" stays one cell.
char FormulaDelimiter(char decimalSeparator) { return decimalSeparator == ',' ? ';' : ','; }

// The formula's lines, after the others: a file of an older version skips them and computes the
// storm of the model's own P from a1, c, b, n, which hold the formula there.
void AddFormulaLines(std::string &text, const TDesignStormSettings &settings, char decimalSeparator)
{
    if (!settings.formula)
        return;
    const char delimiter = FormulaDelimiter(decimalSeparator);
    const TFormulaTable table = FormulaTableOf(*settings.formula, decimalSeparator);
    // The header line, then one line per row, each as CSV with the chosen delimiter; the zone is
    // written only when one is set.
    text += std::string(FormulaColumnsKey) + "=" + CsvLineText(table.columns, delimiter) + "\r\n";
    for (const std::vector<std::string> &row : table.rows)
        text += std::string(FormulaRowKey) + "=" + CsvLineText(row, delimiter) + "\r\n";
    if (!settings.zone.empty())
        text += std::string(ZoneKey) + "=" + settings.zone + "\r\n";
}

// The formula of the file's lines, or nothing when it has none. A problem names the file, the
// line and the key, with the column: "city.txt 第14行 公式行 b: …".
std::optional<TStormFormula> ReadFormulaLines(std::string_view text, char decimalSeparator, bool qForm,
                                              std::string_view source)
{
    // The header is found once. Rows are gathered in file order, with rowLines kept parallel to
    // rows so an error can name the row's file line.
    const auto header = FindKeyLine(text, FormulaColumnsKey);
    TFormulaTable table;
    ForEachKeyLine(text, FormulaRowKey, [&](const KeyLine &line) {
        table.rows.push_back(SplitCsvLine(line.value, FormulaDelimiter(decimalSeparator)));
        table.rowLines.push_back(line.number);
        // Bounded here, so that a huge file stops early; the reader names the limit.
        return table.rows.size() <= MaxFormulaRows;
    });
    // Neither header nor rows means no formula; rows without a header are reported as a missing
    // 公式列.
    if (!header) {
        if (table.rows.empty())
            return std::nullopt;
        throw RainModelValueError({TMessageId::ModelValueMissing, {std::string(source), FormulaColumnsKey}});
    }
    table.columns = SplitCsvLine(header->value, FormulaDelimiter(decimalSeparator));
    table.headerLine = header->number;
    try {
        return ReadFormulaTable(table, qForm, decimalSeparator);
    } catch (const FormulaTableError &e) {
        // A table error with a row maps that row index to its file line and names 公式行; one without
        // a row names 公式列 at the header's line. Any column is appended to the key.
        const std::string key = e.row() ? std::string(FormulaRowKey) : std::string(FormulaColumnsKey);
        const std::size_t line = e.row() ? table.rowLines[*e.row()] : table.headerLine;
        throw RainModelValueError({TMessageId::ModelValueInvalid,
                                   {std::string(source), std::to_string(line),
                                    e.column().empty() ? key : key + " " + e.column()},
                                   {e.message()}});
    }
}

} // namespace

std::string RainModelFileText(const TExpressionObject &model, char decimalSeparator,
                              const TDesignStormSettings &settings)
{
    // SIGN comes first; the reader refuses a file without an accepted sign.
    std::string text = "SIGN=";
    text += maker::RainModelFileSign;
    text += "\r\n";
    const auto add = [&](const char *name, const std::string &value) {
        text += name;
        text += '=';
        text += value;
        text += "\r\n";
    };
    for (const Line &line : FloatLinesBefore)
        add(line.name, FormatGeneral(model.*line.field, decimalSeparator));
    // LG_LN is written as a plain integer, independent of the decimal separator.
    add("LG_LN", std::to_string(model.LG_LN));
    for (const Line &line : FloatLinesAfter)
        add(line.name, FormatGeneral(model.*line.field, decimalSeparator));
    // Settings equal to a default-constructed one are left out, and a reader fills absent lines
    // with those same defaults.
    const TDesignStormSettings defaults;
    if (settings.stepMin != defaults.stepMin)
        add(StepKey, FormatGeneral(settings.stepMin, decimalSeparator));
    if (settings.method != defaults.method)
        add(MethodKey, StormMethodToken(settings.method));
    // The P group is written only when the periods used differ from the model's single P.
    if (ReturnPeriodsOf(model, settings) != std::vector<double>{model.Storm_RepeatYear})
        add(ReturnPeriodsKey, ReturnPeriodsText(settings.returnPeriods, decimalSeparator));
    // Aq is written only in the q form, and the reader requires it whenever 公式形式 is q.
    if (settings.qForm) {
        add(FormulaFormKey, "q");
        add(AqKey, FormatGeneral(settings.aq, decimalSeparator));
    }
    AddFormulaLines(text, settings, decimalSeparator);
    return text;
}

void SaveRainModelFile(const std::string &path, const TExpressionObject &model, char decimalSeparator,
                       const TDesignStormSettings &settings)
{
    WriteFileWhole(path, RainModelFileText(model, decimalSeparator, settings));
}

std::string DecodeTextFile(std::string_view bytes)
{
    // After the UTF-8 byte-order mark is stripped, the rest must still be valid UTF-8.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
        if (!IsValidUtf8(bytes))
            throw NotARainModelFileError();
        return std::string(bytes);
    }
    if (bytes.substr(0, 2) == "\xFF\xFE")
        return Convert(bytes.substr(2), "UTF-16LE");
    if (bytes.substr(0, 2) == "\xFE\xFF")
        return Convert(bytes.substr(2), "UTF-16BE");
    // Text with no mark is kept as it is when valid UTF-8, which includes plain ASCII; anything
    // else goes through GB18030.
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return Convert(bytes, "GB18030");
}

void ParseRainModelText(std::string_view text, TExpressionObject &model, char decimalSeparator,
                        std::string_view source, TDesignStormSettings *settings)
{
    const auto sign = FindKeyLine(text, "SIGN");
    // Files written before a build could set its own sign carry the first one; they stay ours.
    constexpr std::string_view FirstRainModelFileSign = "Hyetra 芝加哥雨型 https://hyetra.example.org";
    // Either accepted sign makes the file readable; any other sign, or none, is refused.
    if (!sign || (sign->value != maker::RainModelFileSign && sign->value != FirstRainModelFileSign))
        throw NotARainModelFileError();
    // Every value is read by one function that knows where it stands, so a message can say so.
    const auto read = [&](std::string_view name, auto convert) {
        const auto line = FindKeyLine(text, name);
        if (!line)
            throw RainModelValueError({TMessageId::ModelValueMissing, {std::string(source), std::string(name)}});
        try {
            return convert(line->value);
        } catch (const THyetraError &e) {
            throw RainModelValueError({TMessageId::ModelValueInvalid,
                                       {std::string(source), std::to_string(line->number), std::string(name)},
                                       {e.message()}});
        }
    };
    // Parses with the caller's decimal separator, then applies the Line's rule, if it has one.
    const auto number = [&](const Line &line) {
        return read(line.name, [&](std::string_view value) {
            const double x = ParseFloat(value, decimalSeparator);
            if (line.problem)
                if (const auto problem = line.problem(x))
                    throw THyetraError(*problem);
            return x;
        });
    };

    // All work goes into a copy, so a throw anywhere below leaves `model` unchanged.
    TExpressionObject result = model;
    for (const Line &line : FloatLinesBefore)
        result.*line.field = number(line);
    result.LG_LN = read("LG_LN", [](std::string_view value) {
        const long long lgLn = ParseInteger(value);
        if (lgLn != 0 && lgLn != 1)
            throw THyetraError({TMessageId::ModelLgLnInvalid, {std::to_string(lgLn)}});
        return static_cast<std::uint8_t>(lgLn);
    });
    for (const Line &line : FloatLinesAfter)
        result.*line.field = number(line);

    // The design-storm lines are optional: files of older versions have none.
    TDesignStormSettings storm;
    // A design-storm line is read only when present; an absent one keeps the default in `storm`.
    const auto optional = [&](const char *name, auto convert, auto &field) {
        if (FindKeyLine(text, name))
            field = read(name, convert);
    };
    // StepProblem needs result.Storm_Time, so 降雨历时 must already be parsed above.
    optional(StepKey, [&](std::string_view value) {
        const double step = ParseFloat(value, decimalSeparator);
        if (const auto problem = StepProblem(step, result.Storm_Time))
            throw THyetraError(*problem);
        return step;
    }, storm.stepMin);
    optional(MethodKey, [](std::string_view value) {
        if (const auto method = StormMethodFromToken(value))
            return *method;
        throw THyetraError({TMessageId::ModelMethodInvalid, {std::string(value)}});
    }, storm.method);
    optional(ReturnPeriodsKey, [&](std::string_view value) {
        std::vector<double> periods = ParseReturnPeriods(value, decimalSeparator);
        if (const auto problem = ReturnPeriodsProblem(periods))
            throw THyetraError(*problem);
        return periods;
    }, storm.returnPeriods);
    optional(FormulaFormKey, [](std::string_view value) {
        if (value == "q" || value == "i")
            return value == "q";
        throw THyetraError({TMessageId::ModelFormulaFormInvalid, {std::string(value)}});
    }, storm.qForm);
    if (storm.qForm) {
        // In the q form, Aq is required and must be positive.
        storm.aq = read(AqKey, [&](std::string_view value) {
            const double aq = ParseFloat(value, decimalSeparator);
            if (const auto problem = PositiveParameterProblem("Aq", aq))
                throw THyetraError(*problem);
            return aq;
        });
        // a1 is written as Aq / 167 to 15 digits; where it is that, the formula is the Aq typed,
        // so a q-form model computes the same whether it was typed or opened.
        const double a1 = storm.aq / QFactor;
        // If the file's a1 does not round-trip to the same value, for example after a hand edit,
        // the file's a1 is kept.
        if (ParseFloat(FormatGeneral(a1, decimalSeparator), decimalSeparator) == result.a1)
            result.a1 = a1;
    }
    // Rules between lines: c against every P asked for, and the point method's step against T.
    const auto check = [&](const char *name, std::optional<TMessage> problem) {
        if (problem)
            read(name, [&](std::string_view) -> int { throw THyetraError(*problem); });
    };
    // The formula is read after the form is known, since the table is read differently for q and
    // i.
    storm.formula = ReadFormulaLines(text, decimalSeparator, storm.qForm, source);
    if (storm.formula) {
        if (const auto zone = FindKeyLine(text, ZoneKey))
            storm.zone = std::string(zone->value);
        // The formula, not a1..n, is the model: the zone, every P and T must be in it.
        if (const auto problem = FormulaModelProblem(result, storm)) {
            // The problem is blamed on 分区, on 降雨历时, or on 重现期组 when that line is present and
            // otherwise on 重现期.
            const bool periodsLine = FindKeyLine(text, ReturnPeriodsKey).has_value();
            check(problem->id == TMessageId::FormulaZoneNotFound       ? ZoneKey
                  : problem->id == TMessageId::FormulaDurationOutsideParts ? "降雨历时"
                  : periodsLine                                           ? ReturnPeriodsKey
                                                                          : "重现期",
                  problem);
        }
        // Applied only after the formula has passed its checks, and before c is checked against
        // the result.
        ApplyFormulaToModel(result, storm);
    }
    // c is checked against every return period the storm will use, not only the model's P.
    check("c", CoefficientCProblem(result, ReturnPeriodsOf(result, storm)));
    // The point method's step is checked against T only when 时段 was given in the file.
    if (FindKeyLine(text, StepKey))
        check(StepKey, PointStepProblem(storm.stepMin, result.Storm_Time, storm.method));
    // Settings and model are assigned together at the very end, so a failure leaves both
    // untouched.
    if (settings)
        *settings = storm;
    model = result;
}

void OpenRainModelFile(const std::string &path, TExpressionObject &model, char decimalSeparator,
                       TDesignStormSettings *settings)
{
    std::string bytes;
    try {
        bytes = ReadFileWhole(path, MaxRainModelFileBytes);
    } catch (const FileTooLargeError &) {
        // The size error is rethrown with a message that names the rain model file and its path.
        throw FileTooLargeError({TMessageId::RainModelFileTooLarge, {path}});
    }
    // The path serves as the source named in value errors.
    ParseRainModelText(DecodeTextFile(bytes), model, decimalSeparator, path, settings);
}

} // namespace hyetra
