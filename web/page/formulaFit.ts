// 公式编制: a P–i–t table, opened or read from station records, fitted by the facade in the
// forms asked for; the formulas and their errors side by side, the table's points over the
// fitted curves, the downloads, and a fitted formula as the page's model. Station records are
// read in a worker of their own with a progress bar and 取消; their years, r and frequency
// curves are shown, and their table is fitted.
import { FitChart, ProbabilityChart } from './fitCharts';
import type { Core } from './core';
import type { FormulaFit, ProbabilityTick, RecordChoices, StationRecords } from './facade';
import { currentLanguage, setLanguage, tr, trArgs } from './language';
import { readStationRecords, type RecordsReading } from './records';

export interface FormulaFitHost {
    model(): string | Uint8Array;                  // the page's model, as the facade took it
    language(): string;                            // "zh", "en"
    useModel(text: string): Promise<boolean>;      // computes a model file; true when shown
    message(text: string, focus?: HTMLElement): void;
    download(name: string, content: string, type: string): void;
}

const FormNames: Record<string, string> = {
    total: '总公式',
    'per-period': '单一重现期公式',
    interval: '重现期区间公式',
};

const DialogHtml = `
<form method="dialog" class="fit-form">
  <h3>公式编制</h3>
  <div class="fit-choices">
    <button type="button" name="openTable">打开三联表...</button>
    <span class="fit-source" data-facade></span>
    <label>表中数值 <select name="values">
      <option value="i">雨强 i (mm/min)</option>
      <option value="q">q (L/(s·hm²))</option>
      <option value="depth">降雨量 (mm)</option>
    </select></label>
    <label>拟合形式 <select name="form">
      <option value="all">全部</option>
      <option value="total">总公式</option>
      <option value="per-period">单一重现期公式</option>
      <option value="interval">重现期区间公式</option>
    </select></label>
    <label>总公式的对数 <select name="log"><option value="lg">lgP</option><option value="ln">lnP</option></select></label>
    <label title="总公式拟合和平均误差的重现期范围，如 2, 20；留空为全部重现期">重现期范围 (a) <input name="returnPeriods" value="2, 20" size="7"></label>
    <label title="重现期区间的分界点，如 1, 10, 100 表示 [1, 10) 和 [10, 100]">区间分界点 (a) <input name="intervalBounds" value="1, 10, 100" size="9"></label>
    <label><input type="checkbox" name="qForm"> 公式CSV用q (L/(s·hm²))</label>
    <button type="button" name="refit" disabled>重新拟合</button>
    <input type="file" name="tableFile" accept=".csv,.txt,text/csv,text/plain" hidden>
  </div>
  <details class="fit-records">
    <summary>由台站降雨记录得出三联表</summary>
    <div class="fit-choices">
      <button type="button" name="openRecords">打开降雨记录...</button>
      <label>时段 (min) <select name="stepMin"><option value="1">1</option><option value="5">5</option></select></label>
      <label>单位 <select name="units"><option value="mm">mm</option><option value="0.1mm">0.1 mm</option></select></label>
      <label>历时 (min) <input name="durations" value="5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180" size="26"></label>
      <label title="缺测超过此比例的年份不用">缺测上限 (%) <input type="number" name="missingLimit" value="5" min="0" max="100" step="any" required></label>
      <label>取样 <select name="sampling"><option value="annual">年最大值法</option><option value="multiple">年多个样法</option></select></label>
      <label title="年多个样法：每年取的样本数">每年样本数 <input type="number" name="perYear" value="4" min="1" max="20" step="1" required></label>
      <label title="把降雨分成场次的无雨间隔">场次间隔 (min) <input type="number" name="dryGap" value="120" min="1" max="1440" step="1" required></label>
      <label>线型 <select name="distribution">
        <option value="best">拟合误差最小</option>
        <option value="pearson3">皮尔逊III型</option>
        <option value="gumbel">耿贝尔</option>
        <option value="exponential">指数分布</option>
      </select></label>
      <label title="皮尔逊III型：Cs = 比值·Cv">Cs/Cv <input type="number" name="csRatio" value="3.5" min="0.01" max="10" step="any" required></label>
      <label><input type="checkbox" name="csFree"> Cs 自由适线</label>
      <label>雨峰历时 (min) <input name="peakDurations" value="60, 120, 180" size="11"></label>
      <label title="每个历时取最大的几场降雨求雨峰位置">场次数 <input type="number" name="storms" value="20" min="1" max="1000" step="1" required></label>
      <input type="file" name="recordFiles" accept=".csv,.txt,.dat,text/csv,text/plain" multiple hidden>
    </div>
    <div class="fit-progress" hidden>
      <span>正在读取降雨记录…</span> <progress max="1" value="0"></progress>
      <button type="button" name="cancelRecords">取消</button>
    </div>
    <div class="fit-record-results" hidden>
      <div class="fit-record-tables">
        <div><p class="fit-station" data-facade></p><table class="fit-years" data-facade></table></div>
        <div><p>雨峰位置 r</p><table class="fit-peaks" data-facade></table><p class="fit-peak-note" data-facade></p></div>
      </div>
      <div class="fit-frequency">
        <label>历时 <select name="frequencyDuration" data-facade></select></label>
        <button type="button" name="savePit">下载三联表...</button>
        <div class="fit-frequency-chart"></div>
      </div>
    </div>
  </details>
  <div class="fit-results">
    <pre class="fit-report" data-facade></pre>
    <div class="fit-right">
      <div class="fit-chart-choices">
        <label>曲线 <select name="curveForm" data-facade></select></label>
        <label><input type="checkbox" name="logAxes"> 对数坐标</label>
      </div>
      <div class="fit-chart"></div>
      <div class="fit-errors-scroll"><table class="fit-errors" data-facade></table></div>
    </div>
  </div>
  <div class="buttons">
    <button type="button" name="saveFormula" disabled>下载公式CSV...</button>
    <button type="button" name="saveErrors" disabled>下载误差CSV...</button>
    <button type="button" name="saveReport" disabled>下载报告...</button>
    <button type="button" name="useModel" disabled title="图中曲线的公式成为当前雨型：降雨历时、峰值比例和时段不变">用作当前雨型</button>
    <button value="close">关闭</button>
  </div>
</form>`;

