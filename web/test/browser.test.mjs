// The web page in Debian's chromium, headless, driven by puppeteer-core:
// the form shows the native tool's figures, units and marks, reads a
// decimal comma and shows every refusal beside its field; every reference
// vector runs inside the page bit for bit; a history file draws its charts
// (a child's defaults apart from the line, 150,000 rows thinned, only ISO
// dates, weighings, warnings, the shared history files with the profile
// from the form) and downloads what `quorin batch` writes; axe-core finds
// nothing.
// The page is served by this test on 127.0.0.1 at a free port; the browser
// and the server are stopped after, also on failure. Screenshots at 1280
// and 390 px wide go to QUORIN_SCREENSHOTS.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { availableParallelism, tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { serve } from './static-server.mjs';

function setting(name) {
    const value = process.env[name];
    if (!value) throw new Error(`${name} is not set (the test runs under CTest)`);
    return value;
}

const site = setting('QUORIN_SITE');
const screenshots = setting('QUORIN_SCREENSHOTS');
const modules = createRequire(join(setting('QUORIN_BROWSER_MODULES'), 'package.json'));
const puppeteer = modules('puppeteer-core');
const description = (await import(pathToFileURL(join(site, 'algorithm-quorin', 'report-description.js')).href)).default;

let server;
let browser;
let page;
let profile;
let work;
const external = [];
const pageErrors = [];

before(async () => {
    server = await serve({
        '/test/reference-vectors.txt': setting('QUORIN_VECTORS'),
        '/test/reference-vectors.mjs': setting('QUORIN_VECTOR_CHECKER'),
        '/test/axe.min.js': modules.resolve('axe-core/axe.min.js'),
        '/': site,
    });
    profile = mkdtempSync(join(tmpdir(), 'quorin-chromium-'));
    mkdirSync(screenshots, { recursive: true });
    work = mkdtempSync(join(screenshots, 'browser-test-files-'));
    browser = await puppeteer.launch({
        executablePath: setting('QUORIN_CHROMIUM'),
        headless: 'shell', // a plain --headless
        userDataDir: profile,
        downloadBehavior: { policy: 'allow', downloadPath: join(work, 'downloads') },
        args: [
            '--disable-gpu', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync',
            // A container's /dev/shm may be too small for chromium.
            '--disable-dev-shm-usage',
            // Chromium's sandbox refuses to start as root.
            ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
        ],
    });
    page = await browser.newPage();
    await phone();
    page.on('request', (request) => {
        if (!request.url().startsWith(`${server.url}/`)) external.push(request.url());
    });
    page.on('pageerror', (error) => pageErrors.push(String(error)));
    // Every task of the page's main thread longer than 50 ms, as the
    // browser's long-task observer reports them.
    await page.evaluateOnNewDocument(() => {
        window.longTasks = [];
        new PerformanceObserver((list) => {
            for (const entry of list.getEntries()) window.longTasks.push(Math.round(entry.duration));
        }).observe({ type: 'longtask' });
    });
    await page.goto(`${server.url}/index.html`, { waitUntil: 'load' });
    await page.waitForSelector('#figures tbody tr');
});

after(async () => {
    await browser?.close();
    await server?.close();
    if (profile) rmSync(profile, { recursive: true, force: true });
    if (work) rmSync(work, { recursive: true, force: true });
});

// Only the width changes: a change of isMobile or hasTouch would make
// puppeteer reload the page, and lose what the test put on it.
const phone = (on = page) => on.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
const desktop = (on = page) => on.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });

/** Screenshots of the page as it is, at desktop and at phone width. */
async function snapshots(name, on = page) {
    await desktop(on);
    await on.screenshot({ path: join(screenshots, `page-${name}-1280.png`), fullPage: true });
    await phone(on);
    await on.screenshot({ path: join(screenshots, `page-${name}-390.png`), fullPage: true });
}

/** axe-core's violations on the page as it is: none, at both widths. */
async function assertAccessible(where) {
    if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ url: '/test/axe.min.js' });
    for (const width of [desktop, phone]) {
        await width();
        // axe's own long tasks are not the page's: forgotten, once the
        // observer has had its turn to list them.
        const violations = await page.evaluate(async () => {
            const before = window.longTasks.length;
            const found = (await window.axe.run(document)).violations;
            await new Promise((done) => setTimeout(done, 50));
            window.longTasks.length = before;
            return found.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
        });
        assert.deepEqual(violations, [], where);
    }
}

const options = { sex: '--sex', age: '--age', heightCm: '--height', weightKg: '--weight', impedance: '--impedance' };
function nativeReport(person, json = true) {
    const args = ['report', ...(json ? ['--json'] : []), ...Object.entries(person).map(([k, v]) => `${options[k]}=${v}`)];
    const run = spawnSync(setting('QUORIN_TOOL'), args, { encoding: 'utf8' });
    assert.equal(run.status, 0, `quorin: ${run.stderr}`);
    return json ? JSON.parse(run.stdout) : run.stdout;
}

// The value and note of each line of quorin report's table.
const tableLine = (line) => ({ shown: line.slice(22, 32).trim(), note: line.slice(44).trim() || null });

// Typed with the keyboard, as a person would.
async function fillForm(person, typed = {}) {
    await page.click('#show-measurement');
    await page.select('#person [name=sex]', person.sex);
    for (const name of ['age', 'heightCm', 'weightKg', 'impedance']) {
        const selector = `#person [name=${name}]`;
        await page.$eval(selector, (input) => { input.value = ''; });
        await page.type(selector, typed[name] ?? String(person[name]));
    }
    await page.click('#person button[type=submit]');
}

const shownRows = () => page.$$eval('#figures tbody tr', (rows) => rows.map((row) => ({
    key: row.dataset.key,
    value: row.dataset.value,
    shown: row.querySelector('td.value').textContent,
    unit: row.querySelector('td:last-child').textContent,
    mark: row.dataset.mark ?? null,
    from: row.dataset.from ?? null,
    note: row.querySelector('.mark')?.textContent ?? null,
})));

const bits = (x) => {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, x);
    return view.getBigUint64(0).toString(16).padStart(16, '0');
};

async function assertNativeFigures(person, typed) {
    await fillForm(person, typed);
    const native = nativeReport(person);
    const lines = nativeReport(person, false).trimEnd().split('\n').map(tableLine);
    const rows = await shownRows();
    assert.deepEqual(rows.map((r) => r.key), description.figures.map((f) => f.key));
    rows.forEach((row, i) => {
        const figure = description.figures[i];
        const want = native[figure.key];
        const where = `${JSON.stringify(person)} ${figure.key}`;
        if (want === null) {
            assert.equal(row.value, 'null', where);
        } else {
            assert.equal(bits(Number(row.value)), bits(want), `${where}: page ${row.value}, native ${want}`);
            assert.equal(row.shown, lines[i].shown, where);
        }
        assert.equal(row.unit, figure.unit.replace('kg/m2', 'kg/m²'), where);
        assert.equal(row.mark, native.notes[figure.key] ?? null, where);
        assert.equal(row.note, lines[i].note, where);
    });
    return rows;
}

test('the form shows the native figures with their units and marks', async () => {
    for (const person of [
        { sex: 'female', age: 52, heightCm: 163, weightKg: 61.7, impedance: 590 },
        { sex: 'male', age: 45, heightCm: 180, weightKg: 200, impedance: 380 },
    ]) {
        await assertNativeFigures(person);
    }
    // A child: the masses worked out from a default rate are marked too.
    const rows = await assertNativeFigures({ sex: 'male', age: 8, heightCm: 128, weightKg: 26.4, impedance: 640 });
    const byKey = Object.fromEntries(rows.map((r) => [r.key, r]));
    assert.equal(byKey.body_fat_rate.note, 'no estimate below age 10');
    for (const key of ['fat_mass_kg', 'lean_mass_kg', 'body_water_kg', 'muscle_mass_kg']) {
        assert.equal(byKey[key].mark, 'age_gate', key);
        assert.match(byKey[key].note, /^from .*: no estimate below age 10$/, key);
    }
    assert.equal(byKey.height_m.mark, null);
    await snapshots('form');
    await assertAccessible('the form with a child\'s figures');
});

