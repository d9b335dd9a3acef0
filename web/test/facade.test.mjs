// The facade against hyetra-cli: the page's CSV, SWMM and label texts must be the desktop's
// bytes, its Word table and calculation book the desktop's content. Needs build-web/
// (scripts/web.sh) and the desktop's build/cli/hyetra-cli; HYETRA_CLI and HYETRA_WEB_MODULE
// name others.
//   node --test web/test/facade.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { assertSameParts, documentText, unzip } from './docx.mjs';

const root = new URL('../../', import.meta.url).pathname;
const cliPath = process.env.HYETRA_CLI ?? join(root, 'build/cli/hyetra-cli');
const modulePath = process.env.HYETRA_WEB_MODULE ?? join(root, 'build-web/hyetra.js');

const defaults = { precision: 4, calcByShow: false, intensityUnit: 'mm/min', swmmFormat: 'intensity', language: 'zh', stormStart: '' };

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

function document(result) {
    assert.equal(result.error, '', 'no document');
    assert.ok(result.bytes instanceof Uint8Array);
    return result.bytes;
}

// The chart of hyetra-cli's book as the page would hand it over: its PNG and the size it is
// printed at, in CSS pixels (EMU / 9525).
function bookChartOf(parts) {
    const extent = parts.get('word/document.xml').toString('utf8').match(/<wp:extent cx="(\d+)" cy="(\d+)"/);
    assert.ok(extent, 'the book has no picture');
    return { png: parts.get('word/media/image1.png'), layoutWidth: extent[1] / 9525, layoutHeight: extent[2] / 9525 };
}

const placeholders = ['【*输入的参数*】', '【*雨量过程曲线图*】', '【*雨量计算数据表格*】', '【*计算结果*】'];

function compute(text, options = {}) {
    const storms = hyetra.computeStorms(text, { ...defaults, ...options });
    assert.equal(storms.error, '', 'the model is refused');
    return storms;
}

// A text file of the facade (swmmProject, stormSeries) that must not be refused.
function textFile(result) {
    assert.equal(result.error, '');
    return result.text;
}

function swmm(text, options = {}) {
    return textFile(hyetra.swmmProject(text, { ...defaults, ...options }));
}

test('the start-up storm: CSV, SWMM and the totals as hyetra-cli writes them', () => {
    const storms = compute(modelText());
    assertBytes(storms.csv, cli());
    assertBytes(swmm(modelText()), cliFile('--swmm'));
    const [p, t, r, overall, average] = storms.labels.split('\n');
    assert.deepEqual([p, t, r], ['重现期   P=2年', '降雨历时t=120min', '峰值比例r=0.4']);
    assertBytes(`${overall}\r\n${average}\r\n`, cli('--summary'));
});

test('a set of two return periods in 5-minute blocks', () => {
    const args = ['--method', 'block', '--step', '5', '--P', '2,5'];
    const text = modelText({ 时段: 5, 计算方法: 'block', 重现期组: '2,5' });
    const storms = compute(text);
    assertBytes(storms.csv, cli(...args));
    assertBytes(swmm(text), cliFile('--swmm', ...args));
    assertBytes(textFile(hyetra.stormSeries(text, defaults)), cliFile('--series', ...args));
    const labels = storms.labels.split('\n');
    assert.deepEqual([labels[0], labels[5]], ['重现期   P=2年', '重现期   P=5年']);
    const summary = cli(...args, '--summary').toString('utf8').split('\r\n');
    assert.deepEqual([labels[3], labels[4], labels[8], labels[9]], summary.slice(0, 4).map(line => line.replace(/^P=\S+ /, '')));
});

test('half-minute steps of a fractional P, in mm/h with 7 decimals and rounded intensities, SWMM in volumes', () => {
    const args = ['--T', '100', '--P', '2.5', '--step', '0.5', '--unit', 'mm/h', '--precision', '7', '--calc-by-show',
        '--swmm-format', 'volume'];
    const options = { precision: 7, calcByShow: true, intensityUnit: 'mm/h', swmmFormat: 'volume' };
    const text = modelText({ 降雨历时: 100, 重现期: 2.5, 时段: 0.5 });
    assertBytes(compute(text, options).csv, cli(...args));
    assertBytes(swmm(text, options), cliFile('--swmm', ...args));
});