// A table read from records is named after them.
const RecordsTableName = '%1 三联表.csv';

interface ShownTable {
    bytes: Uint8Array;
    name: string;
    values: string; // as the table holds them
}

export class FormulaFitDialog {
    private readonly dialog: HTMLDialogElement;
    private readonly form: HTMLFormElement;
    private readonly chart: FitChart;
    private readonly frequencyChart: ProbabilityChart;
    private table: ShownTable | null = null;
    private fit: FormulaFit | null = null;
    private fitChoices = { qForm: false, base: '' };
    private records: StationRecords | null = null;
    private recordsTableName = '';
    private reading: RecordsReading | null = null;
    private ticks: ProbabilityTick[] | null = null;

    constructor(private readonly core: Core, private readonly host: FormulaFitHost) {
        this.dialog = document.createElement('dialog');
        this.dialog.id = 'fit-dialog';
        this.dialog.innerHTML = DialogHtml;
        // In the page's language now; a change of language later translates the whole body.
        document.body.append(this.dialog);
        setLanguage(currentLanguage(), this.dialog);
        this.form = this.dialog.querySelector('form')!;
        this.chart = new FitChart(this.part('.fit-chart'));
        this.frequencyChart = new ProbabilityChart(this.part('.fit-frequency-chart'));
        this.wire();
    }

    open(): void {
        this.dialog.showModal();
    }

