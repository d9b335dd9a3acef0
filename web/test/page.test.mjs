// The page in headless Chromium: what it shows and downloads must be hyetra-cli's texts and
// bytes, and nothing it loads may come from the network. Needs build-web/site/ (scripts/web.sh),
// Debian's chromium and the desktop's build/cli/hyetra-cli; HYETRA_CLI, HYETRA_WEB_SITE and
// HYETRA_CHROMIUM name others. With HYETRA_WEB_SCREENSHOTS=DIR the page's pictures go to DIR.
//   node --test web/test/page.test.mjs
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { assertSameParts, documentText, unzip } from './docx.mjs';
import { assertSameNumbers, pitTableCsv, recordCsv, stationRecord } from './fitFixtures.mjs';

const root = new URL('../../', import.meta.url).pathname;
const cliPath = process.env.HYETRA_CLI ?? join(root, 'build/cli/hyetra-cli');
const site = resolve(process.env.HYETRA_WEB_SITE ?? join(root, 'build-web/site'));
const screenshots = process.env.HYETRA_WEB_SCREENSHOTS;
const pageUrl = pathToFileURL(join(site, 'index.html')).href;

let startUpModel; // the facade's start-up model file, as the window writes it
let scratch;
let downloads;
let downloadSession;   // the browser's CDP session, which reports each download's progress
let browser;
let page;
const leaks = [];      // requests that would have left the machine, files the site lacks, page errors
const requested = [];  // every request the page made
let coreHeld = null;   // while set, a promise that the request for the core's script waits for

before(async () => {
    startUpModel = (await createRequire(import.meta.url)(join(site, '..', 'hyetra.js'))()).startUpModelText();
    scratch = mkdtempSync(join(tmpdir(), 'hyetra-page-'));
    downloads = join(scratch, 'downloads');
    browser = await puppeteer.launch({
        executablePath: process.env.HYETRA_CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        // A Chinese browser: the page's language follows the browser's unless chosen.
        args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
            '--disable-sync', '--no-first-run', '--accept-lang=zh-CN', `--user-data-dir=${join(scratch, 'profile')}`],
    });
    downloadSession = await browser.target().createCDPSession();
    await downloadSession.send('Browser.setDownloadBehavior',
        { behavior: 'allowAndName', downloadPath: downloads, eventsEnabled: true });
    page = await browser.newPage();
    await page.setViewport({ width: 1100, height: 640 });
    await page.setRequestInterception(true);
    page.on('request', async request => {
        const url = new URL(request.url());
        requested.push(request.url());
        const local = url.protocol === 'file:' || url.protocol === 'data:' || url.protocol === 'blob:' ||
            url.hostname === '127.0.0.1';
        if (local) {
            if (coreHeld && url.pathname.endsWith('/hyetra-core.js'))
                await coreHeld;
            request.continue();
        } else {
            leaks.push(request.url());
            request.abort();
        }
    });
    page.on('pageerror', error => leaks.push(`page error: ${error.message}`));
    // A file the page asks for and the site lacks.
    page.on('requestfailed', request => {
        if (request.url().startsWith('file:') && request.failure()?.errorText === 'net::ERR_FILE_NOT_FOUND')
            leaks.push(`missing: ${request.url()}`);
    });
});

after(async () => {
    await browser?.close();
    rmSync(scratch, { recursive: true, force: true });
});

// Every test starts from the page as a first visit shows it.
beforeEach(async () => {
    await page.goto(pageUrl);
    // The page keeps the model it shows once computed: cleared before that, it could come back.
    await chartLabels();
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await chartLabels();
});

// hyetra-cli's standard output, as bytes.
function cli(...args) {
    return execFileSync(cliPath, args, { stdio: 'pipe' });
}

// hyetra-cli's table as the page downloads it unless told otherwise: UTF-8 with a byte-order mark.
function cliCsv(...args) {
    return cli(...args, '--csv-encoding', 'utf-8-bom');
}

// The file hyetra-cli writes for `option`, e.g. --swmm.
function cliFile(option, ...args) {
    const path = join(scratch, `cli${option}`);
    cli(...args, option, path);
    return readFileSync(path);
}

// The labels shown on the chart, as the chart describes itself.
async function chartLabels() {
    await page.waitForSelector('#chart[aria-label]');
    return (await page.$eval('#chart', chart => chart.getAttribute('aria-label'))).split('\n');
}

// The rows the table has drawn, as texts.
async function tableRows() {
    await page.waitForSelector('#table .grid-row');
    return page.$$eval('#table .grid-row', rows => rows.map(row => [...row.children].map(cell => cell.textContent)));
}

async function tableHeader() {
    await page.waitForSelector('#table .grid-head > div');
    return page.$eval('#table .grid-head', head => [...head.children].map(cell => cell.textContent));
}

// The CSV lines of hyetra-cli's output as cells.
function csvRows(bytes) {
    return bytes.toString('utf8').split('\r\n').filter(line => line !== '').map(line => line.split(','));
}

// Clicks `selector` and waits for the one file it downloads: its name and bytes.
async function download(selector) {
    rmSync(downloads, { recursive: true, force: true });
    mkdirSync(downloads, { recursive: true });
    // A file in the folder may still be growing: only the browser's "completed" event says it
    // is whole. Each download is saved under its guid; the name is the one the page gave it.
    let name;
    let guid;
    let timer;
    let begun;
    let progress;
    const finished = new Promise((resolve, reject) => {
        begun = event => ({ suggestedFilename: name, guid } = event);
        progress = event => {
            if (event.state === 'completed')
                resolve();
            else if (event.state === 'canceled')
                reject(new Error(`the download by ${selector} was canceled`));
        };
        timer = setTimeout(() => reject(new Error(`nothing downloaded by ${selector}`)), 10_000);
    });
    downloadSession.on('Browser.downloadWillBegin', begun);
    downloadSession.on('Browser.downloadProgress', progress);
    try {
        await page.click(selector);
        await finished;
    } finally {
        clearTimeout(timer);
        downloadSession.off('Browser.downloadWillBegin', begun);
        downloadSession.off('Browser.downloadProgress', progress);
    }
    return { name, bytes: readFileSync(join(downloads, guid)) };
}

// Types into the new-model form's fields (named as in the form) and presses 确定.
async function submitModelForm(values) {
    // A viewport set just before may not be laid out yet: the click must find the button where it is drawn.
    await page.evaluate(() => new Promise(requestAnimationFrame));
    await page.click('#new-model');
    await page.waitForSelector('#model-dialog[open]');
    for (const [name, value] of Object.entries(values)) {
        const selector = `#model-form [name="${name}"]`;
        if (await page.$eval(selector, field => field.tagName === 'SELECT'))
            await page.select(selector, value);
        else {
            await page.$eval(selector, field => (field.value = ''));
            await page.type(selector, value);
        }
    }
    await page.click('#model-ok');
}

async function message() {
    await page.waitForSelector('#message-dialog[open]');
    return page.$eval('#message-text', text => text.textContent);
}

// Chooses the page's language in 设置, as a person does.
async function chooseLanguage(language) {
    await page.click('#show-options');
    await page.waitForSelector('#options-dialog[open]');
    await page.select('#options-form [name="language"]', language);
    await page.click('#options-ok');
    await page.waitForSelector('#options-dialog:not([open])');
}

async function screenshot(name) {
    if (!screenshots)
        return;
    mkdirSync(screenshots, { recursive: true });
    await page.screenshot({ path: join(screenshots, name) });
}

