/*
 * Turns a message id and its arguments into text. It looks up a pattern in one of two constant
 * tables and fills that pattern's slots. Both tables are arrays indexed by the id's enum value,
 * and a compile-time check makes each row sit at its own id's index, so a lookup is a plain index.
 * A Chinese row left empty falls back to its English row. MessageText scans the pattern once,
 * putting args into "{}" and recursively rendered details into "{m}". THyetraError keeps the
 * message and renders it in Chinese for what().
 */
#include "core/Messages.h"

#include <array>
#include <utility>

namespace hyetra {

namespace {

// One row of a language table. Lookups go by position and read only the text; the id is there so
// InIdOrder can prove that position matches the id.
struct TMessageEntry {
    // Checked against the row's index; must equal it for the static_assert to pass.
    TMessageId id;
    // Points at a string literal, which lives for the whole program, so returned views never
    // dangle. In the Chinese table an empty view means "use the English row".
    std::string_view text;
};

using TMessageTable = std::array<TMessageEntry, MessageIdCount>;

// Each table lists every id once, in the enum's order, so a lookup is an index.
constexpr bool InIdOrder(const TMessageTable &table)
{
    // Entry i must carry the id whose enum value is i. A table that is too long does not compile
    // at all. Its trailing rows, left out of a table that is too short, are value-initialised with
    // id 0 and empty text, so any index above 0 fails here. A swapped or duplicated row also
    // fails. Runs at compile time through the static_assert below.
    for (int i = 0; i < MessageIdCount; ++i)
        if (static_cast<int>(table[static_cast<std::size_t>(i)].id) != i)
            return false;
    // Every row sits at the index of its own id.
    return true;
}

using enum TMessageId;

// The source texts, as the program has always shown them. A message written in English from the
// start has no text here ({}): the Chinese edition shows the English one, as it always has.
// Where the English table words a message anew, its old English text stays here.
constexpr TMessageTable Chinese{{
    {SystemReason, {}},

    {NotAFloat, "'{}' is not a valid floating point value"},
    {NotAnInteger, "'{}' is not a valid integer value"},

    {CannotCreateFile, "Cannot create file \"{}\". {m}"},
    {CannotOpenFile, "Cannot open file \"{}\". {m}"},
    {FileTooLarge, "File \"{}\" is too large"},
    {ReasonNotFileDeviceOrPipe, {}},
    {ReasonNoPipeReader, {}},
    {ReasonAlsoTargetOf, {}},
    {ReasonNotRegularFile, {}},
    {CannotWriteSettings, {}},
    {CharacterNotInGb18030, "字符U+{}在GB18030中没有编码，请选用UTF-8编码"},

    {NotARainModelFile, "该文件不包含正确的数据格式，请确认后重试~"},
    {RainModelFileTooLarge, "文件\"{}\"太大：雨型文件最多1 MiB"},
    {ModelValueMissing, "{}: 缺少 {}"},
    {ModelValueInvalid, "{} 第{}行 {}: {m}"},
    {ModelLgLnInvalid, "LG_LN={}：对数类型只能是0（lgP）或1（lnP）"},
    {ModelMethodInvalid, "'{}'：计算方法只能是point（瞬时强度）、block（时段平均）或end（时段末强度）"},
    {ModelFormulaFormInvalid, "'{}'：公式形式只能是i或q"},
    {LgLnInvalid, "对数类型LG_LN={}无效，只能是0（lgP）或1（lnP）"},
    {PeakRatioOutOfRange, "峰值比例只能取值(0~1)之间，不包括0和1"},
    {ParameterNotPositive, "{}={}：必须大于0"},
    {ParameterNegative, "{}={}：不能小于0"},
    {CoefficientCBelow, "c={}：重现期P={}年时1 + C·{}={}，必须大于0，即c必须大于{}"},
    {CoefficientCAbove, "c={}：重现期P={}年时1 + C·{}={}，必须大于0，即c必须小于{}"},
    {ReturnPeriodNotPositive, "重现期P={}：必须大于0"},
    {ReturnPeriodGivenTwice, "重现期P={}出现了两次"},

    {StepOutOfRange, "时段必须大于0，且不超过降雨历时"},
    {StepNotDividingDuration,
     "时段{}min不能整除降雨历时T={}min：瞬时强度法要求时段整除降雨历时；最后一个时段较短时请改用时段平均法"},
    {NegativeIntensityAtMinute, "第{}分钟的降雨强度为负：{}。该公式（n={}）在远离峰值处给出负强度，不能生成这么长的雨型"},
    {StormDurationNotANumber, "降雨历时T不是数值"},
    {StormDurationTooLong, "降雨历时T={}分钟过长，最多{}分钟"},
    {StormDurationOutOfRange, "降雨历时T={}分钟：必须大于0，最多{}分钟"},
    {StormWithoutPoints, "降雨历时T={}，没有生成任何时刻的数据"},
    {AverageDividesByZero, "降雨历时T=0，计算平均雨强i = H/T时除以零"},
    {FirstPointFalling, "第一个点位于退水段（r·T < 0），没有前一点可以累加"},
    {TooManySteps, "时段太短：降雨历时内最多{}个时段"},
    {PeakRatioOutsideZeroOne, "峰值比例r只能取值0~1之间"},
    {NotFiniteAtMinute, "{m}（第{}分钟）不是有限数值：{}"},
    {NotFinite, "{m}不是有限数值：{}"},
    {QuantityRainCoefficient, "雨力A = A1(1 + C·{})"},
    {QuantityTimeParameter, "时间参数x"},
    {QuantityIntensity, "降雨强度i"},
    {QuantityCumulativeDepth, "累计降雨量"},
    {QuantityMassCurve, "累计降雨量M(t)"},
    {QuantityTotalDepth, "降雨总量H"},
    {QuantityAverageIntensity, "平均雨强i = H/T"},

    {FormSymbolEmpty, "[{}]不能为空！"},
    {FormReturnPeriodEmpty, "重现期不能为空！"},
    {FormDurationEmpty, "降雨历时不能为空！"},
    {FormPeakRatioEmpty, "峰值比例不能为空！"},
    {FormStepEmpty, "时段不能为空！"},
    {FormNotANumber, "输入的数据有错误，只能输入数字，请重新检查"},

    {DurationsInvalid, "'{}'：历时应为逗号分隔的分钟数（如5,10,15）或 起:止:步长（如1:180:1）"},
    {DurationNotPositive, "历时t={}min：必须大于0"},
    {TooManyDurations, "历时超过{}个"},
    {NegativeTableIntensity, "重现期P={}年、历时t={}min的降雨强度为负：{}"},
    {NoTableIntensity, "公式没有重现期P={}年的强度"},
    {FormulaTableEmpty, "公式表没有数据行"},
    {FormulaTooManyRows, "公式表最多{}行"},
    {FormulaHeaderUnknown,
     "表头'{}'不是公式表的表头：应为A1,C,b,n,log（总公式）、P,A,b,n（单一重现期公式）或"
     "P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3（重现期区间公式），前面可加zone和/或t_from,t_to"},
    {FormulaRowValueCount, "这一行有{}个值，表头有{}列"},
    {FormulaRowAt, "{} 第{}行: {m}"},
    {FormulaCellInForm, "第{}行 {}列：{m}"},
    {FormulaRowInForm, "第{}行：{m}"},
    {FormulaLogInvalid, "'{}'：对数只能是lg或ln"},
    {FormulaZoneEmpty, "分区名为空"},
    {FormulaNotAbove, "{}={}：必须大于{}={}"},
    {FormulaLogArgumentNotPositive, "P − p3 = {} − {} ≤ 0：区间内P − p3必须大于0"},
    {FormulaReturnPeriodTwoLines, "重现期P={}已有一行（第{}行）"},
    {FormulaRangesOverlap, "重现期区间{}与区间{}（第{}行）重叠"},
    {FormulaPartGivenTwice, "这个分区和历时范围的总公式已有一行（第{}行）"},
    {FormulaDurationsOverlap, "历时范围{}与历时范围{}（第{}行）重叠"},
    {FormulaZoneNotFound, "分区'{}'不存在；公式中的分区：{}"},
    {FormulaReturnPeriodNoLine, "重现期P={}年在公式中没有一行；有公式的重现期：{}"},
    {FormulaReturnPeriodOutsideRanges, "重现期P={}年不在任何重现期区间内；区间：{}"},
    {FormulaDurationOutsideParts, "降雨历时T={}min不在任何历时范围内；历时范围：{}"},
    {FormulaCoefficientNotPositive, "重现期P={}年时1 + C·{} = {}，必须大于0"},
    {FormulaUseTotal, "总公式"},
    {FormulaUseLine, "P={}年的公式"},
    {FormulaUseRange, "重现期区间{}的公式"},
    {FormulaUseZone, "分区“{}”"},
    {FormulaUseDurations, "历时{}–{}min"},

    {SwmmStepNotWholeSeconds, "时段{}min（{}秒）不是整秒数：SWMM的雨量计时段只能取整秒"},
    {SwmmReturnPeriodTwice, "重现期P={}出现两次：SWMM的雨量计名称不能相同"},

    {PitTableEmpty, "{}：没有表头行（P,5,10,15,…）"},
    {PitHeaderNotP, "{} 第{}行第1列：表头应以P开头，而不是'{}'"},
    {PitCellMissing, "{} 第{}行第{}列：缺少数值"},
    {PitCellNotANumber, "{} 第{}行第{}列：{m}"},
    {PitCellNotPositive, "{} 第{}行第{}列：{}必须大于0"},
    {PitCellIntensityNotFinite, "{} 第{}行第{}列：'{}'换算成的降雨强度不是有限数值"},
    {PitCellBeyondHeader, "{} 第{}行第{}列：表头没有这一列（'{}'）"},
    {PitDurationTwice, "{} 第{}行第{}列：历时{}min与第{}列重复"},
    {PitReturnPeriodTwice, "{} 第{}行第1列：重现期P={}与第{}行重复"},
    {PitTooFewDurations, "{}：只有{}个历时，至少需要3个"},
    {PitTooFewReturnPeriods, "{}：只有{}个重现期，至少需要3个"},
    {PitTooManyDurations, "{} 第{}行：历时超过{}个"},
    {PitTooManyReturnPeriods, "{} 第{}行：重现期超过{}个"},
    {FitRowNotFalling, "重现期P={}的强度不随历时减小（{}min：{}，{}min：{}），无法拟合"},
    {FitTooFewReturnPeriods, "重现期范围{}内只有{}个重现期，至少需要{}个"},
    {FitRangeBoundsInvalid, "重现期范围的边界'{}'无效：必须是大于0且递增的数"},
    {FitNotFinite, "拟合没有得到有限的参数（{}）"},
    {FitIntervalCurveOutsideLimits, "重现期区间{}内拟合不出在整个区间都满足{}的曲线（区间内的重现期太少或变化太剧烈）：请改变区间的分界"},

    {StormStartInvalid, "开始时间“{}”无效：应为1900至9990年间的日期和时间，如2024-07-01 00:00或2024-07-01 00:00:30"},
    {RainFileNotWholeMinutes, "{}的时间只记到分钟：开始时间{}和时段{}min都必须是整分钟"},
    {RainFileNameTwice, "重现期P={}出现两次：{}中的名称不能相同"},
    {RainFileNameHasQuote, "文件名“{}”含有双引号：SWMM模型文件中的文件名写在双引号之间"},
    {SeriesPatternWithoutP, "文件名“{}”中没有{}：每个重现期写一个文件，文件名须用{}标出重现期"},
    {RecordAtLine, "{} 第{}行：{m}"},
    {RecordFieldsCsv, "应为“时间,雨量(mm)”两列，实有{}列"},
    {RecordFieldsSwmm, "应为7个字段（站号 年 月 日 时 分 雨量），实有{}个"},
    {RecordTimeInvalid, "'{}'不是时刻，时刻应写作2024-07-01 00:05或2024-07-01T00:05:00"},
    {RecordTimeOffStep, "时刻{}不在{}分钟时段的起点上"},
    {RecordTimeRepeated, "时刻{}与上一行相同"},
    {RecordTimeBackwards, "时刻{}早于上一行的{}"},
    {RecordDepthInvalid, "'{}'不是雨量数值"},
    {RecordDepthNegative, "雨量{}为负"},
    {RecordDepthTooLarge, "雨量{}超过一个时段最多的{}mm"},
    {RecordStationChanged, "站号{}与前面各行的{}不同"},
    {RecordLineTooLong, "该行超过{}字节"},
    {RecordYearOutOfRange, "年份{}超出{}~{}"},
    {RecordSpanTooLong, "记录从{}年到{}年，最多只能有{}年"},
    {RecordNoData, "{}：没有雨量记录"},
    {RecordFolderEmpty, "文件夹{}中没有记录文件"},
    {RecordStepInvalid, "时段{}min：记录的时段只能是1或5min"},
    {RecordDurationInvalid, "历时{}min：必须是{}min时段的整数倍，且不超过1440min"},
    {RecordTooFewYears, "可用的年份只有{}年（缺测超过{}%的年份不用），至少需要{}年"},
    {RecordTooFewSamples, "历时{}min只有{}个样本，至少需要{}个"},
    {RecordNoStorms, "历时{}min没有可用的降雨场次"},

    {ChartPictureEmpty, {}},
    {ChartPictureNotEncoded, {}},

    {DocxNotADocument, {}},
    {DocxCannotReadPart, {}},
    {DocxPartTooLarge, {}},
    {DocxFileEmpty, {}},
    {DocxTooManyEntries, {}},
    {DocxPartEncrypted, {}},
    {DocxContentTooLarge, {}},
    {DocxPartNotWellFormed, {}},
    {DocxPartMissing, {}},
    {DocxNotABody, {}},
    {DocxNoBody, {}},
    {DocxRelationshipsUnreadable, {}},
    {DocxCannotBuild, {}},
    {DocxCannotBuildPart, {}},
    {DocxCannotEdit, {}},
    {DocxMarkupAroundText, {}},
    {DocxTextInContentControl, {}},
    {DocxRangeInvalid, {}},
    {DocxRangeCrossesTable, {}},
    {DocxCannotInsertPicture, {}},
    {DocxPictureNotPng, {}},
    {DocxPictureSizeUnusable, {}},
    {DocxPictureCannotBeShown, {}},
    {DocxPrefixTaken, {}},
    {DocxActionInsertPicture, {}},
    {DocxActionInsertBlocks, {}},
    {DocxCannotInsertBlocks, {}},
    {DocxBlocksNotWellFormed, {}},
    {DocxBlockNotParagraphOrTable, {}},
    {DocxBlocksNotWordprocessingML, {}},
    {DocxTableInOtherDocument, {}},
    {DocxTableSizeRefused, {}},
    {DocxNoSuchCell, {}},
    {DocxColumnWidthRefused, {}},
    {DocxPackPartNotWellFormed, {}},
    {DocxNoDataTablePlace, {}},
    {CalcBookPlaceholderMissing, {}},
    {CalcBookTemplateMissing, {}},
}};

// Quantities open a sentence, so they start with a capital.
constexpr TMessageTable English{{
    {SystemReason, "{}"},

    {NotAFloat, "'{}' is not a valid number"},
    {NotAnInteger, "'{}' is not a valid whole number"},

    {CannotCreateFile, "Cannot create the file \"{}\". {m}"},
    {CannotOpenFile, "Cannot open the file \"{}\". {m}"},
    {FileTooLarge, "The file \"{}\" is too large"},
    {ReasonNotFileDeviceOrPipe, "It is neither a file, a character device nor a pipe"},
    {ReasonNoPipeReader, "No process reads from the pipe"},
    {ReasonAlsoTargetOf, "The file is also the target of \"{}\""},
    {ReasonNotRegularFile, "It is not a regular file"},
    {CannotWriteSettings, "Unable to write to {}"},
    {CharacterNotInGb18030, "The character U+{} has no code in GB18030; choose a UTF-8 encoding"},

    {NotARainModelFile, "The file does not hold a rain model in the expected format. Please check it and try again."},
    {RainModelFileTooLarge, "The file \"{}\" is too large: a rain model file holds at most 1 MiB"},
    {ModelValueMissing, "{}: the value {} is missing"},
    {ModelValueInvalid, "{} line {}, {}: {m}"},
    {ModelLgLnInvalid, "LG_LN={}: the logarithm type must be 0 (lgP) or 1 (lnP)"},
    {ModelMethodInvalid, "'{}': the method must be point (instantaneous intensity), block (step average) or end (step-end intensity)"},
    {ModelFormulaFormInvalid, "'{}': the formula form must be i or q"},
    {LgLnInvalid, "The logarithm type LG_LN={} is not valid: it must be 0 (lgP) or 1 (lnP)"},
    {PeakRatioOutOfRange, "The peak ratio must lie between 0 and 1, excluding 0 and 1"},
    {ParameterNotPositive, "{}={}: it must be greater than 0"},
    {ParameterNegative, "{}={}: it must not be less than 0"},
    {CoefficientCBelow,
     "c={}: at the return period P={} yr, 1 + C·{} = {}, which must be greater than 0: c must be greater than {}"},
    {CoefficientCAbove,
     "c={}: at the return period P={} yr, 1 + C·{} = {}, which must be greater than 0: c must be less than {}"},
    {ReturnPeriodNotPositive, "The return period P={} must be greater than 0"},
    {ReturnPeriodGivenTwice, "The return period P={} is given twice"},

    {StepOutOfRange, "The time step must be greater than 0 and not longer than the storm duration"},
    {StepNotDividingDuration,
     "The time step of {} min does not divide the storm duration T={} min: the instantaneous-intensity method needs a "
     "step that divides T; for a shorter last step use the block method"},
    {NegativeIntensityAtMinute,
     "The intensity at minute {} is negative: {}. This formula (n={}) turns negative far from the peak and cannot "
     "make a storm this long"},
    {StormDurationNotANumber, "The storm duration T is not a number"},
    {StormDurationTooLong, "The storm duration T={} min is too long: at most {} min"},
    {StormDurationOutOfRange, "The storm duration T={} min must be greater than 0 and at most {} min"},
    {StormWithoutPoints, "The storm duration T={} gives no point in time"},
    {AverageDividesByZero, "The storm duration T=0: the average intensity i = H/T divides by zero"},
    {FirstPointFalling, "The first point lies on the falling limb (r·T < 0): there is no earlier point to add to"},
    {TooManySteps, "The time step is too short: a storm holds at most {} steps"},
    {PeakRatioOutsideZeroOne, "The peak ratio r must lie between 0 and 1"},
    {NotFiniteAtMinute, "{m} at minute {} is not a finite number: {}"},
    {NotFinite, "{m} is not a finite number: {}"},
    {QuantityRainCoefficient, "The rain coefficient A = A1(1 + C·{})"},
    {QuantityTimeParameter, "The time parameter x"},
    {QuantityIntensity, "The intensity i"},
    {QuantityCumulativeDepth, "The cumulative depth"},
    {QuantityMassCurve, "The cumulative depth M(t)"},
    {QuantityTotalDepth, "The total depth H"},
    {QuantityAverageIntensity, "The average intensity i = H/T"},

    {FormSymbolEmpty, "[{}] cannot be empty."},
    {FormReturnPeriodEmpty, "The return period cannot be empty."},
    {FormDurationEmpty, "The storm duration cannot be empty."},
    {FormPeakRatioEmpty, "The peak ratio cannot be empty."},
    {FormStepEmpty, "The time step cannot be empty."},
    {FormNotANumber, "The input is not valid: only numbers can be entered. Please check it again."},

    {DurationsInvalid, "'{}': the durations must be minutes separated by commas (5,10,15) or from:to:step (1:180:1)"},
    {DurationNotPositive, "The duration t={} min must be greater than 0"},
    {TooManyDurations, "More than {} durations"},
    {NegativeTableIntensity, "The intensity at P={} years and t={} min is negative: {}"},
    {NoTableIntensity, "The formula gives no intensity for P={} years"},
    {FormulaTableEmpty, "The formula table has no rows"},
    {FormulaTooManyRows, "A formula table holds at most {} rows"},
    {FormulaHeaderUnknown,
     "The header '{}' is not a formula table's: it must be A1,C,b,n,log (total formula), P,A,b,n (one line per "
     "return period) or P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3 (interval formulas), optionally "
     "after zone and/or t_from,t_to"},
    {FormulaRowValueCount, "The line has {} values; the header has {} columns"},
    {FormulaRowAt, "{} line {}: {m}"},
    {FormulaCellInForm, "Row {}, column {}: {m}"},
    {FormulaRowInForm, "Row {}: {m}"},
    {FormulaLogInvalid, "'{}': the logarithm must be lg or ln"},
    {FormulaZoneEmpty, "The zone name is empty"},
    {FormulaNotAbove, "{}={}: it must be greater than {}={}"},
    {FormulaLogArgumentNotPositive, "P − p3 = {} − {} ≤ 0: P − p3 must be greater than 0 over the range"},
    {FormulaReturnPeriodTwoLines, "The return period P={} already has a line (line {})"},
    {FormulaRangesOverlap, "The range {} overlaps the range {} of line {}"},
    {FormulaPartGivenTwice, "The total formula of this zone and duration range already has a line (line {})"},
    {FormulaDurationsOverlap, "The duration range {} overlaps the duration range {} of line {}"},
    {FormulaZoneNotFound, "There is no zone '{}'; the formula's zones: {}"},
    {FormulaReturnPeriodNoLine, "The return period P={} yr has no line in the formula; its return periods: {}"},
    {FormulaReturnPeriodOutsideRanges, "The return period P={} yr lies outside every range; the ranges: {}"},
    {FormulaDurationOutsideParts, "The storm duration T={} min lies outside every duration range; the ranges: {}"},
    {FormulaCoefficientNotPositive, "At P={} yr, 1 + C·{} = {}, which must be greater than 0"},
    {FormulaUseTotal, "the total formula"},
    {FormulaUseLine, "the line of P={} yr"},
    {FormulaUseRange, "the formula of the range {}"},
    {FormulaUseZone, "zone {}"},
    {FormulaUseDurations, "durations {}–{} min"},

    {SwmmStepNotWholeSeconds,
     "The time step of {} min ({} s) is not a whole number of seconds: a SWMM rain gage's interval must be "
     "whole seconds"},
    {SwmmReturnPeriodTwice, "The return period P={} is given twice: SWMM rain gages cannot share a name"},

    {PitTableEmpty, "{}: there is no header row (P,5,10,15,…)"},
    {PitHeaderNotP, "{} row {}, column 1: the header must start with P, not '{}'"},
    {PitCellMissing, "{} row {}, column {}: the value is missing"},
    {PitCellNotANumber, "{} row {}, column {}: {m}"},
    {PitCellNotPositive, "{} row {}, column {}: {} must be greater than 0"},
    {PitCellIntensityNotFinite, "{} row {}, column {}: '{}' gives an intensity that is not finite"},
    {PitCellBeyondHeader, "{} row {}, column {}: the header has no such column ('{}')"},
    {PitDurationTwice, "{} row {}, column {}: the duration {} min repeats column {}"},
    {PitReturnPeriodTwice, "{} row {}, column 1: the return period P={} repeats row {}"},
    {PitTooFewDurations, "{}: {} durations, at least 3 are needed"},
    {PitTooFewReturnPeriods, "{}: {} return periods, at least 3 are needed"},
    {PitTooManyDurations, "{} row {}: more than {} durations"},
    {PitTooManyReturnPeriods, "{} row {}: more than {} return periods"},
    {FitRowNotFalling,
     "The intensities of P={} do not fall with the duration ({} min: {}, {} min: {}); no formula fits them"},
    {FitTooFewReturnPeriods, "The return-period range {} holds {} return periods, at least {} are needed"},
    {FitRangeBoundsInvalid, "The return-period range bound '{}' is not valid: bounds must be greater than 0 and rising"},
    {FitNotFinite, "The fit gave parameters that are not finite ({})"},
    {FitIntervalCurveOutsideLimits, "In the return-period range {} no curve fits that keeps {} over the whole range (too few or too unevenly changing return periods there): choose other range bounds"},

    {StormStartInvalid,
     "The start '{}' is not valid: it must be a date and time in the years 1900 to 9990, such as 2024-07-01 00:00 "
     "or 2024-07-01 00:00:30"},
    {RainFileNotWholeMinutes,
     "{} records times in whole minutes only: the start {} and the time step of {} min must be whole minutes"},
    {RainFileNameTwice, "The return period P={} is given twice: names in {} must differ"},
    {RainFileNameHasQuote, "The file name '{}' holds a double quote: a SWMM project writes file names between double quotes"},
    {SeriesPatternWithoutP, "The file name '{}' has no {}: one file is written per return period, so the name must mark "
                            "where the return period goes with {}"},
    {RecordAtLine, "{}, line {}: {m}"},
    {RecordFieldsCsv, "expected the two fields time,depth_mm; found {}"},
    {RecordFieldsSwmm, "expected 7 fields (station year month day hour minute value); found {}"},
    {RecordTimeInvalid, "'{}' is not a time such as 2024-07-01 00:05 or 2024-07-01T00:05:00"},
    {RecordTimeOffStep, "the time {} is not the start of a {}-minute step"},
    {RecordTimeRepeated, "the time {} repeats the line before"},
    {RecordTimeBackwards, "the time {} comes before the line before ({})"},
    {RecordDepthInvalid, "'{}' is not a depth"},
    {RecordDepthNegative, "the depth {} is negative"},
    {RecordDepthTooLarge, "the depth {} is more than the {} mm one step can hold"},
    {RecordStationChanged, "the station {} differs from the lines before ({})"},
    {RecordLineTooLong, "the line is longer than {} bytes"},
    {RecordYearOutOfRange, "the year {} lies outside {}–{}"},
    {RecordSpanTooLong, "the record runs from {} to {}: it may span at most {} years"},
    {RecordNoData, "{}: no rainfall record"},
    {RecordFolderEmpty, "the folder {} holds no record file"},
    {RecordStepInvalid, "the step of {} min: a record's step is 1 or 5 min"},
    {RecordDurationInvalid, "the duration of {} min must be a multiple of the {}-minute step and at most 1440 min"},
    {RecordTooFewYears, "only {} years are usable (years missing more than {} % are left out); at least {} are needed"},
    {RecordTooFewSamples, "the duration of {} min has only {} samples; at least {} are needed"},
    {RecordNoStorms, "no storm for the duration of {} min"},

    {ChartPictureEmpty, "The chart picture is empty."},
    {ChartPictureNotEncoded, "Cannot encode the chart picture as {}. {}"},

    {DocxNotADocument, "The document is not a valid Word (.docx) file: {m}"},
    {DocxCannotReadPart, "cannot read \"{}\" ({})"},
    {DocxPartTooLarge, "the part \"{}\" is too large"},
    {DocxFileEmpty, "the file is empty"},
    {DocxTooManyEntries, "too many entries"},
    {DocxPartEncrypted, "the part \"{}\" is encrypted"},
    {DocxContentTooLarge, "the content is too large"},
    {DocxPartNotWellFormed, "the part \"{}\" is not well-formed XML ({} at byte {})"},
    {DocxPartMissing, "the part \"{}\" is missing"},
    {DocxNotABody, "\"{}\" is not a Word document body"},
    {DocxNoBody, "\"{}\" has no body"},
    {DocxRelationshipsUnreadable, "the document's relationships are unreadable"},
    {DocxCannotBuild, "Cannot build the document: {}"},
    {DocxCannotBuildPart, "Cannot build the document: \"{}\": {}"},
    {DocxCannotEdit, "Cannot edit the document: {m}"},
    {DocxMarkupAroundText, "unexpected markup around the text"},
    {DocxTextInContentControl, "the text lies inside a content control"},
    {DocxRangeInvalid, "the range is no longer valid"},
    {DocxRangeCrossesTable, "the range crosses a table's boundary"},
    {DocxCannotInsertPicture, "Cannot insert the picture: {m}"},
    {DocxPictureNotPng, "it is not a PNG image"},
    {DocxPictureSizeUnusable, "its size is not usable"},
    {DocxPictureCannotBeShown, "it cannot be shown at {} x {} points"},
    {DocxPrefixTaken, "Cannot {m}: the document uses the prefix \"{}\" for another namespace"},
    {DocxActionInsertPicture, "insert the picture"},
    {DocxActionInsertBlocks, "insert the blocks"},
    {DocxCannotInsertBlocks, "Cannot insert the blocks: {m}"},
    {DocxBlocksNotWellFormed, "they are not well-formed XML ({})"},
    {DocxBlockNotParagraphOrTable, "<{}> is not a paragraph or a table"},
    {DocxBlocksNotWordprocessingML, "they are not WordprocessingML"},
    {DocxTableInOtherDocument, "Cannot add the table: the range belongs to another document"},
    {DocxTableSizeRefused, "Cannot add a table of {} rows and {} columns"},
    {DocxNoSuchCell, "Cannot edit the table: there is no cell ({}, {})"},
    {DocxColumnWidthRefused, "Cannot set a column width of {} points"},
    {DocxPackPartNotWellFormed, "{}: byte {}: {}"},
    {DocxNoDataTablePlace, "The document has no place for the data table: \"{}\" is missing"},
    {CalcBookPlaceholderMissing, "The calculation-book template has no \"{}\""},
    {CalcBookTemplateMissing, "The calculation-book template is not built into the program"},
}};

// A new enum value without a row in each table, or a row out of place, becomes a build error
// rather than a wrong message at run time. MessageIdCount is CalcBookTemplateMissing + 1. The
// check therefore covers ids up to that enumerator, so it must stay the enum's last value.
static_assert(InIdOrder(Chinese) && InIdOrder(English));

} // namespace

// Returns the raw pattern, slots unfilled, as a view into a static table. The id must be one of
// the enum's named values, because the index is used with operator[] and no range check.
std::string_view MessagePattern(TMessageId id, TLanguage language)
{
    // Valid because each table is in enum order, as InIdOrder proved at compile time.
    const auto index = static_cast<std::size_t>(id);
    // Only Chinese consults the Chinese table, and only when its row is non-empty. For example,
    // SystemReason is empty there, so Chinese uses the English "{}", and the result is the
    // argument alone. CannotWriteSettings is empty too, so its English wording is shown in both
    // languages.
    if (language == TLanguage::Chinese && !Chinese[index].text.empty())
        return Chinese[index].text;
    // Reached for every language other than Chinese, and for Chinese rows written as {}. The
    // English table has a text for every id.
    return English[index].text;
}

// Builds the text in one left-to-right pass over the pattern. Each "{}" takes the next entry of
// args, and each "{m}" takes the next entry of details, rendered by a recursive call in the same
// language. Details can therefore carry their own arguments and details to any depth. Extra args
// or details are ignored. Once a list runs out, its remaining slots are copied out as literal
// text.
std::string MessageText(const TMessage &message, TLanguage language)
{
    // The pattern comes from the fallback rule of MessagePattern, so a detail may render in
    // English inside a Chinese message when its own Chinese row is empty.
    const std::string_view pattern = MessagePattern(message.id, language);
    std::string out;
    // Two independent cursors: "{}" slots count only args and "{m}" slots count only details. In
    // "{} line {}: {m}" (FormulaRowAt), args[0] and args[1] fill the two "{}" and details[0] fills
    // the "{m}", whatever their order in the text.
    auto arg = message.args.begin();
    auto detail = message.details.begin();
    // The pattern is scanned, never the inserted text, so an argument holding "{}" stays as it is.
    for (std::size_t at = 0; at < pattern.size();) {
        // Any '{' is a slot candidate, even one that starts neither "{}" nor "{m}". Text between
        // braces, '}' included, is copied unchanged.
        const std::size_t slot = pattern.find('{', at);
        // No brace is left, so the tail of the pattern is copied and the loop ends.
        if (slot == std::string_view::npos) {
            out += pattern.substr(at);
            break;
        }
        // Copies the literal text between the previous slot, or the start, and this brace.
        out += pattern.substr(at, slot - at);
        // The view from the brace to the end of the pattern, so starts_with can test for "{}" or
        // "{m}".
        const std::string_view rest = pattern.substr(slot);
        if (rest.starts_with("{}") && arg != message.args.end()) {
            out += *arg++;
            at = slot + 2;
        } else if (rest.starts_with("{m}") && detail != message.details.end()) {
            // The detail is rendered fully, its own slots included, before its text is appended.
            // That text is never scanned again, so braces inside it stay as written.
            out += MessageText(*detail++, language);
            // Skips the three characters of "{m}".
            at = slot + 3;
        } else {
            // Covers a brace that opens no usable slot, such as "{" followed by other text, or
            // "{}" or "{m}" after its list ran out. Only the brace is copied and scanning resumes
            // at the next character. For "{{}" the first brace is copied and the second then
            // starts a "{}" slot.
            out += '{';
            // Advancing by one, not by the slot length, keeps a following '{' a slot candidate.
            at = slot + 1;
        }
    }
    // Holds the whole pattern with each filled slot replaced.
    return out;
}

// what() is fixed here from the Chinese rendering. The whole message is kept so a front end can
// render it in any language through message(). The base is always initialised before message_,
// whatever order the initialiser list shows. So MessageText reads `message` before it is moved
// from.
THyetraError::THyetraError(TMessage message)
    : std::runtime_error(MessageText(message, TLanguage::Chinese)), message_(std::move(message))
{
}

} // namespace hyetra
