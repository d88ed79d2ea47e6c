// Numbers as the page shows them: by the report core's one rule for shown
// decimals (the exact binary value rounded half to even), through the
// package.
import { shownNumber } from './algorithm-quorin/algorithm-quorin.js';

/** A value with the figure's decimals, a negative zero shown as 0; "–" for none. */
export function shownValue(value, decimals) {
    if (value === null || value === undefined) return '–';
    return shownNumber(value, decimals);
}
