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

/** The report cases' input keys (JSON keys) as the package's keys. */
export const jsKeys = { sex: 'sex', age: 'age', height_cm: 'heightCm', weight_kg: 'weightKg', impedance_ohm: 'impedance', hydration_pct: 'hydration' };

// A report case's value: a text, {number: text} for a JavaScript number
// ("nan": NaN), or {boolean: b}.
const valueOf = (value) => {
    if (typeof value === 'string') return value;
    if ('boolean' in value) return value.boolean;
    return value.number === 'nan' ? NaN : Number(value.number);
};

/** A report case's input as report() takes it. */
export function measurementOf(input) {
    return Object.fromEntries(Object.entries(input).map(([key, value]) => [jsKeys[key], valueOf(value)]));
}