test('a decimal comma typed into the weight is a decimal point', async () => {
    assert.deepEqual(await page.$eval('#weightKg', (i) => [i.type, i.inputMode]), ['text', 'decimal']);
    await assertNativeFigures({ sex: 'female', age: 34, heightCm: 168, weightKg: 68.5, impedance: 540 }, { weightKg: '68,5' });
    const bmi = await page.$eval('#figures tr[data-key=bmi] td.value', (td) => td.textContent);
    assert.equal(bmi, '24.2');
});

const fieldErrors = () => page.$$eval('#person .field input, #person .field select', (inputs) => inputs
    .filter((i) => i.getAttribute('aria-invalid') === 'true')
    .map((i) => [i.name, document.getElementById(i.getAttribute('aria-describedby')).textContent]));

test('every refusal is shown at once, beside its field, in the form\'s words', async () => {
    await fillForm({ sex: 'male', age: 200, heightCm: 5, weightKg: 0, impedance: 500 });
    assert.deepEqual(await fieldErrors(), [
        ['age', "Age: '200' is out of range (accepted: 0 to 150 years, whole numbers)."],
        ['heightCm', "Height: '5' is out of range (accepted: 30 to 300 cm, whole numbers)."],
        ['weightKg', "Weight: '0' is out of range (accepted: 1 to 700 kg)."],
    ]);
    assert.equal(await page.$eval('#person-error', (e) => e.textContent), '3 fields need a change.');
    assert.equal(await page.$eval('#figures', (e) => e.hidden), true);
    assert.equal(await page.evaluate(() => document.activeElement.name), 'age');
    await snapshots('form-errors');
    await assertAccessible('the form with three refusals');

    // A measurement refused as a whole names the inputs to check by the form's labels, and marks them.
    await fillForm({ sex: 'male', age: 30, heightCm: 300, weightKg: 1, impedance: 500 });
    assert.equal(await page.$eval('#person-error', (e) => e.textContent),
        'The body-mass index of these height and weight is 0.1, outside 5 to 250: check Height and Weight.');
    assert.deepEqual((await fieldErrors()).map(([name]) => name), ['heightCm', 'weightKg']);
    assert.equal(await page.evaluate(() => document.activeElement.name), 'heightCm');
    await snapshots('form-implausible');
    await assertAccessible('the form with a body-mass index no person has');

    await fillForm({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 }, { weightKg: '7O', impedance: '5,0,0' });
    assert.deepEqual(await fieldErrors(), [
        ['weightKg', "Weight: '7O' is not a number."],
        ['impedance', "Impedance: '5,0,0' is not a whole number."],
    ]);
    await fillForm({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 });
    assert.deepEqual(await fieldErrors(), []);
    assert.equal(await page.$eval('#figures', (e) => e.hidden), false);
});

test('every reference vector gives the native bits inside the page', async () => {
    const result = await page.evaluate(async () => {
        const quorin = await import('/algorithm-quorin/algorithm-quorin.js');
        const { checkVectors } = await import('/test/reference-vectors.mjs');
        const text = await (await fetch('/test/reference-vectors.txt')).text();
        return checkVectors(text, quorin);
    });
    assert.ok(result.calls > 0, 'no call ran');
    assert.equal(result.failed, 0, `${result.failed} of ${result.calls} calls differ in chromium:\n${result.failures.join('\n')}`);
});

test('every reference vector gives the native bits through many inside the page', async () => {
    const result = await page.evaluate(async () => {
        const { many } = await import('/algorithm-quorin/algorithm-quorin.js');
        const { checkVectorsMany } = await import('/test/reference-vectors.mjs');
        const text = await (await fetch('/test/reference-vectors.txt')).text();
        return checkVectorsMany(text, many);
    });
    assert.ok(result.calls > 0, 'no call ran');
    assert.equal(result.failed, 0, `${result.failed} of ${result.calls} calls differ in chromium:\n${result.failures.join('\n')}`);
});

function historyFile(name, text) {
    const file = join(work, name);
    writeFileSync(file, text);
    return file;
}

// The page's main thread is never blocked for more than 100 ms while it
// reads and draws a history.
const mostBlocked = 100;
const forgetLongTasks = () => page.evaluate(() => { window.longTasks.length = 0; });
async function assertNeverBlocked(where) {
    const tasks = await page.evaluate(() => window.longTasks);
    assert.ok(tasks.every((ms) => ms <= mostBlocked), `${where}: tasks of ${tasks.join(', ')} ms on the main thread`);
    return tasks;
}

async function loadHistory(path) {
    await page.click('#show-history');
    await forgetLongTasks();
    const name = path.split('/').pop();
    const input = await page.$('#history-file');
    await page.$eval('#history-status', (e) => { e.textContent = ''; });
    // The same file picked again is a change too.
    await page.$eval('#history-file', (i) => { i.value = ''; });
    await input.uploadFile(path);
    await page.waitForFunction((n) => {
        const status = document.querySelector('#history-status').textContent;
        return status.startsWith(n) && !status.endsWith('reading…');
    }, { timeout: 120000 }, name);
    await assertNeverBlocked(`reading ${name}`);
    return page.$eval('#history-status', (e) => e.textContent);
}

const problemsShown = () => page.$$eval('#history-problems li', (items) => items.map((i) => i.textContent));

const charts = () => page.$$eval('figure.trend', (figures) => figures.map((f) => ({
    key: f.dataset.key,
    rows: Number(f.dataset.rows),
    measured: Number(f.dataset.measured),
    marked: Number(f.dataset.marked),
    markers: Number(f.dataset.markers ?? 0),
    vertices: Number(f.dataset.vertices ?? 0),
    summary: f.querySelector('.summary').textContent,
    ticks: [...f.querySelectorAll('svg text[data-tick]')].map((t) => t.textContent),
    note: f.querySelector('.marked-note')?.textContent ?? null,
})));

// An SVG element has focus(), though puppeteer's focus wants HTML.
const focusChart = (key) => page.$eval(`figure.trend[data-key=${key}] svg`, (svg) => svg.focus());

// The charts drawn first: the weight, then three figures in the report's order.
const chartKeys = ['weight_kg', 'body_fat_rate', 'body_water_rate', 'muscle_rate'];

test('the sample history: dated ticks, the change since the first day, a readout, the file named', async () => {
    await page.click('#show-history');
    await page.click('#history-sample');
    await page.waitForSelector('figure.trend svg');
    assert.equal(await page.$eval('#history-file', (i) => i.files[0]?.name), 'sample-history.csv');
    assert.match(await page.$eval('#history-status', (e) => e.textContent), /^sample-history.csv: 24 measurements$/);
    const shown = await charts();
    assert.deepEqual(shown.map((c) => [c.key, c.rows, c.measured, c.vertices]), chartKeys.map((k) => [k, 24, 24, 24]));
    assert.equal(shown[0].summary, '77.5 kg on 15 Jun; 7 days: −0.3 kg; 30 days: −1.7 kg; since 5 Jan: −6.5 kg');
    assert.deepEqual(shown.map((c) => c.ticks), chartKeys.map(() => ['Feb 2026', 'Mar', 'Apr', 'May', 'Jun']));

    // The arrow keys walk the rows; the pointer reads the nearest one.
    await focusChart('weight_kg');
    await page.keyboard.press('End');
    const readout = () => page.$eval('figure.trend[data-key=weight_kg] .readout', (e) => e.textContent);
    assert.equal(await readout(), '15 Jun 2026: 77.5 kg');
    await page.keyboard.press('ArrowLeft');
    assert.equal(await readout(), '8 Jun 2026: 77.8 kg');
    const box = await (await page.$('figure.trend[data-key=weight_kg] svg')).boundingBox();
    await page.mouse.move(box.x + box.width * (40 / 320) + 1, box.y + box.height / 2);
    assert.equal(await readout(), '5 Jan 2026: 84.0 kg');
    await snapshots('history');
    await assertAccessible('the sample history');
});

