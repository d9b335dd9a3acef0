// The hyetograph as the desktop draws it: intensity curves on the left axis, the cumulative
// depth as bars hanging from the inverted right axis, and the five labels, which can be dragged.
// ECharts draws what chartGeometry.ts makes of the storm at the chart's size. The wheel zooms
// the time axis and a drag pans it; hovering shows the row's texts.
import { LineChart } from 'echarts/charts';
import { GridComponent, LegendPlainComponent } from 'echarts/components';
import * as echarts from 'echarts/core';
import { CanvasRenderer } from 'echarts/renderers';
import { barRects, DrawnStorm, drawnCurve, Frame, Grid, pannedRange, pointRects, rowsInRange, zoomedRange } from './chartGeometry';
import { tr, trArgs } from './language';
import type { PageOptions } from './options';
import type { Storm } from './storms';

echarts.use([LineChart, GridComponent, LegendPlainComponent, CanvasRenderer]);

const IntensityColour = 'rgb(255,128,0)';
const GridColour = 'rgb(255,128,128)';
const MarkColour = 'rgb(220,0,0)';
// The bars take these in turn; a set's curves take the storm palette in the set's order.
const BarPalette = ['#0080ff', '#e63c3c', '#28aa46', '#fabe00', '#8c50c8', '#00aaaa', '#f078b4', '#828214', '#6e6e6e', '#c8641e'];
export const StormPalette = [IntensityColour, '#c81e1e', '#1e8c3c', '#783cb4', '#0096a0', '#a06414', '#dc46a0', '#5a5a5a'];
// The desktop's chart font first, then what a Windows machine has; the page's text uses the same,
// so the chart loads no font of its own.
export const ChartFont = '"Noto Sans CJK SC", "Microsoft YaHei", sans-serif';
const LabelStartOffset = 25;
const LabelStartTops = [95, 118, 140, 162, 184];
const BarWidthRatio = 0.6;
const MostPointMarks = 500;   // more points than this draw as a bare line
const PointMarkerSize = 5;
const PointMarkSize = 7;
const MarkedBarWidth = 3;     // a marked bar shows at least this wide
const WheelZoom = 0.8;        // the span a wheel notch zooms in to
const NarrowestSteps = 10;    // the fewest steps a zoom shows
const TipOffset = 14;         // the tooltip's distance from the pointer, in pixels

// Rectangles filled in one go (a colour's bars, the curve's point markers), given as x, y,
// width, height in turn.
const RectsShape = echarts.graphic.extendShape({
    type: 'hyetraRects',
    shape: { rects: new Float32Array(0) },
    buildPath(path, shape: { rects: Float32Array }) {
        const rects = shape.rects;
        for (let k = 0; k < rects.length; k += 4)
            path.rect(rects[k], rects[k + 1], rects[k + 2], rects[k + 3]);
    },
});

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

