// What a report's marks mean to a reader, and which unmarked figures are
// worked out from a marked one (fat mass from a body fat that is the age
// gate's default is no more a measurement than that body fat).
import { reportDescription } from './algorithm-quorin/algorithm-quorin.js';

const figures = reportDescription.figures;
export const figureOf = Object.fromEntries(figures.map((f) => [f.key, f]));

/** The keys each figure is worked out from, as the description lists them. */
const sources = Object.fromEntries(figures.map((f) => [f.key,
    (f.arguments ?? f.formula?.match(/[A-Za-z_]\w*/g) ?? []).filter((a) => typeof a === 'string' && a in figureOf)]));

/** "no estimate below age 10", "at the lower limit", ... */
export function markText(key, mark) {
    switch (mark) {
        case 'age_gate':
            return `no estimate below age ${figureOf[key].gate.age + 1}`;
        case 'lower_bound':
            return 'at the lower limit';
        case 'upper_bound':
            return 'at the upper limit';
        default:
            return '';
    }
}

/** Why a marked value is not a measurement, for a chart's reader. */
export function markExplanation(key, mark) {
    return mark === 'age_gate'
        ? `${markText(key, mark)}: the formula's default, not a measurement`
        : `${markText(key, mark)} of the formula, not a measurement`;
}

/**
 * For each unmarked figure that rests on a marked one, the marked figure
 * it comes from: {fat_mass_kg: 'body_fat_rate', ...}.
 */
export function markedSources(notes) {
    const from = {};
    for (const f of figures) {
        if (notes[f.key]) continue;
        const source = sources[f.key].find((k) => notes[k] || from[k]);
        if (source) from[f.key] = notes[source] ? source : from[source];
    }
    return from;
}

/** "from body fat, which has no estimate below age 10" */
export const sourceText = (key, notes) => `from ${figureOf[key].label}, ${markText(key, notes[key])}`;
