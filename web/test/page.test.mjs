// The page in headless Chromium: what it shows and downloads must be hyetra-cli's texts and
// bytes, and nothing it loads may come from the network. Needs build-web/site/ (scripts/web.sh),
// Debian's chromium and the desktop's build/cli/hyetra-cli; HYETRA_CLI, HYETRA_WEB_SITE and
// HYETRA_CHROMIUM name others. With HYETRA_WEB_SCREENSHOTS=DIR the page's pictures go to DIR.
//   node --test web/test/page.test.mjs
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, resolve } from 'node:path';
import { after, before, beforeEach, test } from 'node:test';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';
import { assertSameParts, documentText, unzip } from './docx.mjs';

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
const leaks = [];      // requests that would have left the machine
const requested = [];  // every request the page made

before(async () => {
    startUpModel = (await createRequire(import.meta.url)(join(site, 'hyetra.js'))()).startUpModelText();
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
    page.on('request', request => {
        const url = new URL(request.url());
        requested.push(request.url());
        const local = url.protocol === 'file:' || url.protocol === 'data:' || url.protocol === 'blob:' ||
            url.hostname === '127.0.0.1';
        if (local)
            request.continue();
        else {
            leaks.push(request.url());
            request.abort();
        }
    });
    page.on('pageerror', error => leaks.push(`page error: ${error.message}`));
});

after(async () => {
    await browser?.close();
    rmSync(scratch, { recursive: true, force: true });
});

// Every test starts from the page as a first visit shows it.
beforeEach(async () => {
    await page.goto(pageUrl);
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await chartLabels();
});

// hyetra-cli's standard output, as bytes.
function cli(...args) {
    return execFileSync(cliPath, args, { stdio: 'pipe' });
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
function tableRows() {
    return page.$$eval('#table .grid-row', rows => rows.map(row => [...row.children].map(cell => cell.textContent)));
}

function tableHeader() {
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
    assert.ok(csvFile.bytes.equals(csv));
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
    assert.ok((await download('#save-csv')).bytes.equals(cli(...args)));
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
    assert.ok((await download('#save-csv')).bytes.equals(csv));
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
        if (focus)
            assert.equal(await page.evaluate(() => document.activeElement.name), focus);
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

test('a GB18030 model file opens, computes as hyetra-cli and saves as the same model in UTF-8', async () => {
    assert.equal((await download('#save-model')).bytes.toString('utf8'), startUpModel);

    const text = startUpModel.replace('降雨历时=120', '降雨历时=180') + '时段=10\r\n计算方法=block\r\n重现期组=2,20\r\n';
    const path = join(scratch, '城市雨型.txt');
    writeFileSync(path, execFileSync('iconv', ['-f', 'UTF-8', '-t', 'GB18030'], { input: text }));
    await (await page.$('#model-file')).uploadFile(path);
    await page.waitForFunction(() => !document.getElementById('set-panel').hidden);
    const csv = cli('--model', path);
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
    await page.select('#language', 'en');
    const [overall, average] = cli('--lang', 'en', '--summary').toString('utf8').split('\r\n');
    const check = async () => {
        assert.deepEqual(await chartLabels(), ['Return period P=2 yr', 'Duration t=120 min', 'Peak ratio r=0.4', overall, average]);
        assert.deepEqual(await chineseOnPage(), []);
        const csv = await download('#save-csv');
        assert.ok(csv.bytes.equals(cli('--lang', 'en')));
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
    await page.select('#language', 'zh');
    assert.equal((await chartLabels())[0], '重现期   P=2年');
    assert.equal(await page.$eval('#new-model', button => button.textContent), '新建雨型');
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
    assert.ok(requested.some(url => url.endsWith('/hyetra.js')), 'the interception saw the page load');
    assert.deepEqual(leaks, []);
});