test('the download is the CSV that quorin batch writes for the same file', async () => {
    // The sample's quoted notes, the child's marks and CRLF line ends; rows
    // the charts leave out for their date, which batch (reading no dates)
    // writes, a byte-order mark and a row batch rejects.
    const crlf = historyFile('crlf.csv', readFileSync(join(site, 'sample-history.csv'), 'utf8').replaceAll('\n', '\r\n'));
    const badDates = historyFile('bad-dates.csv', '\ufeffdate,sex,age,height_cm,weight_kg,impedance\n' +
        '2026-01-05,male,40,180,80.5,500\n' +
        'someday,male,40,180,80.25,505\n' +
        '"2026-02-30",female,35,165,61,560\n' +
        '2026-01-12,male,400,180,80,500\n');
    // A file batch wrote before, figures and notes included: read as
    // --replace-figures reads it, with fresh figures in the download.
    const written = spawnSync(setting('QUORIN_TOOL'), ['batch', '--quiet', join(site, 'sample-history.csv')]);
    assert.equal(written.status, 0, String(written.stderr));
    const again = historyFile('written-before.csv', written.stdout.toString());
    for (const file of [join(site, 'sample-history.csv'), childHistory(), crlf, badDates, again]) {
        const status = await loadHistory(file);
        if (file === badDates) assert.match(status, /: 1 measurement, 3 rows left out$/);
        await page.click('#history-download');
        const saved = join(work, 'downloads', file.split('/').pop().replace(/\.csv$/, '-figures.csv'));
        for (let i = 0; i < 100 && !existsSync(saved); i++) await new Promise((done) => setTimeout(done, 50));
        assert.ok(existsSync(saved), `nothing in ${readdirSync(join(work, 'downloads'))}`);
        const native = spawnSync(setting('QUORIN_TOOL'), ['batch', '--quiet', '--replace-figures', file]);
        assert.equal(native.status, file === badDates ? 1 : 0, String(native.stderr));
        assert.ok(readFileSync(saved).equals(native.stdout), `${file}: the download differs from quorin batch's output`);
        if (file === again) assert.ok(native.stdout.equals(written.stdout), 'figures recomputed from a written file differ');
        if (file === badDates) {
            assert.deepEqual(readFileSync(saved, 'utf8').split('\n').slice(1, -1).map((line) => line.split(',')[0]),
                ['2026-01-05', 'someday', '"2026-02-30"']);
        }
    }
});

// A girl weighed every week from 7 to 10.
const ages = Array.from({ length: 4 * 52 }, (_, week) => 7 + Math.floor(week / 52));
const childHistory = () => historyFile('child.csv', ['date,sex,age,height_cm,weight_kg,impedance', ...ages.map((age, week) =>
    `${new Date(Date.UTC(2023, 0, 2 + 7 * week)).toISOString().slice(0, 10)},female,${age},` +
    `${122 + week / 10 | 0},${(23 + week / 25).toFixed(1)},${700 - week}`)].join('\n') + '\n');

test('a child\'s history: the age gate\'s defaults are squares outside the line, explained', async () => {
    assert.match(await loadHistory(childHistory()), /208 measurements$/);
    const gated = ages.filter((a) => a <= 9).length;
    const byKey = Object.fromEntries((await charts()).map((c) => [c.key, c]));
    for (const key of ['body_fat_rate', 'muscle_rate']) {
        const c = byKey[key];
        assert.deepEqual([c.rows, c.marked, c.measured, c.vertices], [208, gated, 208 - gated, 208 - gated], key);
        assert.ok(c.markers > 0, key);
        assert.match(c.note, new RegExp(`^${gated} values are the formula's default or a limit, not a measurement`), key);
        assert.match(c.summary, /; since 29 Dec 2025: [−+]\d/, key); // the first week at 10
    }
    assert.equal(byKey.weight_kg.marked, 0);
    const square = await page.$eval('figure.trend[data-key=body_fat_rate] rect.marked title', (t) => t.textContent);
    assert.equal(square, '2 Jan 2023: 5.0 %, no estimate below age 10: the formula\'s default, not a measurement');
    await focusChart('body_fat_rate');
    await page.keyboard.press('Home');
    assert.equal(await page.$eval('figure.trend[data-key=body_fat_rate] .readout', (e) => e.textContent), square);
    await snapshots('history-child');
    await assertAccessible('a child\'s history');
});

test('only ISO 8601 dates are read, by the history reader; the others are refused with their line', async () => {
    // [date, refused?] one a row, from line 2.
    const dates = [
        ['2026-01-05', false],
        ['02.01.2026', true],
        ['01/02/2026', true],
        ['2026-02-30', true],
        ['1', true],
        ['2026-02-29', true],
        ['2024-02-29', false],
        ['1900-02-29', true],
        ['2026-04-31', true],
        ['2026-1-5', true],
        ['2026-01-05 08:30', false],
        ['2026-01-06T08:30', false],
        ['2026-01-06T08:30:15', false],
        ['2026-01-06T08:30:15.250', false],
        ['2026-01-06T08:30:15.', true],
        ['2026-01-06T24:00', true],
        ['2026-01-06T08:60', true],
        ['2026-01-06T07:00-03', false],
        ['2026-01-06T23:30Z', false],
        ['2026-01-07T08:30+01:00', false],
        ['2026-01-07T08:30+25:00', true],
        ['2026-01-07T08:30+0160', true],
        ['2026-13-01', true],
        ['', true],
        ['January 5, 2026', true],
    ];
    const text = ['date,sex,age,height_cm,weight_kg,impedance',
        ...dates.map(([date]) => `"${date}",male,40,180,80,500`)].join('\n');
    // Labels in the reader's own zone, twelve hours ahead of UTC.
    await page.emulateTimezone('Pacific/Auckland');
    try {
        const status = await loadHistory(historyFile('dates.csv', text));
        const refused = dates.map(([date, no], i) => [date, no, i + 2]).filter(([, no]) => no);
        assert.equal(status, `dates.csv: ${dates.length - refused.length} measurements, ${refused.length} rows left out`);
        assert.ok(refused.length > 1 && dates.length - refused.length > 1);
        const problems = await problemsShown();
        assert.deepEqual(problems.map((p) => Number(/^line (\d+): date: /.exec(p)?.[1])), refused.map(([, , line]) => line));
        assert.equal(problems[0], "line 3: date: '02.01.2026' is not a date written as YYYY-MM-DD " +
            '(a time after it if wanted: YYYY-MM-DD HH:MM or YYYY-MM-DDTHH:MM:SS+01:00)');
        assert.equal(problems[2], "line 5: date: '2026-02-30' names no real day or time");
        const [weight] = await charts();
        assert.equal(weight.summary, '80.0 kg on 7 Jan 2026; 7 days: no change; 30 days: no change; since 29 Feb 2024: no change');
        await focusChart('weight_kg');
        await page.keyboard.press('End');
        const readout = () => page.$eval('figure.trend[data-key=weight_kg] .readout', (e) => e.textContent);
        assert.equal(await readout(), '7 Jan 2026 20:30: 80.0 kg'); // 08:30 at +01:00
        await page.keyboard.press('ArrowLeft');
        assert.equal(await readout(), '7 Jan 2026 12:30: 80.0 kg'); // 23:30 UTC
        await page.keyboard.press('ArrowLeft');
        assert.equal(await readout(), '6 Jan 2026 23:00: 80.0 kg'); // 07:00 at -03
        for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowLeft');
        assert.equal(await readout(), '6 Jan 2026 08:30: 80.0 kg'); // local, without a zone
        await page.keyboard.press('ArrowLeft');
        assert.equal(await readout(), '5 Jan 2026 08:30: 80.0 kg'); // a space before the time
        await page.keyboard.press('ArrowLeft');
        assert.equal(await readout(), '5 Jan 2026: 80.0 kg'); // local midnight, not the 4th
        await snapshots('history-dates');
    } finally {
        await page.emulateTimezone();
    }
});

