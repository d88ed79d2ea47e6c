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

/** The exports as the header declares them (exports.json): name, result, typed params. */
export function declaredExports() {
    return JSON.parse(readFileSync(setting('QUORIN_EXPORTS_JSON'), 'utf8')).exports.map(
        ({ name, result, parameters }) => ({ name, result, params: parameters.map(({ type, name }) => ({ type, name })) }));
}
export const manyModule = await import(pathToFileURL(join(packageDir, 'many.js')).href);