test('the start-up storm: labels, table, CSV and SWMM downloads as hyetra-cli writes them', async () => {
    const [overall, average] = cli('--summary').toString('utf8').split('\r\n');
    assert.deepEqual(await chartLabels(), ['重现期   P=2年', '降雨历时t=120min', '峰值比例r=0.4', overall, average]);
    const csv = cli();
    const [header, ...rows] = csvRows(csv);
    assert.deepEqual(await tableHeader(), header);
    const shown = await tableRows();
    assert.ok(shown.length > 10 && shown.length < rows.length, `${shown.length} rows drawn`);
    assert.deepEqual(shown, rows.slice(0, shown.length));
    await screenshot('start.png');

    const csvFile = await download('#save-csv');
    assert.equal(csvFile.name, '芝加哥雨型计算数据P=2年 t=120分 r=0.4.csv');
    assert.ok(csvFile.bytes.equals(cliCsv()));
    const swmm = await download('#save-swmm');
    assert.equal(swmm.name, '芝加哥雨型P=2年 t=120分 r=0.4.inp');
    assert.ok(swmm.bytes.equals(cliFile('--swmm')));
    const series = await download('#save-series');
    assert.equal(series.name, '芝加哥雨型P=2年 t=120分 r=0.4.txt');
    assert.ok(series.bytes.equals(cliFile('--series')));
});

test('the Word table, the calculation book and the chart\'s picture', async () => {
    const word = await download('#save-word');
    assert.equal(word.name, '芝加哥雨型计算数据P=2年 T=120分 R=0.4.docx');
    assertSameParts(unzip(word.bytes), unzip(cliFile('--docx')));

    // The book is hyetra-cli's but for the chart, which the page draws: laid out at the same
    // size, drawn for 300 dpi.
    const book = await download('#save-book');
    assert.equal(book.name, '芝加哥雨型计算书P=2年 T=120分 R=0.4.docx');
    const parts = unzip(book.bytes);
    const expected = unzip(cliFile('--book'));
    assert.deepEqual([...parts.keys()], [...expected.keys()]);
    assert.equal(documentText(parts), documentText(expected));
    assert.equal(parts.get('word/document.xml').toString('utf8'), expected.get('word/document.xml').toString('utf8'));
    assert.doesNotMatch(documentText(parts), /【\*/);
    const chart = parts.get('word/media/image1.png');
    assert.ok(chart.subarray(1, 4).equals(Buffer.from('PNG')));
    assert.ok(Math.abs(chart.readUInt32BE(16) - 553 * 300 / 96) < 2, `${chart.readUInt32BE(16)} pixels wide`);

    const picture = await download('#save-picture');
    assert.equal(picture.name, '芝加哥雨型P=2年 t=120分 r=0.4.png');
    assert.ok(picture.bytes.subarray(1, 4).equals(Buffer.from('PNG')));

    const manual = await page.$eval('#show-manual', link => link.getAttribute('href'));
    assert.ok(existsSync(join(site, decodeURIComponent(manual))), `${manual} is not in the site`);
});

test('hovering a bar brings its row into view and frames it', async () => {
    const box = await (await page.$('#chart')).boundingBox();
    const [left, right] = [box.x + 70, box.x + box.width - 80];
    // The depth bars hang from the top of the plot; the 110th minute is far below the table's fold.
    const wanted = 110;
    const slot = (right - left) / 120;
    let marked;
    for (let dx = -2; dx <= 2 && !marked; dx += 0.5) {
        await page.mouse.move(left + (wanted + 0.5) * slot + dx, box.y + 30);
        marked = await page.$eval('#table .grid-body', body => {
            const row = body.querySelector('.grid-row.marked');
            if (!row)
                return undefined;
            const [rowBox, bodyBox] = [row.getBoundingClientRect(), body.getBoundingClientRect()];
            return { time: row.firstChild.textContent, inView: rowBox.top >= bodyBox.top && rowBox.bottom <= bodyBox.bottom };
        });
    }
    assert.ok(marked, 'no row framed');
    assert.ok(Math.abs(Number(marked.time) - wanted) <= 2, `row ${marked.time} framed`);
    assert.ok(marked.inView);
});

test('a q-form set typed into the form: the summary chooses the storm, the model saves as typed', async () => {
    await submitModelForm({ formulaForm: 'q', a1: '1602.8827', returnPeriods: '1,2,5', stormTime: '100', step: '15',
        method: 'block' });
    await page.waitForSelector('#model-dialog:not([open])');
    const args = ['--q-form', '--a1', '1602.8827', '--T', '100', '--step', '15', '--method', 'block', '--P', '1,2,5'];
    assert.ok((await download('#save-csv')).bytes.equals(cliCsv(...args)));
    const summary = await page.$$eval('#storm-summary tbody tr', rows => rows.map(row => row.firstChild.textContent));
    assert.deepEqual(summary, ['1', '2', '5']);
    await page.click('#storm-summary tbody tr:nth-child(3)');
    assert.equal((await chartLabels())[0], '重现期   P=5年');
    assert.equal(await page.$eval('#storm-chooser', chooser => chooser.value), '2');
    const model = (await download('#save-model')).bytes.toString('utf8');
    assert.match(model, /\r\n公式形式=q\r\nAq=1602\.8827\r\n/);
    await page.click('#new-model');
    assert.equal(await page.$eval('#model-form [name="a1"]', field => field.value), '1602.8827');
    assert.equal(await page.$eval('#model-form [name="formulaForm"]', field => field.value), 'q');
});

test('a set of return periods in blocks, typed into the form', async () => {
    await submitModelForm({ returnPeriods: '2,5,10', stormTime: '100', step: '5', method: 'block' });
    await page.waitForSelector('#model-dialog:not([open])');
    const args = ['--P', '2,5,10', '--T', '100', '--step', '5', '--method', 'block'];
    const summary = cli(...args, '--summary').toString('utf8').split('\r\n');
    assert.deepEqual(await chartLabels(), ['重现期   P=2年', '降雨历时t=100min', '峰值比例r=0.4',
        ...summary.slice(0, 2).map(line => line.replace(/^P=\S+ /, ''))]);
    const csv = cli(...args);
    const [header, ...rows] = csvRows(csv);
    assert.deepEqual(await tableHeader(), header.slice(0, 3));
    assert.deepEqual(await tableRows(), rows.map(row => row.slice(0, 3)));
    assert.ok((await download('#save-csv')).bytes.equals(cliCsv(...args)));
    assert.ok((await download('#save-swmm')).bytes.equals(cliFile('--swmm', ...args)));

    // The chooser shows another storm of the set in the labels and the table.
    await page.select('#storm-chooser', '2');
    assert.deepEqual((await chartLabels()).slice(0, 1), ['重现期   P=10年']);
    assert.deepEqual(await tableRows(), rows.map(row => [row[0], row[5], row[6]]));
    await screenshot('set.png');
});

test('the form refuses as the window\'s dialog does, keeps what was typed and puts the cursor on the field', async () => {
    const before = await tableRows();
    for (const [values, expected, focus] of [
        [{ b: '7,5' }, '输入的数据有错误，只能输入数字，请重新检查', null],
        [{ b: '', peakRatio: '1' }, '[b]不能为空！', 'b'],
        [{ peakRatio: '1' }, '峰值比例只能取值(0~1)之间，不包括0和1', 'peakRatio'],
        [{ step: '200' }, '时段必须大于0，且不超过降雨历时', 'step'],
    ]) {
        await submitModelForm(values);
        assert.equal(await message(), expected);
        if (values.b === '7,5')
            await screenshot('message.png');
        await page.click('#message-ok');
        assert.equal(await page.$eval('#model-dialog', dialog => dialog.open), true);
        for (const [name, value] of Object.entries(values))
            assert.equal(await page.$eval(`#model-form [name="${name}"]`, field => field.value), value);
        // The message dialog gives the focus back in its close event, a task after the click.
        if (focus) {
            await page.waitForFunction(name => document.activeElement?.name === name, { timeout: 2000 }, focus)
                .catch(() => {});
            assert.equal(await page.evaluate(() => document.activeElement.name), focus);
        }
        await page.click('#model-cancel');
    }
    assert.deepEqual(await tableRows(), before);
});

