// The facade against hyetra-cli: the page's CSV, SWMM and label texts must be the desktop's
// bytes. Needs build-web/ (scripts/web.sh) and the desktop's build/cli/hyetra-cli; HYETRA_CLI
// and HYETRA_WEB_MODULE name others.
//   node --test web/test/facade.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

const root = new URL('../../', import.meta.url).pathname;
const cliPath = process.env.HYETRA_CLI ?? join(root, 'build/cli/hyetra-cli');
const modulePath = process.env.HYETRA_WEB_MODULE ?? join(root, 'build-web/hyetra.js');

const defaults = { precision: 4, calcByShow: false, intensityUnit: 'mm/min', swmmFormat: 'intensity' };

let hyetra;
let scratch;

before(async () => {
    const createHyetra = createRequire(import.meta.url)(modulePath);
    hyetra = await createHyetra();
    scratch = mkdtempSync(join(tmpdir(), 'hyetra-facade-'));
});

after(() => rmSync(scratch, { recursive: true, force: true }));

// hyetra-cli's standard output, as bytes.
function cli(...args) {
    return execFileSync(cliPath, args);
}

// The file hyetra-cli writes for `option`, e.g. --swmm.
function cliFile(option, ...args) {
    const path = join(scratch, `out${option}`);
    cli(...args, option, path);
    return readFileSync(path);
}

// The facade's text in UTF-8 is `bytes`; compared as text first for a readable difference.
function assertBytes(text, bytes) {
    assert.equal(text, bytes.toString('utf8'));
    assert.ok(Buffer.from(text, 'utf8').equals(bytes));
}

// The start-up model's file text with the design-storm lines a saved model would carry.
function modelText(lines = {}) {
    let text = hyetra.startUpModelText();
    for (const [key, value] of Object.entries(lines)) {
        const line = new RegExp(`^${key}=.*$`, 'm');
        const replacement = `${key}=${value}`;
        text = line.test(text) ? text.replace(line, replacement) : text + replacement + '\r\n';
    }
    return text;
}

function compute(text, options = {}) {
    const storms = hyetra.computeStorms(text, { ...defaults, ...options });
    assert.equal(storms.error, '', 'the model is refused');
    return storms;
}

test('the start-up storm: CSV, SWMM and the totals as hyetra-cli writes them', () => {
    const storms = compute(modelText());
    assertBytes(storms.csv, cli());
    assertBytes(storms.swmm, cliFile('--swmm'));
    const [p, t, r, overall, average] = storms.labels.split('\n');
    assert.deepEqual([p, t, r], ['重现期   P=2年', '降雨历时t=120min', '峰值比例r=0.4']);
    assertBytes(`${overall}\r\n${average}\r\n`, cli('--summary'));
});

test('a set of two return periods in 5-minute blocks', () => {
    const args = ['--method', 'block', '--step', '5', '--P', '2,5'];
    const storms = compute(modelText({ 时段: 5, 计算方法: 'block', 重现期组: '2,5' }));
    assertBytes(storms.csv, cli(...args));
    assertBytes(storms.swmm, cliFile('--swmm', ...args));
    const labels = storms.labels.split('\n');
    assert.deepEqual([labels[0], labels[5]], ['重现期   P=2年', '重现期   P=5年']);
    const summary = cli(...args, '--summary').toString('utf8').split('\r\n');
    assert.deepEqual([labels[3], labels[4], labels[8], labels[9]], summary.slice(0, 4).map(line => line.replace(/^P=\S+ /, '')));
});

test('half-minute steps of a fractional P, in mm/h with 7 decimals and rounded intensities, SWMM in volumes', () => {
    const args = ['--T', '100', '--P', '2.5', '--step', '0.5', '--unit', 'mm/h', '--precision', '7', '--calc-by-show',
        '--swmm-format', 'volume'];
    const options = { precision: 7, calcByShow: true, intensityUnit: 'mm/h', swmmFormat: 'volume' };
    const storms = compute(modelText({ 降雨历时: 100, 重现期: 2.5, 时段: 0.5 }), options);
    assertBytes(storms.csv, cli(...args));
    assertBytes(storms.swmm, cliFile('--swmm', ...args));
});

test('a q-form formula with a step that does not divide T', () => {
    const args = ['--q-form', '--a1', '1602.8827', '--T', '100', '--step', '15', '--method', 'block', '--P', '1,2,5'];
    const text = modelText({ a1: 1602.8827 / 167, 降雨历时: 100, 时段: 15, 计算方法: 'block', 重现期: 1, 重现期组: '1,2,5',
        公式形式: 'q', Aq: 1602.8827 });
    const storms = compute(text);
    assertBytes(storms.csv, cli(...args));
    assertBytes(storms.swmm, cliFile('--swmm', ...args));
});

test('a GB18030 model file gives the storm of its UTF-8 text', () => {
    const text = modelText({ 时段: 5, 重现期组: '2,10' });
    const gb18030 = execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GB18030'], { input: text });
    assert.notDeepEqual(new Uint8Array(gb18030), new TextEncoder().encode(text));
    assert.equal(compute(new Uint8Array(gb18030)).csv, compute(text).csv);
});

test('a bad value gets the message hyetra-cli gives for the same file', () => {
    const text = modelText({ b: '7,5' });
    const storms = hyetra.computeStorms(text, defaults);
    assert.equal(storms.csv, '');
    const path = join(scratch, 'bad.txt');
    writeFileSync(path, text);
    let message = '';
    assert.throws(() => cli('--model', path), e => {
        message = e.stderr.toString('utf8');
        return e.status === 1;
    });
    assert.equal(storms.error, message.replace(`hyetra-cli: ${path}`, 'model').trimEnd());
});

test('a step SWMM cannot take leaves the table and says why', () => {
    const storms = compute(modelText({ 时段: 0.1234 }));
    assert.notEqual(storms.csv, '');
    assert.equal(storms.swmm, '');
    assert.match(storms.swmmError, /0\.1234/);
});
