// The page's fit against the desktop's: a 9 × 19 P–i–t table (P = 1…100 a, durations 5…1,440
// min, 1 % noise) fitted in all three forms, with the errors, the report and the chart's curves,
// by the WebAssembly facade the page's worker runs (node runs the same V8 and WebAssembly as
// Chromium), and by hyetra-cli fit (the desktop's native code; its run includes starting the
// process and reading the file). Goal: the page within 2 × the desktop. Median and CPU time of
// RUNS runs each.
//   node bench/fit_page.mjs [hyetra-cli] [runs]     defaults: build/cli/hyetra-cli, 15
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pitTableCsv } from '../web/test/fitFixtures.mjs';

const root = new URL('../', import.meta.url).pathname;
const cliPath = process.argv[2] ?? join(root, 'build/cli/hyetra-cli');
const runs = Number(process.argv[3] ?? 15);
const modulePath = process.env.HYETRA_WEB_MODULE ?? join(root, 'build-web/hyetra.js');

const csv = pitTableCsv({ periods: [1, 2, 3, 5, 10, 20, 30, 50, 100],
    durations: [5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 540, 720, 900, 1080, 1260, 1440] });
const scratch = mkdtempSync(join(tmpdir(), 'hyetra-fit-bench-'));
const tablePath = join(scratch, 'table.csv');
writeFileSync(tablePath, csv);

const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const hyetra = await createRequire(import.meta.url)(modulePath)();
const bytes = new TextEncoder().encode(csv);
const choices = { values: 'i', form: 'all', log: 'lg', returnPeriods: '2, 20', intervalBounds: '1, 10, 100',
    qForm: false, language: 'zh', source: 'table.csv' };
if (hyetra.fitPitTable(bytes, choices).error !== '')
    throw new Error('the facade refused the table');
const pageWall = [];
const pageCpu = [];
for (let k = 0; k < runs; ++k) {
    const cpu = process.cpuUsage();
    const start = performance.now();
    hyetra.fitPitTable(bytes, choices);
    pageWall.push(performance.now() - start);
    const used = process.cpuUsage(cpu);
    pageCpu.push((used.user + used.system) / 1000);
}

const desktopWall = [];
const desktopCpu = [];
for (let k = 0; k < runs; ++k) {
    const start = performance.now();
    const run = spawnSync('/usr/bin/time', ['-f', '%U %S', cliPath, 'fit', '--pit', tablePath, '--form', 'all']);
    desktopWall.push(performance.now() - start);
    if (run.status !== 0)
        throw new Error(run.stderr.toString());
    const [user, system] = run.stderr.toString().trim().split('\n').pop().split(' ').map(Number);
    desktopCpu.push((user + system) * 1000);
}
rmSync(scratch, { recursive: true, force: true });

const line = (name, wall, cpu) => console.log(`${name.padEnd(28)} median ${median(wall).toFixed(1)} ms wall, ` +
    `${median(cpu).toFixed(1)} ms CPU (min ${Math.min(...cpu).toFixed(1)})`);
line('page (facade, WebAssembly)', pageWall, pageCpu);
line('desktop (hyetra-cli fit)', desktopWall, desktopCpu);
console.log(`page / desktop, median CPU: ${(median(pageCpu) / median(desktopCpu)).toFixed(2)} (goal: at most 2)`);
