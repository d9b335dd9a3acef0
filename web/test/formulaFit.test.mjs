// 公式编制 through the facade against hyetra-cli fit and records: the same table gives the same
// formula, error and report bytes; the same records, fed in pieces as the page's worker feeds
// them, give the same P–i–t table; a refused table or record gets the command line's message.
// Needs build-web/ (scripts/web.sh) and the desktop's build/cli/hyetra-cli; HYETRA_CLI and
// HYETRA_WEB_MODULE name others.
//   node --test web/test/formulaFit.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { assertSameNumbers, pitTableCsv, recordCsv, recordSwmm, stationRecord } from './fitFixtures.mjs';

const root = new URL('../../', import.meta.url).pathname;
const cliPath = process.env.HYETRA_CLI ?? join(root, 'build/cli/hyetra-cli');
const modulePath = process.env.HYETRA_WEB_MODULE ?? join(root, 'build-web/hyetra.js');

let hyetra;
let scratch;

before(async () => {
    hyetra = await createRequire(import.meta.url)(modulePath)();
    scratch = mkdtempSync(join(tmpdir(), 'hyetra-fit-'));
});

after(() => rmSync(scratch, { recursive: true, force: true }));

// hyetra-cli's run: exit code, standard output and error.
function cli(...args) {
    const run = spawnSync(cliPath, args);
    return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString('utf8') };
}

function scratchFile(name, content) {
    const path = join(scratch, name);
    writeFileSync(path, content);
    return path;
}

const NinePeriods = [1, 2, 3, 5, 10, 20, 30, 50, 100];
const NineteenDurations = [5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180, 240, 360, 540, 720, 900, 1080, 1260, 1440];
const ShortDurations = [5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180];

const fitChoices = (overrides = {}) => ({
    values: 'i', form: 'all', log: 'lg', returnPeriods: '2, 20', intervalBounds: '1, 10, 100', qForm: false,
    language: 'zh', source: 'table.csv', ...overrides,
});

// The command line's options for the same choices.
function fitArguments(choices) {
    return ['--values', choices.values, '--form', choices.form, '--log', choices.log,
        '--P-range', choices.returnPeriods === '' ? 'all' : choices.returnPeriods.replace(/ /g, ''),
        '--intervals', choices.intervalBounds.replace(/ /g, ''), '--lang', choices.language,
        ...(choices.qForm ? ['--q-form'] : [])];
}

// The printed report rounds to 6 digits, so a last digit may flip; p3 of an interval formula
// lies in a flat valley of the least squares, where the two builds stop a few 1e-6 apart.
const FitAgreement = 1e-4;

test('the page\'s fit gives hyetra-cli fit\'s formula CSV, errors CSV and report, to the fit\'s last digits', () => {
    const cases = [
        { name: '9 × 19, all forms', table: { periods: NinePeriods, durations: NineteenDurations }, choices: {} },
        { name: 'lnP, q form, English', table: { periods: NinePeriods, durations: ShortDurations },
            choices: { log: 'ln', qForm: true, language: 'en' } },
        { name: 'every P, other ranges', table: { periods: NinePeriods, durations: ShortDurations, seed: 3 },
            choices: { returnPeriods: '', intervalBounds: '1, 5, 100' } },
        { name: 'total only, from q', table: { periods: [2, 3, 5, 10, 20], durations: ShortDurations, values: 'q' },
            choices: { form: 'total', values: 'q' } },
        { name: 'per-P lines only, from depths', table: { periods: [1, 2, 5, 10], durations: ShortDurations, values: 'depth' },
            choices: { form: 'per-period', values: 'depth' } },
        { name: 'rounded to 3 decimals, without noise', table: { periods: [2, 3, 5, 10, 20, 50, 100], durations: ShortDurations, noise: 0 },
            choices: { form: 'interval', intervalBounds: '2, 10, 100' } },
    ];
    for (const { name, table, choices: overrides } of cases) {
        const choices = fitChoices(overrides);
        const csv = pitTableCsv(table);
        const tablePath = scratchFile('table.csv', csv);
        choices.source = tablePath;
        const fit = hyetra.fitPitTable(new TextEncoder().encode(csv), choices);
        assert.equal(fit.error, '', name);
        const run = cli('fit', '--pit', tablePath, ...fitArguments(choices),
            '--formula-out', join(scratch, 'formula-{form}.csv'), '--errors', join(scratch, 'errors-{form}.csv'));
        assert.equal(run.status, 0, `${name}: ${run.stderr}`);
        assertSameNumbers(assert, fit.report, run.stdout.toString('utf8'), FitAgreement, name);
        const forms = choices.form === 'all' ? ['total', 'per-period', 'interval'] : [choices.form];
        assert.deepEqual(fit.forms.map(form => form.form), forms, name);
        for (const form of fit.forms) {
            const file = form.form;
            assertSameNumbers(assert, form.formulaCsv, readFileSync(join(scratch, `formula-${file}.csv`), 'utf8'),
                FitAgreement, `${name}: ${form.form}`);
            assertSameNumbers(assert, form.errorsCsv, readFileSync(join(scratch, `errors-${file}.csv`), 'utf8'),
                FitAgreement, `${name}: ${form.form}`);
            assert.equal(form.rmsErrors.length, table.periods.length, name);
            for (const curve of form.curves)
                assert.ok(curve.intensities.every(Number.isFinite), `${name}: ${form.form} P=${curve.returnPeriod}`);
        }
    }
});