test('a model file the facade refuses gets hyetra-cli\'s message and changes nothing', async () => {
    const before = await tableRows();
    const path = join(scratch, 'bad.txt');
    writeFileSync(path, startUpModel.replace('\r\nb=7\r\n', '\r\nb=7,5\r\n'));
    let expected = '';
    assert.throws(() => cli('--model', path), e => {
        expected = e.stderr.toString('utf8').replace(`hyetra-cli: ${path}`, 'model').trimEnd();
        return e.status === 1;
    });
    await (await page.$('#model-file')).uploadFile(path);
    assert.equal(await message(), expected);
    await page.click('#message-ok');
    assert.deepEqual(await tableRows(), before);
});

test('options: precision and unit follow hyetra-cli and stay after a reload', async () => {
    await page.click('#show-options');
    await page.waitForSelector('#options-dialog[open]');
    await page.$eval('#options-form [name="precision"]', field => (field.value = ''));
    await page.type('#options-form [name="precision"]', '6');
    await page.select('#options-form [name="intensityUnit"]', 'mm/h');
    await page.click('#options-form [name="label4"]');
    await page.click('#options-ok');
    const [header, ...rows] = csvRows(cli('--precision', '6', '--unit', 'mm/h'));
    const check = async () => {
        assert.deepEqual(await tableHeader(), header);
        const shown = await tableRows();
        assert.deepEqual(shown, rows.slice(0, shown.length));
        assert.equal((await chartLabels()).length, 4);
    };
    await check();
    await page.reload();
    await check();

    // Options stored by hand that the facade refuses: its message, then the defaults.
    await page.evaluate(() => localStorage.setItem('hyetra.options', JSON.stringify({ precision: 0, calcByShow: 'yes' })));
    await page.reload();
    assert.equal(await message(), 'precision must be between 1 and 99, not 0');
    await page.click('#message-ok');
    const shown = await tableRows();
    assert.deepEqual(shown, csvRows(cli()).slice(1, shown.length + 1));
});

test('options: the CSV encoding, UTF-8 with BOM at first, gives hyetra-cli --csv-encoding\'s bytes and stays after a reload', async () => {
    const setOption = async (name, value) => {
        await page.click('#show-options');
        await page.waitForSelector('#options-dialog[open]');
        await page.select(`#options-form [name="${name}"]`, value);
        await page.click('#options-ok');
        await page.waitForSelector('#options-dialog:not([open])');
    };
    const typeModel = async () => {
        await submitModelForm({ returnPeriods: '2,5', stormTime: '30' });
        await page.waitForSelector('#model-dialog:not([open])');
    };
    await page.click('#show-options');
    await page.waitForSelector('#options-dialog[open]');
    assert.equal(await page.$eval('#options-form [name="csvEncoding"]', field => field.value), 'utf-8-bom');
    await page.click('#options-cancel');

    // A set in L/(s·hm²): headers with Chinese, "·" and "²".
    const args = ['--P', '2,5', '--T', '30', '--unit', 'L/s/hm2'];
    await typeModel();
    await setOption('intensityUnit', 'L/s/hm2');
    await setOption('csvEncoding', 'gb18030');
    const gb18030 = await download('#save-csv');
    assert.ok(gb18030.bytes.equals(cli(...args, '--csv-encoding', 'gb18030')));
    assert.equal(new TextDecoder('gb18030').decode(gb18030.bytes), cli(...args).toString('utf8'));

    await page.reload();
    await chartLabels();
    await typeModel();
    assert.ok((await download('#save-csv')).bytes.equals(cli(...args, '--csv-encoding', 'gb18030')));
    await setOption('csvEncoding', 'utf-8');
    assert.ok((await download('#save-csv')).bytes.equals(cli(...args)));
});

test('a GB18030 model file opens, computes as hyetra-cli and saves as the same model in UTF-8', async () => {
    assert.equal((await download('#save-model')).bytes.toString('utf8'), startUpModel);

    const text = startUpModel.replace('降雨历时=120', '降雨历时=180') + '时段=10\r\n计算方法=block\r\n重现期组=2,20\r\n';
    const path = join(scratch, '城市雨型.txt');
    writeFileSync(path, execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GB18030'], { input: text }));
    await (await page.$('#model-file')).uploadFile(path);
    await page.waitForFunction(() => !document.getElementById('set-panel').hidden);
    const csv = cliCsv('--model', path);
    assert.ok((await download('#save-csv')).bytes.equals(csv));

    const model = await download('#save-model');
    assert.equal(model.name, '城市雨型.txt');
    assert.equal(model.bytes.toString('utf8'), text);
    // The saved file opens as the same storm.
    const again = join(scratch, 'again.txt');
    writeFileSync(again, model.bytes);
    await page.reload();
    await (await page.$('#model-file')).uploadFile(again);
    await page.waitForFunction(() => !document.getElementById('set-panel').hidden);
    assert.ok((await download('#save-csv')).bytes.equals(csv));
});

// Every Chinese character the page shows or names outside the user's data: its texts, titles,
// placeholders, the chart's description and the options of its lists.
function chineseOnPage() {
    return page.evaluate(() => {
        const chinese = /[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]/;
        const found = [];
        for (const dialog of document.querySelectorAll('dialog'))
            dialog.setAttribute('open', '');
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode())
            if (chinese.test(node.textContent) && !node.parentElement.closest('[translate="no"], script'))
                found.push(node.textContent.trim());
        for (const element of document.querySelectorAll('[title], [placeholder], [aria-label]'))
            for (const name of ['title', 'placeholder', 'aria-label'])
                if (chinese.test(element.getAttribute(name) ?? ''))
                    found.push(`${name}: ${element.getAttribute(name)}`);
        for (const dialog of document.querySelectorAll('dialog'))
            dialog.removeAttribute('open');
        return found;
    });
}

test('in English: the page, the labels and the files as hyetra-cli --lang en writes them, kept over a reload', async () => {
    await chooseLanguage('en');
    const [overall, average] = cli('--lang', 'en', '--summary').toString('utf8').split('\r\n');
    const check = async () => {
        assert.deepEqual(await chartLabels(), ['Return period P=2 yr', 'Duration t=120 min', 'Peak ratio r=0.4', overall, average]);
        assert.deepEqual(await chineseOnPage(), []);
        const csv = await download('#save-csv');
        assert.ok(csv.bytes.equals(cliCsv('--lang', 'en')));
        assert.doesNotMatch(csv.name, /[\u4e00-\u9fff]/);
    };
    await check();
    // The model file is the same in either language.
    assert.equal((await download('#save-model')).bytes.toString('utf8'), startUpModel);
    await screenshot('english.png');
    await page.reload();
    await chartLabels();
    await check();
    assert.equal(await page.$eval('#show-manual', link => link.getAttribute('href')), 'HyetraManual.en.pdf');
    await submitModelForm({ peakRatio: '1' });
    assert.doesNotMatch(await message(), /[\u4e00-\u9fff]/);
    await page.click('#message-ok');
    await page.click('#model-cancel');
    await chooseLanguage('zh');
    assert.equal((await chartLabels())[0], '重现期   P=2年');
    assert.equal(await page.$eval('#new-model', button => button.textContent), '新建雨型');
});

// The text and colours of the page at `selector`'s computed style, as WCAG's contrast ratio,
// once the element is there: the table and the summary mark their rows when they next draw.
// Found and measured in one task, since a redraw between the two would measure a row that has
// left the page (whose computed style is empty).
async function contrastOf(selector) {
    const ratio = await page.waitForFunction(selector => {
        const element = document.querySelector(selector);
        if (!element)
            return null;
        const style = getComputedStyle(element);
        const luminance = colour => {
            const [r, g, b] = colour.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map(v => {
                const c = v / 255;
                return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
            });
            return 0.2126 * r + 0.7152 * g + 0.0722 * b;
        };
        const [light, dark] = [luminance(style.color), luminance(style.backgroundColor)].sort((a, b) => b - a);
        return (light + 0.05) / (dark + 0.05);
    }, {}, selector);
    return ratio.jsonValue();
}

