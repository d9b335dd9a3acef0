// What the page's chart draws of a storm and which row hover finds, and the storms the page takes
// out of the facade's CSV: page/chartGeometry.ts and page/storms.ts, bundled by esbuild, in node.
//   node --test web/test/chartGeometry.test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { build } from 'esbuild';

const web = new URL('../', import.meta.url).pathname;

async function load(entry) {
    const result = await build({ entryPoints: [`${web}page/${entry}`], bundle: true, format: 'esm', write: false, logLevel: 'error' });
    return import(`data:text/javascript;base64,${Buffer.from(result.outputFiles[0].contents).toString('base64')}`);
}

const { barRects, DrawnStorm, drawnCurve, Frame, Grid, pannedRange, rowsInRange, zoomedRange } = await load('chartGeometry.ts');
const { buffersOf, csvTableOf, stormsOf } = await load('storms.ts');

const ChartWidth = 850;   // a plot 700 pixels wide
const ChartHeight = 500;
const Week = 10080;

// A storm as the chart sees it: one row a minute, a sharp peak at `peak`, cumulative depths.
function weekStorm(rows = Week, peak = 4032) {
    const times = new Float64Array(rows).map((_, k) => k);
    const intensities = times.map(t => 0.01 + 3 / (1 + Math.abs(t - peak)));
    const depths = new Float64Array(rows);
    intensities.reduce((sum, i, k) => (depths[k] = sum + i), 0);
    return { caption: 'P=2年', labels: [], header: [], rows: null, times, intensities, depths };
}

function frameOf(storm, steps = false) {
    const last = storm.times.length - 1;
    const xRange = steps ? [0, last + 1] : [-0.5, last + 0.5];
    return new Frame(ChartWidth, ChartHeight, xRange, 2 * Math.max(...storm.intensities), 2 * storm.depths[last]);
}

const column = (frame, time) => Math.floor(frame.x(time));

// A curve's corners, every one: its points, or each step's start and end.
function corners(times, values, stepEnds) {
    return [...times].flatMap((time, k) => (stepEnds ? [[time, values[k]], [stepEnds[k], values[k]]] : [[time, values[k]]]));
}

test('a curve of more corners than pixels keeps each column\'s first, lowest, highest and last corner', () => {
    const storm = weekStorm();
    const stepEnds = storm.times.map(t => t + 1);
    for (const [name, ends] of [['points', null], ['steps', stepEnds]]) {
        const frame = frameOf(storm, ends !== null);
        const all = corners(storm.times, storm.intensities, ends);
        const drawn = drawnCurve(frame, storm.times, storm.intensities, ends);
        assert.ok(drawn.length <= 4 * frame.width + 4, `${name}: ${drawn.length} corners drawn`);
        // The curve's own corners, in order, and per column the same ends and extremes.
        let at = 0;
        for (const [time, value] of drawn) {
            while (at < all.length && (all[at][0] !== time || all[at][1] !== value))
                ++at;
            assert.ok(at < all.length, `${name}: a corner not the curve's, or out of order: ${time}, ${value}`);
            ++at;
        }
        const columns = points => {
            const byColumn = new Map();
            for (const [time, value] of points) {
                const c = column(frame, time);
                const seen = byColumn.get(c) ?? { first: value, low: value, high: value, last: value };
                byColumn.set(c, { first: seen.first, low: Math.min(seen.low, value), high: Math.max(seen.high, value), last: value });
            }
            return byColumn;
        };
        assert.deepEqual(columns(drawn), columns(all), name);
    }
});

test('a curve of few corners is drawn whole, steps with a corner at each end of each step', () => {
    const times = new Float64Array([0, 5, 10]);
    const values = new Float64Array([1, 3, 2]);
    const frame = new Frame(ChartWidth, ChartHeight, [0, 12], 8, 1);
    assert.deepEqual(drawnCurve(frame, times, values, null), [[0, 1], [5, 3], [10, 2]]);
    assert.deepEqual(drawnCurve(frame, times, values, new Float64Array([5, 10, 12])),
        [[0, 1], [5, 1], [5, 3], [10, 3], [10, 2], [12, 2]]);
});