test('a refused table gets hyetra-cli fit\'s message, naming its row and column', () => {
    const good = pitTableCsv({ periods: [2, 5, 10, 20], durations: [5, 10, 15, 30, 60] }).split('\r\n');
    const withCell = (row, column, text) => good.map((line, k) => {
        if (k !== row)
            return line;
        const cells = line.split(',');
        cells[column] = text;
        return cells.join(',');
    }).join('\r\n');
    const cases = [
        { name: 'a missing value', csv: withCell(3, 4, ''), row: 4, column: 5 },
        { name: 'a word', csv: withCell(2, 2, 'abc'), row: 3, column: 3 },
        { name: 'a negative value', csv: withCell(4, 5, '-1.2'), row: 5, column: 6 },
        { name: 'a P given twice', csv: withCell(2, 0, '2'), row: 3, column: 1 },
        { name: 'a duration given twice', csv: withCell(0, 3, '10'), row: 1, column: 4 },
    ];
    for (const { name, csv, row, column } of cases) {
        const tablePath = scratchFile('refused.csv', csv);
        for (const language of ['zh', 'en']) {
            const fit = hyetra.fitPitTable(new TextEncoder().encode(csv), fitChoices({ source: tablePath, language }));
            const run = cli('fit', '--pit', tablePath, '--lang', language);
            assert.equal(run.status, 1, name);
            assert.equal(`hyetra-cli fit: ${fit.error}\n`, run.stderr, name);
            assert.equal(fit.forms.length, 0, name);
            const where = language === 'zh' ? `第${row}行第${column}列` : `row ${row}, column ${column}`;
            assert.ok(fit.error.includes(where), `${name}: ${fit.error} names ${where}`);
        }
    }
});

test('the choices are refused with the field they are about', () => {
    const csv = new TextEncoder().encode(pitTableCsv({ periods: NinePeriods, durations: ShortDurations }));
    const cases = [
        { choices: { returnPeriods: '20, 2' }, field: 'returnPeriods', message: false },
        { choices: { returnPeriods: '2' }, field: 'returnPeriods', message: false },
        { choices: { returnPeriods: '2, x' }, field: 'returnPeriods', message: true },
        { choices: { intervalBounds: '10, 1' }, field: 'intervalBounds', message: true },
        { choices: { intervalBounds: '' }, field: 'intervalBounds', message: true },
        // Fewer than 3 P of the table in a range: the fit's own refusal, no field.
        { choices: { intervalBounds: '1, 2, 100' }, field: '', message: true },
    ];
    for (const { choices, field, message } of cases) {
        const fit = hyetra.fitPitTable(csv, fitChoices(choices));
        assert.equal(fit.field, field, JSON.stringify(choices));
        assert.equal(fit.error !== '', message, JSON.stringify(choices));
        assert.equal(fit.forms.length, 0);
    }
});

const recordChoices = (overrides = {}) => ({
    stepMin: 5, tenthMm: false, durations: '5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180', missingLimitPercent: 5,
    multipleSamples: false, samplesPerYear: 4, dryGapMin: 120, distribution: 'best', csOverCv: 3.5,
    peakDurations: '60, 120, 180', storms: 20, language: 'zh', ...overrides,
});

function recordsArguments(choices) {
    return ['--step-min', String(choices.stepMin), '--units', choices.tenthMm ? '0.1mm' : 'mm',
        '--durations', choices.durations.replace(/ /g, ''), '--missing-max', String(choices.missingLimitPercent),
        '--samples', choices.multipleSamples ? 'multiple' : 'annual', '--per-year', String(choices.samplesPerYear),
        '--dry-gap', String(choices.dryGapMin), '--distribution', choices.distribution,
        '--cs-ratio', choices.csOverCv === 0 ? 'free' : String(choices.csOverCv), '--lang', choices.language];
}