// Where the chart's legend shows each of `colours` (CSS rgb texts) as a solid swatch: the centre
// of a 4 × 4 block of that exact colour, in page coordinates, or null where none is shown (a
// hidden storm's swatch turns grey). Curves are thinner than that, or blended.
async function legendSwatches(colours) {
    const box = await (await page.$('#chart')).boundingBox();
    const picture = await page.screenshot({ encoding: 'base64', clip: box });
    const found = await page.evaluate(async (picture, colours) => {
        const image = new Image();
        image.src = `data:image/png;base64,${picture}`;
        await image.decode();
        const canvas = Object.assign(document.createElement('canvas'), { width: image.width, height: image.height });
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const { data, width, height } = context.getImageData(0, 0, canvas.width, canvas.height);
        return colours.map(colour => {
            const [r, g, b] = colour.match(/\d+/g).map(Number);
            const is = (x, y) => data[4 * (y * width + x)] === r && data[4 * (y * width + x) + 1] === g &&
                data[4 * (y * width + x) + 2] === b;
            for (let y = 0; y + 4 <= height; ++y)
                for (let x = 0; x + 4 <= width; ++x) {
                    let solid = true;
                    for (let k = 0; k < 16 && solid; ++k)
                        solid = is(x + (k & 3), y + (k >> 2));
                    if (solid)
                        return { x: x + 2, y: y + 2 };
                }
            return null;
        });
    }, picture, colours);
    return found.map(point => point && { x: box.x + point.x, y: box.y + point.y });
}

test('a storm hidden from the legend stays hidden when another storm of the set is shown', async () => {
    await submitModelForm({ returnPeriods: '2,5,10' });
    await page.waitForFunction(() => !document.getElementById('set-panel').hidden);
    // The set's first three colours: P=2, P=5, P=10.
    const colours = ['rgb(255,128,0)', 'rgb(200,30,30)', 'rgb(30,140,60)'];
    const swatches = await legendSwatches(colours);
    assert.ok(swatches.every(Boolean), JSON.stringify(swatches));
    await page.mouse.click(swatches[0].x, swatches[0].y);   // P=2, the storm shown
    await page.mouse.move(0, 0);
    assert.deepEqual((await legendSwatches(colours)).map(Boolean), [false, true, true]);
    await page.select('#storm-chooser', '2');
    assert.equal((await chartLabels())[0], '重现期   P=10年');
    assert.deepEqual((await legendSwatches(colours)).map(Boolean), [false, true, true]);
});

test('hovering shows t, i and H beside the pointer; the wheel zooms the time axis and 复位图表 undoes it and the dragged labels', async () => {
    const box = await (await page.$('#chart')).boundingBox();
    const [left, right] = [box.x + 70, box.x + box.width - 80];
    const [header, ...rows] = csvRows(cli());
    // The tooltip of the depth bar nearest `share` of the plot's width, at the bars' top end.
    const tipAt = async share => {
        for (const dx of [0, -1, 1, -2, 2, -3, 3]) {
            await page.mouse.move(left + share * (right - left) + dx, box.y + 24);
            const tip = await page.$eval('.chart-tip', tip => (tip.hidden ? null : tip.textContent));
            if (tip !== null)
                return tip;
        }
        return null;
    };
    const minuteAt = async share => Number((await tipAt(share))?.split('\n')[0].split(': ')[1]);
    const quarter = 30.5 / 121;   // the 30th minute, unzoomed
    const tip = await tipAt(quarter);
    const row = rows.find(cells => tip === cells.map((text, k) => `${header[k]}: ${text}`).join('\n'));
    assert.ok(row, `tooltip ${tip}`);
    assert.ok(Math.abs(Number(row[0]) - 30) <= 1, `row ${row[0]} under the 30th minute`);

    await page.mouse.move(0, 0);
    const unmoved = await page.screenshot({ clip: box });
    // Three notches in around the 60th minute show about 62 minutes, from about the 29th.
    await page.mouse.move(left + (right - left) * (60.5 / 121), box.y + box.height / 2);
    for (let k = 0; k < 3; ++k)
        await page.mouse.wheel({ deltaY: -100 });
    const frame = () => page.evaluate(() => new Promise(requestAnimationFrame));   // the chart draws in the next frame
    await frame();
    const zoomed = await minuteAt(quarter);
    assert.ok(zoomed >= 42 && zoomed <= 48, `row ${zoomed} a quarter in when zoomed`);
    const leftEdge = await minuteAt(0.01);
    assert.ok(leftEdge >= 27 && leftEdge <= 33, `row ${leftEdge} at the left edge when zoomed`);

    // The first label, dragged away, then 复位图表.
    await page.mouse.move(box.x + 110, box.y + 102);
    await page.mouse.down();
    await page.mouse.move(box.x + 250, box.y + 200, { steps: 5 });
    await page.mouse.up();
    await page.mouse.move(0, 0);
    assert.ok(!(await page.screenshot({ clip: box })).equals(unmoved));
    await page.click('#reset-chart');
    await frame();
    assert.ok(Math.abs(await minuteAt(quarter) - 30) <= 1);
    await page.mouse.move(0, 0);
    await frame();
    assert.ok((await page.screenshot({ clip: box })).equals(unmoved), 'the chart is not as it started');
});

test('switching the formula form converts the typed A1 or Aq, and back gives the text as typed', async () => {
    await page.click('#new-model');
    await page.waitForSelector('#model-dialog[open]');
    const a1 = '#model-form [name="a1"]';
    const switchTo = async (form, expected) => {
        await page.select('#model-form [name="formulaForm"]', form);
        await page.waitForFunction((a1, expected) => document.querySelector(a1).value === expected, {}, a1, expected);
    };
    for (const [typed, form, converted] of [['10', 'q', '1670'], ['334', 'i', '2'], ['9.5981', 'q', '1602.8827'],
        ['1602.8827', 'i', '9.5981'], ['1e3', 'i', '5.98802395209581']]) {
        const other = form === 'q' ? 'i' : 'q';
        await page.$eval(a1, field => (field.value = ''));
        await switchTo(other, '');
        await page.type(a1, typed);
        await switchTo(form, converted);
        await switchTo(other, typed);
    }
    // A text that is not a number stays for the form's check to name.
    await page.$eval(a1, field => (field.value = ''));
    await page.type(a1, '1O');
    await page.select('#model-form [name="formulaForm"]', 'q');
    await page.evaluate(() => new Promise(resolve => setTimeout(resolve, 100)));
    assert.equal(await page.$eval(a1, field => field.value), '1O');
    await page.click('#model-cancel');
});

test('the last model comes back after a reload; a link carries it; a dropped file opens', async () => {
    await submitModelForm({ stormTime: '90', peakRatio: '0.5' });
    await page.waitForSelector('#model-dialog:not([open])');
    const typed = (await download('#save-model')).bytes.toString('utf8');
    await page.reload();
    assert.equal((await chartLabels())[1], '降雨历时t=90min');
    assert.equal((await download('#save-model')).bytes.toString('utf8'), typed);

    // The link: the model after "#", opened in a page that keeps nothing.
    await page.click('#copy-link');
    const link = (await message()).split('\n').pop();
    await page.click('#message-ok');
    assert.match(link, /^file:.*index\.html#model=[\w-]+$/);
    await page.evaluate(() => localStorage.clear());
    await page.goto('about:blank');
    await page.goto(link);
    assert.equal((await chartLabels())[1], '降雨历时t=90min');
    assert.equal((await download('#save-model')).bytes.toString('utf8'), typed);
    assert.equal(await page.evaluate(() => location.hash), '');
    // A link cut short: its message, and the page shows what it had.
    await page.goto(`${link.slice(0, -7)}`);
    assert.match(await message(), /链接中的雨型无法读取/);
    await page.click('#message-ok');
    assert.equal((await chartLabels())[1], '降雨历时t=90min');

    // A model file dropped on the page.
    const dropped = startUpModel.replace('降雨历时=120', '降雨历时=150');
    await page.evaluate(text => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([text], '拖来的雨型.txt', { type: 'text/plain' }));
        document.querySelector('#table').dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    }, dropped);
    await page.waitForFunction(() => document.getElementById('chart').getAttribute('aria-label').includes('t=150min'));
    const saved = await download('#save-model');
    assert.equal(saved.name, '拖来的雨型.txt');
    assert.equal(saved.bytes.toString('utf8'), dropped);
});

