// What the page and its worker say to each other.
import type { FacadeOptions, Hyetra, ModelBytes } from './facade';
import type { ShownStorms } from './storms';

// Calls the worker answers itself, with the facade (coreWorker.ts).
export interface WorkerCalls {
    // computeStorms with its CSV taken apart; the arrays move to the page.
    shownStorms(model: ModelBytes, options: FacadeOptions): ShownStorms;
    // A long storm made of the start-up model through the calls that a T typed into the form
    // takes, for the page to draw unseen (warmUp.ts); null where the facade refused it.
    warmUp(options: FacadeOptions): ShownStorms | null;
}

export type CoreApi = Omit<Hyetra, 'computeStorms'> & WorkerCalls;
export type CoreCall = keyof CoreApi;

// Every call the worker answers.
export const CoreCalls: readonly CoreCall[] = [
    'startUpModelText', 'shownStorms', 'warmUp', 'csvFile', 'modelFileFromForm', 'firstParameterInForm', 'swmmProject',
    'stormSeries', 'wordTableDocument', 'calcBookDocument', 'stormStartProblem', 'rainFileDownload',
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