test('a q-form formula with a step that does not divide T', () => {
    const args = ['--q-form', '--a1', '1602.8827', '--T', '100', '--step', '15', '--method', 'block', '--P', '1,2,5'];
    const text = modelText({ a1: 1602.8827 / 167, 降雨历时: 100, 时段: 15, 计算方法: 'block', 重现期: 1, 重现期组: '1,2,5',
        公式形式: 'q', Aq: 1602.8827 });
    const storms = compute(text);
    assertBytes(storms.csv, cli(...args));
    assertBytes(swmm(text), cliFile('--swmm', ...args));
});

test('the CSV file in each encoding has hyetra-cli --csv-encoding\'s bytes', () => {
    for (const [args, options] of [[[], {}], [['--lang', 'en', '--P', '2,5', '--unit', 'L/s/hm2'], { language: 'en', intensityUnit: 'L/s/hm2' }]]) {
        const text = args.includes('--P') ? modelText({ 重现期组: '2,5' }) : modelText();
        const { csv } = compute(text, options);
        for (const encoding of ['utf-8', 'utf-8-bom', 'gb18030']) {
            const file = hyetra.csvFile(csv, encoding, 'zh');
            assert.equal(file.error, '');
            assert.ok(Buffer.from(file.bytes).equals(cli(...args, '--csv-encoding', encoding)), `${args} ${encoding}`);
        }
    }
    assert.equal(hyetra.csvFile('a', 'gbk', 'en').error, "unknown CSV encoding 'gbk'");
    // A private-use character that GB18030 moved to another code has none left.
    const refused = hyetra.csvFile('时间\ue78d', 'gb18030', 'en');
    assert.equal(refused.error, 'The character U+E78D has no code in GB18030; choose a UTF-8 encoding');
    assert.equal(refused.bytes.length, 0);
});

