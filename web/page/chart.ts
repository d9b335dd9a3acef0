// The hyetograph as the desktop draws it: intensity curves on the left axis, the cumulative
// depth as bars hanging from the inverted right axis, and the five labels, which can be dragged.
// A week of minutes is ten times more bars than the chart has pixel columns, so what ECharts gets
// is what a column can show: one bar a column, as long as its longest and in the colour of its
// first, as the desktop draws them, and of each curve the first, lowest, highest and last point a
// column. Hover and the mark look at every row.
import { BarChart, LineChart } from 'echarts/charts';
import { GraphicComponent, GridComponent, LegendComponent } from 'echarts/components';
import * as echarts from 'echarts/core';
import { CanvasRenderer } from 'echarts/renderers';
import type { PageOptions } from './options';
import type { Storm } from './storms';

echarts.use([LineChart, BarChart, GridComponent, LegendComponent, GraphicComponent, CanvasRenderer]);

const IntensityColour = 'rgb(255,128,0)';
const GridColour = 'rgb(255,128,128)';
const MarkColour = 'rgb(220,0,0)';
// The bars take these in turn; a set's curves take the storm palette in the set's order.
const BarPalette = ['#0080ff', '#e63c3c', '#28aa46', '#fabe00', '#8c50c8', '#00aaaa', '#f078b4', '#828214', '#6e6e6e', '#c8641e'];
const StormPalette = [IntensityColour, '#c81e1e', '#1e8c3c', '#783cb4', '#0096a0', '#a06414', '#dc46a0', '#5a5a5a'];
const Grid = { left: 70, right: 80, top: 20, bottom: 50 };
const LabelStartOffset = 25;
const LabelStartTops = [95, 118, 140, 162, 184];
const BarWidthRatio = 0.6;
const MostPointMarks = 500;   // more points than this draw as a bare line
const HoverReach = 5;         // pixels from a point, or beside a bar, that still hover it
const PointMarkSize = 7;
const MarkedBarWidth = 3;     // a marked bar shows at least this wide

export interface ChartInput {
    storms: Storm[];
    selected: number;
    steps: boolean;          // the block method: each intensity holds over its step
    endTime: number;         // the storm's end, where the last step closes
    unitText: string;
    options: PageOptions;
}

function maximum(values: Float64Array): number {
    let largest = 0;
    for (const v of values)
        if (v > largest)
            largest = v;
    return largest;
}

// The plot's place on the canvas and its axes' ranges.
class Frame {
    readonly left = Grid.left;
    readonly top = Grid.top;
    readonly width: number;
    readonly height: number;
    readonly minutesPerPixel: number;

    constructor(chartWidth: number, chartHeight: number, readonly xRange: [number, number],
                readonly intensityMax: number, readonly depthMax: number) {
        this.width = Math.max(1, chartWidth - Grid.left - Grid.right);
        this.height = Math.max(1, chartHeight - Grid.top - Grid.bottom);
        this.minutesPerPixel = (xRange[1] - xRange[0]) / this.width;
    }

    x(time: number): number {
        return this.left + (time - this.xRange[0]) / this.minutesPerPixel;
    }

    time(x: number): number {
        return this.xRange[0] + (x - this.left) * this.minutesPerPixel;
    }

    intensityY(value: number): number {
        return this.top + this.height - (value / this.intensityMax) * this.height;
    }

    depthY(value: number): number {
        return this.top + (value / this.depthMax) * this.height;
    }
}

// The shown storm as drawn, row by row, for hover and the mark.
class DrawnStorm {
    constructor(readonly frame: Frame, readonly storm: Storm, readonly options: PageOptions,
                readonly barCentres: Float64Array, readonly barWidth: number,
                readonly stepEnds: Float64Array | null) {}

