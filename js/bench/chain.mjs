// The call chain of one measurement, timed three ways on the same
// 1024 plausible measurements (both sexes, ages 10 to 79, 140 to 199 cm, 40
// to 130 kg, 300 to 799 ohm, as bench/ uses natively):
//   package      the package's functions, int parameters checked
//   wasm         the module's own exports, unchecked
//   plain JS     the formulas re-implemented in JavaScript (plain-chain.mjs)
// First it checks that all three give the same bits on every measurement.
//
//   node js/bench/chain.mjs build/wasm/js/installed/package
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { plainChain } from './plain-chain.mjs';

const packageDir = resolve(process.argv[2] ?? 'build/wasm/js/installed/package');
const load = (file) => import(pathToFileURL(join(packageDir, file)).href);
const quorin = await load('algorithm-quorin.js');
const { raw } = await load('binding.js');

// A fixed population from a small linear congruential generator.
let seed = 12345;
const next = (n) => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed >>> 8) % n;
};
const people = Array.from({ length: 1024 }, () => ({
    sex: 1 + next(2), age: 10 + next(70), heightCm: 140 + next(60),
    weight: 40 + next(9000) / 100, z: 300 + next(500),
}));

function chainOf(f) {
    return (sex, age, heightCm, weight, z, hydration, out) => {
        const height = f.getHeight(heightCm);
        const bmi = f.getBMI(weight, height);
        const fat = f.getBFR(sex, bmi, z, age);
        const water = f.getVWC(sex, bmi, z, age);
        const muscle = f.getROM(sex, weight, height, age, z);
        const bone = f.getBM(sex, 0.0, height, age, z, weight);
        out[0] = height;
        out[1] = bmi;
        out[2] = fat;
        out[3] = f.getSFR(sex, age, fat);
        out[4] = water;
        out[5] = f.getVWCOFPC(weight, (weight * fat) / 100.0, hydration);
        out[6] = muscle;
        out[7] = f.getROSM(age, sex, muscle, 0.0);
        out[8] = bone;
        out[9] = f.getPP(fat, water, bone, weight, age, sex);
        out[10] = f.getUVI(sex, weight, height, age, z);
        out[11] = f.getBMR(sex, weight, height, age, z);
        out[12] = f.getBodyAge(age, bmi, sex);
    };
}

const chains = { package: chainOf(quorin), wasm: chainOf(raw), 'plain JS': plainChain };

// Same bits, every figure of every measurement.
const reference = new Float64Array(13);
const other = new Float64Array(13);
const bits = (a) => new BigUint64Array(a.buffer);
for (const p of people) {
    chains.wasm(p.sex, p.age, p.heightCm, p.weight, p.z, 73.2, reference);
    for (const [name, chain] of Object.entries(chains)) {
        chain(p.sex, p.age, p.heightCm, p.weight, p.z, 73.2, other);
        if (bits(other).some((b, i) => b !== bits(reference)[i])) {
            throw new Error(`${name} differs from the module for ${JSON.stringify(p)}`);
        }
    }
}

function time(chain, rounds) {
    const out = new Float64Array(13);
    let sink = 0;
    const start = process.hrtime.bigint();
    for (let r = 0; r < rounds; r++) {
        for (const p of people) {
            chain(p.sex, p.age, p.heightCm, p.weight, p.z, 73.2, out);
            sink += out[12];
        }
    }
    const ns = Number(process.hrtime.bigint() - start) / (rounds * people.length);
    if (sink === -1) console.log(sink);
    return ns;
}

const rounds = 400;
for (const chain of Object.values(chains)) time(chain, 50); // warm-up
const repetitions = 7;
const results = {};
for (const name of Object.keys(chains)) results[name] = [];
for (let i = 0; i < repetitions; i++) {
    for (const [name, chain] of Object.entries(chains)) results[name].push(time(chain, rounds));
}
console.log(`node ${process.version}, ${people.length} measurements x ${rounds} rounds, median of ${repetitions}:`);
for (const [name, runs] of Object.entries(results)) {
    const median = runs.sort((a, b) => a - b)[repetitions >> 1];
    console.log(`  ${name.padEnd(9)} ${median.toFixed(1).padStart(6)} ns per 13-call chain`);
}