// The records fed as the page's worker feeds them: file by file, in pieces of `pieceBytes`.
function readInPieces(files, choices, pieceBytes) {
    const reading = new hyetra.RecordReading(choices);
    try {
        const problem = reading.choicesProblem();
        if (problem.error !== '' || problem.field !== '')
            return problem;
        for (const { name, bytes } of files) {
            let error = reading.beginSource(name);
            for (let at = 0; error === '' && at < bytes.length; at += pieceBytes)
                error = reading.feed(bytes.subarray(at, at + pieceBytes));
            if (error === '')
                error = reading.endSource();
            if (error !== '')
                return { error, field: '' };
        }
        return reading.finish();
    } finally {
        reading.delete();
    }
}

test('records fed in pieces give hyetra-cli records --pit\'s table, byte for byte', () => {
    const fiveMinutes = stationRecord({ firstYear: 2001, years: 6, stepMin: 5, missing: { year: 2003, months: 2 } });
    const oneMinute = stationRecord({ firstYear: 2010, years: 4, stepMin: 1, seed: 5 });
    const cases = [
        { name: 'CSV, 5 min, a year left out', text: recordCsv(fiveMinutes), choices: {}, pieceBytes: 4 * 1024 * 1024, leftOut: ['2003'] },
        { name: 'CSV in small pieces that cut lines', text: recordCsv(fiveMinutes), choices: {}, pieceBytes: 997, leftOut: ['2003'] },
        { name: 'SWMM layout, 5 min', text: recordSwmm(fiveMinutes), choices: {}, pieceBytes: 65536, leftOut: [] },
        { name: 'multiple samples, Gumbel, English', text: recordCsv(fiveMinutes),
            choices: { multipleSamples: true, samplesPerYear: 3, distribution: 'gumbel', language: 'en' }, pieceBytes: 1 << 20, leftOut: ['2003'] },
        { name: 'Cs free, 25 % missing allowed', text: recordCsv(fiveMinutes),
            choices: { csOverCv: 0, missingLimitPercent: 25 }, pieceBytes: 1 << 20, leftOut: [] },
        { name: '1 min in 0.1 mm', text: recordCsv(oneMinute), choices: { stepMin: 1, tenthMm: true, durations: '5, 10, 30, 60, 120' },
            pieceBytes: 1 << 20, leftOut: [] },
    ];
    for (const { name, text, choices: overrides, pieceBytes, leftOut } of cases) {
        const choices = recordChoices(overrides);
        const path = scratchFile('record.txt', text);
        const records = readInPieces([{ name: path, bytes: new TextEncoder().encode(text) }], choices, pieceBytes);
        assert.equal(records.error, '', name);
        const pitPath = join(scratch, 'pit.csv');
        const run = cli('records', '--records', path, ...recordsArguments(choices), '--pit', pitPath);
        assert.equal(run.status, 0, `${name}: ${run.stderr}`);
        assert.equal(records.pitCsv, readFileSync(pitPath, 'utf8'), name);
        assert.deepEqual(records.years.filter(year => !year.used).map(year => year.year), leftOut, name);
        assert.equal(records.charts.length, choices.durations.split(',').length, name);
        for (const chart of records.charts) {
            assert.ok(chart.pointX.length >= 3 && chart.curveX.length > 10, `${name}: ${chart.duration} min`);
            // Rarer depths stand left, and the curve falls from left to right.
            assert.ok(chart.curveDepth[0] > chart.curveDepth.at(-1) && chart.curveX[0] < chart.curveX.at(-1), name);
        }
        // The table read back fits as hyetra-cli fit fits it.
        const fit = hyetra.fitPitTable(new TextEncoder().encode(records.pitCsv), fitChoices({ source: pitPath }));
        const fitRun = cli('fit', '--pit', pitPath);
        if (fit.error === '')
            assertSameNumbers(assert, fit.report, fitRun.stdout.toString('utf8'), FitAgreement, name);
        else
            assert.equal(`hyetra-cli fit: ${fit.error}\n`, fitRun.stderr, name);
    }
});

