// The intensity table of the model's formula (暴雨强度查算表), as the window's dialog of the same
// name offers it: q, i and the depth for the durations and return periods typed (the model's P
// at first), its intensity–duration chart (one curve per P, linear or log–log axes), its CSV (as
// hyetra-cli --formula-table writes it) and, when 加入计算书 is ticked, the table and chart at the
// end of the calculation book. Every number comes from the facade's CSV.
import { LineChart } from 'echarts/charts';
import { GridComponent, LegendPlainComponent } from 'echarts/components';
import * as echarts from 'echarts/core';
import { CanvasRenderer } from 'echarts/renderers';
import { ChartFont, StormPalette } from './chart';
import type { Core } from './core';
import type { FacadeChart, FacadeIntensityBook, FacadeOptions } from './facade';
import { tr, trArgs } from './language';

echarts.use([LineChart, GridComponent, LegendPlainComponent, CanvasRenderer]);

const DefaultDurations = '1:180:1';
const TableFileName = '暴雨强度查算表.csv';
const CurveWidth = 2;

// What the book adds: the durations and return periods as typed, and the chart's axes.
export interface IntensityBookChoice {
    durations: string;
    returnPeriods: string;
    logLog: boolean;
}

interface Curve {
    caption: string;
    points: [number, number][];
}

// The CSV's curves, one per P in the table's order: i (its fourth column, in the options' unit)
// against t. The header's i names the unit.
export function intensityCurves(csv: string): { intensityHeader: string; curves: Curve[] } {
    const [header, ...lines] = csv.split('\r\n').filter(line => line !== '').map(line => line.split(','));
    const curves: Curve[] = [];
    for (const [P, t, , i] of lines) {
        if (curves.length === 0 || curves[curves.length - 1].caption !== trArgs('P=%1年', P))
            curves.push({ caption: trArgs('P=%1年', P), points: [] });
        curves[curves.length - 1].points.push([Number(t), Number(i)]);
    }
    return { intensityHeader: header?.[3] ?? '', curves };
}

// The curves on a chart of their own.
export class IntensityChart {
    private readonly chart: echarts.ECharts;
    private readonly resizing: ResizeObserver;

    constructor(host: HTMLElement) {
        this.chart = echarts.init(host, undefined, { renderer: 'canvas' });
        this.resizing = new ResizeObserver(() => this.chart.resize());
        this.resizing.observe(host);
    }

    show(csv: string, logLog: boolean): void {
        const { intensityHeader, curves } = intensityCurves(csv);
        const axisName = { fontSize: 12, fontFamily: ChartFont };
        const axis = (name: string, gap: number) => ({
            type: logLog ? 'log' as const : 'value' as const, name, nameLocation: 'middle' as const, nameGap: gap,
            nameTextStyle: axisName, min: logLog ? undefined : 0, axisLine: { show: true },
            splitLine: { lineStyle: { type: 'dotted' as const } },
        });
        this.chart.setOption({
            animation: false,
            textStyle: { fontFamily: ChartFont },
            grid: { left: 70, right: 24, top: 24, bottom: 50 },
            legend: {
                data: curves.map(curve => curve.caption), right: 30, top: 30, orient: 'vertical',
                backgroundColor: 'rgba(255,255,255,0.86)', borderColor: '#c0c0c0', borderWidth: 1,
            },
            xAxis: axis(tr('降雨历时t(min)'), 30),
            yAxis: axis(intensityHeader, 50),
            series: curves.map((curve, k) => ({
                type: 'line', name: curve.caption, data: curve.points, showSymbol: false,
                lineStyle: { width: CurveWidth, color: StormPalette[k % StormPalette.length] },
                itemStyle: { color: StormPalette[k % StormPalette.length] },
            })),
        }, { notMerge: true });
    }

    picture(pixelRatio: number): Uint8Array {
        const url = this.chart.getDataURL({ type: 'png', pixelRatio, backgroundColor: '#fff' });
        return Uint8Array.from(atob(url.slice(url.indexOf(',') + 1)), c => c.charCodeAt(0));
    }

    dispose(): void {
        this.resizing.disconnect();
        this.chart.dispose();
    }
}

