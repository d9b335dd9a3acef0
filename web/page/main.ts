// The page: one rain model at a time, computed by the facade (in a worker) whenever the model or
// the options change; what the facade refuses is shown as its message and changes nothing.
import { HyetographChart, type ChartInput } from './chart';
import { startCore, type Core } from './core';
import type { FacadeChart, FacadeForm, FacadeOptions, FacadeStorms } from './facade';
import { FormulaEditor } from './formulaEditor';
import { IntensityTableDialog } from './intensityTable';
import { FormulaFitDialog } from './formulaFit';
import { forgetLink, keepModel, linkedModel, linkTo, loadKeptModel } from './keptModel';
import { currentLanguage, languageOf, setLanguage, tr, trArgs, type Language, type LanguageChoice } from './language';
import { CsvEncodings, defaultOptions, IntensityUnits, loadOptions, saveOptions, type PageOptions } from './options';
import { PrintView } from './printView';
import { StatusNote } from './status';
import { stormsOf, type ShownStorms, type Storm } from './storms';
import { RowTable } from './table';
import { warmUpLongStorm } from './warmUp';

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
const DefaultModelFileName = '雨型.txt';

const LinkCopied = '链接已复制。打开它的人会看到本雨型：';
const LinkToCopy = '复制下面的链接，打开它的人会看到本雨型：';
const LinkUnreadable = '链接中的雨型无法读取：它在传递中被截断或改动了。';

interface Shown {
    model: string | Uint8Array;   // as the facade took it: a model file's text or bytes
    result: ShownStorms;
    storms: Storm[];
    selected: number;
}

class Page {
    private shown!: Shown;
    private modelFileName = DefaultModelFileName;
    private readonly chart = new HyetographChart(element('chart'), row => this.table.mark(row));
    private readonly table = new RowTable(element('table'), row => this.markRow(row));
    private readonly print = new PrintView(element('print-view'));
    private readonly formulaEditor: FormulaEditor;
    private readonly intensityTable: IntensityTableDialog;

    constructor(private readonly hyetra: Core, private options: PageOptions, private readonly status: StatusNote) {
        this.formulaEditor = new FormulaEditor(element('model-form'), hyetra, showMessage);
        this.intensityTable = new IntensityTableDialog(hyetra, {
            model: () => this.shown.model,
            facadeOptions: () => this.facadeOptions(),
            csvEncoding: () => this.options.csvEncoding,
            returnPeriods: () => this.shown.result.form.returnPeriods,
            say: showMessage,
            download,
            bookPicture: draw => this.bookPicture(draw),
        });
        this.wire();
    }

    // The first model: a link's, else the one kept from the last visit, else the start-up model.
    // One the facade refuses gets its message and gives way to the next; stored options the
    // facade refuses (edited by hand) give way to the defaults, after their message.
    async start(): Promise<void> {
        const startUp = await this.hyetra.startUpModelText();
        const linked = linkedModel();
        if (linked === null)
            showMessage(tr(LinkUnreadable));
        const kept = loadKeptModel();
        const candidates: { text: string; name: string }[] = [
            ...(linked ? [{ text: linked, name: DefaultModelFileName }] : []),
            ...(kept && kept.text !== startUp ? [kept] : []),
            { text: startUp, name: DefaultModelFileName },
        ];
        for (const { text, name } of candidates)
            if (await this.compute(text, this.options, name))
                break;
        if (!this.shown)
            await this.compute(startUp, defaultOptions(), DefaultModelFileName);
        if (linked !== undefined)
            forgetLink();
        // The controls wait for a model to act on.
        document.querySelectorAll('[inert]').forEach(part => part.removeAttribute('inert'));
        warmUpLongStorm(this.hyetra, this.facadeOptions(), result => this.chartInput({ result, storms: stormsOf(result), selected: 0 }),
            element('chart'));
    }

    private facadeOptions(options = this.options): FacadeOptions {
        return {
            precision: options.precision,
            calcByShow: options.calcByShow,
            intensityUnit: options.intensityUnit,
            swmmFormat: 'intensity',
            language: languageOf(options.language),
            stormStart: options.stormStart,
        };
    }

    // Computes `model`; on success it becomes the page's model (kept for the next visit, saved
    // as `name`), otherwise the facade's message is shown and the page keeps what it had.
    private async compute(model: string | Uint8Array, options = this.options, name = this.modelFileName): Promise<boolean> {
        const result = await this.hyetra.shownStorms(model, this.facadeOptions(options));
        if (result.error !== '') {
            showMessage(result.error);
            return false;
        }
        const storms = stormsOf(result);
        const selected = this.shown && this.shown.storms.length === storms.length ? this.shown.selected : 0;
        this.options = options;
        this.shown = { model, result, storms, selected };
        this.modelFileName = name;
        keepModel({ text: result.modelFile, name });
        const chooser = element<HTMLSelectElement>('storm-chooser');
        chooser.replaceChildren(...storms.map((storm, k) => new Option(storm.caption, String(k))));
        showSummary(result.summary);
        element('set-panel').hidden = storms.length < 2;
        showZones(result);
        this.draw();
        return true;
    }