test('150,000 rows: no page error, the line thinned to the chart\'s width, every row counted', async () => {
    const rows = 150000;
    const lines = ['date,sex,age,height_cm,weight_kg,impedance'];
    const start = Date.UTC(2010, 0, 1);
    for (let i = 0; i < rows; i++) {
        const when = new Date(start + i * 3600000).toISOString().slice(0, 16);
        lines.push(`${when}Z,male,40,180,${(80 + 5 * Math.sin(i / 500)).toFixed(1)},${500 + (i % 40)}`);
    }
    const file = historyFile('big.csv', `${lines.join('\n')}\n`);
    const errorsBefore = pageErrors.length;
    const began = Date.now();
    const status = await loadHistory(file);
    const took = Date.now() - began;
    assert.equal(status, `big.csv: ${rows} measurements`);
    assert.ok(took < 30000, `${took} ms to read, report and draw ${rows} rows`);
    const shown = await charts();
    assert.deepEqual(pageErrors.slice(errorsBefore), []);
    for (const c of shown) {
        assert.equal(c.rows, rows, c.key);
        assert.ok(c.vertices > 100 && c.vertices <= 4 * 270, `${c.key}: ${c.vertices} vertices`);
    }
    // The page's own timeline: from the file picked to its charts, and
    // the steps between (the worker's, then the drawing).
    const steps = await page.evaluate(() => {
        const last = (name) => performance.getEntriesByName(name).at(-1);
        const read = last('history: read');
        return { loaded: last('history: loaded').duration, read: read.duration, drawn: last('history: drawn').duration, worker: read.detail };
    });
    const ms = (x) => `${Math.round(x)} ms`;
    console.log(`# ${rows} rows read, reported and drawn in ${ms(steps.loaded)} (${took} ms as the test sees it): read ${ms(steps.read)} ` +
        `(the worker: opening ${ms(steps.worker.opening)}, reading ${ms(steps.worker.reading)}, arranging ${ms(steps.worker.arranging)}), ` +
        `drawn ${ms(steps.drawn)}; ${shown.map((c) => c.vertices).join(', ')} vertices`);
    // Beside quorin batch on the same file in the same run: batch as it
    // runs on the processors this test may use (its default on a machine
    // of that many), and with one job, as the page reads, in one worker.
    const batchTime = (...options) => {
        const began = process.hrtime.bigint();
        const run = spawnSync(setting('QUORIN_TOOL'), ['batch', '--quiet', ...options, file], { stdio: ['ignore', 'ignore', 'pipe'] });
        assert.equal(run.status, 0, String(run.stderr));
        return Number(process.hrtime.bigint() - began) / 1e6;
    };
    const jobs = availableParallelism();
    const [all, one] = [batchTime('--jobs', String(jobs)), batchTime('--jobs', '1')];
    const loaded = steps.loaded;
    console.log(`# the page: ${(loaded / all).toFixed(2)} times quorin batch --jobs ${jobs} (${ms(all)}), ` +
        `${(loaded / one).toFixed(2)} times batch --jobs 1 (${ms(one)}); at most 2 times batch: ${loaded <= 2 * all ? 'MET' : 'MISSED'}`);
    await snapshots('history-big');

    // A file that cannot be drawn takes the old charts away and says why.
    const bad = await loadHistory(historyFile('no-columns.csv', 'date,weight\n2026-01-01,80\n'));
    assert.equal(bad, 'no-columns.csv: nothing to draw, one problem listed below');
    assert.deepEqual(await problemsShown(), [
        "line 1: no column 'impedance' in the header (it needs sex, age, height_cm, weight_kg or weight_lb, and " +
        'impedance; hydration and date are optional; for the history of one person, give the sex, the height and ' +
        'the age or birth date once instead)',
    ]);
    assert.deepEqual(await charts(), []);
    assert.equal(await page.$eval('#history-download', (b) => b.disabled), true);
});

test('history rows that cannot be reported are left out with their line', async () => {
    const status = await loadHistory(historyFile('odd-history.csv', '\ufeffDate , Sex,AGE,height_cm,weight_kg,impedance,note\r\n' +
        '2026-02-01,female,30,165,60,560,"two\nlines"\r\n' +
        '2026-02-08,female,300,165,60,560,\r\n' +
        'someday,female,30,165,60,560,\r\n' +
        '2026-02-15,2,30,165,59.5,565,\r\n'));
    assert.equal(status, 'odd-history.csv: 2 measurements, 2 rows left out, 1 warning');
    assert.deepEqual(await problemsShown(), [
        'line 2: warning: lines 2\u20133 were read as one record: the quote opened on line 2 closes on line 3',
        "line 4: AGE: '300' is out of range (accepted: 0 to 150 years, whole numbers)",
        "line 5: Date: 'someday' is not a date written as YYYY-MM-DD (a time after it if wanted: YYYY-MM-DD HH:MM " +
        'or YYYY-MM-DDTHH:MM:SS+01:00)',
    ]);
    assert.deepEqual(await page.$$eval('#history-problems li.warning', (items) => items.length), 1);
    assert.equal((await charts())[1].vertices, 2);
});