test('a record split into files per year reads as the whole record', () => {
    const steps = stationRecord({ firstYear: 2001, years: 5, stepMin: 5, seed: 19 });
    const whole = readInPieces([{ name: 'all.csv', bytes: new TextEncoder().encode(recordCsv(steps)) }], recordChoices(), 1 << 20);
    const perYear = [2001, 2002, 2003, 2004, 2005].map(year => ({
        name: `${year}.csv`, bytes: new TextEncoder().encode(recordCsv(steps.filter(({ date }) => date.getUTCFullYear() === year))),
    }));
    const split = readInPieces(perYear, recordChoices(), 1 << 20);
    assert.equal(split.error, '');
    assert.equal(split.pitCsv, whole.pitCsv);
    assert.deepEqual(split.peakRatios, whole.peakRatios);
    assert.equal(split.weightedPeakRatio, whole.weightedPeakRatio);
});

test('a malformed record or a bad choice is refused with hyetra-cli records\' message', () => {
    const good = recordCsv(stationRecord({ firstYear: 2001, years: 4, stepMin: 5 })).split('\n');
    const cases = [
        { name: 'a word for a depth', lines: good.map((line, k) => (k === 500 ? line.replace(/,.*$/, ',wet') : line)) },
        { name: 'a time twice', lines: good.map((line, k) => (k === 700 ? good[699] : line)) },
        { name: 'a negative depth', lines: good.map((line, k) => (k === 90 ? line.replace(/,.*$/, ',-2') : line)) },
        { name: 'too few years', lines: good.slice(0, 105120 * 2) },
    ];
    for (const { name, lines } of cases) {
        const text = lines.join('\n');
        const path = scratchFile('bad.csv', text);
        const records = readInPieces([{ name: path, bytes: new TextEncoder().encode(text) }], recordChoices(), 4096);
        const run = cli('records', '--records', path, ...recordsArguments(recordChoices()), '--pit', join(scratch, 'none.csv'));
        assert.equal(run.status, 1, name);
        assert.equal(`hyetra-cli: ${records.error}\n`, run.stderr, name);
        assert.ok(!records.pitCsv, name);
    }
    const choiceCases = [
        { choices: { durations: '5, 7, 10' }, field: 'durations' },
        { choices: { durations: '5, x' }, field: 'durations' },
        { choices: { peakDurations: '60, 2000' }, field: 'peakDurations' },
        { choices: { stepMin: 1, peakDurations: '60, 90.5' }, field: 'peakDurations' },
        { choices: { stepMin: 3 }, field: '' },
    ];
    for (const { choices, field } of choiceCases) {
        const records = readInPieces([{ name: 'x.csv', bytes: new TextEncoder().encode(good.join('\n')) }], recordChoices(choices), 1 << 20);
        assert.notEqual(records.error, '', JSON.stringify(choices));
        assert.equal(records.field, field, JSON.stringify(choices));
    }
});

test('a fitted formula becomes the model: its storms are hyetra-cli --formula\'s', () => {
    const csv = pitTableCsv({ periods: NinePeriods, durations: ShortDurations });
    const fit = hyetra.fitPitTable(new TextEncoder().encode(csv), fitChoices());
    const options = { precision: 4, calcByShow: false, intensityUnit: 'mm/min', swmmFormat: 'intensity', language: 'zh', stormStart: '' };
    const startUp = hyetra.startUpModelText();
    const withLines = (text, lines) => text + Object.entries(lines).map(([key, value]) => `${key}=${value}\r\n`).join('');
    const cases = [
        { form: 'total', model: startUp, periods: ['2'] },
        { form: 'per-period', model: withLines(startUp, { 重现期组: '2,5,7' }), periods: ['2', '5'] },
        { form: 'interval', model: startUp, periods: ['2'] },
        // No P of the model in the lines: the first line's.
        { form: 'per-period', model: startUp.replace(/^重现期=.*$/m, '重现期=4'), periods: ['1'] },
    ];
    for (const { form, model, periods } of cases) {
        const fitted = fit.forms.find(f => f.form === form);
        const used = hyetra.modelWithFittedFormula(model, fitted.formulaCsv, false, 'zh');
        assert.equal(used.error, '', form);
        const storms = hyetra.computeStorms(used.text, options);
        assert.equal(storms.error, '', form);
        assert.deepEqual(storms.summary.split('\n').slice(1).filter(Boolean).map(line => line.split('\t')[0]), periods, form);
        const formulaPath = scratchFile('formula.csv', fitted.formulaCsv);
        const run = cli('--formula', formulaPath, '--P', periods.join(','), '--T', '120', '--r', '0.4');
        assert.equal(run.status, 0, `${form}: ${run.stderr}`);
        assert.equal(storms.csv, run.stdout.toString('utf8'), form);
    }
});