    // Fits `bytes` as a table named `name` holding `values`; what the facade refuses is said and
    // what was shown stays.
    async fitTable(table: ShownTable): Promise<void> {
        const typed = (name: string) => this.field<HTMLInputElement>(name).value;
        const qForm = this.field<HTMLInputElement>('qForm').checked;
        const fit = await this.core.fitPitTable(table.bytes, {
            values: table.values, form: typed('form'), log: typed('log'), returnPeriods: typed('returnPeriods'),
            intervalBounds: typed('intervalBounds'), qForm, language: this.host.language(), source: table.name,
        });
        if (fit.error !== '' || fit.field !== '') {
            this.refused(fit.error, fit.field);
            return;
        }
        this.table = table;
        this.fit = fit;
        this.fitChoices = { qForm, base: table.name.replace(/\.[^.]*$/, '') };
        this.showFit();
    }

    private part<T extends HTMLElement = HTMLElement>(selector: string): T {
        return this.dialog.querySelector(selector) as T;
    }

    private field<T extends HTMLElement>(name: string): T {
        return this.form.elements.namedItem(name) as T;
    }

    private refused(message: string, field: string): void {
        const focus = field === '' ? undefined : this.field<HTMLInputElement>(field);
        const typed = focus?.value ?? '';
        const text = field === 'returnPeriods'
            ? (message === '' ? trArgs('重现期范围：\'%1\'不是两个重现期 A, B（0 < A ≤ B）', typed) : trArgs('重现期范围：%1', message))
            : field === 'intervalBounds' ? trArgs('区间分界点：%1', message)
                : field === 'durations' ? trArgs('历时：%1', message)
                    : field === 'peakDurations' ? trArgs('雨峰历时：%1', message) : message;
        this.host.message(text, focus);
    }

    private wire(): void {
        const tableFile = this.field<HTMLInputElement>('tableFile');
        this.field('openTable').addEventListener('click', () => tableFile.click());
        tableFile.addEventListener('change', async () => {
            const file = tableFile.files?.[0];
            tableFile.value = '';
            if (file)
                await this.fitTable({ bytes: new Uint8Array(await file.arrayBuffer()), name: file.name,
                    values: this.field<HTMLSelectElement>('values').value });
        });
        this.field('refit').addEventListener('click', () => {
            if (this.table)
                this.fitTable({ ...this.table, values: this.table.values });
        });
        // A table opened again is read with the values now chosen.
        this.field('values').addEventListener('change', () => {
            if (this.table)
                this.fitTable({ ...this.table, values: this.field<HTMLSelectElement>('values').value });
        });
        this.field('curveForm').addEventListener('change', () => this.drawFit());
        this.field('logAxes').addEventListener('change', () => this.drawFit());
        this.field('saveFormula').addEventListener('click', () => {
            const shown = this.shownForm();
            if (shown)
                this.host.download(`${this.fitChoices.base}.${shown.form}.csv`, shown.formulaCsv, 'text/csv');
        });
        this.field('saveErrors').addEventListener('click', () => {
            const shown = this.shownForm();
            if (shown)
                this.host.download(`${this.fitChoices.base}.${shown.form}.errors.csv`, shown.errorsCsv, 'text/csv');
        });
        this.field('saveReport').addEventListener('click', () => {
            if (this.fit)
                this.host.download(`${this.fitChoices.base}.fit.txt`, this.fit.report, 'text/plain');
        });
        this.field('useModel').addEventListener('click', () => this.useShownForm());

        const recordFiles = this.field<HTMLInputElement>('recordFiles');
        this.field('openRecords').addEventListener('click', () => {
            if (!this.recordFieldsValid())
                return;
            recordFiles.click();
        });
        recordFiles.addEventListener('change', () => {
            const files = [...recordFiles.files ?? []];
            recordFiles.value = '';
            if (files.length > 0)
                this.readRecords(files);
        });
        this.field('cancelRecords').addEventListener('click', () => this.reading?.cancel());
        this.field('frequencyDuration').addEventListener('change', () => this.drawFrequency());
        this.field('savePit').addEventListener('click', () => {
            if (this.records)
                this.host.download(this.recordsTableName, this.records.pitCsv, 'text/csv');
        });
        this.dialog.addEventListener('close', () => this.reading?.cancel());
    }