test('a history file is read as quorin batch reads it: the same rows left out, the same lines and messages', async () => {
    const text = 'date,sex,age,height_cm,weight_kg,impedance,hydration_pct\n' +
        '2026-03-01,M,30,175,70.,500,\n' +
        '2026-03-02,female,50,170,50,3000,\n' +
        '2026-03-03,male,30,175,"1e1,5",x,\n' +
        '2026-03-04,male,30,175\n' +
        '2026-03-05,f,30,162,55,550,70,5\n' +
        '2026-03-06,male,30,175,70,500,70.5\n';
    await loadHistory(historyFile('like-batch.csv', text));
    const shown = await problemsShown();
    const dir = mkdtempSync(join(tmpdir(), 'quorin-page-'));
    try {
        writeFileSync(join(dir, 'like-batch.csv'), text);
        const run = spawnSync(setting('QUORIN_TOOL'), ['batch', '--quiet', 'like-batch.csv'], { cwd: dir, encoding: 'utf8' });
        const batch = run.stderr.trimEnd().split('\n').map((line) => line.replace(/^like-batch\.csv:(\d+): /, 'line $1: '));
        assert.deepEqual(shown, batch);
        assert.equal(shown.length, 4);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
    assert.equal((await charts())[1].vertices, 2);
});

// The form's sex, age, height and birth date: a history's profile.
async function setProfile({ sex = 'male', age = '30', height_cm: height = '175', birth_date: birth = '' } = {}) {
    await page.click('#show-measurement');
    await page.select('#person [name=sex]', sex);
    for (const [name, value] of [['age', age], ['heightCm', height], ['birthDate', birth]]) {
        await page.$eval(`#person [name=${name}]`, (input, text) => { input.value = text; }, value);
    }
}

const counted = (n, one, many) => `${n} ${n === 1 ? one : many}`;
const listed = (words) => (words.length < 2 ? words.join('') : `${words.slice(0, -1).join(', ')} and ${words.at(-1)}`);
const plainDialect = "delimiter ',' (found from the header)";
const profileLabels = { sex: 'Sex', age: 'Age', height_cm: 'Height', birth_date: 'Birth date' };

/** The status line the page shows for a history's rows (as the shared cases list them). */
function statusOf(name, rows, dialect, fromForm) {
    const of = (kind) => rows.filter((r) => r.kind === kind).length;
    const counts = [counted(of('reported'), 'measurement', 'measurements')];
    if (of('weighing')) counts.push(counted(of('weighing'), 'weighing without impedance', 'weighings without impedance'));
    if (of('refused')) counts.push(counted(of('refused'), 'row left out', 'rows left out'));
    const warnings = rows.filter((r) => r.warning).length;
    if (warnings) counts.push(counted(warnings, 'warning', 'warnings'));
    const how = [];
    if (dialect !== plainDialect) how.push(`; read with ${dialect}`);
    if (fromForm.length) how.push(`; ${listed(fromForm.map((key) => profileLabels[key]))} from the form`);
    return `${name}: ${counts.join(', ')}${how.join('')}`;
}

const historyCases = JSON.parse(readFileSync(setting('QUORIN_HISTORY_CASES'), 'utf8')).cases;

test('the shared history files through the file input, with no option set but the form\'s profile', async () => {
    // All but what the page cannot be told (a weight unit or a delimiter
    // given) and a profile that contradicts the file's columns, which the
    // form's never does: it fills in only what a file lacks.
    const chosen = historyCases.filter((c) => !('weight_unit' in (c.options ?? {})) && !('delimiter' in (c.options ?? {})) &&
        !(c.problem !== undefined && c.options !== undefined));
    const among = (has) => assert.ok(chosen.some(has), String(has));
    among((c) => c.problem !== undefined);
    among((c) => c.options?.birth_date !== undefined);
    among((c) => c.rows?.some((r) => r.kind === 'weighing'));
    among((c) => c.rows?.some((r) => r.warning));
    try {
        for (const [i, c] of chosen.entries()) {
            await setProfile(c.options);
            const name = `history-case-${i}.csv`;
            const bytes = c.file_base64 !== undefined ? Buffer.from(c.file_base64, 'base64') : Buffer.from(c.file);
            const status = await loadHistory(historyFile(name, bytes));
            const problems = await problemsShown();
            const drawnNothing = `${name}: nothing to draw, one problem listed below`;
            if (c.problem !== undefined) {
                assert.equal(status, drawnNothing, c.name);
                assert.ok(problems.length === 1 && problems[0].includes(c.problem), `${c.name}: ${problems}`);
                continue;
            }
            const header = c.file.split(/\r?\n/)[0].split(/[,;\t]/).map((n) => n.trim().toLowerCase());
            if (!header.some((n) => ['date', 'datetime', 'timestamp'].includes(n))) {
                assert.equal(status, drawnNothing, c.name);
                assert.equal(problems[0], "line 1: no column 'date' in the header (a history needs the date of each row: date, datetime or timestamp)", c.name);
                assert.deepEqual(await charts(), [], c.name);
                continue;
            }
            const fromForm = ['sex', 'age', 'height_cm', 'birth_date'].filter((key) => key in (c.options ?? {}));
            assert.equal(status, statusOf(name, c.rows, c.dialect, fromForm), c.name);
            const listedRows = c.rows.filter((r) => r.kind === 'refused' || r.warning)
                .map((r) => `line ${r.line}: ${r.kind === 'refused' ? r.why : `warning: ${r.warning}`}`);
            assert.equal(problems.length, listedRows.length, `${c.name}: ${problems}`);
            problems.forEach((p, k) => assert.ok(p.startsWith(listedRows[k]), `${c.name}: ${p} is not ${listedRows[k]}`));
            const drawn = c.rows.filter((r) => r.kind === 'reported').length;
            const weighed = c.rows.filter((r) => r.kind === 'weighing').length;
            assert.deepEqual((await charts()).map((ch) => [ch.key, ch.rows]),
                chartKeys.map((key) => [key, key === 'weight_kg' ? drawn + weighed : drawn]), c.name);
        }
    } finally {
        await setProfile();
    }
});

test('a file without sex, age or height takes them from the form, and says which the form must give', async () => {
    const file = historyFile('no-profile.csv', 'date,weight_kg,impedance\n2026-01-05,70,500\n2026-01-12,69.5,505\n');
    const nothing = (n) => `no-profile.csv: nothing to draw, ${n === 1 ? 'one problem' : `${n} problems`} listed below`;
    try {
        await setProfile({ age: '', height_cm: '' });
        assert.equal(await loadHistory(file), nothing(2));
        assert.deepEqual(await problemsShown(), [
            'line 1: the file has no age column: fill in Age or Birth date in the form',
            'line 1: the file has no height_cm column: fill in Height in the form',
        ]);
        // Back in the form and to the history again: the file is read with
        // what the form now gives.
        for (const [profile, status, problems] of [
            [{ age: '', height_cm: '175' }, nothing(1), ['line 1: the file has no age column: fill in Age or Birth date in the form']],
            [{ age: '3O', height_cm: '175' }, nothing(1), ["line 1: Age: '3O' is not a whole number"]],
            [{ age: '', height_cm: '175', birth_date: '2026-01-10' },
                'no-profile.csv: 1 measurement, 1 row left out; Sex, Height and Birth date from the form',
                ["line 2: date: '2026-01-05' is before the birth date 2026-01-10"]],
            [{ sex: 'female', age: '41', height_cm: '163' }, 'no-profile.csv: 2 measurements; Sex, Age and Height from the form', []],
        ]) {
            await setProfile(profile);
            await page.$eval('#history-status', (e) => { e.textContent = ''; });
            await page.click('#show-history');
            await page.waitForFunction(() => /^no-profile\.csv: (?!reading)/.test(document.querySelector('#history-status').textContent));
            assert.equal(await page.$eval('#history-status', (e) => e.textContent), status, JSON.stringify(profile));
            assert.deepEqual(await problemsShown(), problems, JSON.stringify(profile));
        }
        // The download is what batch writes given the same profile.
        await assertDownload(file, ['--sex', 'female', '--age', '41', '--height', '163'], 0);
    } finally {
        await setProfile();
    }
});

// What the download holds: byte for byte what quorin batch writes for the
// file with these options.
async function assertDownload(file, options, batchStatus) {
    const saved = join(work, 'downloads', file.split('/').pop().replace(/\.csv$/, '-figures.csv'));
    rmSync(saved, { force: true });
    await page.click('#history-download');
    for (let i = 0; i < 1200 && !existsSync(saved); i++) await new Promise((done) => setTimeout(done, 50));
    assert.ok(existsSync(saved), `nothing in ${readdirSync(join(work, 'downloads'))}`);
    const native = spawnSync(setting('QUORIN_TOOL'), ['batch', '--quiet', '--replace-figures', ...options, file], { maxBuffer: 2 ** 31 });
    assert.equal(native.status, batchStatus, String(native.stderr));
    assert.ok(readFileSync(saved).equals(native.stdout), `${file}: the download differs from quorin batch's output`);
}

test('weighings are drawn in the weight chart and counted apart; a record over several lines is a warning', async () => {
    // A scale app's export: semicolons, decimal commas, no sex, age or
    // height; two weighings in socks; a stray quote that joins four lines.
    const file = historyFile('scale-export.csv', [
        'date;weight_kg;impedance;note',
        '2026-01-05 07:10;61,4;540;',
        '2026-01-12 07:05;61,1;;socks on',
        '2026-01-19 07:12;60,8;538;',
        '2026-01-26 07:00;60,9;537;"new scale',
        '2026-02-02 07:08;60,6;536;',
        '2026-02-09 07:04;60,5;535;',
        '2026-02-16 07:03;60,2;535;x"',
        '2026-02-23 07:11;60,0;534;',
        '2026-03-02 07:09;59,8;;travel',
        '2026-03-09 07:06;59,9;533;',
        '2026-03-16 07:02;59,5;532;',
        '2026-03-23 07:07;59,3;531;',
        '2026-03-30 07:05;59,2;abc;',
    ].join('\n') + '\n');
    try {
        await setProfile({ sex: 'female', height_cm: '163', birth_date: '1990-05-17' });
        assert.equal(await loadHistory(file), 'scale-export.csv: 7 measurements, 2 weighings without impedance, 1 row left out, ' +
            "1 warning; read with delimiter ';' (found from the header), decimal commas; Sex, Height and Birth date from the form");
        assert.deepEqual(await problemsShown(), [
            'line 5: warning: lines 5\u20138 were read as one record: the quote opened on line 5 closes on line 8',
            "line 14: impedance: 'abc' is not a whole number",
        ]);
        assert.deepEqual(await page.$$eval('#history-problems li', (items) => items.map((i) => i.className)), ['warning', '']);
        const shown = await charts();
        assert.deepEqual(shown.map((c) => [c.key, c.rows]), chartKeys.map((key) => [key, key === 'weight_kg' ? 9 : 7]));
        assert.equal(shown[0].summary, '59.3 kg on 23 Mar; 7 days: −0.2 kg; 30 days: −1.6 kg; since 5 Jan: −2.1 kg');
        await focusChart('weight_kg');
        await page.keyboard.press('Home');
        await page.keyboard.press('ArrowRight');
        assert.equal(await page.$eval('figure.trend[data-key=weight_kg] .readout', (e) => e.textContent), '12 Jan 2026 07:05: 61.1 kg');
        await snapshots('history-semicolons-profile');
        await assertAccessible('a history with weighings and a warning');
        await assertDownload(file, ['--sex', 'female', '--height', '163', '--birth-date', '1990-05-17'], 1);
    } finally {
        await setProfile();
    }
});

test('a unit typed after the number is read when it is the field\'s, named when it is not; metres are answered in centimetres', async () => {
    const person = { sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 };
    await fillForm(person);
    const plain = await shownRows();
    // [what is typed, the fields refused with their messages]
    const cases = [
        [{ weightKg: '70 kg', heightCm: '175cm', impedance: '500 Ω', age: '30 years' }, []],
        [{ impedance: '500\u2126', weightKg: '70\u00a0kg' }, []],
        [{ weightKg: '154 lb' }, [['weightKg', "Weight: write the weight in kg ('lb' is pounds)."]]],
        [{ weightKg: '11 st', heightCm: '69 in' }, [
            ['heightCm', "Height: write the height in cm ('in' is inches)."],
            ['weightKg', "Weight: write the weight in kg ('st' is stone)."]]],
        [{ heightCm: '1,75' }, [['heightCm', 'Height: write the height in centimetres (175).']]],
        [{ heightCm: '1.8 m' }, [['heightCm', 'Height: write the height in centimetres (180).']]],
        [{ weightKg: '70 kilos' }, [['weightKg', "Weight: '70 kilos' is not a number."]]],
    ];
    for (const [typed, refused] of cases) {
        await fillForm(person, typed);
        assert.deepEqual(await fieldErrors(), refused, JSON.stringify(typed));
        if (refused.length === 0) assert.deepEqual(await shownRows(), plain, JSON.stringify(typed));
        else assert.equal(await page.evaluate(() => document.activeElement.name), refused[0][0], JSON.stringify(typed));
    }
});

test('an impedance no person of these inputs has is refused beside the impedance, with the range that is', async () => {
    await fillForm({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 2764 });
    const errors = await fieldErrors();
    assert.deepEqual(errors.map(([name]) => name), ['impedance']);
    const [, message] = errors[0];
    const [, high] = /^Impedance: 2764 ohm is more than the (\d+) ohm this sex, age, height and weight allow \(accepted with them: \d+ to \1 ohm\): basal metabolic rate comes out at -?\d+ kcal\/day, below 0, which no person has\.$/.exec(message) ?? [];
    assert.ok(high, message);
    assert.equal(await page.evaluate(() => document.activeElement.name), 'impedance');
    // The edge is the report's own: accepted there, refused one above.
    await fillForm({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: Number(high) });
    assert.deepEqual(await fieldErrors(), []);
    await fillForm({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: Number(high) + 1 });
    assert.deepEqual((await fieldErrors()).map(([name]) => name), ['impedance']);
    await snapshots('form-impedance');
    await assertAccessible('the form with an impedance out of the person\'s range');
    await fillForm({ sex: 'male', age: 30, heightCm: 175, weightKg: 70, impedance: 500 });
});

const readout = (key) => page.$eval(`figure.trend[data-key=${key}] .readout`, (e) => e.textContent);
const pressed = () => page.$eval('#history-periods [aria-pressed=true]', (b) => b.dataset.period);

test('periods, the keys that move them, the weight units and the figure chooser', async () => {
    await page.click('#show-history');
    await forgetLongTasks();
    await page.click('#history-sample');
    await page.waitForFunction(() => /^sample-history\.csv: 24/.test(document.querySelector('#history-status').textContent));
    // The sample: a weighing every Monday from 5 Jan to 15 Jun 2026.
    for (const [period, rows, from] of [['week', 2, '8 Jun'], ['month', 5, '18 May'], ['year', 24, '5 Jan'], ['all', 24, '5 Jan']]) {
        await page.click(`#history-periods button[data-period=${period}]`);
        await page.waitForFunction((n) => document.querySelector('figure.trend')?.dataset.rows === String(n) &&
            document.querySelectorAll('figure.trend').length === 4, {}, rows);
        const [weight] = await charts();
        assert.equal(await pressed(), period);
        assert.match(weight.summary, new RegExp(`^77\\.5 kg on 15 Jun; 7 days: −0\\.3 kg; 30 days: −1\\.7 kg; since ${from}: `), period);
    }
    await page.click('#history-periods button[data-period=month]');
    await page.waitForFunction(() => document.querySelector('figure.trend').dataset.rows === '5');
    assert.deepEqual((await charts())[0].ticks, ['15 May', '22 May', '29 May', '5 Jun', '12 Jun']);
    assert.equal(await page.$eval('#history-period-shown', (e) => e.textContent), 'Shown: 15 May 2026 to 15 Jun 2026');
    await snapshots('history-month');
    await assertAccessible('the month view');
    // Page Up: the month before; ↓: a week later; End: its last row.
    await focusChart('weight_kg');
    await page.keyboard.press('PageUp');
    await page.waitForFunction(() => document.querySelector('#history-period-shown').textContent === 'Shown: 15 Apr 2026 to 15 May 2026');
    assert.equal(await page.evaluate(() => document.activeElement.closest('figure')?.dataset.key), 'weight_kg');
    await page.keyboard.press('ArrowDown');
    await page.waitForFunction(() => document.querySelector('#history-period-shown').textContent === 'Shown: 22 Apr 2026 to 22 May 2026');
    await page.keyboard.press('End');
    assert.equal(await readout('weight_kg'), '18 May 2026: 78.9 kg');
    await page.keyboard.press('PageDown');
    await page.keyboard.press('PageDown');
    await page.waitForFunction(() => document.querySelector('#history-period-shown').textContent === 'Shown: 15 May 2026 to 15 Jun 2026');

    // The weight (and every mass) in pounds or stone, from the same bits.
    for (const [unit, shown] of [['lb', '170.9 lb'], ['st', '12.20 st'], ['kg', '77.5 kg']]) {
        await page.select('#history-unit', unit);
        await page.waitForFunction((u) => document.querySelector('figure.trend h2').textContent === `weight (${u})`, {}, unit);
        assert.ok((await charts())[0].summary.startsWith(`${shown} on 15 Jun`), unit);
    }

    // Every figure of the report can be drawn.
    const offered = await page.$$eval('#history-figures input', (boxes) => boxes.map((b) => b.value));
    assert.deepEqual(offered, ['weight_kg', ...description.figures.map((f) => f.key)]);
    await page.click('.figures-chooser summary');
    for (const key of ['bmi', 'visceral_fat_index', 'bmr_kcal', 'body_age', 'bone_mass_kg']) await page.click(`#history-figures input[value=${key}]`);
    await page.click('#history-figures input[value=muscle_rate]');
    await page.waitForFunction(() => document.querySelectorAll('figure.trend').length === 8);
    assert.deepEqual((await charts()).map((c) => c.key), ['weight_kg', 'bmi', 'body_fat_rate', 'body_water_rate', 'bone_mass_kg',
        'visceral_fat_index', 'bmr_kcal', 'body_age']);
    await snapshots('history-figures');
    await assertAccessible('the figure chooser');
    await assertNeverBlocked('the views of the sample');

    // Dark, where the system asks for it; forced colours, as Windows'
    // high contrast gives them: buttons keep a border, the line its colour.
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
    try {
        assert.equal(await page.$eval('body', (b) => getComputedStyle(b).backgroundColor), 'rgb(22, 27, 34)');
        await snapshots('history-dark');
        await assertAccessible('the dark scheme');
    } finally {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    }
    // (puppeteer's emulateMediaFeatures does not know forced-colors; the protocol does.)
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' }] });
    try {
        const borders = await page.$$eval('#history button', (buttons) => buttons.filter((b) => !b.closest('[hidden]'))
            .map((b) => [b.textContent, getComputedStyle(b).borderTopStyle, getComputedStyle(b).borderTopWidth]));
        assert.ok(borders.length > 4 && borders.every(([, style, w]) => style === 'solid' && w === '1px'), JSON.stringify(borders));
        await snapshots('history-forced-colours');
        await assertAccessible('forced colours');
    } finally {
        await cdp.send('Emulation.setEmulatedMedia', { features: [] });
        await cdp.detach();
    }
    // Back to the charts drawn first.
    for (const key of ['bmi', 'visceral_fat_index', 'bmr_kcal', 'body_age', 'bone_mass_kg', 'muscle_rate']) await page.click(`#history-figures input[value=${key}]`);
    await page.click('.figures-chooser summary');
    await page.click('#history-periods button[data-period=all]');
    await page.waitForFunction(() => document.querySelectorAll('figure.trend').length === 4 && document.querySelector('figure.trend').dataset.rows === '24');
});

// The window shown: its start and end (ms), the period pressed (null when
// zoomed to a window of its own), the weight chart's rows.
const shownWindow = () => page.evaluate(() => {
    const charts = document.querySelector('#charts');
    return {
        start: Number(charts.dataset.start), end: Number(charts.dataset.end),
        period: document.querySelector('#history-periods [aria-pressed=true]')?.dataset.period ?? null,
        rows: Number(document.querySelector('figure.trend')?.dataset.rows),
        text: document.querySelector('#history-period-shown').textContent,
    };
});
const nextWindow = (before) => page.waitForFunction(({ start, end }) => {
    const charts = document.querySelector('#charts');
    return Number(charts.dataset.start) !== start || Number(charts.dataset.end) !== end;
}, {}, before).then(shownWindow);
const span = (w) => w.end - w.start;
const middle = (w) => (w.start + w.end) / 2;

// Where the weight chart is, in CSS pixels: a point across its plot at
// fraction f of the svg's width, halfway down.
async function chartPoint(f) {
    await page.$eval('figure.trend[data-key=weight_kg] svg', (svg) => svg.scrollIntoView({ block: 'center' }));
    const box = await (await page.$('figure.trend[data-key=weight_kg] svg')).boundingBox();
    return { x: box.x + box.width * f, y: box.y + box.height / 2 };
}
// The row the weight chart reads at fraction f (the pointer moved away and back).
async function readAt(f) {
    const { x, y } = await chartPoint(f);
    await page.mouse.move(x - 20, y - 200);
    await page.mouse.move(x, y);
    return readout('weight_kg');
}

test('zoom and move: a drag, a pinch, Ctrl with the wheel, the keys and the buttons', async () => {
    // A weighing every day from 1 Jan to 29 Jun 2026, so that every
    // window the gestures make holds rows to read.
    const days = 180;
    const daily = historyFile('daily.csv', ['date,sex,age,height_cm,weight_kg,impedance', ...Array.from({ length: days }, (_, d) =>
        `${new Date(Date.UTC(2026, 0, 1 + d)).toISOString().slice(0, 10)},female,38,166,${(70 - d / 30 + Math.sin(d / 3)).toFixed(1)},${540 + (d % 9)}`)]
        .join('\n') + '\n');
    assert.equal(await loadHistory(daily), `daily.csv: ${days} measurements`);
    await desktop();
    await page.click('#history-periods button[data-period=month]');
    await page.waitForFunction(() => document.querySelector('figure.trend')?.dataset.rows === '32');
    const month = await shownWindow();
    assert.equal(month.text, 'Shown: 29 May 2026 to 29 Jun 2026');
    // Within a millisecond; a touch's within a thousandth (its points are
    // whole pixels).
    const close = (a, b, where, within = 1) => assert.ok(Math.abs(a - b) <= within, `${where}: ${a} is not ${b}`);

    // The buttons: half the window about its middle, then back.
    await page.click('#history-window [data-move=zoom-in]');
    let w = await nextWindow(month);
    close(span(w), span(month) / 2, 'zoomed in');
    close(middle(w), middle(month), 'zoomed in about the middle');
    assert.equal(w.period, null);
    assert.ok(w.rows < month.rows, `${w.rows} rows`);
    await page.click('#history-window [data-move=zoom-out]');
    w = await nextWindow(w);
    close(span(w), span(month), 'zoomed out');
    assert.equal(w.text, month.text);
    // Zoomed out past the whole history: All.
    for (let i = 0; i < 3; i++) {
        await page.click('#history-window [data-move=zoom-out]');
        w = await nextWindow(w);
    }
    assert.deepEqual([w.period, w.rows, w.text], ['all', days, 'Shown: all of the history']);
    await page.click('#history-periods button[data-period=month]');
    w = await nextWindow(w);
    await page.click('#history-window [data-move=earlier]');
    w = await nextWindow(w);
    assert.deepEqual([w.period, w.text], ['month', 'Shown: 29 Apr 2026 to 29 May 2026']);
    await page.click('#history-window [data-move=later]');
    w = await nextWindow(w);
    assert.deepEqual([w.period, w.text], ['month', month.text]);

    // + and − on a focused chart, which keeps the focus.
    await focusChart('weight_kg');
    await page.keyboard.press('+');
    w = await nextWindow(w);
    close(span(w), span(month) / 2, '+');
    assert.equal(await page.evaluate(() => document.activeElement.closest('figure')?.dataset.key), 'weight_kg');
    await page.keyboard.press('-');
    w = await nextWindow(w);
    close(span(w), span(month), '−');

    // Ctrl with the wheel zooms about the pointer: the row read there
    // stays the row read there. The wheel alone leaves the window be.
    const cdp = await page.createCDPSession();
    try {
        const wheel = async (f, deltaY, modifiers) => {
            const { x, y } = await chartPoint(f);
            await cdp.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x, y, deltaX: 0, deltaY, modifiers });
        };
        const under = await readAt(0.7);
        await wheel(0.7, -150, 2);
        w = await nextWindow(w);
        close(span(w), span(month) * Math.exp(-0.5), 'Ctrl and the wheel');
        assert.equal(await readAt(0.7), under);
        const zoomed = w;
        await wheel(0.7, 150, 0);
        await new Promise((done) => setTimeout(done, 300));
        assert.deepEqual(await shownWindow(), zoomed);

        // A mouse's drag: the row under the pointer follows it.
        const grabbed = await readAt(0.6);
        const [a, b] = [await chartPoint(0.6), await chartPoint(0.8)];
        await page.mouse.move(a.x, a.y);
        await page.mouse.down();
        await page.mouse.move(b.x, b.y, { steps: 5 });
        await page.mouse.up();
        w = await nextWindow(w);
        close(span(w), span(zoomed), 'dragged');
        assert.ok(w.end < zoomed.end);
        assert.equal(await readAt(0.8), grabbed);

        // Touch: two fingers spread apart zoom in by as much, the time
        // under their middle staying under it; one finger drags.
        const touch = async (type, points) => cdp.send('Input.dispatchTouchEvent', {
            type, touchPoints: points.map(({ x, y }, id) => ({ x, y, id })),
        });
        const [p1, p2, q1, q2] = await Promise.all([0.45, 0.55, 0.4, 0.7].map(chartPoint));
        const before = w;
        const underMiddle = await readAt(0.5);
        await touch('touchStart', [p1, p2]);
        for (const s of [0.25, 0.5, 0.75, 1]) {
            await touch('touchMove', [{ x: p1.x + (q1.x - p1.x) * s, y: p1.y }, { x: p2.x + (q2.x - p2.x) * s, y: p2.y }]);
        }
        await touch('touchEnd', []);
        w = await nextWindow(w);
        close(span(w), span(before) * ((p2.x - p1.x) / (q2.x - q1.x)), 'pinched', span(w) / 1000);
        assert.equal(w.period, null);
        assert.equal(await readAt(0.55), underMiddle);
        const pinched = w;
        const fingerAt = await readAt(0.4);
        await touch('touchStart', [await chartPoint(0.4)]);
        for (const f of [0.45, 0.5, 0.55, 0.6]) await touch('touchMove', [await chartPoint(f)]);
        await touch('touchEnd', []);
        w = await nextWindow(w);
        close(span(w), span(pinched), 'dragged by a finger', span(w) / 1000);
        assert.equal(await readAt(0.6), fingerAt);
    } finally {
        await cdp.detach();
    }
    await assertNeverBlocked('zooming and moving the sample');
    await snapshots('history-zoomed');
    await assertAccessible('a zoomed window');
    await page.click('#history-periods button[data-period=all]');
    await page.waitForFunction((n) => document.querySelector('figure.trend')?.dataset.rows === String(n), {}, days);
});