test('a long storm computes in the worker: the page answers meanwhile and shows it is busy', async () => {
    await submitModelForm({ stormTime: '200000', returnPeriods: '2,5,10,20' });
    // Seen only if the page's thread is free while the worker computes.
    await page.waitForSelector('#status-note.busy:not([hidden])');
    assert.equal(await page.$eval('#status-note', note => note.textContent), '正在计算…');
    // The form's model is made by one call and computed by the next: the note may hide between
    // the two, so the storm is awaited on the chart before the note's end.
    await page.waitForFunction(() => document.getElementById('chart').getAttribute('aria-label').includes('t=200000min'),
        { timeout: 120_000 });
    await page.waitForSelector('#status-note[hidden]');
    assert.equal((await chartLabels())[1], '降雨历时t=200000min');
});

test('the warm-up after start-up is unseen: no busy note, its chart off the screen and gone after, the page unchanged', async () => {
    const fresh = await browser.newPage();
    try {
        await fresh.setViewport({ width: 1100, height: 640 });
        // From the first script on: whether the busy note showed once the storm was drawn, and
        // where the warm-up's chart was.
        await fresh.evaluateOnNewDocument(() => {
            window.__warmUp = { busyAfterStorm: false, charts: [] };
            new MutationObserver(records => {
                const drawn = document.getElementById('chart')?.hasAttribute('aria-label');
                const note = document.getElementById('status-note');
                if (drawn && note && !note.hidden)
                    window.__warmUp.busyAfterStorm = true;
                for (const record of records)
                    for (const added of record.addedNodes)
                        if (added.classList?.contains('offscreen-chart')) {
                            const box = added.getBoundingClientRect();
                            window.__warmUp.charts.push({ right: box.right, hidden: added.getAttribute('aria-hidden') });
                        }
            }).observe(document, { subtree: true, childList: true, attributes: true });
        });
        await fresh.goto(pageUrl);
        await fresh.waitForFunction(() => window.__warmUp.charts.length > 0 && !document.querySelector('.offscreen-chart'));
        const seen = await fresh.evaluate(() => window.__warmUp);
        assert.equal(seen.busyAfterStorm, false);
        assert.deepEqual(seen.charts.map(chart => [chart.right <= 0, chart.hidden]), [[true, 'true']]);
        assert.equal((await fresh.$eval('#chart', chart => chart.getAttribute('aria-label'))).split('\n')[1], '降雨历时t=120min');
        assert.deepEqual(await fresh.$$eval('#table .grid-row', rows => [...rows[0].children].map(cell => cell.textContent)),
            csvRows(cli())[1]);
    } finally {
        await fresh.close();
    }
});

test('never blank: the loading note in the page\'s language, and why the page cannot compute', async () => {
    await page.evaluate(() => localStorage.setItem('hyetra.options', JSON.stringify({ language: 'en' })));
    let release;
    coreHeld = new Promise(resolve => (release = resolve));
    try {
        const loaded = page.reload();
        // Until page.js has run, the page shows nothing.
        await page.waitForSelector('html:not(.starting) #status-note:not([hidden])');
        assert.equal(await page.$eval('#status-note', note => note.textContent), 'Loading the calculation engine…');
        assert.equal(await page.$eval('#new-model', button => button.textContent), 'New model');
        assert.equal(await page.evaluate(() => getComputedStyle(document.body).visibility), 'visible');
        release();
        await loaded;
    } finally {
        coreHeld = null;
        release();
    }
    assert.equal((await chartLabels())[0], 'Return period P=2 yr');
    assert.equal(await page.$eval('#status-note', note => note.hidden), true);

    // A browser too old for page.js: a note in both languages, and after a while the page with a
    // note that it has not started.
    const old = await browser.newPage();
    try {
        await old.setRequestInterception(true);
        old.on('request', request => (request.url().endsWith('/page.js')
            ? request.respond({ contentType: 'text/javascript', body: 'class { a syntax error' }) : request.continue()));
        await old.goto(pageUrl);
        assert.equal(await old.$eval('#starting-note', note => [getComputedStyle(note).visibility, note.textContent].join(' ')),
            'visible 正在加载… Loading…');
        await old.waitForFunction(() => getComputedStyle(document.body).visibility === 'visible', { timeout: 20_000 });
        assert.match(await old.$eval('#not-started', note => getComputedStyle(note).display), /block/);
    } finally {
        await old.close();
    }

    // A browser whose WebAssembly is switched off (a policy, an old browser), and a core script
    // that does not arrive, whether before or after page.js has run; in Chinese again.
    await page.evaluate(() => localStorage.clear());
    const cases = [
        { block: page => page.evaluateOnNewDocument(() => delete globalThis.WebAssembly), reason: /WebAssembly is not available/ },
        {
            block: async page => {
                await page.setRequestInterception(true);
                page.on('request', request => (request.url().endsWith('/hyetra-core.js') ? request.abort() : request.continue()));
            },
            reason: /hyetra-core\.js did not load/,
        },
    ];
    for (const { block, reason } of cases) {
        const blocked = await browser.newPage();
        try {
            await block(blocked);
            await blocked.goto(pageUrl);
            await blocked.waitForSelector('#status-note.failed:not([hidden])');
            const note = await blocked.$eval('#status-note', note => note.textContent);
            assert.match(note, /计算程序（WebAssembly）未能启动/);
            assert.match(note, reason);
        } finally {
            await blocked.close();
        }
    }
});

test('layout: a phone\'s viewport, a favicon, 800 × 600 without a cut column, the English toolbar in one row at 1366', async () => {
    assert.equal(await page.$eval('meta[name="viewport"]', meta => meta.content), 'width=device-width, initial-scale=1');
    const icon = await page.$eval('link[rel="icon"]', link => link.getAttribute('href'));
    assert.ok(existsSync(join(site, icon)), `${icon} is not in the site`);

    for (const [width, height, language] of [[800, 600, 'zh'], [800, 600, 'en'], [1366, 768, 'en']]) {
        await page.setViewport({ width, height });
        await chooseLanguage(language);
        await page.waitForFunction(language => document.documentElement.lang.startsWith(language), {}, language);
        await page.evaluate(() => new Promise(requestAnimationFrame));
        const where = `${width} × ${height} in ${language}`;
        const layout = await page.evaluate(() => {
            const body = document.querySelector('#table .grid-body');
            const visibleRight = body.getBoundingClientRect().left + body.clientWidth;
            const heads = [...document.querySelectorAll('#table .grid-head > div')];
            const tops = [...document.querySelectorAll('.toolbar > *')].filter(item => item.offsetParent !== null)
                .map(item => item.getBoundingClientRect().top);
            return {
                sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
                cut: heads.filter(head => head.getBoundingClientRect().right > visibleRight + 0.5).map(head => head.textContent),
                // Items of one row differ in height by a few pixels.
                wrapped: tops.filter(top => top > Math.min(...tops) + 10).length,
            };
        });
        assert.equal(layout.sideways, 0, `${where}: the page scrolls sideways`);
        assert.deepEqual(layout.cut, [], `${where}: columns cut`);
        if (width === 1366)
            assert.equal(layout.wrapped, 0, `${where}: ${layout.wrapped} toolbar items wrapped to another row`);
        await screenshot(`layout-${width}-${language}.png`);
    }
    // A set's summary at 800 × 600 in English: its headers wrap rather than scroll.
    await page.setViewport({ width: 800, height: 600 });
    await submitModelForm({ returnPeriods: '2,5,10,100' });
    await page.waitForFunction(() => !document.getElementById('set-panel').hidden);
    assert.deepEqual(await page.evaluate(() => [document.documentElement.scrollWidth - document.documentElement.clientWidth,
        document.getElementById('set-panel').scrollWidth - document.getElementById('set-panel').clientWidth]), [0, 0]);
    await screenshot('layout-800-en-set.png');
    await page.setViewport({ width: 1100, height: 640 });

    // The marked row reads well: a table row and, in a set, a summary row.
    await chooseLanguage('zh');
    await page.click('#table .grid-row:nth-child(3)');
    assert.ok(await contrastOf('#table .grid-row.marked > div') >= 4.5);
    await submitModelForm({ returnPeriods: '2,5' });
    await page.waitForFunction(() => !document.getElementById('set-panel').hidden);
    assert.ok(await contrastOf('#storm-summary tbody tr.marked td') >= 4.5);
});

