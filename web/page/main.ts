// The page: one rain model at a time, computed by the facade whenever the model or the options
// change; what the facade refuses is shown as its message and changes nothing.
import { HyetographChart, type ChartInput } from './chart';
import { loadHyetra, type FacadeForm, type FacadeOptions, type FacadeStorms, type Hyetra } from './facade';
import { currentLanguage, languageOf, setLanguage, trArgs, type Language, type LanguageChoice } from './language';
import { defaultOptions, IntensityUnits, loadOptions, saveOptions, type PageOptions } from './options';
import { stormsOf, type Storm } from './storms';
import { RowTable } from './table';

function element<T extends HTMLElement>(id: string): T {
    return document.getElementById(id) as T;
}

// The size the desktop lays its book chart out at, in CSS pixels, and the print resolution the
// book's picture is drawn for.
const BookChartWidth = 553;
const BookChartHeight = 400;
const BookDotsPerInch = 300;
const CssPixelsPerInch = 96;

// The desktop's patterns of file names: P, "t", T, "r", r.
const StormDataFilePattern = '芝加哥雨型计算数据P=%1年 %2=%3分 %4=%5';
const StormFilePattern = '芝加哥雨型P=%1年 %2=%3分 %4=%5';

interface Shown {
    model: string | Uint8Array;   // as the facade took it: a model file's text or bytes
    result: FacadeStorms;
    storms: Storm[];
    selected: number;
}

class Page {
    private options: PageOptions = loadOptions();
    private shown!: Shown;
    private modelFileName = '雨型.txt';
    private readonly chart = new HyetographChart(element('chart'), row => this.table.mark(row));
    private readonly table = new RowTable(element('table'), row => this.markRow(row));

    constructor(private readonly hyetra: Hyetra) {
        showLanguage(languageOf(this.options.language));
        element<HTMLSelectElement>('language').value = this.options.language;
        this.wire();
        // Stored options the facade refuses (edited by hand) give way to the defaults, after their message.
        const startUp = hyetra.startUpModelText();
        if (!this.compute(startUp))
            this.compute(startUp, defaultOptions());
    }

    private facadeOptions(options = this.options): FacadeOptions {
        return {
            precision: options.precision,
            calcByShow: options.calcByShow,
            intensityUnit: options.intensityUnit,
            swmmFormat: 'intensity',
            language: languageOf(options.language),
        };
    }

    // Computes `model`; on success it becomes the page's model, otherwise the facade's message
    // is shown and the page keeps what it had.
    private compute(model: string | Uint8Array, options = this.options): boolean {
        const result = this.hyetra.computeStorms(model, this.facadeOptions(options));
        if (result.error !== '') {
            showMessage(result.error);
            return false;
        }
        const storms = stormsOf(result);
        const selected = this.shown && this.shown.storms.length === storms.length ? this.shown.selected : 0;
        this.options = options;
        this.shown = { model, result, storms, selected };
        const chooser = element<HTMLSelectElement>('storm-chooser');
        chooser.replaceChildren(...storms.map((storm, k) => new Option(storm.caption, String(k))));
        showSummary(result.summary);
        element('set-panel').hidden = storms.length < 2;
        this.draw();
        return true;
    }

    private chartInput(): ChartInput {
        const { storms, selected, result } = this.shown;
        const unit = IntensityUnits.find(u => u.token === this.options.intensityUnit) ?? IntensityUnits[0];
        return {
            storms, selected, steps: result.form.method === 'block', endTime: Number(result.form.stormTime),
            unitText: unit.text, options: this.options,
        };
    }

    private draw(): void {
        const { storms, selected } = this.shown;
        this.chart.show(this.chartInput());
        this.table.show(storms[selected].header, storms[selected].rows);
        element<HTMLSelectElement>('storm-chooser').value = String(selected);
        element('storm-summary').querySelectorAll('tbody tr').forEach((row, k) => row.classList.toggle('marked', k === selected));
        element<HTMLInputElement>('overall-shown').checked = this.options.overallShown;
        element<HTMLInputElement>('intensity-shown').checked = this.options.intensityShown;
    }