    // The row whose curve point (or step) or bar is under (x, y), the curve first as it is drawn
    // over the bars; -1 for none.
    rowAt(x: number, y: number): number {
        const frame = this.frame;
        if (x < frame.left || x > frame.left + frame.width || y < frame.top || y > frame.top + frame.height)
            return -1;
        const { times, intensities, depths } = this.storm;
        if (this.options.intensityShown) {
            let best = -1;
            let bestDistance = HoverReach;
            for (let r = firstAtOrAfter(times, frame.time(x - HoverReach)); r < times.length && frame.x(times[r]) <= x + HoverReach; ++r) {
                const from = frame.x(times[r]);
                const to = this.stepEnds ? frame.x(this.stepEnds[r]) : from;
                const distance = Math.hypot(x < from ? from - x : x > to ? x - to : 0, frame.intensityY(intensities[r]) - y);
                if (distance <= bestDistance) {
                    best = r;
                    bestDistance = distance;
                }
            }
            if (best >= 0)
                return best;
        }
        if (this.options.overallShown) {
            const half = Math.max(this.barWidth / 2, 0.5) + 0.5;
            let best = -1;
            let bestDistance = half;
            const centres = this.barCentres;
            for (let r = firstAtOrAfter(centres, frame.time(x - half)); r < centres.length && frame.x(centres[r]) <= x + half; ++r) {
                const distance = Math.abs(frame.x(centres[r]) - x);
                if (distance <= bestDistance && y <= Math.max(frame.depthY(depths[r]), frame.top + 2)) {
                    best = r;
                    bestDistance = distance;
                }
            }
            return best;
        }
        return -1;
    }
}

