// The page: one rain model at a time, computed by the facade whenever the model or the options
// change; what the facade refuses is shown as its message and changes nothing.
import { HyetographChart } from './chart';
import { loadHyetra, type FacadeStorms, type Hyetra } from './facade';
import { decodeModelFile, fieldsOf, modelFileText, signOf, type ModelFields } from './modelFile';
import { IntensityUnits, loadOptions, saveOptions, type PageOptions } from './options';
import { stormsOf, type Storm } from './storms';
import { RowTable } from './table';

function element<T extends HTMLElement>(id: string): T {
    return document.getElementById(id) as T;
}

interface Shown {
    model: string | Uint8Array;   // as the facade took it: the form's text or a file's bytes
    fields: ModelFields;
    result: FacadeStorms;
    storms: Storm[];
    selected: number;
}

class Page {
    private options: PageOptions = loadOptions();
    private shown!: Shown;
    private modelFileName = '雨型.txt';
    private readonly sign: string;
    private readonly chart = new HyetographChart(element('chart'), row => this.table.mark(row));
    private readonly table = new RowTable(element('table'), row => this.markRow(row));

    constructor(private readonly hyetra: Hyetra) {
        const startUp = hyetra.startUpModelText();
        this.sign = signOf(startUp);
        this.wire();
        this.compute(startUp, fieldsOf(startUp));
    }

    // Computes `model`; on success it becomes the page's model, otherwise the facade's message
    // is shown and the page keeps what it had.
    private compute(model: string | Uint8Array, fields: ModelFields, options = this.options): boolean {
        const result = this.hyetra.computeStorms(model, {
            precision: options.precision,
            calcByShow: options.calcByShow,
            intensityUnit: options.intensityUnit,
            swmmFormat: 'intensity',
        });
        if (result.error !== '') {
            showMessage(result.error);
            return false;
        }
        const storms = stormsOf(result);
        const selected = this.shown && this.shown.storms.length === storms.length ? this.shown.selected : 0;
        this.options = options;
        this.shown = { model, fields, result, storms, selected };
        const chooser = element<HTMLSelectElement>('storm-chooser');
        chooser.replaceChildren(...storms.map((storm, k) => new Option(storm.caption, String(k))));
        chooser.value = String(selected);
        element('set-panel').hidden = storms.length < 2;
        this.draw();
        return true;
    }

    private draw(): void {
        const { storms, selected, fields } = this.shown;
        const unit = IntensityUnits.find(u => u.token === this.options.intensityUnit) ?? IntensityUnits[0];
        this.chart.show({
            storms, selected, steps: fields.method === 'block', endTime: Number(fields.stormTime),
            unitText: unit.text, options: this.options,
        });
        this.table.show(storms[selected].header, storms[selected].rows);
        element<HTMLInputElement>('overall-shown').checked = this.options.overallShown;
        element<HTMLInputElement>('intensity-shown').checked = this.options.intensityShown;
    }

    private markRow(row: number): void {
        this.table.mark(row);
        this.chart.mark(row);
    }

    private changeOptions(options: PageOptions): boolean {
        if (!this.compute(this.shown.model, this.shown.fields, options))
            return false;
        saveOptions(options);
        return true;
    }

    // The name the desktop gives a storm's files: the shown storm's P, then T and r as in the model.
    private fileName(prefix: string, extension: string): string {
        const { storms, selected, fields } = this.shown;
        return `${prefix}${storms[selected].caption} t=${fields.stormTime}分 r=${fields.peakRatio}${extension}`;
    }