    private select(storm: number): void {
        this.shown.selected = storm;
        this.draw();
    }

    private markRow(row: number): void {
        this.table.mark(row);
        this.chart.mark(row);
    }

    // Options that change the facade's texts recompute; the others only redraw.
    private changeOptions(options: PageOptions): boolean {
        const recompute = options.precision !== this.options.precision || options.calcByShow !== this.options.calcByShow ||
            options.intensityUnit !== this.options.intensityUnit || options.language !== this.options.language;
        if (recompute) {
            if (!this.compute(this.shown.model, options))
                return false;
            if (languageOf(options.language) !== currentLanguage())
                showLanguage(languageOf(options.language));
        } else {
            this.options = options;
            this.draw();
        }
        saveOptions(options);
        return true;
    }

    // The name the desktop gives a storm's files, from its pattern: the shown storm's P, then T
    // and r as in the model.
    private fileName(pattern: string, extension: string): string {
        const { selected, result } = this.shown;
        const returnPeriod = result.summary.split('\n')[1 + selected].split('\t')[0];
        return trArgs(pattern, returnPeriod, 't', result.form.stormTime, 'r', result.form.peakRatio) + extension;
    }

    // The chart as the book prints it: laid out at the desktop's size, drawn for 300 dpi.
    private bookChart(): Uint8Array {
        const host = document.body.appendChild(document.createElement('div'));
        host.className = 'offscreen-chart';
        host.style.width = `${BookChartWidth}px`;
        host.style.height = `${BookChartHeight}px`;
        const chart = new HyetographChart(host, () => {});
        try {
            chart.show(this.chartInput());
            return chart.picture(BookDotsPerInch / CssPixelsPerInch);
        } finally {
            chart.dispose();
            host.remove();
        }
    }

    private wire(): void {
        element('new-model').addEventListener('click', () => this.openModelForm());
        element('show-options').addEventListener('click', () => this.openOptions());
        element('storm-chooser').addEventListener('change', event => {
            this.select(Number((event.target as HTMLSelectElement).value));
        });
        element('storm-summary').addEventListener('click', event => {
            const row = (event.target as HTMLElement).closest('tbody tr');
            if (row)
                this.select([...row.parentElement!.children].indexOf(row));
        });
        element('language').addEventListener('change', event => {
            const language = (event.target as HTMLSelectElement).value as LanguageChoice;
            if (!this.changeOptions({ ...this.options, language }))
                (event.target as HTMLSelectElement).value = this.options.language;
        });
        for (const [id, key] of [['overall-shown', 'overallShown'], ['intensity-shown', 'intensityShown']] as const)
            element<HTMLInputElement>(id).addEventListener('change', event => {
                this.changeOptions({ ...this.options, [key]: (event.target as HTMLInputElement).checked });
            });

        const options = () => this.facadeOptions();
        element('save-csv').addEventListener('click', () => {
            const set = this.shown.storms.length > 1;
            download(this.fileName(set ? StormFilePattern : StormDataFilePattern, '.csv'), this.shown.result.csv, 'text/csv');
        });
        element('save-swmm').addEventListener('click', () => {
            offerText(this.hyetra.swmmProject(this.shown.model, options()), this.fileName(StormFilePattern, '.inp'));
        });
        element('save-series').addEventListener('click', () => {
            offerText(this.hyetra.stormSeries(this.shown.model, options()), this.fileName(StormFilePattern, '.txt'));
        });
        element('save-word').addEventListener('click', () => {
            offerDocument(this.hyetra.wordTableDocument(this.shown.model, options(), this.shown.selected));
        });
        element('save-book').addEventListener('click', () => {
            const png = this.bookChart();
            offerDocument(this.hyetra.calcBookDocument(this.shown.model, options(),
                { png, layoutWidth: BookChartWidth, layoutHeight: BookChartHeight }));
        });
        element('save-picture').addEventListener('click', () => {
            download(this.fileName(StormFilePattern, '.png'), this.chart.picture(Math.max(1, window.devicePixelRatio)), 'image/png');
        });
        element('save-model').addEventListener('click', () => {
            download(this.modelFileName, this.shown.result.modelFile, 'text/plain');
        });
        const fileInput = element<HTMLInputElement>('model-file');
        element('open-model').addEventListener('click', () => fileInput.click());
        fileInput.addEventListener('change', async () => {
            const file = fileInput.files?.[0];
            fileInput.value = '';
            if (!file)
                return;
            if (this.compute(new Uint8Array(await file.arrayBuffer())))
                this.modelFileName = file.name;
        });
    }