test('printing gives the chart and the whole table, without the toolbar', async () => {
    const [, ...rows] = csvRows(cli());
    const path = join(scratch, 'printed.pdf');
    await page.pdf({ path, format: 'A4' });
    const text = execFileSync('pdftotext', ['-layout', path, '-']).toString('utf8');
    assert.doesNotMatch(text, /打开雨型|新建雨型/);
    const printedRows = text.split('\n').map(line => line.trim().split(/\s+/)).filter(cells => cells.length === 3 && /^\d+$/.test(cells[0]));
    assert.deepEqual(printedRows, rows);
    // The chart: its canvas, as the screen shows it, in the printed page.
    assert.equal(await page.$$eval('#print-view canvas', canvases => canvases.length), 0, 'the print view stays after printing');
    assert.match(execFileSync('pdfimages', ['-list', path]).toString('utf8'), /\n\s*1\s+\d+\s+image/);
});

test('from a static server on 127.0.0.1 too, and nothing leaves the machine', async () => {
    const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
    const server = createServer((request, response) => {
        const name = new URL(request.url, 'http://127.0.0.1').pathname.replace(/^\/$/, '/index.html');
        try {
            const body = readFileSync(join(site, name.slice(1)));
            response.writeHead(200, { 'Content-Type': types[extname(name)] ?? 'application/octet-stream' }).end(body);
        } catch {
            response.writeHead(404).end();
        }
    });
    await new Promise(resolve => server.listen(0, '127.0.0.1', resolve));
    try {
        await page.goto(`http://127.0.0.1:${server.address().port}/`);
        assert.equal((await chartLabels())[0], '重现期   P=2年');
    } finally {
        server.close();
    }
    assert.ok(requested.some(url => url.endsWith('/hyetra-core.js')), 'the interception saw the page load');
    assert.deepEqual(leaks, []);
});

// Formulas published as tables, typed into the page's form as a spreadsheet pastes them (a
// header line and rows, cells by tabs), with the formula CSV hyetra-cli --formula reads.
const pageFormulas = {
    lines: { kind: 'lines', formulaForm: 'q', rows: ['P,A,b,n', '1,3600,17,0.55', '2,6200,22.5,0.63', '5,10800,30,0.74',
        '10,15500,36,0.82'] },
    intervals: { kind: 'intervals', formulaForm: 'i', rows: ['P_from,P_to,A_p1,A_p2,A_p3,b_p1,b_p2,b_p3,n_p1,n_p2,n_p3',
        '1,10,12.5,3.1,0.1,9,1.2,0.4,0.68,0.012,0.5', '10,100,14.2,3.4,8,10.5,1.1,6,0.71,0.01,7.5'] },
    zones: { kind: 'total', formulaForm: 'q', rows: ['zone,t_from,t_to,A1,C,b,n,log', '城区,5,1440,2001,0.811,8,0.711,lg',
        '郊区,5,180,1602,0.85,7,0.66,lg', '郊区,180,1440,1750,0.8,9,0.7,ln'] },
};

function formulaCliArgs(formula, ...more) {
    const path = join(scratch, `${formula.kind}-${formula.rows.length}.csv`);
    writeFileSync(path, formula.rows.join('\r\n') + '\r\n');
    return ['--formula', path, ...(formula.formulaForm === 'q' ? ['--q-form'] : []), ...more];
}

// Pastes `text` into the form's table cell of `row` and `column`, as a spreadsheet's copy arrives.
async function pasteIntoCell(row, column, text) {
    await page.$eval(`#model-form .formula-grid input[data-row="${row}"][data-column="${column}"]`, (cell, text) => {
        const data = new DataTransfer();
        data.setData('text/plain', text);
        cell.focus();
        cell.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
    }, text);
}

// The form's table as shown: its header, then its rows' cells.
async function formulaCells() {
    return page.$eval('#model-form .formula-grid table', table => [...table.rows].map(row =>
        [...row.cells].slice(0, -1).map(cell => cell.querySelector('input')?.value ?? cell.textContent)));
}

// Opens the form and chooses the formula's form and unit; the table then holds one empty row.
async function openFormulaForm(formula) {
    await page.click('#new-model');
    await page.waitForSelector('#model-dialog[open]');
    await page.select('#model-form [name="formulaForm"]', formula.formulaForm);
    await page.select('#model-form [name="formulaKind"]', formula.kind);
}

test('every formula form pasted into the form computes as hyetra-cli --formula, shows again in its own form and stays on OK', async () => {
    const tsv = formula => formula.rows.map(row => row.replaceAll(',', '\t')).join('\r\n') + '\r\n';
    for (const [formula, periods, T, fill] of [
        // A whole table with its header replaces the table.
        [pageFormulas.lines, '2,5,10', '120', async () => pasteIntoCell(0, 'P', tsv(pageFormulas.lines))],
        // Rows without a header fill the table from the cell pasted into, rows added as needed.
        [pageFormulas.intervals, '2,10,50', '60', async () => {
            await pasteIntoCell(0, 'P_from', pageFormulas.intervals.rows.slice(1).map(row => row.replaceAll(',', '\t')).join('\n'));
        }],
        // The total formula in zones and parts: its columns added by their switches, the cells pasted.
        [pageFormulas.zones, '3', '240', async () => {
            await page.click('#model-form [name="zoneColumn"]');
            await page.click('#model-form [name="durationColumns"]');
            await pasteIntoCell(0, 'zone', pageFormulas.zones.rows.slice(1).map(row => row.replaceAll(',', '\t')).join('\n'));
            await page.select('#model-form [name="zoneChoice"]', '郊区');
        }],
    ]) {
        await openFormulaForm(formula);
        await fill();
        assert.deepEqual(await formulaCells(), formula.rows.map(row => row.split(',')), formula.kind);
        for (const [name, value] of [['returnPeriods', periods], ['stormTime', T]]) {
            await page.$eval(`#model-form [name="${name}"]`, field => (field.value = ''));
            await page.type(`#model-form [name="${name}"]`, value);
        }
        if (formula === pageFormulas.lines)
            await screenshot('formula-lines.png');
        await page.click('#model-ok');
        await page.waitForSelector('#model-dialog:not([open])');
        const args = formulaCliArgs(formula, '--P', periods, '--T', T, ...(formula === pageFormulas.zones ? ['--zone', '郊区'] : []));
        assert.ok((await download('#save-csv')).bytes.equals(cliCsv(...args)), formula.kind);

        // The form shows the formula in its own form, and OK keeps it.
        const saved = (await download('#save-model')).bytes;
        await page.click('#new-model');
        await page.waitForSelector('#model-dialog[open]');
        assert.equal(await page.$eval('#model-form [name="formulaKind"]', field => field.value), formula.kind);
        assert.deepEqual(await formulaCells(), formula.rows.map(row => row.split(',')), formula.kind);
        await page.click('#model-ok');
        await page.waitForSelector('#model-dialog:not([open])');
        assert.ok((await download('#save-model')).bytes.equals(saved), formula.kind);
        // The zone chooser shows only for a formula in zones.
        assert.equal(await page.$eval('#zone-panel', panel => panel.offsetParent === null), formula !== pageFormulas.zones);
    }

    // The zone chooser beside the chart computes the other zone.
    assert.equal(await page.$eval('#zone-panel', panel => panel.hidden), false);
    await page.select('#zone-chooser', '城区');
    await page.waitForFunction(() => document.getElementById('zone-chooser').value === '城区');
    const args = formulaCliArgs(pageFormulas.zones, '--P', '3', '--T', '240', '--zone', '城区');
    await page.waitForFunction(() => true);
    assert.ok((await download('#save-csv')).bytes.equals(cliCsv(...args)));
    await screenshot('formula-zones.png');
});

