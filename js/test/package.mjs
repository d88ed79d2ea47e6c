// The package as a user installs it (npm pack, unpacked), and the native
// host the tests compare against, as CTest names them in the environment.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export function setting(name) {
    const value = process.env[name];
    if (!value) throw new Error(`${name} is not set (the tests run under CTest)`);
    return value;
}

export const packageDir = setting('QUORIN_JS_PACKAGE');
export const quorin = await import(pathToFileURL(join(packageDir, 'algorithm-quorin.js')).href);
export const binding = await import(pathToFileURL(join(packageDir, 'binding.js')).href);

/** The exports as src/exports.list declares them: name, result, typed params. */
export function declaredExports() {
    return readFileSync(setting('QUORIN_EXPORTS_LIST'), 'utf8')
        .split('\n')
        .map((line) => line.replace(/#.*/, '').trim())
        .filter((line) => line !== '')
        .map((line) => {
            const [, result, name, params] = /^(\w+) (\w+)\((.*)\)$/.exec(line);
            return {
                name,
                result,
                params: params.split(', ').map((p) => ({ type: p.split(' ')[0], name: p.split(' ')[1] })),
            };
        });
}
