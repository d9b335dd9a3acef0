// 公式编制's two charts, drawn by ECharts from the facade's numbers: the P–i–t table's points over
// a fitted form's curves (i against t, a colour per P, linear or log–log), and a duration's
// frequency curve on probability paper (x the normal variate, labelled with the exceedance in %).
import { LineChart, ScatterChart } from 'echarts/charts';
import { GridComponent, LegendComponent, TitleComponent } from 'echarts/components';
import * as echarts from 'echarts/core';
import { CanvasRenderer } from 'echarts/renderers';
import type { FitCurve, FrequencyChart, ProbabilityTick } from './facade';
import { tr } from './language';

echarts.use([LineChart, ScatterChart, GridComponent, LegendComponent, TitleComponent, CanvasRenderer]);

const ChartFont = '"Noto Sans CJK SC", "Microsoft YaHei", sans-serif';
const PointSize = 7;

// A P's colour: hues from red to violet over the table's P, as the window draws them.
function periodColour(k: number, count: number): string {
    return `hsl(${Math.round(300 * k / Math.max(count - 1, 1))}, 75%, 42%)`;
}

export interface FitChartInput {
    returnPeriods: string[];       // the P as texts, for the legend
    durations: number[];
    intensities: number[][];       // [P][duration]
    curves: FitCurve[] | null;     // the shown form's, or none
    logAxes: boolean;
}

export class FitChart {
    private readonly chart: echarts.ECharts;
    private readonly resize = new ResizeObserver(() => this.chart.resize());

    constructor(host: HTMLElement) {
        this.chart = echarts.init(host, null, { renderer: 'canvas' });
        this.resize.observe(host);
    }

    show(input: FitChartInput): void {
        const count = input.returnPeriods.length;
        const series: echarts.EChartsCoreOption[] = [];
        input.returnPeriods.forEach((label, k) => {
            const colour = periodColour(k, count);
            const name = `P=${label}`;
            series.push({
                type: 'scatter', name, color: colour, symbolSize: PointSize,
                data: input.durations.map((t, j) => [t, input.intensities[k][j]]),
            });
            const curve = input.curves?.[k];
            if (curve)
                series.push({
                    type: 'line', name, color: colour, showSymbol: false, lineStyle: { width: 1.5 },
                    data: curve.durations.map((t, j) => [t, curve.intensities[j]]),
                });
        });
        const axis = (name: string) => ({
            type: input.logAxes ? 'log' : 'value', name, nameLocation: 'middle', nameGap: 28, scale: true,
            splitLine: { lineStyle: { color: '#e4e4e4' } },
        });
        this.chart.setOption({
            animation: false,
            textStyle: { fontFamily: ChartFont },
            legend: { type: 'plain', top: 0, itemWidth: 14, itemHeight: 8, textStyle: { fontSize: 11 } },
            grid: { left: 56, right: 16, top: 48, bottom: 44 },
            xAxis: { ...axis(tr('历时 t (min)')), min: input.logAxes ? undefined : 0 },
            yAxis: { ...axis(tr('雨强 i (mm/min)')), nameGap: 40, nameRotate: 90 },
            series,
        }, { notMerge: true });
    }

    clear(): void {
        this.chart.clear();
    }
}

export interface FrequencyChartInput {
    chart: FrequencyChart;
    ticks: ProbabilityTick[];
    title: string;
}

export class ProbabilityChart {
    private readonly chart: echarts.ECharts;
    private readonly resize = new ResizeObserver(() => this.chart.resize());

    constructor(host: HTMLElement) {
        this.chart = echarts.init(host, null, { renderer: 'canvas' });
        this.resize.observe(host);
    }

    show(input: FrequencyChartInput): void {
        const { chart, ticks } = input;
        const positions = ticks.map(tick => tick.x);
        const labelAt = new Map(ticks.map(tick => [tick.x, tick.label]));
        this.chart.setOption({
            animation: false,
            textStyle: { fontFamily: ChartFont },
            title: { text: input.title, left: 'center', top: 0, textStyle: { fontSize: 12, fontWeight: 'normal' } },
            grid: { left: 56, right: 16, top: 28, bottom: 44 },
            xAxis: {
                type: 'value', min: Math.min(...positions), max: Math.max(...positions),
                name: tr('频率 P (%)'), nameLocation: 'middle', nameGap: 28,
                axisTick: { customValues: positions },
                axisLabel: { customValues: positions, formatter: (x: number) => labelAt.get(x) ?? '', fontSize: 10 },
                splitLine: { show: true, lineStyle: { color: '#e4e4e4' } },
            },
            yAxis: {
                type: 'value', scale: true, name: tr('雨量 (mm)'), nameLocation: 'middle', nameGap: 40,
                // At the left edge, not where x = 0 (P = 50 %).
                axisLine: { onZero: false },
                splitLine: { lineStyle: { color: '#e4e4e4' } },
            },
            series: [
                { type: 'scatter', name: tr('经验频率'), color: '#1a5fb4', symbolSize: PointSize,
                    data: chart.pointX.map((x, m) => [x, chart.pointDepth[m]]) },
                { type: 'line', name: tr('频率曲线'), color: '#c01c28', showSymbol: false, lineStyle: { width: 1.5 },
                    data: chart.curveX.map((x, s) => [x, chart.curveDepth[s]]) },
            ],
        }, { notMerge: true });
    }

    clear(): void {
        this.chart.clear();
    }
}
