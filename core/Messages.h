// The messages of core/ and export/: an id with its arguments, put into words only where a
// person reads them, from one text table per language. In Chinese, the default, every message
// reads as the program has always shown it, including those first written in English; what()
// of an error is that text. Arguments (paths, line numbers, file keys, values, a library's own
// error text) are inserted as they are, never translated. Used by every error and problem of
// core/ and export/, and by the front ends that show them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Language.h"

namespace hyetra {

enum class TMessageId {
    // The operating system's or a library's own description of a failure: the argument alone.
    SystemReason,

    // Number texts
    NotAFloat,
    NotAnInteger,

    // Files
    CannotCreateFile,
    CannotOpenFile,
    FileTooLarge,
    ReasonNotFileDeviceOrPipe,
    ReasonNoPipeReader,
    ReasonAlsoTargetOf,
    ReasonNotRegularFile,
    CannotWriteSettings,
    CharacterNotInGb18030,

    // The rain model and its file
    NotARainModelFile,
    RainModelFileTooLarge,
    ModelValueMissing,
    ModelValueInvalid,
    ModelLgLnInvalid,
    ModelMethodInvalid,
    ModelFormulaFormInvalid,
    LgLnInvalid,
    PeakRatioOutOfRange,
    ParameterNotPositive,
    ParameterNegative,
    CoefficientCBelow,
    CoefficientCAbove,
    ReturnPeriodNotPositive,
    ReturnPeriodGivenTwice,

    // The computation
    StepOutOfRange,
    StepNotDividingDuration,
    NegativeIntensityAtMinute,
    StormDurationNotANumber,
    StormDurationTooLong,
    StormDurationOutOfRange,
    StormWithoutPoints,
    AverageDividesByZero,
    FirstPointFalling,
    TooManySteps,
    PeakRatioOutsideZeroOne,
    NotFiniteAtMinute,
    NotFinite,
    QuantityRainCoefficient,
    QuantityTimeParameter,
    QuantityIntensity,
    QuantityCumulativeDepth,
    QuantityMassCurve,
    QuantityTotalDepth,
    QuantityAverageIntensity,

    // The new-model form
    FormSymbolEmpty,
    FormReturnPeriodEmpty,
    FormDurationEmpty,
    FormPeakRatioEmpty,
    FormStepEmpty,
    FormNotANumber,

    // The intensity table
    DurationsInvalid,
    DurationNotPositive,
    TooManyDurations,
    NegativeTableIntensity,
    NoTableIntensity,
    // Formula forms and the formula table
    FormulaTableEmpty,
    FormulaTooManyRows,
    FormulaHeaderUnknown,
    FormulaRowValueCount,
    FormulaRowAt,
    FormulaCellInForm,
    FormulaRowInForm,
    FormulaLogInvalid,
    FormulaZoneEmpty,
    FormulaNotAbove,
    FormulaLogArgumentNotPositive,
    FormulaReturnPeriodTwoLines,
    FormulaRangesOverlap,
    FormulaPartGivenTwice,
    FormulaDurationsOverlap,
    FormulaZoneNotFound,
    FormulaReturnPeriodNoLine,
    FormulaReturnPeriodOutsideRanges,
    FormulaDurationOutsideParts,
    FormulaCoefficientNotPositive,
    FormulaUseTotal,
    FormulaUseLine,
    FormulaUseRange,
    FormulaUseZone,
    FormulaUseDurations,

    // SWMM
    SwmmStepNotWholeSeconds,
    SwmmReturnPeriodTwice,

    // The P–i–t table and the formula fitted to it
    PitTableEmpty,
    PitHeaderNotP,
    PitCellMissing,
    PitCellNotANumber,
    PitCellNotPositive,
    PitCellIntensityNotFinite,
    PitCellBeyondHeader,
    PitDurationTwice,
    PitReturnPeriodTwice,
    PitTooFewDurations,
    PitTooFewReturnPeriods,
    PitTooManyDurations,
    PitTooManyReturnPeriods,
    FitRowNotFalling,
    FitTooFewReturnPeriods,
    FitRangeBoundsInvalid,
    FitNotFinite,
    FitIntervalCurveOutsideLimits,

    // Rain files for network models
    StormStartInvalid,
    RainFileNotWholeMinutes,
    RainFileNameTwice,
    RainFileNameHasQuote,
    SeriesPatternWithoutP,
    // Station rainfall records
    RecordAtLine,
    RecordFieldsCsv,
    RecordFieldsSwmm,
    RecordTimeInvalid,
    RecordTimeOffStep,
    RecordTimeRepeated,
    RecordTimeBackwards,
    RecordDepthInvalid,
    RecordDepthNegative,
    RecordDepthTooLarge,
    RecordStationChanged,
    RecordLineTooLong,
    RecordYearOutOfRange,
    RecordSpanTooLong,
    RecordNoData,
    RecordFolderEmpty,
    RecordStepInvalid,
    RecordDurationInvalid,
    RecordTooFewYears,
    RecordTooFewSamples,
    RecordNoStorms,

    // Pictures
    ChartPictureEmpty,
    ChartPictureNotEncoded,

    // Word documents
    DocxNotADocument,
    DocxCannotReadPart,
    DocxPartTooLarge,
    DocxFileEmpty,
    DocxTooManyEntries,
    DocxPartEncrypted,
    DocxContentTooLarge,
    DocxPartNotWellFormed,
    DocxPartMissing,
    DocxNotABody,
    DocxNoBody,
    DocxRelationshipsUnreadable,
    DocxCannotBuild,
    DocxCannotBuildPart,
    DocxCannotEdit,
    DocxMarkupAroundText,
    DocxTextInContentControl,
    DocxRangeInvalid,
    DocxRangeCrossesTable,
    DocxCannotInsertPicture,
    DocxPictureNotPng,
    DocxPictureSizeUnusable,
    DocxPictureCannotBeShown,
    DocxPrefixTaken,
    DocxActionInsertPicture,
    DocxActionInsertBlocks,
    DocxCannotInsertBlocks,
    DocxBlocksNotWellFormed,
    DocxBlockNotParagraphOrTable,
    DocxBlocksNotWordprocessingML,
    DocxTableInOtherDocument,
    DocxTableSizeRefused,
    DocxNoSuchCell,
    DocxColumnWidthRefused,
    DocxPackPartNotWellFormed,
    DocxNoDataTablePlace,
    CalcBookPlaceholderMissing,
    CalcBookTemplateMissing,
};

inline constexpr int MessageIdCount = static_cast<int>(TMessageId::CalcBookTemplateMissing) + 1;

// A message and what it needs: `args` fill the pattern's "{}" in order and `details`, messages
// within this one (why a value was refused), fill its "{m}" in order, in the same language.
struct TMessage {
    TMessageId id;
    std::vector<std::string> args = {};
    std::vector<TMessage> details = {};

    bool operator==(const TMessage &) const = default;
};

// The message's pattern in the language, its slots still open.
std::string_view MessagePattern(TMessageId id, TLanguage language);

// The message in the language, arguments and details in place.
std::string MessageText(const TMessage &message, TLanguage language);

// The base of the errors core/ and export/ throw for a person to read: what() is the message
// in the default language (Chinese), message() the message for any other.
class THyetraError : public std::runtime_error {
public:
    explicit THyetraError(TMessage message);
    const TMessage &message() const { return message_; }

private:
    TMessage message_;
};

} // namespace hyetra