    private chartInput({ result, storms, selected }: Omit<Shown, 'model'> = this.shown): ChartInput {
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
    private async changeOptions(options: PageOptions): Promise<boolean> {
        const recompute = options.precision !== this.options.precision || options.calcByShow !== this.options.calcByShow ||
            options.intensityUnit !== this.options.intensityUnit || options.language !== this.options.language;
        if (recompute) {
            if (!await this.compute(this.shown.model, options))
                return false;
            if (languageOf(options.language) !== currentLanguage()) {
                showLanguage(languageOf(options.language));
                this.status.retranslate();
            }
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

    // A chart as the book prints it: laid out at the desktop's size, drawn for 300 dpi.
    private bookPicture(draw: (host: HTMLElement, pixelRatio: number) => Uint8Array): FacadeChart {
        const host = document.body.appendChild(document.createElement('div'));
        host.className = 'offscreen-chart';
        host.style.width = `${BookChartWidth}px`;
        host.style.height = `${BookChartHeight}px`;
        try {
            return { png: draw(host, BookDotsPerInch / CssPixelsPerInch), layoutWidth: BookChartWidth, layoutHeight: BookChartHeight };
        } finally {
            host.remove();
        }
    }

    private bookChart(): FacadeChart {
        return this.bookPicture((host, pixelRatio) => {
            const chart = new HyetographChart(host, () => {});
            try {
                chart.show(this.chartInput());
                return chart.picture(pixelRatio);
            } finally {
                chart.dispose();
            }
        });
    }

    // The formula's zone chosen beside the chart: the model with it, or its message.
    private async chooseZone(zone: string): Promise<void> {
        const form = { ...this.shown.result.form, zone };
        const file = await this.hyetra.modelFileFromForm(form, languageOf(this.options.language));
        if (file.error !== '' || !await this.compute(file.text)) {
            if (file.error !== '')
                showMessage(file.error);
            showZones(this.shown.result);
        }
    }

    private wire(): void {
        element('new-model').addEventListener('click', () => this.openModelForm());
        const formulaFit = new FormulaFitDialog(this.hyetra, {
            model: () => this.shown.model,
            language: () => languageOf(this.options.language),
            useModel: text => this.compute(text),
            message: showMessage,
            download: (name, content, type) => download(name, content, type),
        });
        element('formula-fit').addEventListener('click', () => formulaFit.open());
        element('show-options').addEventListener('click', () => this.openOptions());
        element('zone-chooser').addEventListener('change', event => {
            this.chooseZone((event.target as HTMLSelectElement).value);
        });
        element('show-intensity-table').addEventListener('click', () => this.intensityTable.open());
        element('storm-chooser').addEventListener('change', event => {
            this.select(Number((event.target as HTMLSelectElement).value));
        });
        element('storm-summary').addEventListener('click', event => {
            const row = (event.target as HTMLElement).closest('tbody tr');
            if (row)
                this.select([...row.parentElement!.children].indexOf(row));
        });
        for (const [id, key] of [['overall-shown', 'overallShown'], ['intensity-shown', 'intensityShown']] as const)
            element<HTMLInputElement>(id).addEventListener('change', event => {
                this.changeOptions({ ...this.options, [key]: (event.target as HTMLInputElement).checked });
            });

        const options = () => this.facadeOptions();
        element('save-csv').addEventListener('click', async () => {
            const set = this.shown.storms.length > 1;
            const file = await this.hyetra.csvFile(this.shown.result.csv, this.options.csvEncoding, languageOf(this.options.language));
            if (file.error !== '')
                showMessage(file.error);
            else
                download(this.fileName(set ? StormFilePattern : StormDataFilePattern, '.csv'), file.bytes, 'text/csv');
        });
        element('save-swmm').addEventListener('click', async () => {
            const name = this.fileName(StormFilePattern, '.inp');
            offerText(await this.hyetra.swmmProject(this.shown.model, options()), name);
        });
        element('save-series').addEventListener('click', async () => {
            const name = this.fileName(StormFilePattern, '.txt');
            offerText(await this.hyetra.stormSeries(this.shown.model, options()), name);
        });
        const rainFiles = element<HTMLDialogElement>('rain-files-dialog');
        element('save-rain-files').addEventListener('click', () => rainFiles.showModal());
        rainFiles.addEventListener('click', async event => {
            const command = (event.target as HTMLElement).closest<HTMLButtonElement>('button[data-command]')?.dataset.command;
            if (!command)
                return;
            rainFiles.close();
            const file = await this.hyetra.rainFileDownload(this.shown.model, options(), command, this.fileName(StormFilePattern, ''));
            if (file.error !== '')
                showMessage(file.error);
            else
                download(file.fileName, file.bytes, file.fileName.endsWith('.zip') ? 'application/zip' : 'text/plain');
        });
        element('save-word').addEventListener('click', async () => {
            offerDocument(await this.hyetra.wordTableDocument(this.shown.model, options(), this.shown.selected));
        });
        element('save-book').addEventListener('click', async () => {
            const chart = this.bookChart();
            const table = await this.intensityTable.bookTable();
            offerDocument(table ? await this.hyetra.calcBookWithIntensityTable(this.shown.model, options(), chart, table)
                : await this.hyetra.calcBookDocument(this.shown.model, options(), chart));
        });
        element('copy-link').addEventListener('click', () => this.copyLink());
        element('reset-chart').addEventListener('click', () => this.chart.resetView());
        window.addEventListener('hashchange', () => this.openLinkedModel());
        window.addEventListener('beforeprint', () => {
            const { storms, selected } = this.shown;
            this.print.build([...element('chart').querySelectorAll('canvas')], storms[selected]);
        });
        window.addEventListener('afterprint', () => this.print.clear());
        element('save-picture').addEventListener('click', () => {
            download(this.fileName(StormFilePattern, '.png'), this.chart.picture(Math.max(1, window.devicePixelRatio)), 'image/png');
        });
        element('save-model').addEventListener('click', () => {
            download(this.modelFileName, this.shown.result.modelFile, 'text/plain');
        });
        const fileInput = element<HTMLInputElement>('model-file');
        element('open-model').addEventListener('click', () => fileInput.click());
        fileInput.addEventListener('change', () => {
            const file = fileInput.files?.[0];
            fileInput.value = '';
            if (file)
                this.openModelFile(file);
        });
        // A model file dropped anywhere on the page opens as 打开雨型 opens it.
        const carriesFiles = (event: DragEvent) => event.dataTransfer?.types.includes('Files') ?? false;
        document.addEventListener('dragover', event => {
            if (!carriesFiles(event))
                return;
            event.preventDefault();
            event.dataTransfer!.dropEffect = 'copy';
            document.body.classList.add('dropping');
        });
        document.addEventListener('dragleave', event => {
            if (event.relatedTarget === null)
                document.body.classList.remove('dropping');
        });
        document.addEventListener('drop', event => {
            document.body.classList.remove('dropping');
            if (!carriesFiles(event))
                return;
            event.preventDefault();
            const file = event.dataTransfer!.files[0];
            if (file)
                this.openModelFile(file);
        });
    }

    private async openModelFile(file: File): Promise<void> {
        await this.compute(new Uint8Array(await file.arrayBuffer()), this.options, file.name);
    }

    private async openLinkedModel(): Promise<void> {
        const linked = linkedModel();
        if (linked === undefined)
            return;
        if (linked === null)
            showMessage(tr(LinkUnreadable));
        else
            await this.compute(linked, this.options, DefaultModelFileName);
        forgetLink();
    }

    // The shown model in a link: copied when the browser lets the page write the clipboard,
    // and shown to copy by hand in any case.
    private async copyLink(): Promise<void> {
        const link = linkTo(this.shown.result.modelFile);
        let copied = false;
        try {
            await navigator.clipboard.writeText(link);
            copied = true;
        } catch {
            // No clipboard for this page (an old browser, or permission refused).
        }
        showMessage(`${tr(copied ? LinkCopied : LinkToCopy)}\n${link}`);
    }

    private openModelForm(): void {
        const dialog = element<HTMLDialogElement>('model-dialog');
        const form = element<HTMLFormElement>('model-form');
        const field = (name: string) => form.elements.namedItem(name) as HTMLInputElement | HTMLSelectElement;
        const formulaForm = field('formulaForm');
        const firstParameter = field('a1') as HTMLInputElement;
        const showFormulaForm = () => {
            const q = formulaForm.value === 'q';
            form.querySelectorAll<HTMLElement>('.i-form').forEach(part => (part.hidden = q));
            form.querySelectorAll<HTMLElement>('.q-form').forEach(part => (part.hidden = !q));
            firstParameter.placeholder = q ? 'Aq' : 'A1';
        };
        const shownForm = this.shown.result.form;
        for (const name of Object.keys(shownForm) as (keyof FacadeForm)[])
            field(name).value = shownForm[name];
        this.formulaEditor.load();
        showFormulaForm();
        // Switching the form converts the typed A1 or Aq (×167, ÷167); switching back untouched
        // gives back the text as typed.
        let converted: { typed: string; shown: string } | null = null;
        formulaForm.onchange = async () => {
            showFormulaForm();
            this.formulaEditor.switchFormulaForm(formulaForm.value);
            const typed = firstParameter.value;
            if (converted && converted.shown === typed) {
                firstParameter.value = converted.typed;
                converted = null;
                return;
            }
            const shown = await this.hyetra.firstParameterInForm(typed, formulaForm.value);
            // Typed over while the worker answered: what was typed stays.
            if (firstParameter.value !== typed)
                return;
            firstParameter.value = shown;
            converted = shown === typed ? null : { typed, shown };
        };
        form.onsubmit = async event => {
            event.preventDefault();
            if ((event.submitter as HTMLButtonElement | null)?.value === 'cancel') {
                dialog.close();
                return;
            }
            const typed = Object.fromEntries(Object.keys(shownForm).map(name => [name, field(name).value])) as unknown as FacadeForm;
            const file = await this.hyetra.modelFileFromForm(typed, languageOf(this.options.language));
            if (file.error !== '') {
                const focus = file.focus === 'formula' ? this.formulaEditor.refusedCell(file.row, file.column)
                    : file.focus === '' ? undefined : field(file.focus);
                showMessage(file.error, focus);
                return;
            }
            if (await this.compute(file.text))
                dialog.close();
        };
        dialog.showModal();
    }

    private openOptions(): void {
        const dialog = element<HTMLDialogElement>('options-dialog');
        const form = element<HTMLFormElement>('options-form');
        const field = (name: string) => form.elements.namedItem(name) as HTMLInputElement;
        const unit = form.elements.namedItem('intensityUnit') as HTMLSelectElement;
        const language = form.elements.namedItem('language') as HTMLSelectElement;
        unit.replaceChildren(...IntensityUnits.map(u => new Option(u.text, u.token)));
        const csvEncoding = form.elements.namedItem('csvEncoding') as HTMLSelectElement;
        csvEncoding.replaceChildren(...CsvEncodings.map(e => new Option(tr(e.text), e.token)));
        this.options.labels.forEach((shown, k) => (field(`label${k}`).checked = shown));
        field('overallShown').checked = this.options.overallShown;
        field('intensityShown').checked = this.options.intensityShown;
        field('precision').value = String(this.options.precision);
        field('calcByShow').checked = this.options.calcByShow;
        unit.value = this.options.intensityUnit;
        language.value = this.options.language;
        csvEncoding.value = this.options.csvEncoding;
        field('stormStart').value = this.options.stormStart;
        form.onsubmit = async event => {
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
                csvEncoding: csvEncoding.value,
                language: language.value as LanguageChoice,
                stormStart: field('stormStart').value.trim(),
            };
            const startProblem = await this.hyetra.stormStartProblem(options.stormStart, languageOf(options.language));
            if (startProblem !== '') {
                showMessage(startProblem, field('stormStart'));
                return;
            }
            if (await this.changeOptions(options))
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

// The zone chooser, for a formula given in zones: the facade's zone names, the model's chosen.
function showZones(result: FacadeStorms): void {
    const zones = result.zones.split('\n').filter(zone => zone !== '');
    const chooser = element<HTMLSelectElement>('zone-chooser');
    chooser.replaceChildren(...zones.map(zone => new Option(zone, zone)));
    chooser.value = result.form.zone === '' ? zones[0] ?? '' : result.form.zone;
    element('zone-panel').hidden = zones.length === 0;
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
    // Outside an open modal dialog the page is inert, and so would the link be.
    (document.querySelector('dialog[open]') ?? document.body).append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

// The page speaks its language and says it is loading before the core has started; a core that
// cannot start is said so, with the browser's reason.
async function startPage(): Promise<void> {
    const options = loadOptions();
    showLanguage(languageOf(options.language));
    document.documentElement.classList.remove('starting');
    const status = new StatusNote(element('status-note'));
    status.loading();
    let core: Core;
    try {
        core = await startCore(busy => status.busy(busy));
    } catch (error) {
        status.failed(error instanceof Error ? error.message : String(error));
        return;
    }
    status.busy(false);
    // A call the worker could not answer (it stopped, or the facade threw) is said, not lost.
    window.addEventListener('unhandledrejection', event => {
        const reason = event.reason instanceof Error ? event.reason.message : String(event.reason);
        showMessage(`${tr('出错：')}${reason}`);
    });
    await new Page(core, options, status).start();
}

startPage();