test('bars: each bar when a pixel apart, otherwise a pixel column\'s longest in its first bar\'s colour', () => {
    const colours = 10;
    const cases = [
        { name: 'a week', storm: weekStorm(), columns: true },
        { name: 'two hours', storm: weekStorm(120, 48), columns: false },
    ];
    for (const { name, storm, columns } of cases) {
        const frame = frameOf(storm);
        const { byColour, width } = barRects(frame, storm.times, storm.depths, colours, 0.6);
        assert.equal(byColour.length, colours, name);
        const drawn = byColour.flatMap((rects, colour) =>
            Array.from({ length: rects.length / 4 }, (_, k) => ({ colour, left: rects[4 * k], top: rects[4 * k + 1], width: rects[4 * k + 2], height: rects[4 * k + 3] })));
        for (const bar of drawn) {
            assert.equal(bar.top, frame.top, name);
            assert.equal(bar.left, Math.round(bar.left), `${name}: bars lie on whole pixels`);
            assert.equal(bar.width, Math.round(bar.width), `${name}: bars lie on whole pixels`);
        }
        // Heights in the rectangles' own precision.
        const height = depth => Math.fround(frame.depthY(depth) - frame.top);
        if (!columns) {
            const slot = frame.x(1) - frame.x(0);
            assert.equal(width, 0.6 * slot, name);
            assert.equal(drawn.length, storm.times.length, name);
            drawn.sort((a, b) => a.left - b.left);
            drawn.forEach((bar, k) => {
                assert.equal(bar.colour, k % colours, name);
                assert.equal(bar.height, height(storm.depths[k]), name);
                assert.ok(Math.abs(bar.left + bar.width / 2 - frame.x(k)) <= 1, `${name}: bar ${k} off its time`);
                assert.ok(Math.abs(bar.width - width) <= 1, name);
            });
            continue;
        }
        assert.equal(width, 1, name);
        const expected = new Map();
        storm.times.forEach((time, k) => {
            const c = column(frame, time);
            const seen = expected.get(c);
            expected.set(c, { colour: seen ? seen.colour : k % colours, height: height(Math.max(seen?.depth ?? 0, storm.depths[k])), depth: Math.max(seen?.depth ?? 0, storm.depths[k]) });
        });
        assert.equal(drawn.length, expected.size, name);
        for (const bar of drawn) {
            const { colour, height } = expected.get(bar.left);
            assert.deepEqual({ colour: bar.colour, width: bar.width, height: bar.height }, { colour, width: 1, height }, `${name}, column ${bar.left}`);
        }
    }
});

test('hover finds the row under the pointer: the curve first, then the bars, nothing elsewhere', () => {
    const storm = weekStorm();
    const frame = frameOf(storm);
    const peak = 4032;
    const at = (row, y) => [frame.x(storm.times[row]), y];
    const onCurve = row => at(row, frame.intensityY(storm.intensities[row]));
    const inBar = row => at(row, (frame.top + frame.depthY(storm.depths[row])) / 2);
    const both = { overallShown: true, intensityShown: true };
    const cases = [
        { name: 'the peak point', point: onCurve(peak), options: both, rows: [peak] },
        { name: 'beside the peak, within reach', point: [onCurve(peak)[0] + 3, onCurve(peak)[1]], options: both, near: peak, reach: 3 / frame.width * Week + 1 },
        { name: 'a bar far from the curve', point: inBar(9000), options: both, near: 9000, reach: 1 / frame.width * Week + 1 },
        { name: 'the curve hidden: the bar under its point', point: at(9000, frame.top + 2), options: { ...both, intensityShown: false }, near: 9000, reach: 1 / frame.width * Week + 1 },
        { name: 'the bars hidden: nothing under a bar', point: inBar(9000), options: { ...both, overallShown: false }, rows: [-1] },
        { name: 'below a bar\'s end, away from the curve', point: at(9000, frame.depthY(storm.depths[9000]) + 20), options: both, rows: [-1] },
        { name: 'left of the plot', point: [Grid.left - 2, frame.top + 5], options: both, rows: [-1] },
        { name: 'below the plot', point: [frame.x(peak), frame.top + frame.height + 2], options: both, rows: [-1] },
    ];
    for (const { name, point, options, rows, near, reach } of cases) {
        const row = new DrawnStorm(frame, storm, options, storm.times, 1, null).rowAt(...point);
        if (rows)
            assert.ok(rows.includes(row), `${name}: row ${row}`);
        else
            assert.ok(Math.abs(row - near) <= reach, `${name}: row ${row}, not near ${near}`);
    }
});

test('hover along a step finds that step', () => {
    const times = new Float64Array([0, 5, 10, 15]);
    const storm = { ...weekStorm(4, 1), times, intensities: new Float64Array([1, 4, 2, 1]) };
    const stepEnds = new Float64Array([5, 10, 15, 20]);
    const frame = new Frame(ChartWidth, ChartHeight, [0, 20], 8, 2 * storm.depths[3]);
    const drawn = new DrawnStorm(frame, storm, { overallShown: false, intensityShown: true }, times.map((t, k) => (t + stepEnds[k]) / 2), 100, stepEnds);
    for (const time of [5.2, 7.5, 9.8])
        assert.equal(drawn.rowAt(frame.x(time), frame.intensityY(4)), 1, `at ${time} min`);
    assert.equal(drawn.rowAt(frame.x(12), frame.intensityY(4)), -1);
});