    private wire(): void {
        element('new-model').addEventListener('click', () => this.openModelForm());
        element('show-options').addEventListener('click', () => this.openOptions());
        element('storm-chooser').addEventListener('change', event => {
            this.shown.selected = Number((event.target as HTMLSelectElement).value);
            this.draw();
        });
        for (const [id, key] of [['overall-shown', 'overallShown'], ['intensity-shown', 'intensityShown']] as const)
            element<HTMLInputElement>(id).addEventListener('change', event => {
                this.changeOptions({ ...this.options, [key]: (event.target as HTMLInputElement).checked });
            });

        element('save-csv').addEventListener('click', () => {
            const set = this.shown.storms.length > 1;
            download(this.fileName(set ? '芝加哥雨型' : '芝加哥雨型计算数据', '.csv'), this.shown.result.csv, 'text/csv');
        });
        element('save-swmm').addEventListener('click', () => {
            if (this.shown.result.swmmError !== '')
                showMessage(this.shown.result.swmmError);
            else
                download(this.fileName('芝加哥雨型', '.inp'), this.shown.result.swmm, 'text/plain');
        });
        element('save-model').addEventListener('click', () => {
            download(this.modelFileName, modelFileText(this.sign, this.shown.fields), 'text/plain');
        });
        const fileInput = element<HTMLInputElement>('model-file');
        element('open-model').addEventListener('click', () => fileInput.click());
        fileInput.addEventListener('change', async () => {
            const file = fileInput.files?.[0];
            fileInput.value = '';
            if (!file)
                return;
            const bytes = new Uint8Array(await file.arrayBuffer());
            if (this.compute(bytes, fieldsOf(decodeModelFile(bytes))))
                this.modelFileName = file.name;
        });
    }

    private openModelForm(): void {
        const dialog = element<HTMLDialogElement>('model-dialog');
        const form = element<HTMLFormElement>('model-form');
        for (const [name, value] of Object.entries(this.shown.fields))
            (form.elements.namedItem(name) as HTMLInputElement).value = value;
        (form.elements.namedItem('formulaForm') as HTMLSelectElement).value = 'i';
        form.onsubmit = event => {
            event.preventDefault();
            if ((event.submitter as HTMLButtonElement | null)?.value === 'cancel') {
                dialog.close();
                return;
            }
            const value = (name: keyof ModelFields) => (form.elements.namedItem(name) as HTMLInputElement).value;
            const fields: ModelFields = {
                a1: value('a1'), c: value('c'), b: value('b'), n: value('n'),
                lgLn: value('lgLn') === '1' ? '1' : '0',
                returnPeriods: value('returnPeriods'), stormTime: value('stormTime'), peakRatio: value('peakRatio'),
                step: value('step'), method: value('method') === 'block' ? 'block' : 'point',
            };
            if (this.compute(modelFileText(this.sign, fields), fields))
                dialog.close();
        };
        dialog.showModal();
    }

    private openOptions(): void {
        const dialog = element<HTMLDialogElement>('options-dialog');
        const form = element<HTMLFormElement>('options-form');
        const field = (name: string) => form.elements.namedItem(name) as HTMLInputElement;
        const unit = form.elements.namedItem('intensityUnit') as HTMLSelectElement;
        unit.replaceChildren(...IntensityUnits.map(u => new Option(u.text, u.token)));
        this.options.labels.forEach((shown, k) => (field(`label${k}`).checked = shown));
        field('overallShown').checked = this.options.overallShown;
        field('intensityShown').checked = this.options.intensityShown;
        field('precision').value = String(this.options.precision);
        field('calcByShow').checked = this.options.calcByShow;
        unit.value = this.options.intensityUnit;
        form.onsubmit = event => {
            event.preventDefault();
            if ((event.submitter as HTMLButtonElement | null)?.value === 'cancel') {
                dialog.close();
                return;
            }
            const options: PageOptions = {
                labels: this.options.labels.map((_, k) => field(`label${k}`).checked),
                overallShown: field('overallShown').checked,
                intensityShown: field('intensityShown').checked,
                precision: field('precision').valueAsNumber,
                calcByShow: field('calcByShow').checked,
                intensityUnit: unit.value,
            };
            if (this.changeOptions(options))
                dialog.close();
        };
        dialog.showModal();
    }
}

function showMessage(text: string): void {
    element('message-text').textContent = text;
    const dialog = element<HTMLDialogElement>('message-dialog');
    if (!dialog.open)
        dialog.showModal();
}

// Offers `text` as a file: the facade's texts are UTF-8, as the desktop writes them.
function download(name: string, text: string, type: string): void {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

loadHyetra().then(hyetra => new Page(hyetra));