test('a file that names people has a chooser: each person\'s own history', async () => {
    // Two people on one scale, semicolons and decimal commas, by name.
    const lines = ['date;name;sex;age;height_cm;weight_kg;impedance'];
    for (let week = 0; week < 12; week++) {
        const day = new Date(Date.UTC(2026, 0, 5 + 7 * week)).toISOString().slice(0, 10);
        lines.push(`${day} 07:00;Ann;female;41;163;${(64 - week * 0.2).toFixed(1).replace('.', ',')};560`);
        if (week % 2 === 0) lines.push(`${day} 07:10;Ben;male;44;181;${(90 - week * 0.5).toFixed(1).replace('.', ',')};480`);
    }
    const status = await loadHistory(historyFile('two-people.csv', `${lines.join('\n')}\n`));
    assert.equal(status, "two-people.csv: 18 measurements; read with delimiter ';' (found from the header), decimal commas; 2 people in column name");
    assert.deepEqual(await page.$$eval('#history-person option', (options) => options.map((o) => o.textContent)), ['Ann', 'Ben']);
    assert.equal(await page.$eval('#history-person-field', (e) => e.hidden), false);
    assert.deepEqual((await charts()).map((c) => c.rows), [12, 12, 12, 12]);
    assert.match((await charts())[0].summary, /^61\.8 kg on 23 Mar; /);
    await snapshots('history-two-people');
    await assertAccessible('a history of two people');
    await page.select('#history-person', '1');
    await page.waitForFunction(() => document.querySelector('figure.trend').dataset.rows === '6');
    assert.match((await charts())[0].summary, /^85\.0 kg on 16 Mar; 7 days: −1\.0 kg; 30 days: −3\.0 kg; since 5 Jan: −5\.0 kg$/);
    // A file of one person has no chooser.
    await loadHistory(join(site, 'sample-history.csv'));
    assert.equal(await page.$eval('#history-person-field', (e) => e.hidden), true);
});

