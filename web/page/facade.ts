// The WebAssembly facade's calls (hyetra.js, run in the page's worker: core.ts). Every number
// text, label, message and file the page shows or writes comes from here.

export interface FacadeOptions {
    precision: number;
    calcByShow: boolean;
    intensityUnit: string;
    swmmFormat: string;
    language: string;  // "zh", "en"
    stormStart: string; // the rain files' start, "2024-07-01 00:00"; '' for none
}

// The new-model form's fields as texts; the form's field names are these keys.
export interface FacadeForm {
    a1: string;
    c: string;
    b: string;
    n: string;
    lgLn: string;          // "0" lgP, "1" lnP
    returnPeriods: string; // one P or a list
    stormTime: string;
    peakRatio: string;
    step: string;
    method: string;        // "point", "block", "end"
    formulaForm: string;   // "i", "q" (a1 is then Aq)
    formula: string;       // a formula as a table (header line, then a line a row, cells by tabs); '' for the fields
    zone: string;          // the table's zone; '' for its first
}

export interface FacadeStorms {
    error: string;
    csv: string;
    labels: string;
    summary: string;   // header line, then a line a storm; cells by tabs
    modelFile: string;
    form: FacadeForm;
    zones: string;     // the formula's zones, a line each; '' without zones
}

export interface FacadeText {
    error: string;
    text: string;
}

export interface FacadeModelFile {
    error: string;
    focus: string;     // the form field the message is about ('formula': the table), or ''
    text: string;
    row: number;       // the table's row (0 below the header), -1 for none
    column: string;    // the table's column, '' for a whole row
}

export interface FacadeIntensityTable {
    error: string;
    focus: string;     // 'durations', 'returnPeriods', or '' for the formula's own problem
    csv: string;
}

// The intensity table the book ends with, and its chart.
export interface FacadeIntensityBook {
    durations: string;
    returnPeriods: string;
    chart: FacadeChart;
}

export interface FacadeDocument {
    error: string;
    bytes: Uint8Array;
    fileName: string;
}

export interface FacadeBytes {
    error: string;
    bytes: Uint8Array;
}

export interface FacadeChart {
    png: Uint8Array;
    layoutWidth: number;   // CSS pixels, printed at 96 per inch
    layoutHeight: number;
}

export type ModelBytes = string | Uint8Array;

// 公式编制's choices and results (FormulaFitFacade.h).
export interface FitChoices {
    values: string;         // "i", "q", "depth"
    form: string;           // "all", "total", "per-period", "interval"
    log: string;            // "lg", "ln"
    returnPeriods: string;  // "2, 20"; '' for every P
    intervalBounds: string; // "1, 10, 100"
    qForm: boolean;
    language: string;
    source: string;         // the table's file name
}

export interface FitCurve {
    returnPeriod: number;
    durations: number[];
    intensities: number[];
}

export interface FittedForm {
    form: string;
    formulaCsv: string;
    errorsCsv: string;
    rmsErrors: string[];      // per P of the table, '' where the form has none
    relativeErrors: string[];
    meanRmsError: string;     // '' without a mean
    meanRelativeError: string;
    rmsWithinLimit: boolean;
    relativeWithinLimit: boolean;
    curves: FitCurve[];
}

export interface FormulaFit {
    error: string;
    field: string;            // 'returnPeriods', 'intervalBounds' or ''
    report: string;
    returnPeriods: string[];
    returnPeriodsYears: number[];
    durations: number[];
    intensities: number[][];
    forms: FittedForm[];
}

export interface ProbabilityTick {
    label: string;  // exceedance in %
    x: number;
}

export interface RecordChoices {
    stepMin: number;
    tenthMm: boolean;
    durations: string;
    missingLimitPercent: number;
    multipleSamples: boolean;
    samplesPerYear: number;
    dryGapMin: number;
    distribution: string;   // "best", "pearson3", "gumbel", "exponential"
    csOverCv: number;       // 0: Cs free
    peakDurations: string;
    storms: number;
    language: string;
}

export interface FrequencyChart {
    duration: number;
    pointX: number[];
    pointDepth: number[];
    curveX: number[];
    curveDepth: number[];
}

export interface RecordYear {
    year: string;
    missingMinutes: string;
    missingPercent: string;
    used: boolean;
}

export interface StationRecords {
    error: string;
    field: string;           // 'durations', 'peakDurations' or ''
    pitCsv: string;
    station: string;
    distribution: string;
    years: RecordYear[];
    charts: FrequencyChart[];
    peakRatioError: string;
    peakDurations: string[];
    peakStorms: string[];
    peakRatios: string[];
    weightedPeakRatio: string;
}

// Station records fed in pieces (in the records' worker only).
export interface RecordReading {
    choicesProblem(): StationRecords;
    beginSource(name: string): string;
    feed(bytes: Uint8Array): string;
    endSource(): string;
    finish(): StationRecords;
    delete(): void;
}

export interface Hyetra {
    startUpModelText(): string;
    computeStorms(model: ModelBytes, options: FacadeOptions): FacadeStorms;
    // The CSV table's file in an encoding ("utf-8", "utf-8-bom", "gb18030").
    csvFile(csv: string, encoding: string, language: string): FacadeBytes;
    modelFileFromForm(form: FacadeForm, language: string): FacadeModelFile;
    firstParameterInForm(typed: string, formulaForm: string): string;
    swmmProject(model: ModelBytes, options: FacadeOptions): FacadeText;
    stormSeries(model: ModelBytes, options: FacadeOptions): FacadeText;
    wordTableDocument(model: ModelBytes, options: FacadeOptions, stormIndex: number): FacadeDocument;
    calcBookDocument(model: ModelBytes, options: FacadeOptions, chart: FacadeChart): FacadeDocument;
    // Why a typed start is refused; '' for a start or for none typed.
    stormStartProblem(typed: string, language: string): string;
    // A rain file for ICM, MIKE or SWMM ("icm", "mike", "mike-depth", "swmm-rain", "swmm-series",
    // "swmm-external"), named baseName with its extension, or a .zip where it is several files.
    rainFileDownload(model: ModelBytes, options: FacadeOptions, command: string, baseName: string): FacadeDocument;
    // A formula CSV file as the form's table, read in formulaForm ("i", "q").
    formulaTableFromCsv(bytes: Uint8Array, formulaForm: string, fileName: string, language: string): FacadeText;
    // The intensity table's CSV text (to encode with csvFile), as hyetra-cli --formula-table writes it.
    intensityTableCsv(model: ModelBytes, options: FacadeOptions, durations: string, returnPeriods: string): FacadeIntensityTable;
    calcBookWithIntensityTable(model: ModelBytes, options: FacadeOptions, chart: FacadeChart, table: FacadeIntensityBook): FacadeDocument;
    fitPitTable(table: Uint8Array, choices: FitChoices): FormulaFit;
    // The model with a fitted formula CSV in its place.
    modelWithFittedFormula(model: ModelBytes, formulaCsv: string, qForm: boolean, language: string): FacadeText;
    probabilityTicks(): ProbabilityTick[];
}
