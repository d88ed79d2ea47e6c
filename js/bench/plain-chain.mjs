// The call chain written in plain JavaScript, as an app author who
// re-implements the formulas would write it: the benchmark's baseline only.
// The package never uses it; the benchmark checks that it gives the same
// bits as the WebAssembly module on every measurement it times.
const atMost = (r, bound) => (r > bound ? bound : r);
const atLeast = (r, bound) => (bound > r ? bound : r);
// Round half away from zero (Math.round rounds -2.5 to -2).
const roundToInt = (x) => (x < 0 ? -Math.round(-x) : Math.round(x));

function bfr(sex, bmi, z, age) {
    if (age <= 9) return 5.0;
    let r = 5.0;
    if (sex === 1 || sex === 2) {
        const [a, b, c, sy, ky, so, ko] = sex === 1
            ? [1.966, 58.46, 13176.0, 1.8, 67.04, 0.067, 36.79]
            : [1.803, 45.22, 18911.0, 0.485, 49.1, 0.046, 41.5];
        const t = -1000000.0 / (((a * z) - b) * bmi) + c / z;
        r = age > 14 ? (t + (so * age)) + ko : (t - (sy * age)) + ky;
    }
    return atLeast(atMost(r, 50.0), 5.0);
}

function sfr(sex, age, fat) {
    if (age <= 4) return 10.0;
    const r = sex === 1 ? 0.898 * fat : sex === 2 ? (0.876 * fat) + 1.66 : 10.0;
    return atLeast(r, 10.0);
}

function vwc(sex, bmi, z, age) {
    if (age <= 4) return 60.0;
    let r = 60.0;
    if (sex === 1 || sex === 2) {
        const [a, b, c, s, k] = sex === 1 ? [2.688, 78.28, 10058.0, 0.05, 47.1] : [2.467, 75.37, 14215.0, 0.034, 43.2];
        r = (((1000000.0 / (((a * z) - b) * bmi)) - (c / z)) - (s * age)) + k;
    }
    return atMost(atLeast(r, 20.0), 70.0);
}

const vwcofpc = (total, part, percent) => (part > total ? 60.0 : ((total - part) * percent) / 100.0);

function rom(sex, weight, height, age, z) {
    if (age <= 9) return 5.0;
    let r = 5.0;
    if (sex === 1 || sex === 2) {
        const [p, q, u, v] = sex === 1 ? [0.2196, 0.0001262, 49.64, 0.031] : [0.0448, 0.0001555, 55.76, 0.032];
        const m = ((p + (q * z)) * weight) + ((u - (v * z)) * height);
        if (sex === 1) r = age > 15 ? (m + (0.018 * z)) - 36.12 : ((m + (0.018 * z)) + (0.52 * age)) - 46.5;
        else r = age > 15 ? (m + (0.026 * z)) - 45.51 : (m + (0.0225 * z)) - 44.41;
    }
    return atLeast(atMost(r, 75.0), 15.0);
}

function rosm(age, sex, muscle) {
    if (age <= 14) return 0.0;
    return sex === 1 ? 0.895 * muscle : sex === 2 ? (0.857 * muscle) - 0.36 : 0.0;
}

function bm(sex, height, age, z, mass) {
    if (age <= 9) return 1.0;
    let r = 1.0;
    if (sex === 1) {
        const h = (2.0 - (0.00055 * z)) * height;
        r = age > 14 ? ((0.015 * mass) + h) - 1.15 : (((0.015 * mass) + h) + (0.035 * age)) - 1.79;
    } else if (sex === 2) {
        r = ((((0.000022 * z) * mass) + ((4.99 - (0.00284 * z)) * height)) + (0.0012 * z)) - 4.45;
    }
    return atLeast(atMost(atLeast(r, 0.02 * mass), 0.15 * mass), 1.0);
}

function pp(fat, water, bone, weight, age, sex) {
    if (age <= 4) return 10.0;
    let r = 10.0;
    if (sex === 1 || sex === 2) {
        const rest = ((100.0 - fat) - water) - (bone / weight);
        r = sex === 1 ? 0.8 * rest : 0.75 * rest;
    }
    return atMost(atLeast(r, 10.0), 50.0);
}

function uvi(sex, weight, height, age, z) {
    if (age <= 4) return 1;
    let r = 1.0;
    if (sex === 1 || sex === 2) {
        const [a, b, g, k] = sex === 1 ? [0.224, 25.58, 0.151, 29.0] : [0.183, 15.34, 0.063, 14.2];
        r = ((((a * weight) - (b * height)) + (g * age)) + (0.005 * z)) + k;
    }
    return Math.min(Math.max(roundToInt(r), 1), 20);
}

function bmr(sex, weight, height, age, z) {
    if (age <= 4) return 0;
    if (sex !== 1 && sex !== 2) return 0;
    const [p, q, u, v, c, e, k] = sex === 1
        ? [9.937, 0.0015, 1350.0, 0.88, 3088.0, 0.748, 1263.0]
        : [7.194, 0.00307, 1459.0, 0.989, 3105.0, 0.923, 1386.0];
    return roundToInt((((((p + (q * z)) * weight) + ((u - (v * z)) * height)) + (c / age)) + (e * z)) - k);
}

function bodyAge(age, bmi, sex) {
    if (age <= 17) return age;
    let r = 0.0;
    if (sex === 1 || sex === 2) {
        const reference = sex === 1 ? 22.0 : 21.2;
        r = (1.0 + ((bmi - reference) * (reference > bmi ? 0.04 : 0.02))) * age;
    }
    return roundToInt(atMost(atLeast(r, age - 10), age + 10));
}

/** The chain of one measurement, into out[0..12]. */
export function plainChain(sex, age, heightCm, weight, z, hydration, out) {
    const height = heightCm / 100.0;
    const bmi = Math.floor((weight / (height * height)) * 10.0) / 10.0;
    const fat = bfr(sex, bmi, z, age);
    const water = vwc(sex, bmi, z, age);
    const muscle = rom(sex, weight, height, age, z);
    const bone = bm(sex, height, age, z, weight);
    out[0] = height;
    out[1] = bmi;
    out[2] = fat;
    out[3] = sfr(sex, age, fat);
    out[4] = water;
    out[5] = vwcofpc(weight, (weight * fat) / 100.0, hydration);
    out[6] = muscle;
    out[7] = rosm(age, sex, muscle);
    out[8] = bone;
    out[9] = pp(fat, water, bone, weight, age, sex);
    out[10] = uvi(sex, weight, height, age, z);
    out[11] = bmr(sex, weight, height, age, z);
    out[12] = bodyAge(age, bmi, sex);
}