test('GB18030 in WebAssembly is the C library\'s over every character outside the private-use area', () => {
    let text = '';
    for (let c = 0x80; c <= 0x10ffff; ++c)
        if ((c < 0xd800 || c > 0xdfff) && (c < 0xe000 || c > 0xf8ff))
            text += String.fromCodePoint(c);
    const file = hyetra.csvFile(text, 'gb18030', 'en');
    assert.equal(file.error, '');
    assert.ok(Buffer.from(file.bytes).equals(execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GB18030'], { input: text, maxBuffer: 1 << 24 })));
});

test('a GB18030 model file gives the storm of its UTF-8 text', () => {
    const text = modelText({ 时段: 5, 重现期组: '2,10' });
    const gb18030 = execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GB18030'], { input: text });
    assert.notDeepEqual(new Uint8Array(gb18030), new TextEncoder().encode(text));
    assert.equal(compute(new Uint8Array(gb18030)).csv, compute(text).csv);
});

test('in English: the CSV, the labels, the Word table and the book as hyetra-cli --lang en writes them', () => {
    const args = ['--lang', 'en', '--method', 'block', '--step', '5', '--P', '2,5'];
    const text = modelText({ 时段: 5, 计算方法: 'block', 重现期组: '2,5' });
    const english = { ...defaults, language: 'en' };
    const storms = compute(text, english);
    assertBytes(storms.csv, cli(...args));
    const summary = cli(...args, '--summary').toString('utf8').split('\r\n');
    const labels = storms.labels.split('\n');
    assert.ok(summary[0].endsWith(` ${labels[3]}`) && summary[1].endsWith(` ${labels[4]}`), summary.join('|'));
    assertSameParts(unzip(document(hyetra.wordTableDocument(text, english, 0))), unzip(cliFile('--docx', ...args)));
    const expected = unzip(cliFile('--book', ...args));
    const book = hyetra.calcBookDocument(text, english, bookChartOf(expected));
    assertSameParts(unzip(document(book)), expected);
    assert.doesNotMatch(book.fileName, /[\u4e00-\u9fff]/);
    assert.match(hyetra.computeStorms(text, { ...defaults, language: 'fr' }).error, /unknown language 'fr'/);

    // Refusals in English: a model file's as hyetra-cli --lang en words it, the form's as the dialog's.
    const bad = modelText({ b: '7,5' });
    const path = join(scratch, 'bad.txt');
    writeFileSync(path, bad);
    let message = '';
    assert.throws(() => cli('--lang', 'en', '--model', path), e => {
        message = e.stderr.toString('utf8');
        return e.status === 1;
    });
    assert.equal(hyetra.computeStorms(bad, english).error, message.replace(`hyetra-cli: ${path}`, 'model').trimEnd());
    const { form } = compute(modelText());
    for (const change of [{ b: '' }, { peakRatio: '1' }, { step: '200' }, { n: 'x' }]) {
        const refused = hyetra.modelFileFromForm({ ...form, ...change }, 'en');
        assert.notEqual(refused.error, '');
        assert.doesNotMatch(refused.error, /[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]/);
    }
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
    // In blocks, which take a step that does not divide T.
    const text = modelText({ 时段: 0.1234, 计算方法: 'block' });
    assert.notEqual(compute(text).csv, '');
    const project = hyetra.swmmProject(text, defaults);
    assert.equal(project.text, '');
    assert.match(project.error, /0\.1234/);
});

test('the new-model form: the model\'s texts in, the same model file out', () => {
    const startUp = modelText();
    const { form, modelFile } = compute(startUp);
    assert.equal(modelFile, startUp);
    assert.deepEqual({ ...form }, { a1: '9.5981', c: '0.846', b: '7', n: '0.656', lgLn: '0', returnPeriods: '2',
        stormTime: '120', peakRatio: '0.4', step: '1', method: 'point', formulaForm: 'i' });
    assert.deepEqual({ ...hyetra.modelFileFromForm(form, 'zh') }, { error: '', focus: '', text: startUp });
});

test('a q-form set typed into the form computes as hyetra-cli --q-form and shows as typed', () => {
    const typed = { a1: '1602.8827', c: '0.846', b: '7', n: '0.656', lgLn: '0', returnPeriods: '1，2,5', stormTime: '100',
        peakRatio: '0.4', step: '15', method: 'block', formulaForm: 'q' };
    const file = hyetra.modelFileFromForm(typed, 'zh');
    assert.equal(file.error, '');
    const storms = compute(file.text);
    assertBytes(storms.csv, cli('--q-form', '--a1', '1602.8827', '--T', '100', '--step', '15', '--method', 'block', '--P', '1,2,5'));
    assert.deepEqual({ ...storms.form }, { ...typed, returnPeriods: '1,2,5' });
    const [header, ...rows] = storms.summary.trimEnd().split('\n').map(line => line.split('\t'));
    assert.equal(header.length, 4);
    assert.deepEqual(rows.map(row => row[0]), ['1', '2', '5']);
});

test('a q-form model computes with Aq as typed: its SWMM project and series are hyetra-cli\'s bytes', () => {
    // 2001 / 167 has more than the 15 digits the model file keeps of a1.
    const typed = { a1: '2001', c: '0.811', b: '8', n: '0.711', lgLn: '0', returnPeriods: '2,5', stormTime: '120',
        peakRatio: '0.4', step: '5', method: 'block', formulaForm: 'q' };
    const file = hyetra.modelFileFromForm(typed, 'zh');
    assert.equal(file.error, '');
    const args = ['--q-form', '--a1', '2001', '--c', '0.811', '--b', '8', '--n', '0.711', '--P', '2,5', '--step', '5',
        '--method', 'block'];
    assertBytes(swmm(file.text), cliFile('--swmm', ...args));
    assertBytes(textFile(hyetra.stormSeries(file.text, defaults)), cliFile('--series', ...args));
});

test('switching the form\'s formula form converts the first parameter; what is not a number stays as typed', () => {
    for (const [typed, form, shown] of [
        ['10', 'q', '1670'], ['1670', 'i', '10'], ['9.5981', 'q', '1602.8827'], ['1e3', 'i', '5.98802395209581'],
        [' 2 ', 'q', '334'], ['-1', 'q', '-167'], ['', 'q', ''], ['7,5', 'q', '7,5'], ['abc', 'i', 'abc'], ['10', 'x', '10'],
    ])
        assert.equal(hyetra.firstParameterInForm(typed, form), shown, `${typed} to ${form}`);
});

test('the form refuses as the window\'s dialog does: first problem, its field', () => {
    const { form } = compute(modelText());
    for (const [change, error, focus] of [
        [{ b: ' ', peakRatio: '1' }, '[b]不能为空！', 'b'],
        [{ step: '' }, '时段不能为空！', 'step'],
        [{ peakRatio: '1', b: 'x' }, '峰值比例只能取值(0~1)之间，不包括0和1', 'peakRatio'],
        [{ b: '7,5' }, '输入的数据有错误，只能输入数字，请重新检查', ''],
        [{ step: '200' }, '时段必须大于0，且不超过降雨历时', 'step'],
        [{ returnPeriods: '2,0,5' }, '重现期P=0：必须大于0', 'returnPeriods'],
        [{ returnPeriods: '2,5,2' }, '重现期P=2出现了两次', 'returnPeriods'],
        [{ n: '0' }, 'n=0：必须大于0', 'n'],
        [{ step: '7' }, '时段7min不能整除降雨历时T=120min：瞬时强度法要求时段整除降雨历时；最后一个时段较短时请改用时段平均法', 'step'],
    ])
        assert.deepEqual({ ...hyetra.modelFileFromForm({ ...form, ...change }, 'zh') }, { error, focus, text: '' }, JSON.stringify(change));
});

test('the Word table has the content of hyetra-cli --docx', () => {
    const table = hyetra.wordTableDocument(modelText(), defaults, 0);
    assertSameParts(unzip(document(table)), unzip(cliFile('--docx')));
    assert.equal(table.fileName, '芝加哥雨型计算数据P=2年 T=120分 R=0.4.docx');
});

test('the Word table of a set\'s first storm in mm/h with 2 decimals', () => {
    const args = ['--method', 'block', '--step', '5', '--P', '5,10', '--unit', 'mm/h', '--precision', '2'];
    const text = modelText({ 时段: 5, 计算方法: 'block', 重现期: 5, 重现期组: '5,10' });
    const options = { ...defaults, precision: 2, intensityUnit: 'mm/h' };
    assertSameParts(unzip(document(hyetra.wordTableDocument(text, options, 0))), unzip(cliFile('--docx', ...args)));
    const second = hyetra.wordTableDocument(text, options, 1);
    assert.equal(second.fileName, '芝加哥雨型计算数据P=10年 T=120分 R=0.4.docx');
    assert.notEqual(documentText(unzip(document(second))), documentText(unzip(cliFile('--docx', ...args))));
    assert.match(hyetra.wordTableDocument(text, options, 2).error, /no storm 2 in a set of 2/);
});

for (const [name, lines, args] of [
    ['the start-up model', {}, []],
    ['a design-storm set in 5-minute blocks', { 时段: 5, 计算方法: 'block', 重现期组: '2,5,10' },
        ['--method', 'block', '--step', '5', '--P', '2,5,10']],
]) {
    test(`the calculation book of ${name} has the content of hyetra-cli --book, every placeholder replaced`, () => {
        const expected = unzip(cliFile('--book', ...args));
        const book = hyetra.calcBookDocument(modelText(lines), defaults, bookChartOf(expected));
        assert.equal(book.fileName, '芝加哥雨型计算书P=2年 T=120分 R=0.4.docx');
        const parts = unzip(document(book));
        assertSameParts(parts, expected);
        const text = documentText(parts);
        for (const placeholder of placeholders)
            assert.ok(!text.includes(placeholder), `${placeholder} is left`);
        assert.doesNotMatch(text, /【\*/);
    });
}

test('a book without a chart has no picture and no placeholder left', () => {
    const parts = unzip(document(hyetra.calcBookDocument(modelText(), defaults, { png: new Uint8Array(), layoutWidth: 0, layoutHeight: 0 })));
    assert.ok(![...parts.keys()].some(name => name.startsWith('word/media/')));
    const text = documentText(parts);
    assert.ok(placeholders.every(placeholder => !text.includes(placeholder)));
    assert.match(text, /累计降雨总量：/);
});

test('a chart that is not a PNG picture gets a message and no book', () => {
    const book = hyetra.calcBookDocument(modelText(), defaults, { png: new TextEncoder().encode('GIF89a'), layoutWidth: 553, layoutHeight: 400 });
    assert.notEqual(book.error, '');
    assert.equal(book.bytes.length, 0);
});

test('a refused model gets its message instead of a document', () => {
    const text = modelText({ b: '7,5' });
    const expected = hyetra.computeStorms(text, defaults).error;
    assert.notEqual(expected, '');
    assert.equal(hyetra.wordTableDocument(text, defaults, 0).error, expected);
    assert.equal(hyetra.calcBookDocument(text, defaults, { png: new Uint8Array(), layoutWidth: 0, layoutHeight: 0 }).error, expected);
});

test('rain files for ICM, MIKE and SWMM are hyetra-cli\'s bytes, several files in one .zip', () => {
    const start = '2024-07-31 23:00';
    const args = ['--method', 'block', '--step', '5', '--P', '2,5', '--start', start];
    const text = modelText({ 时段: 5, 计算方法: 'block', 重现期组: '2,5' });
    const options = { ...defaults, stormStart: start };
    const download = command => {
        const file = hyetra.rainFileDownload(text, options, command, 'storm');
        assert.equal(file.error, '', command);
        return file;
    };
    const written = name => readFileSync(join(scratch, name));
    const single = [
        ['icm', 'storm.csv', ['--icm']],
        ['mike', 'storm.txt', ['--mike']],
        ['mike-depth', 'storm.txt', ['--mike', '--mike-depth']],
        ['swmm-rain', 'storm.dat', ['--swmm-rain']],
    ];
    for (const [command, name, options] of single) {
        const file = download(command);
        assert.equal(file.fileName, name);
        cli(...args, ...options.slice(1), options[0], join(scratch, name));
        assert.ok(Buffer.from(file.bytes).equals(written(name)), command);
    }
    cli(...args, '--swmm-series', join(scratch, 'storm_{P}.dat'));
    const series = download('swmm-series');
    assert.equal(series.fileName, 'storm.zip');
    const seriesParts = unzip(series.bytes);
    assert.deepEqual([...seriesParts.keys()], ['storm_P2.dat', 'storm_P5.dat']);
    for (const [name, bytes] of seriesParts)
        assert.ok(bytes.equals(written(name)), name);
    cli(...args, '--swmm', join(scratch, 'storm.inp'), '--swmm-rain', join(scratch, 'storm.dat'), '--swmm-external');
    const project = unzip(download('swmm-external').bytes);
    assert.deepEqual([...project.keys()], ['storm.inp', 'storm.dat']);
    for (const [name, bytes] of project)
        assert.ok(bytes.equals(written(name)), name);
    assertBytes(swmm(text, { stormStart: start }), cliFile('--swmm', ...args));
});

test('a start that is no date and time is refused with hyetra-cli\'s message', () => {
    assert.equal(hyetra.stormStartProblem('', 'zh'), '');
    assert.equal(hyetra.stormStartProblem('2024-07-01 00:00:30', 'zh'), '');
    const problem = hyetra.stormStartProblem('2024-02-30 00:00', 'en');
    assert.match(problem, /^The start '2024-02-30 00:00' is not valid/);
    const file = hyetra.rainFileDownload(modelText(), { ...defaults, stormStart: '2024-02-30 00:00', language: 'en' }, 'icm', 'storm');
    assert.equal(file.error, problem);
    assert.equal(hyetra.swmmProject(modelText(), { ...defaults, stormStart: '2024-02-30 00:00', language: 'en' }).error, problem);
});
