// The page's speed in headless Chromium, the figures bench/README.md keeps: the cold start (a
// fresh browser and profile each run, navigation to the start-up storm drawn), a week of
// one-minute rows (T = 10,080) typed into the new-model form until the next painted frame, a
// series switch at that length, and the gzip size of what the page loads. It prints figures;
// it passes or fails nothing. Needs build-web/site/ (scripts/web.sh) and Debian's chromium;
// HYETRA_WEB_SITE and HYETRA_CHROMIUM name others, HYETRA_BENCH_RUNS the browsers (default 5),
// HYETRA_BENCH_REPEATS the warm recomputes in each (default 5) and HYETRA_BENCH_PAUSE the
// milliseconds between the start-up storm drawn and the form's first opening (default 0; a person
// needs a second or more to open the form and type a T).
//   node web/test/page.bench.mjs
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

const root = new URL('../../', import.meta.url).pathname;
const site = resolve(process.env.HYETRA_WEB_SITE ?? join(root, 'build-web/site'));
const runs = Number(process.env.HYETRA_BENCH_RUNS ?? 5);
const repeats = Number(process.env.HYETRA_BENCH_REPEATS ?? 5);
const pause = Number(process.env.HYETRA_BENCH_PAUSE ?? 0);
const pageUrl = pathToFileURL(join(site, 'index.html')).href;
const WeekMinutes = '10080';

// Runs in the page before its own scripts. Times are performance.now(), milliseconds since the
// navigation started. Each description the chart takes (its aria-label, the shown labels) is
// kept with the first frame painted after it, and with the frame after which frames come at
// their pace again: a chart that draws in chunks over several frames (ECharts' progressive
// rendering) is drawn only then.
function instrument() {
    const marks = {};
    window.__bench = { marks, descriptions: [] };
    // After a frame's callbacks the frame is painted; a message posted then arrives after it.
    const afterNextFrame = () => new Promise(resolve => requestAnimationFrame(() => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve(performance.now());
        channel.port2.postMessage(0);
    }));
    // The start of the last frame after `from` that came more than `long` ms after the one
    // before it, once `quiet` ms have passed without one.
    const settled = (from, long = 40, quiet = 400) => new Promise(resolve => {
        let last = from;
        let end = from;
        const step = () => {
            const now = performance.now();
            if (now - last > long)
                end = now;
            last = now;
            if (now - end > quiet)
                resolve(end);
            else
                requestAnimationFrame(step);
        };
        requestAnimationFrame(step);
    });
    const painted = () => afterNextFrame().then(first => settled(first).then(end => ({ first, settled: end })));
    new MutationObserver(() => {
        const text = document.getElementById('chart')?.getAttribute('aria-label') ?? '';
        const descriptions = window.__bench.descriptions;
        if (text === (descriptions.at(-1)?.text ?? ''))
            return;
        const description = { text };
        descriptions.push(description);
        painted().then(frames => (description.frames = frames));
    }).observe(document, { subtree: true, attributes: true, attributeFilter: ['aria-label'] });
    // The worker's source: when its script has run (the WebAssembly then starts in the worker).
    let source;
    Object.defineProperty(window, 'hyetraCoreSource', {
        configurable: true,
        get: () => source,
        set: value => {
            marks.coreScript = performance.now();
            source = value;
        },
    });
    // Each click: when its event was made, and the frames painted after the task that handled it.
    window.__bench.clicks = [];
    window.addEventListener('click', event => {
        const click = { at: event.timeStamp };
        window.__bench.clicks.push(click);
        painted().then(frames => (click.painted = frames));
    }, true);
}

async function launch() {
    const profile = mkdtempSync(join(tmpdir(), 'hyetra-bench-'));
    const browser = await puppeteer.launch({
        executablePath: process.env.HYETRA_CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        // A Chinese browser, as the page's users have.
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
            '--disable-sync', '--no-first-run', '--accept-lang=zh-CN', `--user-data-dir=${profile}`],
    });
    return { browser, profile };
}

// Milliseconds from `at` to the first painted frame and to the frames' settling.
const since = (at, frames) => ({ first: frames.first - at, settled: frames.settled - at });

// The frames of the first description after the `seen` first ones that matches `pattern`.
async function drawnAfter(page, seen, pattern, what) {
    try {
        const found = await page.waitForFunction((seen, pattern) =>
            window.__bench.descriptions.slice(seen).find(d => new RegExp(pattern).test(d.text) && d.frames),
        { polling: 20, timeout: 20_000 }, seen, pattern);
        return (await found.jsonValue()).frames;
    } catch {
        throw new Error(`no chart of ${what} drawn`);
    }
}

