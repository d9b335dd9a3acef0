// The hyetograph as the desktop draws it: intensity curves on the left axis, the cumulative
// depth as bars hanging from the inverted right axis, and the five labels, which can be dragged.
import { BarChart, LineChart } from 'echarts/charts';
import { AriaComponent, GraphicComponent, GridComponent, LegendComponent } from 'echarts/components';
import * as echarts from 'echarts/core';
import { CanvasRenderer } from 'echarts/renderers';
import type { PageOptions } from './options';
import type { Storm } from './storms';

echarts.use([AriaComponent, LineChart, BarChart, GridComponent, LegendComponent, GraphicComponent, CanvasRenderer]);

const IntensityColour = 'rgb(255,128,0)';
const GridColour = 'rgb(255,128,128)';
const MarkColour = 'rgb(220,0,0)';
// The bars take these in turn; a set's curves take the storm palette in the set's order.
const BarPalette = ['#0080ff', '#e63c3c', '#28aa46', '#fabe00', '#8c50c8', '#00aaaa', '#f078b4', '#828214', '#6e6e6e', '#c8641e'];
const StormPalette = [IntensityColour, '#c81e1e', '#1e8c3c', '#783cb4', '#0096a0', '#a06414', '#dc46a0', '#5a5a5a'];
const GridLeft = 70;
const LabelStartOffset = 25;
const LabelStartTops = [95, 118, 140, 162, 184];
const BarWidthRatio = 0.6;

export interface ChartInput {
    storms: Storm[];
    selected: number;
    steps: boolean;          // the block method: each intensity holds over its step
    endTime: number;         // the storm's end, where the last step closes
    unitText: string;
    options: PageOptions;
}

function maximum(values: number[]): number {
    let largest = 0;
    for (const v of values)
        if (v > largest)
            largest = v;
    return largest;
}

export class HyetographChart {
    private readonly chart: echarts.ECharts;
    private readonly labelPlaces: [number, number][] =
        LabelStartTops.map(top => [GridLeft + LabelStartOffset, top]);
    private axisMaxima: [number, number] = [1, 1];

    constructor(host: HTMLElement, onHover: (row: number) => void) {
        this.chart = echarts.init(host, undefined, { renderer: 'canvas' });
        new ResizeObserver(() => this.chart.resize()).observe(host);
        this.chart.on('mouseover', { seriesName: '降雨总量' }, (event: { dataIndex: number }) => onHover(event.dataIndex));
        this.chart.on('mouseover', { seriesName: 'shown' }, (event: { dataIndex: number }) => onHover(event.dataIndex));
    }

