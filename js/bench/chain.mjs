// The 13 calls of one measurement, timed five ways on the same 1024
// plausible measurements (the population of bench/measurements.hpp: both
// sexes in random order, ages 10 to 79, 140 to 199 cm, 40.0 to 129.9 kg,
// 300 to 799 ohm):
//   native     the C chain through the shared library (Google Benchmark's
//              measurement/chain, run here when --native names quorin_bench)
//   many       the package's array functions, 13 calls over all 1024
//   package    the package's functions, a call a figure, int parameters checked
//   wasm       the module's own exports, unchecked
//   plain JS   the formulas re-implemented in JavaScript (plain-chain.mjs)
// First it checks that every way gives the module's bits on every
// measurement, then prints the medians of 7 runs and the two targets: the
// package's chain at most the plain JavaScript one, many's at most 1.5
// times the native one.
//
//   node js/bench/chain.mjs build/wasm/js/installed/package --native build/default/bench/quorin_bench
import { execFileSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';
import { pathToFileURL } from 'node:url';
import { plainChain } from './plain-chain.mjs';

const { values: options, positionals } = parseArgs({
    allowPositionals: true,
    options: { native: { type: 'string' } },
});
const packageDir = resolve(positionals[0] ?? 'build/wasm/js/installed/package');
const load = (file) => import(pathToFileURL(join(packageDir, file)).href);
const quorin = await load('algorithm-quorin.js');
const { raw } = await load('binding.js');
const chainFor = async (table) => (await import(`./call-chain.mjs?${table}`)).chainOf;

// bench/measurements.hpp's generator and draws, in the same order.
const population = (() => {
    let state = 20240601n;
    const mask = (1n << 64n) - 1n;
    const between = (low, high) => {
        state = (state * 6364136223846793005n + 1442695040888963407n) & mask;
        return low + Number((state >> 33n) % BigInt(high - low + 1));
    };
    return Array.from({ length: 1024 }, () => {
        const sex = between(1, 2);
        const age = between(10, 79);
        const heightCm = between(140, 199);
        const weight = between(400, 1299) / 10.0;
        return { sex, age, heightCm, weight, z: between(300, 799) };
    });
})();
const count = population.length;
const hydration = 73.2;

const chains = {
    package: (await chainFor('package'))(quorin),
    wasm: (await chainFor('wasm'))(raw),
    'plain JS': plainChain,
};

// The same chain as columns: 13 calls of `many`, each over every measurement.
const columns = {
    sex: Int32Array.from(population, (p) => p.sex),
    age: Int32Array.from(population, (p) => p.age),
    heightCm: Int32Array.from(population, (p) => p.heightCm),
    weight: Float64Array.from(population, (p) => p.weight),
    z: Int32Array.from(population, (p) => p.z),
};
const figures = [
    'height', 'bmi', 'fat', 'subcutaneous', 'water', 'leanWater', 'muscle', 'skeletal', 'bone',
    'protein', 'visceral', 'bmr', 'bodyAge',
];
const intFigures = new Set(['visceral', 'bmr', 'bodyAge']);
const out = Object.fromEntries(figures.map((f) => [f, new (intFigures.has(f) ? Int32Array : Float64Array)(count)]));
const fatMass = new Float64Array(count);
function manyChain({ many }, c, o) {
    many.getHeight(c.heightCm, o.height);
    many.getBMI(c.weight, o.height, o.bmi);
    many.getBFR(c.sex, o.bmi, c.z, c.age, o.fat);
    many.getVWC(c.sex, o.bmi, c.z, c.age, o.water);
    many.getROM(c.sex, c.weight, o.height, c.age, c.z, o.muscle);
    many.getBM(c.sex, 0.0, o.height, c.age, c.z, c.weight, o.bone);
    many.getSFR(c.sex, c.age, o.fat, o.subcutaneous);
    for (let i = 0; i < count; i++) fatMass[i] = (c.weight[i] * o.fat[i]) / 100.0;
    many.getVWCOFPC(c.weight, fatMass, hydration, o.leanWater);
    many.getROSM(c.age, c.sex, o.muscle, 0.0, o.skeletal);
    many.getPP(o.fat, o.water, o.bone, c.weight, c.age, c.sex, o.protein);
    many.getUVI(c.sex, c.weight, o.height, c.age, c.z, o.visceral);
    many.getBMR(c.sex, c.weight, o.height, c.age, c.z, o.bmr);
    many.getBodyAge(c.age, o.bmi, c.sex, o.bodyAge);
}

// Same bits, every figure of every measurement.
const reference = new Float64Array(13);
const other = new Float64Array(13);
const bits = (a) => new BigUint64Array(a.buffer);
manyChain(quorin, columns, out);
population.forEach((p, i) => {
    chains.wasm(p.sex, p.age, p.heightCm, p.weight, p.z, hydration, reference);
    for (const [name, chain] of Object.entries(chains)) {
        chain(p.sex, p.age, p.heightCm, p.weight, p.z, hydration, other);
        if (bits(other).some((b, k) => b !== bits(reference)[k])) {
            throw new Error(`${name} differs from the module for ${JSON.stringify(p)}`);
        }
    }
    figures.forEach((f, k) => (other[k] = out[f][i]));
    if (bits(other).some((b, k) => b !== bits(reference)[k])) {
        throw new Error(`many differs from the module for ${JSON.stringify(p)}`);
    }
});

function timeCalls(chain, rounds) {
    const into = new Float64Array(13);
    let sink = 0;
    const start = process.hrtime.bigint();
    for (let r = 0; r < rounds; r++) {
        for (const p of population) {
            chain(p.sex, p.age, p.heightCm, p.weight, p.z, hydration, into);
            sink += into[12];
        }
    }
    const ns = Number(process.hrtime.bigint() - start) / (rounds * count);
    if (sink === -1) console.log(sink);
    return ns;
}

function timeMany(rounds) {
    const start = process.hrtime.bigint();
    for (let r = 0; r < rounds; r++) manyChain(quorin, columns, out);
    return Number(process.hrtime.bigint() - start) / (rounds * count);
}

// Google Benchmark's chain through the shared library, median of 7.
function timeNative(benchmark) {
    const report = JSON.parse(execFileSync(benchmark, [
        '--benchmark_filter=^measurement/chain$', '--benchmark_repetitions=7',
        '--benchmark_report_aggregates_only=true', '--benchmark_format=json',
    ], { encoding: 'utf8' }));
    const median = report.benchmarks.find((b) => b.aggregate_name === 'median');
    const scale = { ns: 1, us: 1e3, ms: 1e6 }[median.time_unit];
    return median.real_time * scale;
}

const rounds = 400;
const repetitions = 7;
const ways = {
    many: () => timeMany(rounds),
    ...Object.fromEntries(Object.entries(chains).map(([name, chain]) => [name, () => timeCalls(chain, rounds)])),
};
// Warm-up: V8 optimises each way before it is timed.
timeMany(50);
for (const chain of Object.values(chains)) timeCalls(chain, 50);
const results = Object.fromEntries(Object.keys(ways).map((name) => [name, []]));
for (let i = 0; i < repetitions; i++) {
    for (const [name, run] of Object.entries(ways)) results[name].push(run());
}
const median = (runs) => runs.sort((a, b) => a - b)[runs.length >> 1];
const ns = Object.fromEntries(Object.entries(results).map(([name, runs]) => [name, median(runs)]));
if (options.native) ns.native = timeNative(options.native);

console.log(`node ${process.version}, ${count} measurements x ${rounds} rounds, median of ${repetitions}:`);
for (const name of ['native', 'many', 'package', 'wasm', 'plain JS']) {
    if (name in ns) console.log(`  ${name.padEnd(9)} ${ns[name].toFixed(1).padStart(6)} ns per measurement (13 figures)`);
}
const verdict = (ok) => (ok ? 'met' : 'MISSED');
console.log(`package <= plain JS: ${verdict(ns.package <= ns['plain JS'])} (${(ns.package / ns['plain JS']).toFixed(2)} x)`);
if ('native' in ns) {
    console.log(`many <= 1.5 x native: ${verdict(ns.many <= 1.5 * ns.native)} (${(ns.many / ns.native).toFixed(2)} x)`);
}
