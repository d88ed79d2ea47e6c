// The web page in Debian's chromium, headless, driven by puppeteer-core:
// the form shows the native tool's figures, units and marks; every
// reference vector runs inside the page bit for bit; a history file draws
// its trend charts. The page is served by this test on 127.0.0.1 at a free
// port; the browser and the server are stopped after, also on failure.
// Screenshots of both views go to QUORIN_SCREENSHOTS.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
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
const puppeteer = createRequire(join(setting('QUORIN_BROWSER_MODULES'), 'package.json'))('puppeteer-core');
const description = (await import(pathToFileURL(join(site, 'algorithm-quorin', 'report-description.js')).href)).default;

let server;
let browser;
let page;
let profile;
const external = [];
const pageErrors = [];

before(async () => {
    server = await serve({
        '/test/reference-vectors.txt': setting('QUORIN_VECTORS'),
        '/test/reference-vectors.mjs': setting('QUORIN_VECTOR_CHECKER'),
        '/': site,
    });
    profile = mkdtempSync(join(tmpdir(), 'quorin-chromium-'));
    browser = await puppeteer.launch({
        executablePath: setting('QUORIN_CHROMIUM'),
        headless: 'shell', // a plain --headless
        userDataDir: profile,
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
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    page.on('request', (request) => {
        if (!request.url().startsWith(`${server.url}/`)) external.push(request.url());
    });
    page.on('pageerror', (error) => pageErrors.push(String(error)));
    await page.goto(`${server.url}/index.html`, { waitUntil: 'load' });
    await page.waitForSelector('#figures tbody tr');
});

after(async () => {
    await browser?.close();
    await server?.close();
    if (profile) rmSync(profile, { recursive: true, force: true });
});

const options = { sex: '--sex', age: '--age', heightCm: '--height', weightKg: '--weight', impedance: '--impedance' };
function nativeReport(person) {
    const args = ['report', '--json', ...Object.entries(person).map(([k, v]) => `${options[k]}=${v}`)];
    const run = spawnSync(setting('QUORIN_TOOL'), args, { encoding: 'utf8' });
    assert.equal(run.status, 0, `quorin: ${run.stderr}`);
    return JSON.parse(run.stdout);
}

async function fillForm(person) {
    await page.click('#show-measurement');
    await page.select('#person [name=sex]', person.sex);
    for (const name of ['age', 'heightCm', 'weightKg', 'impedance']) {
        const selector = `#person [name=${name}]`;
        await page.$eval(selector, (input) => { input.value = ''; });
        await page.type(selector, String(person[name]));
    }
    await page.click('#person button[type=submit]');
}

const shownRows = () => page.$$eval('#figures tbody tr', (rows) => rows.map((row) => ({
    key: row.dataset.key,
    value: row.dataset.value,
    shown: row.querySelector('td.value').textContent,
    unit: row.querySelector('td:last-child').textContent,
    mark: row.dataset.mark ?? null,
})));

const bits = (x) => {
    const view = new DataView(new ArrayBuffer(8));
    view.setFloat64(0, x);
    return view.getBigUint64(0).toString(16).padStart(16, '0');
};

test('the form shows the native figures with their units and marks', async () => {
    const people = [
        { sex: 'female', age: 52, heightCm: 163, weightKg: 61.7, impedance: 590 },
        { sex: 'male', age: 45, heightCm: 180, weightKg: 200, impedance: 380 },
        { sex: 'male', age: 8, heightCm: 128, weightKg: 26.4, impedance: 640 },
    ];
    for (const person of people) {
        await fillForm(person);
        const native = nativeReport(person);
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
                assert.equal(row.shown, want.toFixed(figure.decimals), where);
            }
            assert.equal(row.unit, figure.unit, where);
            assert.equal(row.mark, native.notes[figure.key] ?? null, where);
        });
    }
    // The child, with the figures its age leaves unestimated marked.
    await page.screenshot({ path: join(screenshots, 'page-form.png'), fullPage: true });
});

test('a measurement outside the ranges is refused with the field named', async () => {
    await fillForm({ sex: 'male', age: 151, heightCm: 175, weightKg: 70, impedance: 500 });
    assert.match(await page.$eval('#person-error', (e) => (e.hidden ? '' : e.textContent)), /^age must be/);
    assert.equal(await page.$eval('#figures', (e) => e.hidden), true);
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

async function loadHistory(path) {
    await page.click('#show-history');
    const input = await page.$('#history-file');
    await input.uploadFile(path);
    await page.waitForFunction((name) => document.querySelector('#history-status').textContent.startsWith(name),
        {}, path.split('/').pop());
}

const chartPoints = () => page.$$eval('svg.trend', (charts) => charts.map((svg) => ({
    key: svg.dataset.key,
    points: svg.querySelector('polyline')?.getAttribute('points').split(' ').length ?? 0,
})));

test('a history file draws the trend of weight, body fat, muscle and water', async () => {
    await page.click('#show-history');
    await page.click('#history-sample');
    await page.waitForSelector('svg.trend');
    assert.equal((await chartPoints()).length, 4, 'the sample button draws the charts');
    await loadHistory(join(site, 'sample-history.csv'));
    assert.deepEqual(await chartPoints(), ['weight_kg', 'body_fat_rate', 'muscle_rate', 'body_water_rate']
        .map((key) => ({ key, points: 24 })));
    assert.match(await page.$eval('#history-status', (e) => e.textContent), /24 measurements$/);
    await page.screenshot({ path: join(screenshots, 'page-history.png'), fullPage: true });
});

test('history rows that cannot be reported are left out with their line', async () => {
    const dir = mkdtempSync(join(tmpdir(), 'quorin-history-'));
    try {
        const file = join(dir, 'odd-history.csv');
        writeFileSync(file, '\ufeffDate , Sex,AGE,height_cm,weight_kg,impedance,note\r\n' +
            '2026-02-01,female,30,165,60,560,"two\nlines"\r\n' +
            '2026-02-08,female,300,165,60,560,\r\n' +
            'someday,female,30,165,60,560,\r\n' +
            '2026-02-15,2,30,165,59.5,565,\r\n');
        await loadHistory(file);
        assert.deepEqual(await page.$$eval('#history-problems li', (items) => items.map((i) => i.textContent)), [
            'line 4: age must be a whole number from 0 to 150 years, got 300',
            'line 5: date: "someday" is not a date',
        ]);
        assert.equal((await chartPoints())[1].points, 2);
    } finally {
        rmSync(dir, { recursive: true, force: true });
    }
});

test('nothing is fetched from anywhere but the page, and the page raised no error', () => {
    assert.deepEqual(external, []);
    assert.deepEqual(pageErrors, []);
});