// What the dialog needs of the page: the shown model and the options, the model's P list, and
// how the page shows a message and offers a file.
export interface IntensityTableHost {
    model(): string | Uint8Array;
    facadeOptions(): FacadeOptions;
    csvEncoding(): string;
    returnPeriods(): string;
    say(text: string, focus?: HTMLElement): void;
    download(name: string, bytes: Uint8Array, type: string): void;
    // A chart drawn off the page at the book's size and pixel ratio: PNG bytes and the layout size.
    bookPicture(draw: (host: HTMLElement, pixelRatio: number) => Uint8Array): FacadeChart;
}

export class IntensityTableDialog {
    private readonly dialog = document.getElementById('intensity-dialog') as HTMLDialogElement;
    private readonly form = document.getElementById('intensity-form') as HTMLFormElement;
    private chart: IntensityChart | null = null;
    private csv = '';
    private inBook: IntensityBookChoice | null = null;

    constructor(private readonly core: Core, private readonly host: IntensityTableHost) {
        this.field('durations').addEventListener('change', () => this.refresh());
        this.field('returnPeriods').addEventListener('change', () => this.refresh());
        this.field('logLog').addEventListener('change', () => this.draw());
        document.getElementById('intensity-export')!.addEventListener('click', () => this.export());
        this.dialog.addEventListener('close', () => {
            this.inBook = this.field('inBook').checked && this.csv !== '' ? this.choice() : null;
            this.chart?.dispose();
            this.chart = null;
        });
    }

    open(): void {
        this.field('durations').value = this.inBook?.durations ?? DefaultDurations;
        this.field('returnPeriods').value = this.inBook?.returnPeriods ?? this.host.returnPeriods();
        this.field('logLog').checked = this.inBook?.logLog ?? false;
        this.field('inBook').checked = this.inBook !== null;
        this.csv = '';
        this.dialog.showModal();
        this.chart = new IntensityChart(document.getElementById('intensity-chart')!);
        this.refresh();
    }

    // The table and chart the book ends with, or null when 加入计算书 was not ticked.
    async bookTable(): Promise<FacadeIntensityBook | null> {
        if (!this.inBook)
            return null;
        const { durations, returnPeriods, logLog } = this.inBook;
        const table = await this.core.intensityTableCsv(this.host.model(), this.host.facadeOptions(), durations, returnPeriods);
        // The book's own call says what is wrong with the table.
        const chart = this.host.bookPicture((host, pixelRatio) => {
            const drawn = new IntensityChart(host);
            try {
                drawn.show(table.csv, logLog);
                return drawn.picture(pixelRatio);
            } finally {
                drawn.dispose();
            }
        });
        return { durations, returnPeriods, chart };
    }

    private field(name: string): HTMLInputElement {
        return this.form.elements.namedItem(name) as HTMLInputElement;
    }

    private choice(): IntensityBookChoice {
        return { durations: this.field('durations').value, returnPeriods: this.field('returnPeriods').value,
            logLog: this.field('logLog').checked };
    }

    // The table of the typed choice; a refused one is said, with the field it is about, and
    // the chart keeps what it showed.
    private async refresh(): Promise<boolean> {
        const { durations, returnPeriods } = this.choice();
        const table = await this.core.intensityTableCsv(this.host.model(), this.host.facadeOptions(), durations, returnPeriods);
        if (table.error !== '') {
            const field = table.focus === '' ? undefined : this.field(table.focus);
            const prefix = table.focus === 'durations' ? tr('历时：') : table.focus === 'returnPeriods' ? tr('重现期：') : '';
            this.host.say(prefix + table.error, field);
            return false;
        }
        this.csv = table.csv;
        this.draw();
        return true;
    }

    private draw(): void {
        if (this.csv !== '')
            this.chart?.show(this.csv, this.field('logLog').checked);
    }

    private async export(): Promise<void> {
        if (!await this.refresh())
            return;
        const file = await this.core.csvFile(this.csv, this.host.csvEncoding(), this.host.facadeOptions().language);
        if (file.error !== '')
            this.host.say(file.error);
        else
            this.host.download(tr(TableFileName), file.bytes, 'text/csv');
    }
}