test('a million rows, and the page\'s own download of them, load without blocking the page; Cancel stops a reading', async () => {
    const rows = 1000000;
    const file = join(work, 'million.csv');
    const start = Date.UTC(2000, 0, 1);
    const chunks = ['date,sex,age,height_cm,weight_kg,impedance\n'];
    for (let i = 0; i < rows; i += 10000) {
        const lines = [];
        for (let k = i; k < i + 10000; k++) {
            const when = new Date(start + k * 900000).toISOString().slice(0, 16);
            lines.push(`${when}Z,female,${35 + Math.floor(k / 35040)},168,${(66 + 4 * Math.sin(k / 3000)).toFixed(1)},${520 + (k % 50)}\n`);
        }
        chunks.push(lines.join(''));
    }
    writeFileSync(file, chunks.join(''));
    const began = Date.now();
    assert.equal(await loadHistory(file), `million.csv: ${rows} measurements`);
    const took = Date.now() - began;
    assert.deepEqual((await charts()).map((c) => c.rows), [rows, rows, rows, rows]);
    console.log(`# ${rows} rows read, reported and drawn in ${took} ms`);

    // Zoomed by Ctrl with the wheel, then dragged, without blocking the page.
    await forgetLongTasks();
    let w = await shownWindow();
    const middle = await chartPoint(0.5);
    const cdp = await page.createCDPSession();
    try {
        await cdp.send('Input.dispatchMouseEvent', { type: 'mouseWheel', ...middle, deltaX: 0, deltaY: -300, modifiers: 2 });
    } finally {
        await cdp.detach();
    }
    w = await nextWindow(w);
    const [grab, drop] = [await chartPoint(0.5), await chartPoint(0.7)];
    await page.mouse.move(grab.x, grab.y);
    await page.mouse.down();
    await page.mouse.move(drop.x, drop.y, { steps: 5 });
    await page.mouse.up();
    w = await nextWindow(w);
    assert.ok(w.period === null && w.rows > 0 && w.rows < rows, JSON.stringify(w));
    await assertNeverBlocked('zooming and moving a million rows');
    await page.click('#history-periods button[data-period=all]');
    await nextWindow(w);

    // The download: what batch writes, a file over four times the size.
    await forgetLongTasks();
    await assertDownload(file, [], 0);
    await assertNeverBlocked('the download of a million rows');
    const saved = join(work, 'downloads', 'million-figures.csv');
    await forgetLongTasks();
    // Read again: its progress, at both widths, while it reads.
    await page.$eval('#history-file', (i) => { i.value = ''; });
    await (await page.$('#history-file')).uploadFile(saved);
    await page.waitForFunction(() => {
        const bar = document.querySelector('#history-progress-bar');
        return bar.value > 0.2 * bar.max;
    });
    await snapshots('history-progress');
    await page.waitForFunction(() => /^million-figures\.csv: (?!reading)/.test(document.querySelector('#history-status').textContent), { timeout: 120000 });
    assert.equal(await page.$eval('#history-status', (e) => e.textContent), `million-figures.csv: ${rows} measurements`);
    await assertNeverBlocked('reading the download of a million rows');

    // Cancel: the reading stops at once, and nothing is drawn after.
    await page.$eval('#history-file', (i) => { i.value = ''; });
    await (await page.$('#history-file')).uploadFile(saved);
    await page.waitForFunction(() => document.querySelector('#history-progress-bar').value > 0);
    await assertAccessible('a reading in progress');
    const asked = Date.now();
    await page.click('#history-cancel');
    await page.waitForFunction(() => document.querySelector('#history-status').textContent === 'million-figures.csv: reading cancelled', { timeout: 1000 });
    const stopped = Date.now() - asked;
    await new Promise((done) => setTimeout(done, 1500));
    assert.equal(await page.$eval('#history-status', (e) => e.textContent), 'million-figures.csv: reading cancelled');
    assert.deepEqual([await page.$eval('#history-progress', (e) => e.hidden), (await charts()).length], [true, 0]);
    console.log(`# a reading cancelled in ${stopped} ms`);
    // And the next file is read as ever.
    assert.match(await loadHistory(join(site, 'sample-history.csv')), /: 24 measurements$/);
    rmSync(saved, { force: true });
    rmSync(file, { force: true });
});

