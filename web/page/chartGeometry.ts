// What the chart draws of a storm at its size in pixels, and which row lies under a pixel. A week
// of minutes is many times more bars than the chart has pixel columns, so the chart draws what a
// column can show: one bar a column, as long as its longest and in the colour of its first (as
// the desktop draws them), and of each curve the first, lowest, highest and last point a column.
// Hover and the mark look at every row.
import type { PageOptions } from './options';
import type { Storm } from './storms';

// The plot's margins in the chart, in pixels.
export const Grid = { left: 70, right: 80, top: 20, bottom: 50 };
const HoverReach = 5;   // pixels from a point, or beside a bar, that still hover it

// The plot's place on the canvas and its axes' ranges.
export class Frame {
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

    // Whether (x, y) lies on the plot.
    contains(x: number, y: number): boolean {
        return x >= this.left && x <= this.left + this.width && y >= this.top && y <= this.top + this.height;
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
export class DrawnStorm {
    constructor(readonly frame: Frame, readonly storm: Storm, readonly options: PageOptions,
                readonly barCentres: Float64Array, readonly barWidth: number,
                readonly stepEnds: Float64Array | null) {}

    // The row whose curve point (or step) or bar is under (x, y), the curve first as it is drawn
    // over the bars; -1 for none.
    rowAt(x: number, y: number): number {
        const frame = this.frame;
        if (!frame.contains(x, y))
            return -1;
        const { times, intensities, depths } = this.storm;
        if (this.options.intensityShown) {
            let best = -1;
            let bestDistance = HoverReach;
            // A step reaches right of its start: the search starts one step earlier.
            const first = firstAtOrAfter(times, frame.time(x - HoverReach));
            for (let r = this.stepEnds ? Math.max(0, first - 1) : first; r < times.length && frame.x(times[r]) <= x + HoverReach; ++r) {
                const left = frame.x(times[r]);
                const right = this.stepEnds ? frame.x(this.stepEnds[r]) : left;
                const distance = Math.hypot(x < left ? left - x : x > right ? x - right : 0, frame.intensityY(intensities[r]) - y);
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
export function firstAtOrAfter(values: Float64Array, value: number): number {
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

// The rows drawn in a time range, as [first, end): from the last row that starts before its
// left edge (whose bar or step reaches into it) to the first row at or after its right edge
// (which the curve runs to).
export function rowsInRange(times: Float64Array, range: [number, number]): [number, number] {
    return [Math.max(0, firstAtOrAfter(times, range[0]) - 1), Math.min(times.length, firstAtOrAfter(times, range[1]) + 1)];
}

// The time range after zooming `shown` by `factor` (below 1 zooms in) around the time `at`:
// never wider than `full` nor narrower than `narrowest`, and inside `full`. Null stands for
// the full range.
export function zoomedRange(full: [number, number], shown: [number, number], at: number, factor: number,
                            narrowest: number): [number, number] | null {
    const span = Math.min(full[1] - full[0], Math.max(narrowest, (shown[1] - shown[0]) * factor));
    if (span >= full[1] - full[0])
        return null;
    const share = shown[1] > shown[0] ? (at - shown[0]) / (shown[1] - shown[0]) : 0.5;
    return pannedRange(full, [at - share * span, at + (1 - share) * span], 0);
}

// `shown` moved by `shift` minutes, kept inside `full`.
export function pannedRange(full: [number, number], shown: [number, number], shift: number): [number, number] {
    const span = shown[1] - shown[0];
    const start = Math.min(full[1] - span, Math.max(full[0], shown[0] + shift));
    return [start, start + span];
}

// The bars as drawn, as rectangles on whole pixels (x, y, width, height in turn), by colour (bar
// k takes colour (firstIndex + k) % colours, so that a bar keeps its row's colour in any range):
// each bar, `widthRatio` of its slot wide, when the bars are at least a pixel apart; otherwise
// one a pixel column, as long as its longest and in the colour of its first. `width` is the
// drawn bars' width.
export function barRects(frame: Frame, centres: Float64Array, depths: Float64Array, colours: number,
                         widthRatio: number, firstIndex = 0): { byColour: Float32Array[]; width: number } {
    const byColour: number[][] = Array.from({ length: colours }, () => []);
    const slot = centres.length > 1 ? frame.x(centres[1]) - frame.x(centres[0]) : frame.width;
    if (slot >= 1) {
        const width = Math.max(1, widthRatio * slot);
        for (let k = 0; k < centres.length; ++k) {
            const centre = frame.x(centres[k]);
            const left = Math.round(centre - width / 2);
            const right = Math.max(left + 1, Math.round(centre + width / 2));
            byColour[(firstIndex + k) % colours].push(left, frame.top, right - left, frame.depthY(depths[k]) - frame.top);
        }
        return { byColour: byColour.map(rects => Float32Array.from(rects)), width };
    }
    let column = Number.NaN;
    let longest = 0;
    let colour = 0;
    const flush = () => {
        if (!Number.isNaN(column))
            byColour[colour].push(column, frame.top, 1, frame.depthY(longest) - frame.top);
    };
    for (let k = 0; k < centres.length; ++k) {
        const c = Math.floor(frame.x(centres[k]));
        if (c !== column) {
            flush();
            column = c;
            longest = depths[k];
            colour = (firstIndex + k) % colours;
        } else if (depths[k] > longest) {
            longest = depths[k];
        }
    }
    flush();
    return { byColour: byColour.map(rects => Float32Array.from(rects)), width: 1 };
}

// Squares of `size` pixels centred on a curve's points, as x, y, width, height in turn.
export function pointRects(frame: Frame, times: Float64Array, values: Float64Array, size: number): Float32Array {
    const rects = new Float32Array(4 * times.length);
    for (let k = 0; k < times.length; ++k)
        rects.set([frame.x(times[k]) - size / 2, frame.intensityY(values[k]) - size / 2, size, size], 4 * k);
    return rects;
}

// A curve as drawn, as [time, value] corners: its points, or for steps each step's start and
// end; of more corners than a pixel column can show, each column's first, lowest, highest and
// last, in their order, which draws the same line as all of them.
export function drawnCurve(frame: Frame, times: Float64Array, values: Float64Array,
                           stepEnds: Float64Array | null): number[][] {
    const count = stepEnds ? 2 * times.length : times.length;
    const time = stepEnds ? (j: number) => (j & 1 ? stepEnds[j >> 1] : times[j >> 1]) : (j: number) => times[j];
    const value = stepEnds ? (j: number) => values[j >> 1] : (j: number) => values[j];
    const corner = (j: number) => [time(j), value(j)];
    if (count <= 2 * frame.width)
        return Array.from({ length: count }, (_, j) => corner(j));
    const drawn: number[][] = [];
    for (let first = 0; first < count;) {
        const column = Math.floor(frame.x(time(first)));
        let low = first;
        let high = first;
        let last = first;
        for (let j = first + 1; j < count && Math.floor(frame.x(time(j))) === column; ++j) {
            last = j;
            if (value(j) < value(low))
                low = j;
            if (value(j) > value(high))
                high = j;
        }
        const [early, late] = low < high ? [low, high] : [high, low];
        drawn.push(corner(first));
        if (early > first)
            drawn.push(corner(early));
        if (late > early)
            drawn.push(corner(late));
        if (last > late)
            drawn.push(corner(last));
        first = last + 1;
    }
    return drawn;
}