export class HyetographChart {
    private readonly chart: echarts.ECharts;
    private readonly resizing: ResizeObserver;
    private axisMaxima: [number, number] = [1, 1];
    private size: [number, number];
    private input: ChartInput | null = null;
    private drawing = 0;   // the animation frame that draws the input, when one is asked for
    private drawn: DrawnStorm | null = null;
    private marked = -1;
    private hovered = -1;
    // Storms hidden from the legend, by caption: they stay hidden whichever storm is shown.
    private readonly hiddenStorms = new Set<string>();
    private fullRange: [number, number] = [0, 1];
    private zoom: [number, number] | null = null;   // the time range shown, null for all of it
    private panning: { x: number; range: [number, number] } | null = null;
    private readonly tip: HTMLElement;
    // The bars, drawn beside ECharts' series: a bar series of a week of minutes costs ECharts
    // tens of milliseconds to lay out and paint, these a few.
    private readonly bars = BarPalette.map(colour => new RectsShape({ z: 1, silent: true, style: { fill: colour }, shape: { rects: new Float32Array(0) } }));
    // The points of a single storm's curve, when there are few: one shape, not a symbol each.
    private readonly pointMarkers = new RectsShape({ z: 5, silent: true, style: { fill: IntensityColour }, shape: { rects: new Float32Array(0) } });
    // The five labels, which keep the places they are dragged to.
    private readonly labels = LabelStartTops.map(top => new echarts.graphic.Text({
        x: Grid.left + LabelStartOffset, y: top, z: 100, draggable: true, cursor: 'move',
        style: { text: '', font: `bold 13px ${ChartFont}`, fill: '#000' },
    }));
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
        [...this.bars, this.pointMarkers, ...this.labels].forEach(element => zr.add(element));
        zr.add(this.barMark);
        zr.add(this.pointMark);
        this.tip = host.appendChild(document.createElement('div'));
        this.tip.className = 'chart-tip';
        this.tip.hidden = true;
        zr.on('mousemove', (event: { offsetX: number; offsetY: number }) => {
            if (this.panning) {
                this.pan(event.offsetX);
                return;
            }
            const row = this.drawn ? this.drawn.rowAt(event.offsetX, event.offsetY) : -1;
            this.showTip(row, event.offsetX, event.offsetY);
            if (row === this.hovered)
                return;
            this.hovered = row;
            this.placeMarks();
            if (row >= 0)
                onHover(row);
        });
        zr.on('globalout', () => {
            this.hovered = -1;
            this.panning = null;
            this.showTip(-1, 0, 0);
            this.placeMarks();
        });
        zr.on('mousewheel', (event: { offsetX: number; offsetY: number; wheelDelta: number; event: Event }) => {
            if (!this.drawn || !this.drawn.frame.contains(event.offsetX, event.offsetY))
                return;
            event.event.preventDefault();
            // In notches (zrender's): a mouse sends whole ones, a touchpad many small steps.
            this.zoomAt(event.offsetX, WheelZoom ** Math.max(-1, Math.min(1, event.wheelDelta)));
        });
        // A drag on the plot (not on a label or the legend) pans a zoomed time axis.
        zr.on('mousedown', (event: { offsetX: number; offsetY: number; target?: unknown }) => {
            if (this.zoom && !event.target && this.drawn?.frame.contains(event.offsetX, event.offsetY))
                this.panning = { x: event.offsetX, range: this.zoom };
        });
        zr.on('mouseup', () => {
            this.panning = null;
        });
        this.chart.on('legendselectchanged', (event: unknown) => {
            const { selected } = event as { selected: Record<string, boolean> };
            for (const [caption, shown] of Object.entries(selected))
                if (shown)
                    this.hiddenStorms.delete(caption);
                else
                    this.hiddenStorms.add(caption);
        });
    }

    // The whole storm again, and the labels where they started.
    resetView(): void {
        this.zoom = null;
        this.labels.forEach((label, k) => label.attr({ x: Grid.left + LabelStartOffset, y: LabelStartTops[k] }));
        this.drawSoon();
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

    private zoomAt(x: number, factor: number): void {
        const frame = this.drawn!.frame;
        const { times } = this.drawn!.storm;
        const step = times.length > 1 ? (this.fullRange[1] - this.fullRange[0]) / times.length : 1;
        this.zoom = zoomedRange(this.fullRange, frame.xRange, frame.time(x), factor, NarrowestSteps * step);
        this.drawSoon();
    }

    private pan(x: number): void {
        const { x: from, range } = this.panning!;
        this.zoom = pannedRange(this.fullRange, range, (from - x) * this.drawn!.frame.minutesPerPixel);
        this.drawSoon();
    }

    // The texts of the hovered row beside the pointer: the storm's caption in a set, then time,
    // intensity and depth, each with its header.
    private showTip(row: number, x: number, y: number): void {
        const input = this.input;
        if (row < 0 || !input) {
            this.tip.hidden = true;
            return;
        }
        const storm = input.storms[input.selected];
        const lines = storm.rows.cells(row).map((text, k) => `${storm.header[k]}: ${text}`);
        if (input.storms.length > 1)
            lines.unshift(storm.caption);
        this.tip.textContent = lines.join('\n');
        this.tip.hidden = false;
        const width = this.tip.offsetWidth;
        const height = this.tip.offsetHeight;
        const left = x + TipOffset + width <= this.host.clientWidth ? x + TipOffset : x - TipOffset - width;
        const top = y + TipOffset + height <= this.host.clientHeight ? y + TipOffset : y - TipOffset - height;
        this.tip.style.transform = `translate(${Math.max(0, left)}px, ${Math.max(0, top)}px)`;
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

    // Draws what is shown now rather than in the next frame.
    drawNow(): void {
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
        const fullRange: [number, number] = steps ? [first, last] : [first - slot / 2, last + slot / 2];
        // Another storm length shows whole.
        if (fullRange[0] !== this.fullRange[0] || fullRange[1] !== this.fullRange[1])
            this.zoom = null;
        this.fullRange = fullRange;
        const xRange = this.zoom ?? fullRange;

        const axisMax = (m: number) => (m > 0 && Number.isFinite(m) ? m : 1);

        // Drawn for the host's size now, which the option and the new size then draw in one go.
        const size: [number, number] = [this.host.clientWidth, this.host.clientHeight];
        const resized = size[0] !== this.size[0] || size[1] !== this.size[1];
        this.size = size;
        const frame = new Frame(size[0], size[1], xRange,
            axisMax(this.axisMaxima[0]), axisMax(this.axisMaxima[1]));
        // Only the rows in the range are drawn; what reaches past its edges is clipped.
        const [from, to] = rowsInRange(times, xRange);
        const inRange = (values: Float64Array) => values.subarray(from, to);
        const plot = { x: frame.left, y: frame.top, width: frame.width, height: frame.height };
        const bars = barRects(frame, inRange(barCentres), inRange(own.depths), BarPalette.length, BarWidthRatio, from);
        this.bars.forEach((shape, k) => {
            shape.attr({ ignore: !options.overallShown, shape: { rects: bars.byColour[k] } });
            shape.setClipPath(new echarts.graphic.Rect({ shape: plot }));
        });
        this.drawn = new DrawnStorm(frame, own, options, barCentres, bars.width, stepEnds);

        const set = storms.length > 1;
        const shownRows = to - from;
        const markers = options.intensityShown && !steps && !set && shownRows <= MostPointMarks && shownRows <= frame.width;
        this.pointMarkers.attr({
            ignore: !markers,
            shape: { rects: markers ? pointRects(frame, inRange(times), inRange(own.intensities), PointMarkerSize) : new Float32Array(0) },
        });
        this.pointMarkers.setClipPath(new echarts.graphic.Rect({ shape: plot }));
        [this.barMark, this.pointMark].forEach(mark => mark.setClipPath(new echarts.graphic.Rect({ shape: plot })));
        const curves = storms.map((storm, k) => ({
            type: 'line' as const,
            name: storm.caption,
            yAxisIndex: 0,
            data: drawnCurve(frame, inRange(times), inRange(storm.intensities), stepEnds && inRange(stepEnds)),
            showSymbol: false,
            symbol: 'rect',   // the legend's mark
            z: k === selected ? 4 : 3,
            lineStyle: { width: k === selected ? 2 : 1.2, opacity: k === selected ? 1 : 0.67 },
            itemStyle: { color: set ? StormPalette[k % StormPalette.length] : IntensityColour },
            silent: true,
            animation: false,
        }));

        this.labels.forEach((label, k) => label.attr({ ignore: !options.labels[k], style: { text: own.labels[k] } }));

        const axisName = { fontSize: 13 };
        this.chart.setOption({
            animation: false,
            textStyle: { fontFamily: ChartFont },
            grid: Grid,
            legend: {
                show: set && options.intensityShown,
                data: storms.map(storm => ({ name: storm.caption })),
                selected: Object.fromEntries(storms.map(storm => [storm.caption, !this.hiddenStorms.has(storm.caption)])),
                right: 90, top: 'middle', orient: 'vertical',
                backgroundColor: 'rgba(255,255,255,0.86)', borderColor: '#c0c0c0', borderWidth: 1,
            },
            xAxis: {
                type: 'value', min: xRange[0], max: xRange[1], name: tr('降雨历时(min)'), nameLocation: 'middle',
                nameGap: 28, nameTextStyle: axisName, splitLine: { lineStyle: { color: GridColour, type: 'dotted' } },
                // A zoomed range's ends are no round minutes.
                axisLabel: { showMinLabel: this.zoom ? false : null, showMaxLabel: this.zoom ? false : null },
            },
            yAxis: [
                {
                    type: 'value', min: 0, max: frame.intensityMax, name: trArgs('降雨强度(%1)', input.unitText),
                    nameLocation: 'middle', nameGap: 50, nameTextStyle: axisName,
                    splitLine: { lineStyle: { color: GridColour, type: 'dotted' } }, axisLine: { show: true },
                    axisLabel: { showMaxLabel: false },
                },
                {
                    type: 'value', min: 0, max: frame.depthMax, inverse: true, position: 'right',
                    name: tr('降雨总量(mm)'), nameLocation: 'middle', nameGap: 60, nameRotate: -90,
                    nameTextStyle: axisName, splitLine: { show: false }, axisLine: { show: true },
                    axisLabel: { showMaxLabel: false },
                },
            ],
            series: options.intensityShown ? curves : [],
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