// Types into the new-model form and presses 确定; resolves with the times from the click to the
// chart of `stormTime` painted.
async function submitStormTime(page, stormTime) {
    await page.click('#new-model');
    await page.waitForSelector('#model-dialog[open]');
    await page.$eval('#model-form [name="stormTime"]', (field, value) => (field.value = value), stormTime);
    const seen = await page.evaluate(() => window.__bench.descriptions.length);
    await page.click('#model-ok');
    // The duration label reads "t=10080min" in Chinese, "t=10080 min" in English.
    const frames = await drawnAfter(page, seen, `t=${stormTime} ?min`, `T = ${stormTime}`);
    return since(await page.evaluate(() => window.__bench.clicks.at(-1).at), frames);
}

// Clicks a series switch and resolves with the times from the click to the chart painted.
async function toggle(page, selector) {
    await page.click(selector);
    await page.waitForFunction(() => window.__bench.clicks.at(-1).painted !== undefined, { polling: 50 });
    const click = await page.evaluate(() => window.__bench.clicks.at(-1));
    return since(click.at, click.painted);
}

// One browser: its cold start, its first week-long recompute and `repeats` warm ones, each warm
// one after going back to the start-up length.
async function session() {
    const { browser, profile } = await launch();
    try {
        const page = await browser.newPage();
        await page.setViewport({ width: 1100, height: 640 });
        const loaded = [];
        page.on('request', request => loaded.push(request.url()));
        const errors = [];
        page.on('pageerror', error => errors.push(error.message));
        await page.evaluateOnNewDocument(instrument);
        await page.goto(pageUrl, { waitUntil: 'domcontentloaded' });
        const start = since(0, await drawnAfter(page, 0, '.', 'the start-up storm'));
        const marks = await page.evaluate(() => window.__bench.marks);
        await new Promise(resolve => setTimeout(resolve, pause));
        const first = await submitStormTime(page, WeekMinutes);
        const warm = [];
        for (let k = 0; k < repeats; ++k) {
            await submitStormTime(page, '120');
            warm.push(await submitStormTime(page, WeekMinutes));
        }
        const switches = [];
        for (let k = 0; k < 2; ++k)
            switches.push(await toggle(page, '#overall-shown'), await toggle(page, '#intensity-shown'));
        if (errors.length)
            throw new Error(`the page failed: ${errors.join('; ')}`);
        return { start, marks, first, warm, switches, loaded, version: await browser.version() };
    } finally {
        await browser.close();
        rmSync(profile, { recursive: true, force: true });
    }
}

function gzipSize(path) {
    return gzipSync(readFileSync(path), { level: 9 }).length;
}

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const kB = bytes => `${(bytes / 1024).toFixed(0)} KB`;
const ms = value => `${value.toFixed(0)} ms`;
const spread = values => `${ms(median(values)).padStart(7)}  (${ms(Math.min(...values))}–${ms(Math.max(...values))})`;
// A row of times: the first painted frame, and the frames settled when that is later.
function row(title, times) {
    const firsts = times.map(t => t.first);
    const settled = times.map(t => t.settled);
    const late = settled.some((t, k) => t > firsts[k]);
    console.log(`  ${title.padEnd(30)} ${spread(firsts)}${late ? `; settled ${spread(settled)}` : ''}`);
}

const sessions = [];
for (let k = 0; k < runs; ++k)
    sessions.push(await session());

console.log(`Hyetra page benchmark: ${site}`);
console.log(`${cpus().length} × ${cpus()[0].model}, load average ${loadavg().map(l => l.toFixed(1)).join(' ')}; ${sessions[0].version}`);
console.log(`${runs} browsers, each with a fresh profile; ${repeats} warm recomputes in each; the form first opened ${pause} ms after the start-up storm.`);
console.log('Medians (min–max) of the first painted frame; "settled": the end of the last frame longer than 40 ms.\n');

console.log('Cold start, from navigation:');
for (const [name, title] of [['coreScript', 'hyetra-core.js has run']]) {
    const marks = sessions.map(s => s.marks[name]).filter(v => v !== undefined);
    if (marks.length)
        console.log(`  ${title.padEnd(30)} ${spread(marks)}`);
}
row('start-up storm drawn', sessions.map(s => s.start));

console.log('\nT = 10,080 typed into the form, from the click on 确定:');
row('first in each browser', sessions.map(s => s.first));
row('warm (after the first)', sessions.flatMap(s => s.warm));
row('a series switch, T = 10,080', sessions.flatMap(s => s.switches));

// What the page loaded (the first browser's requests), each file as gzip -9 would send it.
const loaded = [...new Set(sessions[0].loaded)].filter(url => url.startsWith('file:')).map(url => fileURLToPath(url));
let total = 0;
console.log('\nWhat the page loads (gzip -9):');
for (const path of loaded) {
    const size = gzipSize(path);
    total += size;
    console.log(`  ${path.slice(site.length + 1).padEnd(30)} ${kB(size).padStart(7)}  (${kB(statSync(path).size)} plain)`);
}
console.log(`  ${'total'.padEnd(30)} ${kB(total).padStart(7)}`);
const others = readdirSync(site).filter(name => !loaded.includes(join(site, name)));
if (others.length)
    console.log(`  not loaded at start: ${others.map(name => `${name} ${kB(gzipSize(join(site, name)))}`).join(', ')}`);
