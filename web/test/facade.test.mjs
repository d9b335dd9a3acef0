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
        stormTime: '120', peakRatio: '0.4', step: '1', method: 'point', formulaForm: 'i', formula: '', zone: '' });
    assert.deepEqual({ ...hyetra.modelFileFromForm(form, 'zh') }, { error: '', focus: '', text: startUp, row: -1, column: '' });
});

test('a q-form set typed into the form computes as hyetra-cli --q-form and shows as typed', () => {
    const typed = { a1: '1602.8827', c: '0.846', b: '7', n: '0.656', lgLn: '0', returnPeriods: '1，2,5', stormTime: '100',
        peakRatio: '0.4', step: '15', method: 'block', formulaForm: 'q', formula: '', zone: '' };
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
        peakRatio: '0.4', step: '5', method: 'block', formulaForm: 'q', formula: '', zone: '' };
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
        assert.deepEqual({ ...hyetra.modelFileFromForm({ ...form, ...change }, 'zh') }, { error, focus, text: '', row: -1, column: '' }, JSON.stringify(change));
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

// Formulas published as tables, as the page's form holds them (a header line, then a line a
// row, cells by tabs), with the formula CSV hyetra-cli --formula reads for the same formula.
// Per-P lines fitted to look like a southern city's (q form), interval formulas with p3 between
// 0.1 and 8, and Beijing's total formula in two zones, one of them in two duration parts.
const formulaTables = [
    { name: 'per-P lines in q form', formulaForm: 'q', zone: '', periods: '2,5,10', T: '120',
        rows: ['P,A,b,n', '1,3520.6,16.2,0.52', '2,6480.3,21.7,0.61', '5,11240,28.9,0.72', '10,15920.5,35.4,0.8',
            '20,21300,42.6,0.91', '100,26800,49.8,0.98'] },
    { name: 'interval formulas, P = 10 on the boundary', formulaForm: 'i', zone: '', periods: '2,10,50', T: '60',
        rows: ['P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3', '1,10,12.5,3.1,0.1,9,1.2,0.4,0.68,0.012,0.5',
            '10,100,14.2,3.4,8,10.5,1.1,6,0.71,0.01,7.5'] },
    { name: 'a total formula in zones and duration parts', formulaForm: 'q', zone: '郊区', periods: '3', T: '240',
        rows: ['zone,t_from,t_to,A1,C,b,n,log', '城区,5,1440,2001,0.811,8,0.711,lg',
            '郊区,5,180,1602,0.85,7,0.66,lg', '郊区,180,1440,1750,0.8,9,0.7,ln'] },
];

function formulaCsv(table) {
    const path = join(scratch, `formula-${formulaTables.indexOf(table)}.csv`);
    writeFileSync(path, table.rows.join('\r\n') + '\r\n');
    return path;
}

function formulaArgs(table) {
    return ['--formula', formulaCsv(table), ...(table.formulaForm === 'q' ? ['--q-form'] : []),
        ...(table.zone ? ['--zone', table.zone] : []), '--P', table.periods, '--T', table.T];
}

function formulaForm(table) {
    const { form } = compute(modelText());
    return { ...form, returnPeriods: table.periods, stormTime: table.T, formulaForm: table.formulaForm,
        formula: table.rows.map(row => row.replaceAll(',', '\t')).join('\n'), zone: table.zone };
}

test('every formula form goes through the form into a model that computes as hyetra-cli --formula, and back', () => {
    for (const table of formulaTables) {
        const typed = formulaForm(table);
        const file = hyetra.modelFileFromForm(typed, 'zh');
        assert.equal(file.error, '', table.name);
        const storms = compute(file.text);
        assertBytes(storms.csv, cli(...formulaArgs(table)));
        assert.equal(storms.summary.trimEnd().split('\n').slice(1).map(line => line.split('\t')[0]).join(','), table.periods);
        // The form shows the table as typed (numbers as the general format writes them) and
        // gives back the same file.
        assert.deepEqual({ ...storms.form }, { ...typed, a1: storms.form.a1, c: storms.form.c, b: storms.form.b, n: storms.form.n,
            lgLn: storms.form.lgLn }, table.name);
        assert.equal(hyetra.modelFileFromForm(storms.form, 'zh').text, file.text, table.name);
        assert.deepEqual(storms.zones.split('\n').filter(zone => zone !== ''), table.zone ? ['城区', '郊区'] : []);
    }
});

test('a refused cell of the form\'s table names its row and column, and nothing else is read', () => {
    const [lines, intervals] = formulaTables;
    const withRow = (table, k, row) => ({ ...table, rows: table.rows.map((line, at) => (at === k ? row : line)) });
    for (const [table, error, row, column] of [
        [withRow(lines, 2, '2,6480.3,x,0.61'), '第2行 b列：\'x\' is not a valid floating point value', 1, 'b'],
        [withRow(lines, 3, '2,11240,28.9,0.72'), '第3行 P列：重现期P=2已有一行（第2行）', 2, 'P'],
        [withRow(lines, 4, ',,,'), '第4行 P列：[P]不能为空！', 3, 'P'],
        [withRow(lines, 1, '1,3520.6,16.2,0'), '第1行 n列：n=0：必须大于0', 0, 'n'],
        [withRow(intervals, 1, '1,10,12.5,3.1,1.5,9,1.2,0.4,0.68,0.012,0.5'), '第1行 A_p3列：P − p3 = 1 − 1.5 ≤ 0', 0, 'A_p3'],
        [withRow(intervals, 2, '5,100,14.2,3.4,4,10.5,1.1,4,0.71,0.01,4'), '第2行 P_from列：', 1, 'P_from'],
    ]) {
        const refused = hyetra.modelFileFromForm(formulaForm(table), 'zh');
        assert.ok(refused.error.startsWith(error), `${refused.error} for ${table.rows.join(' ')}`);
        assert.deepEqual([refused.focus, refused.row, refused.column, refused.text], ['formula', row, column, ''], refused.error);
    }
    // In English, and the form's own fields still come first.
    const english = hyetra.modelFileFromForm(formulaForm(withRow(lines, 2, '2,6480.3,x,0.61')), 'en');
    assert.match(english.error, /^Row 2, column b: /);
    const blankT = hyetra.modelFileFromForm({ ...formulaForm(lines), stormTime: '' }, 'zh');
    assert.deepEqual([blankT.error, blankT.focus], ['降雨历时不能为空！', 'stormTime']);
    // A P without a line names its field; a zone the table lacks gives way to its first.
    assert.equal(hyetra.modelFileFromForm({ ...formulaForm(lines), returnPeriods: '2,3' }, 'zh').focus, 'returnPeriods');
    const firstZone = hyetra.modelFileFromForm({ ...formulaForm(formulaTables[2]), zone: '新区' }, 'zh');
    assert.equal(firstZone.error, '');
    assert.equal(compute(firstZone.text).form.zone, '');
});

test('a formula CSV file imports into the form\'s table; a bad one names the file, line and column', () => {
    const [lines] = formulaTables;
    const imported = hyetra.formulaTableFromCsv(readFileSync(formulaCsv(lines)), 'q', 'lines.csv', 'zh');
    assert.deepEqual({ ...imported }, { error: '', text: formulaForm(lines).formula });
    const bad = new TextEncoder().encode('P,A,b,n\r\n\r\n2,6480,21.7,0.61\r\n2,7000,22,0.6\r\n');
    assert.equal(hyetra.formulaTableFromCsv(bad, 'q', '城区.csv', 'zh').error, '城区.csv 第4行 P: 重现期P=2已有一行（第3行）');
    assert.match(hyetra.formulaTableFromCsv(new TextEncoder().encode('A,B\r\n1,2\r\n'), 'i', 'x.csv', 'en').error, /^x\.csv line 1: /);
});

// The intensity table (hyetra-cli --formula-table) of the start-up model, of per-P lines and of
// interval formulas in mm/h with 2 decimals in English.
test('the intensity table\'s CSV is hyetra-cli --formula-table\'s bytes for every form', () => {
    const [lines, intervals] = formulaTables;
    for (const [model, durations, periods, options, args] of [
        [modelText(), '1:180:1', '2', {}, ['--P', '2']],
        [hyetra.modelFileFromForm(formulaForm(lines), 'zh').text, '5,10,15,20,30,45,60,90,120,150,180', '1,2,5,100', {},
            [...formulaArgs(lines), '--durations', '5,10,15,20,30,45,60,90,120,150,180', '--P', '1,2,5,100']],
        [hyetra.modelFileFromForm(formulaForm(intervals), 'zh').text, '1:1440:7', '2,10', { language: 'en', intensityUnit: 'mm/h', precision: 2 },
            [...formulaArgs(intervals), '--durations', '1:1440:7', '--P', '2,10', '--lang', 'en', '--unit', 'mm/h', '--precision', '2']],
    ]) {
        const table = hyetra.intensityTableCsv(model, { ...defaults, ...options }, durations, periods);
        assert.equal(table.error, '');
        const file = hyetra.csvFile(table.csv, 'utf-8-bom', 'zh');
        const expected = cliFile('--formula-table', ...args, '--csv-encoding', 'utf-8-bom');
        assert.equal(Buffer.from(file.bytes).toString('utf8'), expected.toString('utf8'));
        assert.ok(Buffer.from(file.bytes).equals(expected));
    }
    for (const [durations, periods, focus, error] of [
        ['1:180', '2', 'durations', /^'1:180'：历时应为/], ['0,5', '2', 'durations', /^历时t=0min：必须大于0/],
        ['5,10', '2,x', 'returnPeriods', /is not a valid floating point value/], ['5', '2,-1', 'returnPeriods', /^重现期P=-1：必须大于0/],
    ]) {
        const refused = hyetra.intensityTableCsv(modelText(), defaults, durations, periods);
        assert.equal(refused.focus, focus, `${durations} ${periods}`);
        assert.match(refused.error, error);
        assert.equal(refused.csv, '');
    }
    // A P the lines do not hold is the formula's to say, with no field.
    const noLine = hyetra.intensityTableCsv(hyetra.modelFileFromForm(formulaForm(lines), 'zh').text, defaults, '5', '3');
    assert.deepEqual([noLine.focus, noLine.csv], ['', '']);
    assert.match(noLine.error, /3/);
});

test('the book with the intensity table has the content of hyetra-cli --book --formula-table', () => {
    const [lines] = formulaTables;
    // hyetra-cli's table takes the model's P.
    const args = [...formulaArgs(lines), '--durations', '5,10,30,60', '--log-log'];
    const expected = unzip(cliFile('--book', ...args, '--formula-table', join(scratch, 'table.csv')));
    const extents = [...expected.get('word/document.xml').toString('utf8').matchAll(/<wp:extent cx="(\d+)" cy="(\d+)"/g)];
    assert.equal(extents.length, 2);
    const chartOf = (k, extent) => ({ png: expected.get(`word/media/image${k}.png`), layoutWidth: extent[1] / 9525, layoutHeight: extent[2] / 9525 });
    const model = hyetra.modelFileFromForm(formulaForm(lines), 'zh').text;
    const book = hyetra.calcBookWithIntensityTable(model, defaults, chartOf(1, extents[0]),
        { durations: '5,10,30,60', returnPeriods: lines.periods, chart: chartOf(2, extents[1]) });
    assertSameParts(unzip(document(book)), expected);
    // Without durations it is the book alone.
    assert.deepEqual(unzip(document(hyetra.calcBookWithIntensityTable(model, defaults, chartOf(1, extents[0]),
        { durations: '', returnPeriods: '', chart: chartOf(2, extents[1]) }))),
        unzip(document(hyetra.calcBookDocument(model, defaults, chartOf(1, extents[0])))));
});
