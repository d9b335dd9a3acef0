// The desktop's options, kept in the browser's localStorage under one key.
import type { LanguageChoice } from './language';
import { LabelCount } from './storms';

export interface PageOptions {
    labels: boolean[];        // P, T, r, H, i shown on the chart
    overallShown: boolean;    // the depth bars
    intensityShown: boolean;  // the intensity curves
    precision: number;
    calcByShow: boolean;
    intensityUnit: string;    // the facade's token
    csvEncoding: string;      // the facade's token
    language: LanguageChoice;
    stormStart: string;       // the rain files' start as typed; '' for none
}

// The units the options offer: the facade's token and the text the desktop shows for it.
export const IntensityUnits: { token: string; text: string }[] = [
    { token: 'mm/min', text: 'mm/min' },
    { token: 'mm/h', text: 'mm/h' },
    { token: 'L/s/hm2', text: 'L/(s·hm²)' },
];

// The CSV encodings: the facade's token and the text the desktop shows for it (translated).
export const CsvEncodings: { token: string; text: string }[] = [
    { token: 'utf-8', text: 'UTF-8' },
    { token: 'utf-8-bom', text: 'UTF-8（带BOM）' },
    { token: 'gb18030', text: 'GB18030' },
];

const StorageKey = 'hyetra.options';

export function defaultOptions(): PageOptions {
    return {
        labels: Array(LabelCount).fill(true),
        overallShown: true,
        intensityShown: true,
        precision: 4,
        calcByShow: false,
        intensityUnit: 'mm/min',
        // Unlike the desktop's UTF-8 without a mark: Excel, where most downloads open, then reads
        // the Chinese headers right on any Windows.
        csvEncoding: 'utf-8-bom',
        language: 'auto',
        stormStart: '',
    };
}

// Stored options over the defaults: a key an older page did not store keeps its default, and
// storage that is not ours (edited by hand, another page's) gives the defaults.
export function loadOptions(): PageOptions {
    const options = defaultOptions();
    let stored: Record<string, unknown> = {};
    try {
        stored = JSON.parse(localStorage.getItem(StorageKey) ?? '{}');
    } catch {
        return options;
    }
    // A stored value of another type than the default's is not ours and keeps the default.
    const sameType = (key: keyof PageOptions) => typeof stored?.[key] === typeof options[key];
    const labels = stored?.labels;
    if (Array.isArray(labels) && labels.length === LabelCount && labels.every(shown => typeof shown === 'boolean'))
        options.labels = labels;
    if (sameType('overallShown'))
        options.overallShown = stored.overallShown as boolean;
    if (sameType('intensityShown'))
        options.intensityShown = stored.intensityShown as boolean;
    if (Number.isInteger(stored?.precision))
        options.precision = stored.precision as number;
    if (sameType('calcByShow'))
        options.calcByShow = stored.calcByShow as boolean;
    if (IntensityUnits.some(unit => unit.token === stored?.intensityUnit))
        options.intensityUnit = stored.intensityUnit as string;
    if (CsvEncodings.some(encoding => encoding.token === stored?.csvEncoding))
        options.csvEncoding = stored.csvEncoding as string;
    if (['auto', 'zh', 'en'].includes(stored?.language as string))
        options.language = stored.language as LanguageChoice;
    // Checked by the facade where it is used, as one typed.
    if (sameType('stormStart'))
        options.stormStart = stored.stormStart as string;
    return options;
}

export function saveOptions(options: PageOptions): void {
    localStorage.setItem(StorageKey, JSON.stringify(options));
}