    // The numbers of the records' fields as the browser checks them, said at the field.
    private recordFieldsValid(): boolean {
        for (const name of ['missingLimit', 'perYear', 'dryGap', 'csRatio', 'storms']) {
            const input = this.field<HTMLInputElement>(name);
            if (!input.checkValidity()) {
                this.part<HTMLDetailsElement>('.fit-records').open = true;
                input.reportValidity();
                return false;
            }
        }
        return true;
    }

    private recordChoices(): RecordChoices {
        const value = (name: string) => this.field<HTMLInputElement>(name).value;
        const number = (name: string) => this.field<HTMLInputElement>(name).valueAsNumber;
        return {
            stepMin: Number(value('stepMin')), tenthMm: value('units') === '0.1mm', durations: value('durations'),
            missingLimitPercent: number('missingLimit'), multipleSamples: value('sampling') === 'multiple',
            samplesPerYear: number('perYear'), dryGapMin: number('dryGap'), distribution: value('distribution'),
            csOverCv: this.field<HTMLInputElement>('csFree').checked ? 0 : number('csRatio'),
            peakDurations: value('peakDurations'), storms: number('storms'), language: this.host.language(),
        };
    }

    private async readRecords(files: File[]): Promise<void> {
        this.reading?.cancel();
        const progress = this.part('.fit-progress');
        const bar = progress.querySelector('progress')!;
        bar.value = 0;
        progress.hidden = false;
        const reading = readStationRecords(files, this.recordChoices(), (done, total) => {
            bar.value = total > 0 ? done / total : 1;
        });
        this.reading = reading;
        let records: StationRecords | null;
        try {
            records = await reading.result;
        } finally {
            if (this.reading === reading) {
                this.reading = null;
                progress.hidden = true;
            }
        }
        if (!records)
            return;
        if (records.error !== '' || records.field !== '') {
            this.refused(records.error, records.field);
            return;
        }
        const station = records.station || files[0].name.replace(/\.[^.]*$/, '');
        const name = trArgs(RecordsTableName, station);
        this.records = { ...records, station };
        this.recordsTableName = name;
        this.ticks ??= await this.core.probabilityTicks();
        this.showRecords();
        await this.fitTable({ bytes: new TextEncoder().encode(records.pitCsv), name, values: 'i' });
    }

    private showFit(): void {
        const fit = this.fit!;
        this.part('.fit-source').textContent = this.table!.name;
        this.part('.fit-report').textContent = fit.report.replace(/\r\n/g, '\n');
        const curveForm = this.field<HTMLSelectElement>('curveForm');
        const chosen = curveForm.value;
        curveForm.replaceChildren(...fit.forms.map(form => new Option(tr(FormNames[form.form]), form.form)));
        if (fit.forms.some(form => form.form === chosen))
            curveForm.value = chosen;
        this.showErrors();
        for (const name of ['refit', 'saveFormula', 'saveErrors', 'saveReport', 'useModel'])
            this.field<HTMLButtonElement>(name).disabled = false;
        this.drawFit();
    }

