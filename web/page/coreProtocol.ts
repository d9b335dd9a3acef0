// What the page and its worker say to each other.
import type { Hyetra } from './facade';

export type CoreCall = keyof Hyetra;

// Every call the worker answers.
export const CoreCalls: readonly CoreCall[] = [
    'startUpModelText', 'computeStorms', 'csvFile', 'modelFileFromForm', 'firstParameterInForm', 'swmmProject', 'stormSeries',
    'wordTableDocument', 'calcBookDocument', 'stormStartProblem', 'rainFileDownload',
    'formulaTableFromCsv', 'intensityTableCsv', 'calcBookWithIntensityTable',
    'fitPitTable', 'modelWithFittedFormula', 'probabilityTicks',
];

// A worker's first message: the WebAssembly, compiled once by the page for all its workers.
export interface CoreStart {
    module: WebAssembly.Module;
}

export interface CoreRequest {
    id: number;
    call: CoreCall;
    args: unknown[];
}

export type CoreReply =
    | { ready: true }
    | { failed: string }
    | { id: number; result: unknown }
    | { id: number; error: string };
