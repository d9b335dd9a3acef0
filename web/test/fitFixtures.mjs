// Tables and station records made from known laws, the same every run, for the tests of
// 公式编制 through the facade and through the page.

// The same numbers every run.
function seeded(seed) {
    let state = seed >>> 0;
    return () => {
        state = (state + 0x6d2b79f5) >>> 0;
        let t = state;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// A P–i–t table from a total formula with relative noise, as CSV with 4 decimals; `values`
// "q" or "depth" writes q = 167·i or the depth i·t.
export function pitTableCsv({ periods, durations, noise = 0.01, seed = 7, values = 'i' }) {
    const random = seeded(seed);
    const lines = [['P', ...durations].join(',')];
    for (const p of periods) {
        const row = durations.map(t => {
            const i = 9.5981 * (1 + 0.846 * Math.log10(p)) / (t + 7) ** 0.656 * (1 + noise * (2 * random() - 1));
            return (values === 'q' ? 167 * i : values === 'depth' ? i * t : i).toFixed(4);
        });
        lines.push([p, ...row].join(','));
    }
    return lines.join('\r\n') + '\r\n';
}

// Storms in about 1 step of 250 raining for 2 to 40 steps; `missing` empties a stretch of
// steps of a year.
export function stationRecord({ firstYear, years, stepMin, seed = 11, missing = null }) {
    const random = seeded(seed);
    const steps = [];
    const start = Date.UTC(firstYear, 0, 1);
    const end = Date.UTC(firstYear + years, 0, 1);
    let left = 0;
    let peak = 0;
    for (let time = start; time < end; time += stepMin * 60_000) {
        if (left === 0 && random() < 0.004) {
            left = 2 + Math.floor(random() * 38);
            peak = random() * 6 * stepMin;
        }
        let depth = 0;
        if (left > 0) {
            depth = Math.round(random() * peak * 10) / 10;
            --left;
        }
        const date = new Date(time);
        const gone = missing && date.getUTCFullYear() === missing.year && date.getUTCMonth() < missing.months;
        steps.push({ date, depth: gone ? null : depth });
    }
    return steps;
}

const two = n => String(n).padStart(2, '0');

export function recordCsv(steps) {
    return 'time,depth_mm\n' + steps.map(({ date, depth }) =>
        `${date.getUTCFullYear()}-${two(date.getUTCMonth() + 1)}-${two(date.getUTCDate())} ` +
        `${two(date.getUTCHours())}:${two(date.getUTCMinutes())},${depth ?? ''}\n`).join('');
}

// SWMM's layout lists only the wet steps.
export function recordSwmm(steps) {
    return steps.filter(({ depth }) => depth).map(({ date, depth }) =>
        `GAGE1 ${date.getUTCFullYear()} ${date.getUTCMonth() + 1} ${date.getUTCDate()} ${date.getUTCHours()} ` +
        `${date.getUTCMinutes()} ${depth}\n`).join('');
}

// The fit's last digits differ between the desktop's libm and WebAssembly's (pow, log10 round
// their last bit differently, and the least-squares polish stops within its tolerance): two fit
// outputs agree when their words and layout are the same and every number lies within `relative`.
export function assertSameNumbers(assert, actual, expected, relative, name) {
    const number = /-?\d+(?:\.\d+)?(?:e[-+]?\d+)?/gi;
    assert.equal(actual.replace(number, '#'), expected.replace(number, '#'), name);
    const a = actual.match(number) ?? [];
    const e = expected.match(number) ?? [];
    a.forEach((text, k) => {
        const x = Number(text);
        const y = Number(e[k]);
        assert.ok(Math.abs(x - y) <= relative * Math.max(Math.abs(x), Math.abs(y)) + 1e-12,
            `${name}: ${text} against ${e[k]} (number ${k + 1})`);
    });
}
