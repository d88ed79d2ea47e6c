// The tarball does not depend on who packed it: the package folder packed
// again under umask 077, from files whose modes are that umask's (0600, and
// 0700 for what a linker made executable), gives the built tarball's bytes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { setting } from './package.mjs';

test('the tarball is the same packed under umask 077', (t) => {
    const work = mkdtempSync(join(tmpdir(), 'quorin-pack-'));
    t.after(() => rmSync(work, { recursive: true, force: true }));
    const folder = join(work, 'package');
    cpSync(setting('QUORIN_JS_PACKAGE_DIR'), folder, { recursive: true });
    for (const name of readdirSync(folder)) chmodSync(join(folder, name), name.endsWith('.wasm') ? 0o700 : 0o600);
    const out = join(work, 'out');
    mkdirSync(out);
    const cmake = ['-DNPM=' + setting('QUORIN_NPM'), '-DPACKAGE_DIR=' + folder, '-DDESTINATION=' + out,
        '-P', setting('QUORIN_JS_PACK')];
    execFileSync('/bin/sh', ['-c', 'umask 077 && exec "$0" "$@"', setting('QUORIN_CMAKE'), ...cmake], { stdio: 'inherit' });
    const tarball = setting('QUORIN_JS_TARBALL');
    assert.ok(readFileSync(join(out, basename(tarball))).equals(readFileSync(tarball)), 'the tarball differs under umask 077');
});
