// What a report's marks mean to a chart's reader. Which figures are marked
// (a mass carries its rate's mark) is the report's; this is only wording.
import { reportDescription } from './algorithm-quorin/algorithm-quorin.js';

const figures = reportDescription.figures;
export const figureOf = Object.fromEntries(figures.map((f) => [f.key, f]));

/** "no estimate below age 10", "at the lower limit", ... */
function markText(key, mark) {
    switch (mark) {
        case 'age_gate':
            return figureOf[key].gate ? `no estimate below age ${figureOf[key].gate.age + 1}` : 'no estimate at this age';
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