// The first index whose value is at least `value`, in ascending `values`.
function firstAtOrAfter(values: Float64Array, value: number): number {
    let low = 0;
    let high = values.length;
    while (low < high) {
        const middle = (low + high) >> 1;
        if (values[middle] < value)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// The bars as drawn, by palette colour: each bar when they are at least a pixel apart, otherwise
// one a pixel column. ECharts draws each colour's bars as one shape.
function drawnBars(frame: Frame, centres: Float64Array, depths: Float64Array): number[][][] {
    const byColour: number[][][] = BarPalette.map(() => []);
    const slot = centres.length > 1 ? frame.x(centres[1]) - frame.x(centres[0]) : frame.width;
    if (slot >= 1) {
        for (let k = 0; k < centres.length; ++k)
            byColour[k % BarPalette.length].push([centres[k], depths[k]]);
        return byColour;
    }
    let column = Number.NaN;
    let bar: number[] = [];
    for (let k = 0; k < centres.length; ++k) {
        const c = Math.floor(frame.x(centres[k]));
        if (c !== column) {
            column = c;
            bar = [frame.time(c + 0.5), depths[k]];
            byColour[k % BarPalette.length].push(bar);
        } else if (depths[k] > bar[1]) {
            bar[1] = depths[k];
        }
    }
    return byColour;
}

// A curve's corners: its points, or for steps each step's start and end.
function curveCorners(times: Float64Array, values: Float64Array, stepEnds: Float64Array | null): number[][] {
    const corners: number[][] = [];
    for (let k = 0; k < times.length; ++k) {
        corners.push([times[k], values[k]]);
        if (stepEnds)
            corners.push([stepEnds[k], values[k]]);
    }
    return corners;
}

// The corners a pixel column shows: its first, lowest, highest and last, in their order, which
// draws the same line as all of them.
function drawnCurve(frame: Frame, corners: number[][]): number[][] {
    if (corners.length <= 2 * frame.width)
        return corners;
    const drawn: number[][] = [];
    let first = 0;
    while (first < corners.length) {
        const column = Math.floor(frame.x(corners[first][0]));
        let low = first;
        let high = first;
        let last = first;
        for (let k = first + 1; k < corners.length && Math.floor(frame.x(corners[k][0])) === column; ++k) {
            last = k;
            if (corners[k][1] < corners[low][1])
                low = k;
            if (corners[k][1] > corners[high][1])
                high = k;
        }
        for (const k of new Set([first, Math.min(low, high), Math.max(low, high), last].sort((a, b) => a - b)))
            drawn.push(corners[k]);
        first = last + 1;
    }
    return drawn;
}

export class HyetographChart {
    private readonly chart: echarts.ECharts;
    private readonly resizing: ResizeObserver;
    private readonly labelPlaces: [number, number][] =
        LabelStartTops.map(top => [Grid.left + LabelStartOffset, top]);
    private axisMaxima: [number, number] = [1, 1];
    private size: [number, number];
    private input: ChartInput | null = null;
    private drawing = 0;   // the animation frame that draws the input, when one is asked for
    private drawn: DrawnStorm | null = null;
    private marked = -1;
    private hovered = -1;
    // The mark of a row: its bar and its curve point, on a layer of their own so that moving the
    // mark repaints neither the bars nor the curves.
    private readonly barMark = new echarts.graphic.Rect({ zlevel: 1, silent: true, ignore: true, style: { fill: MarkColour } });
    private readonly pointMark = new echarts.graphic.Rect({
        zlevel: 1, silent: true, ignore: true, style: { fill: MarkColour, stroke: '#800000', lineWidth: 1 },
    });

    constructor(private readonly host: HTMLElement, onHover: (row: number) => void) {
        this.chart = echarts.init(host, undefined, { renderer: 'canvas' });
        this.size = [host.clientWidth, host.clientHeight];
        // The bars and corners drawn depend on the width: a new size draws the storm again.
        this.resizing = new ResizeObserver(() => {
            if (host.clientWidth !== this.size[0] || host.clientHeight !== this.size[1])
                this.drawSoon();
        });
        this.resizing.observe(host);
        const zr = this.chart.getZr();
        zr.add(this.barMark);
        zr.add(this.pointMark);
        zr.on('mousemove', (event: { offsetX: number; offsetY: number }) => {
            const row = this.drawn ? this.drawn.rowAt(event.offsetX, event.offsetY) : -1;
            if (row === this.hovered)
                return;
            this.hovered = row;
            this.placeMarks();
            if (row >= 0)
                onHover(row);
        });
        zr.on('globalout', () => {
            this.hovered = -1;
            this.placeMarks();
        });
    }

    // Shows `input` from the next frame on. The page around the chart (the table beside it) may
    // still change its size in the same task; drawing once, in the frame, draws at the final size.
    show(input: ChartInput): void {
        const { storms, selected, options } = input;
        // The axis rules of the desktop: with both series each takes half of the height; one
        // series alone fills it and the hidden one's axis stays as it was.
        const intensityMax = Math.max(...storms.map(storm => maximum(storm.intensities)));
        const overallMax = Math.max(...storms.map(storm => maximum(storm.depths)));
        if (options.overallShown && options.intensityShown)
            this.axisMaxima = [2 * intensityMax, 2 * overallMax];
        else if (options.overallShown)
            this.axisMaxima = [this.axisMaxima[0], 1.1 * overallMax];
        else if (options.intensityShown)
            this.axisMaxima = [1.1 * intensityMax, this.axisMaxima[1]];
        this.input = input;
        this.marked = -1;
        this.hovered = -1;
        this.drawSoon();
        // The canvas says nothing to a screen reader: the chart's description is its shown labels.
        this.host.setAttribute('role', 'img');
        this.host.setAttribute('aria-label', storms[selected].labels.filter((_, k) => options.labels[k]).join('\n'));
    }

    // Frames a row's bar and curve point, as hovering them does; -1 frames none.
    mark(row: number): void {
        this.marked = row;
        this.placeMarks();
    }

    // The chart as drawn, as PNG bytes at `pixelRatio` device pixels per CSS pixel.
    picture(pixelRatio: number): Uint8Array {
        this.drawNow();
        const url = this.chart.getDataURL({ type: 'png', pixelRatio, backgroundColor: '#fff' });
        return Uint8Array.from(atob(url.slice(url.indexOf(',') + 1)), c => c.charCodeAt(0));
    }

    dispose(): void {
        cancelAnimationFrame(this.drawing);
        this.resizing.disconnect();
        this.chart.dispose();
    }

    private drawSoon(): void {
        if (!this.drawing)
            this.drawing = requestAnimationFrame(() => this.drawNow());
    }

    private drawNow(): void {
        cancelAnimationFrame(this.drawing);
        this.drawing = 0;
        if (this.input)
            this.draw(this.input);
    }

    private draw(input: ChartInput): void {
        const { storms, selected, steps, endTime, options } = input;
        const own = storms[selected];
        const times = own.times;
        const count = times.length;
        const stepEnds = steps ? times.map((_, k) => (k + 1 < count ? times[k + 1] : endTime)) : null;
        const barCentres = stepEnds ? times.map((t, k) => (t + stepEnds[k]) / 2) : times;

        const first = times[0];
        const last = steps ? endTime : times[count - 1];
        const intervals = steps ? count : count - 1;
        const slot = intervals > 0 && last > first ? (last - first) / intervals : 1;
        const xRange: [number, number] = steps ? [first, last] : [first - slot / 2, last + slot / 2];

        const axisMax = (m: number) => (m > 0 && Number.isFinite(m) ? m : 1);

        // Drawn for the host's size now, which the option and the new size then draw in one go.
        const size: [number, number] = [this.host.clientWidth, this.host.clientHeight];
        const resized = size[0] !== this.size[0] || size[1] !== this.size[1];
        this.size = size;
        const frame = new Frame(size[0], size[1], xRange,
            axisMax(this.axisMaxima[0]), axisMax(this.axisMaxima[1]));
        const bars = drawnBars(frame, barCentres, own.depths);
        const barCount = bars.reduce((sum, colour) => sum + colour.length, 0);
        const barWidth = barCount < count ? 1 : Math.max(1, BarWidthRatio * slot / frame.minutesPerPixel);
        this.drawn = new DrawnStorm(frame, own, options, barCentres, barWidth, stepEnds);

        const set = storms.length > 1;
        const curves = storms.map((storm, k) => {
            const corners = curveCorners(times, storm.intensities, stepEnds);
            const drawn = drawnCurve(frame, corners);
            return {
                type: 'line' as const,
                name: k === selected ? 'shown' : storm.caption,
                yAxisIndex: 0,
                data: drawn,
                showSymbol: !steps && !set && drawn === corners && count <= MostPointMarks,
                symbol: 'rect',
                symbolSize: 5,
                z: k === selected ? 4 : 3,
                lineStyle: { width: k === selected ? 2 : 1.2, opacity: k === selected ? 1 : 0.67 },
                itemStyle: { color: set ? StormPalette[k % StormPalette.length] : IntensityColour },
                silent: true,
                animation: false,
            };
        });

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
            grid: Grid,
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
                    type: 'value', min: 0, max: frame.intensityMax, name: `降雨强度(${input.unitText})`,
                    nameLocation: 'middle', nameGap: 50, nameTextStyle: axisName,
                    splitLine: { lineStyle: { color: GridColour, type: 'dotted' } }, axisLine: { show: true },
                    axisLabel: { showMaxLabel: false },
                },
                {
                    type: 'value', min: 0, max: frame.depthMax, inverse: true, position: 'right',
                    name: '降雨总量(mm)', nameLocation: 'middle', nameGap: 60, nameRotate: -90,
                    nameTextStyle: axisName, splitLine: { show: false }, axisLine: { show: true },
                    axisLabel: { showMaxLabel: false },
                },
            ],
            series: [
                // Each colour's bars in one series, all in the same place on the time axis.
                ...bars.map((data, k) => ({
                    type: 'bar' as const, name: `bars${k}`, yAxisIndex: 1, data, barWidth, barGap: '-100%',
                    large: true, largeThreshold: 1, progressive: 0, itemStyle: { color: BarPalette[k] },
                    silent: true, animation: false,
                })),
                ...curves,
            ].filter(series => (series.type === 'bar' ? options.overallShown : options.intensityShown)),
            graphic: labels,
        }, { replaceMerge: ['series'], lazyUpdate: resized });
        if (resized)
            this.chart.resize();
        this.placeMarks();
        // Painted now, in this frame, rather than in ECharts' next one.
        this.chart.getZr().flush();
    }

    // The hovered row's marks, or else the marked row's.
    private placeMarks(): void {
        const drawn = this.drawn;
        const row = this.hovered >= 0 ? this.hovered : this.marked;
        if (!drawn || row < 0 || row >= drawn.storm.times.length) {
            this.barMark.hide();
            this.pointMark.hide();
            return;
        }
        const { frame, storm, options } = drawn;
        if (options.overallShown) {
            const width = Math.max(MarkedBarWidth, drawn.barWidth);
            this.barMark.attr({
                shape: { x: frame.x(drawn.barCentres[row]) - width / 2, y: frame.top, width,
                    height: frame.depthY(storm.depths[row]) - frame.top },
            });
            this.barMark.show();
        } else {
            this.barMark.hide();
        }
        if (options.intensityShown) {
            this.pointMark.attr({
                shape: { x: frame.x(storm.times[row]) - PointMarkSize / 2,
                    y: frame.intensityY(storm.intensities[row]) - PointMarkSize / 2,
                    width: PointMarkSize, height: PointMarkSize },
            });
            this.pointMark.show();
        } else {
            this.pointMark.hide();
        }
    }
}