    private openModelForm(): void {
        const dialog = element<HTMLDialogElement>('model-dialog');
        const form = element<HTMLFormElement>('model-form');
        const field = (name: string) => form.elements.namedItem(name) as HTMLInputElement | HTMLSelectElement;
        const formulaForm = field('formulaForm');
        const showFormulaForm = () => {
            const q = formulaForm.value === 'q';
            form.querySelectorAll<HTMLElement>('.i-form').forEach(part => (part.hidden = q));
            form.querySelectorAll<HTMLElement>('.q-form').forEach(part => (part.hidden = !q));
            (field('a1') as HTMLInputElement).placeholder = q ? 'Aq' : 'A1';
        };
        const shownForm = this.shown.result.form;
        for (const name of Object.keys(shownForm) as (keyof FacadeForm)[])
            field(name).value = shownForm[name];
        showFormulaForm();
        formulaForm.onchange = showFormulaForm;
        form.onsubmit = event => {
            event.preventDefault();
            if ((event.submitter as HTMLButtonElement | null)?.value === 'cancel') {
                dialog.close();
                return;
            }
            const typed = Object.fromEntries(Object.keys(shownForm).map(name => [name, field(name).value])) as unknown as FacadeForm;
            const file = this.hyetra.modelFileFromForm(typed, languageOf(this.options.language));
            if (file.error !== '') {
                showMessage(file.error, file.focus === '' ? undefined : field(file.focus));
                return;
            }
            if (this.compute(file.text))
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
                language: this.options.language,
            };
            if (this.changeOptions(options))
                dialog.close();
        };
        dialog.showModal();
    }
}

// The page's own texts and the manual in `language`.
function showLanguage(language: Language): void {
    setLanguage(language, document.body);
    element<HTMLAnchorElement>('show-manual').href = language === 'en' ? 'HyetraManual.en.pdf' : '软件说明书.pdf';
}

// The set's summary (P, H, average and peak i) as the facade wrote it.
function showSummary(summary: string): void {
    const [header, ...rows] = summary.split('\n').filter(line => line !== '').map(line => line.split('\t'));
    const table = element<HTMLTableElement>('storm-summary');
    const row = (cells: string[], tag: 'th' | 'td') => {
        const tr = document.createElement('tr');
        tr.append(...cells.map(text => Object.assign(document.createElement(tag), { textContent: text })));
        return tr;
    };
    table.tHead!.replaceChildren(row(header, 'th'));
    table.tBodies[0].replaceChildren(...rows.map(cells => row(cells, 'td')));
}

// The message in the 提示 box; closing it puts the cursor in the field it is about.
function showMessage(text: string, focus?: HTMLElement): void {
    element('message-text').textContent = text;
    const dialog = element<HTMLDialogElement>('message-dialog');
    dialog.onclose = () => focus?.focus();
    if (!dialog.open)
        dialog.showModal();
}

function offerText(file: { error: string; text: string }, name: string): void {
    if (file.error !== '')
        showMessage(file.error);
    else
        download(name, file.text, 'text/plain');
}

function offerDocument(document: { error: string; bytes: Uint8Array; fileName: string }): void {
    if (document.error !== '')
        showMessage(document.error);
    else
        download(document.fileName, document.bytes,
            'application/vnd.openxmlformats-officedocument.wordprocessingml.document');
}

// Offers `content` as a file: the facade's texts are UTF-8, as the desktop writes them.
function download(name: string, content: string | Uint8Array, type: string): void {
    const url = URL.createObjectURL(new Blob([content as BlobPart], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

loadHyetra().then(hyetra => new Page(hyetra));