    show(input: ChartInput): void {
        const { storms, selected, steps, endTime, options } = input;
        const times = storms[selected].rows.map(row => Number(row[0]));
        const curveOf = (storm: Storm) => {
            const points = storm.rows.map((row, k) => [times[k], Number(row[1])]);
            if (steps)
                points.push([endTime, points[points.length - 1][1]]);
            return points;
        };
        const own = storms[selected];
        const depths = own.rows.map(row => Number(row[2]));
        const stepEnd = (k: number) => (k + 1 < times.length ? times[k + 1] : endTime);
        const bars = depths.map((depth, k) => [steps ? (times[k] + stepEnd(k)) / 2 : times[k], depth]);

        const first = times[0];
        const last = steps ? endTime : times[times.length - 1];
        const intervals = steps ? times.length : times.length - 1;
        const slot = intervals > 0 && last > first ? (last - first) / intervals : 1;
        const xRange = steps ? [first, last] : [first - slot / 2, last + slot / 2];

        // The axis rules of the desktop: with both series each takes half of the height; one
        // series alone fills it and the hidden one's axis stays as it was.
        const intensityMax = maximum(storms.flatMap(storm => storm.rows.map(row => Number(row[1]))));
        const overallMax = maximum(storms.flatMap(storm => storm.rows.map(row => Number(row[2]))));
        if (options.overallShown && options.intensityShown)
            this.axisMaxima = [2 * intensityMax, 2 * overallMax];
        else if (options.overallShown)
            this.axisMaxima = [this.axisMaxima[0], 1.1 * overallMax];
        else if (options.intensityShown)
            this.axisMaxima = [1.1 * intensityMax, this.axisMaxima[1]];
        const axisMax = (m: number) => (m > 0 && Number.isFinite(m) ? m : 1);

        const set = storms.length > 1;
        const curves = storms.map((storm, k) => ({
            type: 'line' as const,
            name: k === selected ? 'shown' : storm.caption,
            yAxisIndex: 0,
            data: curveOf(storm),
            step: steps ? ('end' as const) : undefined,
            showSymbol: !steps && !set && times.length <= 500,
            symbol: 'rect',
            symbolSize: 5,
            z: k === selected ? 4 : 3,
            lineStyle: { width: k === selected ? 2 : 1.2, opacity: k === selected ? 1 : 0.67 },
            itemStyle: { color: set ? StormPalette[k % StormPalette.length] : IntensityColour },
            emphasis: { itemStyle: { color: MarkColour } },
            silent: k !== selected,
            animation: false,
        }));

        const labels = options.labels.map((shown, k) => ({
            type: 'text' as const,
            id: `label${k}`,
            draggable: true,
            invisible: !shown,
            x: this.labelPlaces[k][0],
            y: this.labelPlaces[k][1],
            z: 100,
            cursor: 'move',
            style: { text: own.labels[k], font: 'bold 13px sans-serif', fill: '#000' },
            ondragend: (event: { target: { x: number; y: number } }) => {
                this.labelPlaces[k] = [event.target.x, event.target.y];
            },
        }));

        const axisName = { fontSize: 13 };
        this.chart.setOption({
            animation: false,
            // The canvas says nothing to a screen reader: the chart's description is its shown labels.
            aria: { enabled: true, label: { description: own.labels.filter((_, k) => options.labels[k]).join('\n') } },
            grid: { left: GridLeft, right: 80, top: 20, bottom: 50 },
            legend: {
                show: set && options.intensityShown,
                data: storms.map((storm, k) => ({ name: k === selected ? 'shown' : storm.caption })),
                formatter: (name: string) => (name === 'shown' ? own.caption : name),
                right: 90, top: 'middle', orient: 'vertical',
                backgroundColor: 'rgba(255,255,255,0.86)', borderColor: '#c0c0c0', borderWidth: 1,
            },
            xAxis: {
                type: 'value', min: xRange[0], max: xRange[1], name: '降雨历时(min)', nameLocation: 'middle',
                nameGap: 28, nameTextStyle: axisName, splitLine: { lineStyle: { color: GridColour, type: 'dotted' } },
            },
            yAxis: [
                {
                    type: 'value', min: 0, max: axisMax(this.axisMaxima[0]), name: `降雨强度(${input.unitText})`,
                    nameLocation: 'middle', nameGap: 50, nameTextStyle: axisName,
                    splitLine: { lineStyle: { color: GridColour, type: 'dotted' } }, axisLine: { show: true },
                    axisLabel: { showMaxLabel: false },
                },
                {
                    type: 'value', min: 0, max: axisMax(this.axisMaxima[1]), inverse: true, position: 'right',
                    name: '降雨总量(mm)', nameLocation: 'middle', nameGap: 60, nameRotate: -90,
                    nameTextStyle: axisName, splitLine: { show: false }, axisLine: { show: true },
                    axisLabel: { showMaxLabel: false },
                },
            ],
            series: [
                {
                    type: 'bar', name: '降雨总量', yAxisIndex: 1, data: bars,
                    barWidth: Math.max(1, this.pixelsOf(BarWidthRatio * slot, xRange)),
                    itemStyle: { color: (p: { dataIndex: number }) => BarPalette[p.dataIndex % BarPalette.length] },
                    emphasis: { itemStyle: { color: MarkColour } },
                    silent: false, large: bars.length > 2000,
                },
                ...curves,
            ].filter(series => (series.type === 'bar' ? options.overallShown : options.intensityShown)),
            graphic: labels,
        }, { replaceMerge: ['series'] });
    }

    // Frames a row's bar and curve point, as a click on the chart would.
    mark(row: number): void {
        this.chart.dispatchAction({ type: 'downplay' });
        if (row >= 0)
            this.chart.dispatchAction({ type: 'highlight', seriesName: ['降雨总量', 'shown'], dataIndex: row });
    }

    // The chart as drawn, as PNG bytes at `pixelRatio` device pixels per CSS pixel.
    picture(pixelRatio: number): Uint8Array {
        const url = this.chart.getDataURL({ type: 'png', pixelRatio, backgroundColor: '#fff' });
        return Uint8Array.from(atob(url.slice(url.indexOf(',') + 1)), c => c.charCodeAt(0));
    }

    dispose(): void {
        this.chart.dispose();
    }

    // The width in pixels of `width` minutes on the time axis.
    private pixelsOf(width: number, xRange: number[]): number {
        const plotWidth = this.chart.getWidth() - GridLeft - 80;
        return (width / (xRange[1] - xRange[0])) * plotWidth;
    }
}

