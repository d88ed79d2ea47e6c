// The tarball as a web application takes it: installed with npm, imported
// by name from an app that esbuild bundles for the browser with no options
// of the package's own (nothing from node: to mark external), the .wasm
// files put beside the bundle (esbuild does not follow
// new URL(..., import.meta.url), the one step its users take), and the
// bundle run in headless chromium: every reference vector bit for bit
// through the functions and through many, and a report.
// The page is served by this test on 127.0.0.1 at a free port; the browser
// and the server are stopped after, also on failure.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { setting, quorin } from './package.mjs';
import { hexBits } from './reference-vectors.mjs';

const { serve } = await import(pathToFileURL(setting('QUORIN_STATIC_SERVER')).href);
const puppeteer = createRequire(join(setting('QUORIN_BROWSER_MODULES'), 'package.json'))('puppeteer-core');
const esbuild = createRequire(join(setting('QUORIN_JS_TOOLS'), 'package.json'))('esbuild');

let project;
let server;
let browser;
let profile;

before(async () => {
    project = mkdtempSync(join(tmpdir(), 'quorin-bundle-'));
    writeFileSync(join(project, 'package.json'), JSON.stringify({ name: 'app', private: true, type: 'module' }));
    execFileSync(setting('QUORIN_NPM'),
        ['install', '--offline', '--no-audit', '--no-fund', '--silent', setting('QUORIN_JS_TARBALL')],
        { cwd: project, stdio: 'inherit' });
    profile = mkdtempSync(join(tmpdir(), 'quorin-chromium-'));
});

after(async () => {
    await browser?.close();
    await server?.close();
    for (const dir of [project, profile]) if (dir) rmSync(dir, { recursive: true, force: true });
});

const app = `
import * as quorin from 'algorithm-quorin';
import { checkVectors, checkVectorsMany } from './reference-vectors.mjs';

const text = await (await fetch('/reference-vectors.txt')).text();
const r = quorin.report({ sex: 'female', age: 41, heightCm: 163, weightKg: 61.7, impedance: 590 });
window.result = {
    scalar: checkVectors(text, quorin),
    many: checkVectorsMany(text, quorin.many),
    report: [r.bmi, r.body_fat_rate, r.bmr_kcal],
    init: (await quorin.init()) === quorin,
};
`;

test('bundled by esbuild, the package runs in chromium with the same bits', async () => {
    copyFileSync(fileURLToPath(new URL('./reference-vectors.mjs', import.meta.url)), join(project, 'reference-vectors.mjs'));
    writeFileSync(join(project, 'app.js'), app);
    const dist = join(project, 'dist');
    const built = await esbuild.build({
        absWorkingDir: project, entryPoints: ['app.js'], bundle: true, format: 'esm', platform: 'browser',
        outdir: dist, metafile: true, logLevel: 'silent',
    });
    assert.deepEqual(built.errors, []);
    const imports = Object.values(built.metafile.inputs).flatMap((input) => input.imports.map((i) => i.path));
    assert.deepEqual(imports.filter((path) => path.startsWith('node:')), []);
    const installed = join(project, 'node_modules', 'algorithm-quorin');
    const wasm = readdirSync(installed).filter((name) => name.endsWith('.wasm'));
    assert.equal(wasm.length, 3);
    for (const name of wasm) copyFileSync(join(installed, name), join(dist, name));
    writeFileSync(join(dist, 'index.html'),
        '<!doctype html><meta charset="utf-8"><title>bundle</title><link rel="icon" href="data:,"><script type="module" src="app.js"></script>\n');

    server = await serve({ '/reference-vectors.txt': setting('QUORIN_VECTORS'), '/': dist });
    browser = await puppeteer.launch({
        executablePath: setting('QUORIN_CHROMIUM'),
        headless: 'shell',
        userDataDir: profile,
        args: [
            '--disable-gpu', '--no-first-run', '--disable-background-networking',
            '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage',
            ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
        ],
    });
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('requestfailed', (request) => problems.push(`${request.url()}: ${request.failure()?.errorText}`));
    page.on('response', (response) => {
        if (!response.ok()) problems.push(`${response.url()}: ${response.status()}`);
    });
    await page.goto(`${server.url}/index.html`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.result, { timeout: 30000 }).catch(() => {
        throw new Error(`the bundle did not finish: ${problems.join('; ') || 'no error shown'}`);
    });
    const result = await page.evaluate(() => window.result);
    assert.deepEqual(problems, []);
    for (const kind of ['scalar', 'many']) {
        assert.ok(result[kind].calls > 0, `${kind}: no vectors`);
        assert.deepEqual(result[kind].failures, [], kind);
        assert.equal(result[kind].failed, 0, kind);
    }
    const r = quorin.report({ sex: 'female', age: 41, heightCm: 163, weightKg: 61.7, impedance: 590 });
    assert.deepEqual(result.report.map(hexBits), [r.bmi, r.body_fat_rate, r.bmr_kcal].map(hexBits));
    assert.equal(result.init, true, 'init() does not give the exports in the bundle');
});