test('a refused cell of the form\'s table names its row and column, gets the cursor, and the model stays', async () => {
    const before = (await download('#save-model')).bytes;
    await openFormulaForm(pageFormulas.lines);
    await pasteIntoCell(0, 'P', pageFormulas.lines.rows.map(row => row.replaceAll(',', '\t')).join('\n'));
    await page.$eval('#model-form .formula-grid input[data-row="2"][data-column="b"]', cell => (cell.value = ''));
    await page.type('#model-form .formula-grid input[data-row="2"][data-column="b"]', '3O');
    await page.$eval('#model-form [name="returnPeriods"]', field => (field.value = '2'));
    await page.click('#model-ok');
    assert.equal(await message(), '第3行 b列：\'3O\' is not a valid floating point value');
    await screenshot('formula-refused.png');
    await page.click('#message-ok');
    await page.waitForFunction(() => document.activeElement?.dataset.row === '2', { timeout: 2000 }).catch(() => {});
    assert.deepEqual(await page.evaluate(() => [document.activeElement.dataset.row, document.activeElement.dataset.column,
        document.activeElement.classList.contains('refused')]), ['2', 'b', true]);

    // Rows removed and added; a row left empty is named by its first cell.
    await page.click('#model-form .formula-grid button[data-remove="2"]');
    await page.click('#model-form [data-action="add-row"]');
    assert.equal((await formulaCells()).length, 1 + 4);
    await page.click('#model-ok');
    assert.equal(await message(), '第4行 P列：[P]不能为空！');
    await page.click('#message-ok');
    // Cells pasted wider than the table are refused and change nothing.
    const cells = await formulaCells();
    await pasteIntoCell(0, 'b', '1\t2\t3');
    assert.match(await message(), /3列.*2列/);
    await page.click('#message-ok');
    assert.deepEqual(await formulaCells(), cells);
    await page.click('#model-cancel');
    assert.ok((await download('#save-model')).bytes.equals(before));
});

test('a formula CSV file imports into the form\'s table', async () => {
    const path = join(scratch, 'imported.csv');
    writeFileSync(path, pageFormulas.intervals.rows.join('\r\n') + '\r\n');
    await page.click('#new-model');
    await page.waitForSelector('#model-dialog[open]');
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click('#model-form [data-action="import"]')]);
    await chooser.accept([path]);
    await page.waitForFunction(() => document.querySelector('#model-form [name="formulaKind"]').value === 'intervals');
    assert.deepEqual(await formulaCells(), pageFormulas.intervals.rows.map(row => row.split(',')));
    await page.click('#model-cancel');
});

test('the intensity table: its CSV is hyetra-cli --formula-table\'s, its chart one curve per P, and the book ends with it', async () => {
    await page.click('#show-intensity-table');
    await page.waitForSelector('#intensity-dialog[open]');
    assert.deepEqual(await page.$eval('#intensity-form', form => [form.durations.value, form.returnPeriods.value]), ['1:180:1', '2']);
    const table = await download('#intensity-export');
    assert.equal(table.name, '暴雨强度查算表.csv');
    assert.ok(table.bytes.equals(cliFile('--formula-table', '--csv-encoding', 'utf-8-bom')));

    // Other durations and P, typed as a person does (a field's change comes as it is left), on
    // log–log axes.
    for (const [name, value] of [['durations', '5,10,15,20,30,45,60,90,120,150,180'], ['returnPeriods', '2,5,10']]) {
        await page.click(`#intensity-form [name="${name}"]`, { clickCount: 3 });
        await page.type(`#intensity-form [name="${name}"]`, value);
        await page.keyboard.press('Tab');
    }
    await page.click('#intensity-form [name="logLog"]');
    const args = ['--durations', '5,10,15,20,30,45,60,90,120,150,180', '--P', '2,5,10'];
    assert.ok((await download('#intensity-export')).bytes.equals(cliFile('--formula-table', ...args, '--csv-encoding', 'utf-8-bom')));
    await screenshot('intensity-table.png');
    // A refused choice says which field, keeps the chart and gets the cursor.
    await page.$eval('#intensity-form [name="durations"]', field => (field.value = '0,5'));
    await page.$eval('#intensity-form [name="durations"]', field => field.dispatchEvent(new Event('change')));
    assert.match(await message(), /^历时：历时t=0min：必须大于0/);
    await page.click('#message-ok');
    await page.$eval('#intensity-form [name="durations"]', field => (field.value = '5,10,15,20,30,45,60,90,120,150,180'));
    await page.$eval('#intensity-form [name="durations"]', field => field.dispatchEvent(new Event('change')));

    await page.click('#intensity-form [name="inBook"]');
    await page.click('#intensity-form button[value="close"]');
    await page.waitForSelector('#intensity-dialog:not([open])');
    // The model's own book, then the table as hyetra-cli's book of the same P has it.
    const parts = unzip((await download('#save-book')).bytes);
    const text = documentText(parts);
    const at = text.indexOf('暴雨强度查算表');
    assert.equal(text.slice(0, at), documentText(unzip(cliFile('--book'))));
    const expected = documentText(unzip(cliFile('--book', ...args, '--log-log', '--formula-table', join(scratch, 'table.csv'))));
    assert.equal(text.slice(at), expected.slice(expected.indexOf('暴雨强度查算表')));
    const curves = parts.get('word/media/image2.png');
    assert.ok(Math.abs(curves.readUInt32BE(16) - 553 * 300 / 96) < 2, `${curves.readUInt32BE(16)} pixels wide`);
});

test('in English: the formula table and the intensity table', async () => {
    await chooseLanguage('en');
    await openFormulaForm(pageFormulas.lines);
    await pasteIntoCell(0, 'P', pageFormulas.lines.rows.map(row => row.replaceAll(',', '\t')).join('\n'));
    await screenshot('formula-lines-en.png');
    await page.click('#model-cancel');
    await page.click('#show-intensity-table');
    await page.waitForSelector('#intensity-dialog[open]');
    const table = await download('#intensity-export');
    assert.equal(table.name, 'Storm intensity table.csv');
    assert.ok(table.bytes.equals(cliFile('--formula-table', '--lang', 'en', '--csv-encoding', 'utf-8-bom')));
    await screenshot('intensity-table-en.png');
    await page.click('#intensity-form button[value="close"]');
    // The form keeps its table, shown when the dialogs are looked through.
    assert.deepEqual(await chineseOnPage(), []);
});

// 公式编制: opens the dialog, hands `path` to the file field `name` and waits for `ready`.
async function fitDialogWith(name, path, ready = '.fit-report:not(:empty)') {
    await page.click('#formula-fit');
    await page.waitForSelector('#fit-dialog[open]');
    await (await page.$(`#fit-dialog [name="${name}"]`)).uploadFile(path);
    await page.waitForSelector(`#fit-dialog ${ready}`);
}