test('the facade\'s CSV as storms, taken apart in the worker and moved to the page: texts by row, numbers for the chart, each column\'s longest text', () => {
    const labels = (p, h) => ['重现期   P=' + p, '降雨历时t=3min', '峰值比例r=0.4', `降雨总量H=${h}mm`, '平均雨强i=1mm/min'];
    const cases = [
        {
            name: 'one storm',
            csv: '时间(min),降雨强度(mm/min),降雨总量(mm)\r\n00,0.5,0.5\r\n01,12.25,12.75\r\n02,0.125,12.875\r\n',
            labels: labels('2年', '12.875'),
            storms: [{ caption: 'P=2年', rows: [['00', '0.5', '0.5'], ['01', '12.25', '12.75'], ['02', '0.125', '12.875']], longest: ['00', '12.25', '12.875'] }],
        },
        {
            name: 'a set, its last line without CR LF',
            csv: '时间(min),i P=2年,H P=2年,i P=10年,H P=10年\r\n00,1,1,2,2\r\n05,3.5,4.5,10.25,12.25',
            labels: [...labels('2年', '4.5'), ...labels('10年', '12.25')],
            storms: [
                { caption: 'P=2年', rows: [['00', '1', '1'], ['05', '3.5', '4.5']], longest: ['00', '3.5', '4.5'] },
                { caption: 'P=10年', rows: [['00', '2', '2'], ['05', '10.25', '12.25']], longest: ['00', '10.25', '12.25'] },
            ],
        },
    ];
    for (const { name, csv, labels: labelLines, storms: expected } of cases) {
        const header = csv.split('\r\n')[0].split(',');
        // As the worker's message hands it over: the arrays move, nothing of them stays behind.
        const taken = csvTableOf(csv);
        const table = structuredClone(taken, { transfer: buffersOf(taken) });
        assert.deepEqual([taken.starts, taken.ends, taken.longestAt, ...taken.numbers].map(a => a.length), new Array(3 + taken.header.length).fill(0), name);
        const storms = stormsOf({ csv, labels: labelLines.join('\n') + '\n', table });
        assert.equal(storms.length, expected.length, name);
        storms.forEach((storm, k) => {
            const want = expected[k];
            assert.equal(storm.caption, want.caption, name);
            assert.deepEqual(storm.labels, labelLines.slice(5 * k, 5 * k + 5), name);
            assert.deepEqual(storm.header, [header[0], header[1 + 2 * k], header[2 + 2 * k]], name);
            assert.equal(storm.rows.length, want.rows.length, name);
            assert.deepEqual(want.rows.map((_, r) => storm.rows.cells(r)), want.rows, name);
            assert.deepEqual([0, 1, 2].map(c => storm.rows.longest(c)), want.longest, name);
            assert.deepEqual([...storm.times], want.rows.map(row => Number(row[0])), name);
            assert.deepEqual([...storm.intensities], want.rows.map(row => Number(row[1])), name);
            assert.deepEqual([...storm.depths], want.rows.map(row => Number(row[2])), name);
        });
    }
});

test('a zoomed range: the rows drawn reach past both edges, the range stays inside the storm and never narrower than asked', () => {
    const times = new Float64Array(121).map((_, k) => k);
    for (const [range, rows] of [[[-0.5, 120.5], [0, 121]], [[29.3, 91.3], [29, 93]], [[30, 40], [29, 41]], [[-0.5, 0.2], [0, 2]]])
        assert.deepEqual(rowsInRange(times, range), rows, `rows in ${range}`);

    const full = [-0.5, 120.5];
    for (const [name, shown, at, factor, expected] of [
        ['in around the middle', full, 60, 0.5, [29.75, 90.25]],
        ['in at the left edge keeps the edge', full, -0.5, 0.5, [-0.5, 60]],
        ['in past the narrowest', [50, 70], 60, 0.1, [55, 65]],
        ['out past the whole storm', [20, 100], 60, 2, null],
        ['out near an edge stays inside', [90, 120], 110, 1.5, [75.5, 120.5]],
    ])
        assert.deepEqual(zoomedRange(full, shown, at, factor, 10), expected, name);
    for (const [shift, expected] of [[10, [40, 70]], [-100, [-0.5, 29.5]], [100, [90.5, 120.5]]])
        assert.deepEqual(pannedRange(full, [30, 60], shift), expected, `panned by ${shift}`);
});

test('bars of a zoomed range keep their rows\' colours', () => {
    const storm = weekStorm(120, 48);
    const frame = new Frame(ChartWidth, ChartHeight, [30, 60], 1, 2 * storm.depths[119]);
    const [from, to] = rowsInRange(storm.times, frame.xRange);
    const { byColour } = barRects(frame, storm.times.subarray(from, to), storm.depths.subarray(from, to), 10, 0.6, from);
    byColour.forEach((rects, colour) => {
        for (let k = 0; k < rects.length; k += 4) {
            const row = Math.round(frame.time(rects[k] + rects[k + 2] / 2));
            assert.equal(row % 10, colour, `bar of row ${row}`);
        }
    });
});