    // The forms side by side: X and U per P, then the means and the verdict.
    private showErrors(): void {
        const fit = this.fit!;
        const cells = (texts: string[], tag: 'th' | 'td') => {
            const row = document.createElement('tr');
            row.append(...texts.map(text => Object.assign(document.createElement(tag), { textContent: text })));
            return row;
        };
        const verdict = (met: boolean, shown: boolean) => (shown ? tr(met ? '满足' : '不满足') : '');
        const head = cells([tr('P (a)'), ...fit.forms.flatMap(form => {
            const name = tr(FormNames[form.form]);
            return [`${name}\nX (mm/min)`, `${name}\nU (%)`];
        })], 'th');
        const rows = fit.returnPeriods.map((period, k) =>
            cells([period, ...fit.forms.flatMap(form => [form.rmsErrors[k], form.relativeErrors[k]])], 'td'));
        rows.push(cells([tr('平均'), ...fit.forms.flatMap(form => [form.meanRmsError, form.meanRelativeError])], 'td'));
        rows.push(cells([tr('结论'), ...fit.forms.flatMap(form => [
            verdict(form.rmsWithinLimit, form.meanRmsError !== ''),
            verdict(form.relativeWithinLimit, form.meanRelativeError !== '')])], 'td'));
        const thead = document.createElement('thead');
        const tbody = document.createElement('tbody');
        thead.append(head);
        tbody.append(...rows);
        this.part('.fit-errors').replaceChildren(thead, tbody);
    }

    private shownForm() {
        const chosen = this.field<HTMLSelectElement>('curveForm').value;
        return this.fit?.forms.find(form => form.form === chosen) ?? null;
    }

    private drawFit(): void {
        const fit = this.fit;
        if (!fit)
            return;
        this.chart.show({
            returnPeriods: fit.returnPeriods, durations: fit.durations, intensities: fit.intensities,
            curves: this.shownForm()?.curves ?? null, logAxes: this.field<HTMLInputElement>('logAxes').checked,
        });
    }

    private async useShownForm(): Promise<void> {
        const shown = this.shownForm();
        if (!shown)
            return;
        const model = await this.core.modelWithFittedFormula(this.host.model(), shown.formulaCsv, this.fitChoices.qForm,
            this.host.language());
        if (model.error !== '') {
            this.host.message(model.error);
            return;
        }
        if (await this.host.useModel(model.text))
            this.dialog.close();
    }

    private showRecords(): void {
        const records = this.records!;
        this.part('.fit-record-results').hidden = false;
        const used = records.years.filter(year => year.used).length;
        this.part('.fit-station').textContent =
            trArgs('站点 %1，%2 年中采用 %3 年，线型 %4', records.station, String(records.years.length), String(used),
                records.distribution);
        const table = (host: HTMLTableElement, header: string[], rows: string[][], marked: boolean[] = []) => {
            const line = (texts: string[], tag: 'th' | 'td', mark = false) => {
                const row = document.createElement('tr');
                row.classList.toggle('left-out', mark);
                row.append(...texts.map(text => Object.assign(document.createElement(tag), { textContent: text })));
                return row;
            };
            host.replaceChildren(line(header, 'th'), ...rows.map((row, k) => line(row, 'td', marked[k])));
        };
        table(this.part('.fit-years'), [tr('年份'), tr('缺测 (min)'), tr('缺测 (%)'), tr('采用')],
            records.years.map(year => [year.year, year.missingMinutes, year.missingPercent, tr(year.used ? '是' : '否')]),
            records.years.map(year => !year.used));
        const peaks = records.peakDurations.map((duration, k) => [duration, records.peakStorms[k], records.peakRatios[k]]);
        if (records.peakRatioError === '')
            peaks.push([tr('历时加权'), '', records.weightedPeakRatio]);
        table(this.part('.fit-peaks'), [tr('历时 (min)'), tr('场次'), 'r'], peaks);
        this.part('.fit-peak-note').textContent = records.peakRatioError;
        const durations = this.field<HTMLSelectElement>('frequencyDuration');
        durations.replaceChildren(...records.charts.map((chart, k) => new Option(`${chart.duration} min`, String(k))));
        this.drawFrequency();
    }

    private drawFrequency(): void {
        if (!this.records || !this.ticks)
            return;
        const chart = this.records.charts[Number(this.field<HTMLSelectElement>('frequencyDuration').value)];
        if (chart)
            this.frequencyChart.show({ chart, ticks: this.ticks, title: trArgs('%1 min 雨量频率曲线', String(chart.duration)) });
    }
}
