// The WebAssembly facade as the page sees it: hyetra.js, loaded by its own script tag, defines
// createHyetra. Every number text, label and file the page shows or writes comes from here.

export interface FacadeOptions {
    precision: number;
    calcByShow: boolean;
    intensityUnit: string;
    swmmFormat: string;
}

export interface FacadeStorms {
    error: string;
    csv: string;
    labels: string;
    swmm: string;
    swmmError: string;
}

export interface Hyetra {
    startUpModelText(): string;
    computeStorms(model: string | Uint8Array, options: FacadeOptions): FacadeStorms;
}

declare global {
    function createHyetra(): Promise<Hyetra>;
}

export function loadHyetra(): Promise<Hyetra> {
    return createHyetra();
}