test('公式编制: a table\'s formulas and errors as hyetra-cli fit writes them; the chosen formula becomes the model', async () => {
    const tablePath = join(scratch, '城市三联表.csv');
    writeFileSync(tablePath, pitTableCsv({ periods: [1, 2, 3, 5, 10, 20, 30, 50, 100],
        durations: [5, 10, 15, 20, 30, 45, 60, 90, 120, 150, 180] }));
    await fitDialogWith('tableFile', tablePath);
    const formulas = join(scratch, 'fit-{form}.csv');
    const report = execFileSync(cliPath, ['fit', '--pit', '城市三联表.csv', '--formula-out', formulas,
        '--errors', join(scratch, 'errors-{form}.csv')], { cwd: scratch });
    await page.waitForFunction(() => document.querySelector('#fit-dialog .fit-report').textContent.length > 100);
    // The two builds' fits agree to their last digits (see fitFixtures.mjs).
    assertSameNumbers(assert, await page.$eval('#fit-dialog .fit-report', pre => pre.textContent),
        report.toString('utf8').replace(/\r\n/g, '\n'), 1e-4, 'report');
    // Nine P, the means and the verdict; X and U of each of the three forms.
    const errorRows = await page.$$eval('#fit-dialog .fit-errors tr', rows => rows.map(row => row.children.length));
    assert.deepEqual(errorRows, Array(12).fill(7));
    for (const form of ['total', 'per-period', 'interval']) {
        await page.select('#fit-dialog [name="curveForm"]', form);
        const formula = await download('#fit-dialog [name="saveFormula"]');
        assert.equal(formula.name, `城市三联表.${form}.csv`);
        assertSameNumbers(assert, formula.bytes.toString('utf8'), readFileSync(join(scratch, `fit-${form}.csv`), 'utf8'), 1e-4, form);
        const errors = await download('#fit-dialog [name="saveErrors"]');
        assertSameNumbers(assert, errors.bytes.toString('utf8'), readFileSync(join(scratch, `errors-${form}.csv`), 'utf8'), 1e-4, form);
    }
    await page.click('#fit-dialog [name="logAxes"]');
    await screenshot('fit-table-zh.png');

    // The per-P lines as the model: the storm of P = 2 from its line.
    await page.select('#fit-dialog [name="curveForm"]', 'per-period');
    await page.click('#fit-dialog [name="useModel"]');
    await page.waitForSelector('#fit-dialog:not([open])');
    const storm = cli('--formula', join(scratch, 'fit-per-period.csv'), '--P', '2', '--T', '120', '--r', '0.4');
    const [header, ...rows] = csvRows(storm);
    assert.deepEqual(await tableHeader(), header);
    assert.deepEqual((await tableRows()).slice(0, 5), rows.slice(0, 5));
});

test('公式编制: a refused table gets hyetra-cli fit\'s message naming its row and column, and what was shown stays', async () => {
    const goodPath = join(scratch, 'good.csv');
    writeFileSync(goodPath, pitTableCsv({ periods: [1, 2, 3, 5, 10, 20, 30, 50, 100], durations: [5, 10, 15, 20, 30, 60, 120] }));
    await fitDialogWith('tableFile', goodPath);
    const shown = await page.$eval('#fit-dialog .fit-report', pre => pre.textContent);
    const tablePath = join(scratch, 'refused.csv');
    writeFileSync(tablePath, 'P,5,10,15,30\r\n2,2.1,1.7,1.5,1.1\r\n5,2.6,x,1.8,1.3\r\n10,3.0,2.4,2.1,1.5\r\n');
    await (await page.$('#fit-dialog [name="tableFile"]')).uploadFile(tablePath);
    const expected = spawnSync(cliPath, ['fit', '--pit', 'refused.csv'], { cwd: scratch }).stderr.toString('utf8');
    assert.equal(`hyetra-cli fit: ${await message()}\n`, expected);
    assert.match(expected, /第3行第3列/);
    assert.equal(await page.$eval('#fit-dialog .fit-report', pre => pre.textContent), shown);
    await page.click('#message-ok');
    // A choice the facade refuses puts the cursor in its field.
    await page.$eval('#fit-dialog [name="returnPeriods"]', field => (field.value = '20, 2'));
    await page.click('#fit-dialog [name="refit"]');
    assert.match(await message(), /20, 2/);
    await page.click('#message-ok');
    await page.waitForFunction(() => document.activeElement?.name === 'returnPeriods');
});

test('公式编制 from station records: progress, the years left out, r, the frequency chart, and hyetra-cli records\' table', async () => {
    const recordPath = join(scratch, 'station.csv');
    writeFileSync(recordPath, recordCsv(stationRecord({ firstYear: 2001, years: 6, stepMin: 5, missing: { year: 2003, months: 2 } })));
    await page.click('#formula-fit');
    await page.waitForSelector('#fit-dialog[open]');
    await page.click('#fit-dialog .fit-records summary');
    await page.select('#fit-dialog [name="stepMin"]', '5');
    await (await page.$('#fit-dialog [name="recordFiles"]')).uploadFile(recordPath);
    await page.waitForSelector('#fit-dialog .fit-report:not(:empty)');
    const pitPath = join(scratch, 'station-pit.csv');
    const summary = cli('records', '--records', recordPath, '--step-min', '5', '--pit', pitPath, '--peak-ratio').toString('utf8');
    const pit = await download('#fit-dialog [name="savePit"]');
    assert.ok(pit.bytes.equals(readFileSync(pitPath)));
    const leftOut = await page.$$eval('#fit-dialog .fit-years tr.left-out td:first-child', cells => cells.map(cell => cell.textContent));
    assert.deepEqual(leftOut, ['2003']);
    const weighted = summary.split('\r\n').find(line => line.startsWith('历时加权')).split(',').pop();
    assert.equal(await page.$eval('#fit-dialog .fit-peaks tr:last-child td:last-child', cell => cell.textContent), weighted);
    assert.ok(await page.$eval('#fit-dialog .fit-frequency-chart canvas', canvas => canvas.width > 0));
    await screenshot('fit-records-zh.png');

    // The table fitted is the records': hyetra-cli fit of it prints the same report.
    const report = spawnSync(cliPath, ['fit', '--pit', 'station-pit.csv'], { cwd: scratch }).stdout.toString('utf8');
    const shown = await page.$eval('#fit-dialog .fit-report', pre => pre.textContent);
    assertSameNumbers(assert, shown.replace(/^.*三联表\.csv/m, ''),
        report.replace(/\r\n/g, '\n').replace(/^.*station-pit\.csv/m, ''), 1e-4, 'report');
});

test('公式编制: a long record reads with a moving progress bar and 取消 stops it, the page answering meanwhile', async () => {
    const recordPath = join(scratch, 'long.csv');
    writeFileSync(recordPath, recordCsv(stationRecord({ firstYear: 1991, years: 12, stepMin: 1 })));
    await page.click('#formula-fit');
    await page.waitForSelector('#fit-dialog[open]');
    await page.click('#fit-dialog .fit-records summary');
    await (await page.$('#fit-dialog [name="recordFiles"]')).uploadFile(recordPath);
    await page.waitForFunction(() => document.querySelector('#fit-dialog .fit-progress progress').value > 0.05);
    await page.click('#fit-dialog [name="cancelRecords"]');
    await page.waitForSelector('#fit-dialog .fit-progress', { hidden: true });
    assert.equal(await page.$eval('#fit-dialog .fit-record-results', part => part.hidden), true);
    assert.equal(await page.$('#message-dialog[open]'), null);
    await page.click('#fit-dialog [value="close"]');
    await submitModelForm({ returnPeriods: '5' });
    await page.waitForSelector('#model-dialog:not([open])');
    assert.match((await chartLabels())[0], /5/);
});

test('公式编制 in English: every text of the dialog from the catalog', async () => {
    await chooseLanguage('en');
    const tablePath = join(scratch, 'table.csv');
    writeFileSync(tablePath, pitTableCsv({ periods: [1, 2, 3, 5, 10, 20, 30, 50, 100], durations: [5, 10, 15, 20, 30, 60, 120] }));
    await fitDialogWith('tableFile', tablePath);
    await page.click('#fit-dialog .fit-records summary');
    const chinese = await page.$eval('#fit-dialog', dialog => {
        const texts = [];
        const walker = document.createTreeWalker(dialog, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode())
            if (/[\u4e00-\u9fff]/.test(node.textContent) && !node.parentElement.closest('[data-facade]'))
                texts.push(node.textContent.trim());
        for (const element of dialog.querySelectorAll('[title]'))
            if (/[\u4e00-\u9fff]/.test(element.title))
                texts.push(element.title);
        return texts;
    });
    assert.deepEqual(chinese, []);
    assert.match(await page.$eval('#fit-dialog .fit-report', pre => pre.textContent), /formula/i);
    await screenshot('fit-table-en.png');
});