test('the shared report cases, through the page\'s form', async () => {
    const { cases } = JSON.parse(readFileSync(setting('QUORIN_REPORT_CASES'), 'utf8'));
    const keys = { age: 'age', height_cm: 'heightCm', weight_kg: 'weightKg', impedance_ohm: 'impedance', hydration_pct: 'hydration' };
    const formSex = { male: 'male', m: 'male', 1: 'male', female: 'female', f: 'female', 2: 'female' };
    for (const c of cases) {
        // The form holds texts: a case of the host's own numbers or booleans is not one a person types.
        if (Object.values(c.input).some((value) => typeof value !== 'string')) continue;
        const sex = formSex[c.input.sex.trim().toLowerCase()];
        if (sex === undefined) continue;  // the form offers male and female only
        await page.click('#show-measurement');
        await page.select('#person [name=sex]', sex);
        for (const [key, name] of Object.entries(keys)) {
            await page.$eval(`#person [name=${name}]`, (input, value) => { input.value = value; }, c.input[key] ?? '');
        }
        await page.click('#person button[type=submit]');
        if (c.accepted) {
            const rows = await shownRows();
            assert.deepEqual(rows.map((r) => r.shown), c.lines.map((l) => tableLine(l).shown), c.name);
            assert.deepEqual(rows.map((r) => r.note), c.lines.map((l) => tableLine(l).note), c.name);
            continue;
        }
        const errors = await fieldErrors();
        const summary = await page.$eval('#person-error', (e) => e.textContent);
        for (const { field, reason } of c.refusals) {
            if (keys[field]) {
                assert.ok(errors.some(([name]) => name === keys[field]), `${c.name}: ${field} ${reason}`);
                continue;
            }
            // A whole refusal, in the summary, or beside the impedance where it alone explains it.
            const said = [summary, ...errors.filter(([name]) => name === 'impedance').map(([, text]) => text)].join(' ');
            assert.match(said, reason === 'implausible_bmi' ? /body-mass index/ : /no person has/, c.name);
        }
    }
});

test('opened as a file, the page says it must be served and how', async () => {
    const local = await browser.newPage();
    try {
        await local.goto(pathToFileURL(join(site, 'index.html')).href, { waitUntil: 'load' });
        const notice = await local.$eval('#served', (e) => (e.hidden ? '' : e.textContent));
        assert.match(notice, /must be served/);
        assert.match(notice, /python3 -m http\.server --bind 127\.0\.0\.1 8000/);
        await snapshots('file', local);
    } finally {
        await local.close();
    }
    assert.equal(await page.$eval('#served', (e) => e.hidden), true);
});

test('nothing is fetched from anywhere but the page, and the page raised no error', () => {
    assert.deepEqual(external, []);
    assert.deepEqual(pageErrors, []);
});
