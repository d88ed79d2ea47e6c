// A trend over time as plain SVG, one small panel per figure: the title,
// the latest value with its change over 7 and 30 days and over the period
// shown, dated ticks, a line through the measured values thinned to what
// the panel's width can show, a weekly average with its least and
// greatest values, the formula's defaults and limits as markers of their
// own outside the line, and a readout of any row under the pointer or the
// keys. The rows are columns (typed arrays, in time order), so that a
// million of them draw without an object a row.
import { dayLabel, monthLabel, dateTimeLabel, timeLabel } from './dates.js';
import { shownValue } from './numbers.js';

const SVG = 'http://www.w3.org/2000/svg';
const width = 320;
const height = 150;
const pad = { left: 40, right: 16, top: 10, bottom: 22 };
const plotWidth = width - pad.left - pad.right;
// Every row's own dot while there are few enough to tell apart.
const mostDots = 80;
// Rows gone through between two pauses: a few milliseconds' work even
// before the loops are compiled.
const SLICE = 1 << 16;
export const HOUR = 3600000;
export const DAY = 24 * HOUR;
export const WEEK = 7 * DAY;

function svgElement(name, attributes = {}, text) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
}

function htmlElement(name, attributes = {}, text) {
    const node = document.createElement(name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
}

// Ticks for the time axis: the first steps (local hours, days, weeks,
// months, years) that give at most `most` ticks between t0 and t1.
function timeTicks(t0, t1, most) {
    const steps = [
        ['hour', 1], ['hour', 2], ['hour', 3], ['hour', 6], ['hour', 12],
        ['day', 1], ['day', 2], ['day', 7], ['day', 14], ['month', 1], ['month', 2], ['month', 3],
        ['month', 6], ['year', 1], ['year', 2], ['year', 5], ['year', 10], ['year', 25], ['year', 100],
    ];
    for (const [unit, n] of steps) {
        const ticks = [];
        const start = new Date(t0);
        if (unit === 'hour') start.setHours(Math.floor(start.getHours() / n) * n, 0, 0, 0);
        else start.setHours(0, 0, 0, 0);
        // Months and years from a multiple of the step, so that a January
        // (shown as its year) is among the ticks.
        if (unit === 'month' || unit === 'year') start.setDate(1);
        if (unit === 'month') start.setMonth(Math.floor(start.getMonth() / n) * n);
        if (unit === 'year') start.setFullYear(Math.floor(start.getFullYear() / n) * n, 0);
        const at = new Date(start);
        for (let i = 0; ticks.length <= most && at.getTime() <= t1; i++) {
            if (at.getTime() >= t0) ticks.push({ time: at.getTime(), unit });
            const next = new Date(start);
            if (unit === 'hour') next.setHours(start.getHours() + (i + 1) * n);
            if (unit === 'day') next.setDate(start.getDate() + (i + 1) * n);
            if (unit === 'month') next.setMonth(start.getMonth() + (i + 1) * n);
            if (unit === 'year') next.setFullYear(start.getFullYear() + (i + 1) * n);
            at.setTime(next.getTime());
        }
        if (ticks.length <= most && ticks.length > 0) return ticks;
    }
    return [];
}

// "07:00" (the first of a day with its day), "5 Jan", "Feb 2026" then
// "Mar" (a January as its year), "2026".
function tickLabel({ time, unit }, first) {
    const date = new Date(time);
    if (unit === 'hour') return first || (date.getHours() === 0) ? `${dayLabel(date)} ${timeLabel(date)}` : timeLabel(date);
    if (unit === 'day') return dayLabel(date);
    if (unit === 'month') return first ? monthLabel(date) : date.getMonth() === 0 ? String(date.getFullYear()) : monthLabel(date).slice(0, 3);
    return String(date.getFullYear());
}

// Round values for the vertical axis: 1, 2 or 5 times a power of ten.
function valueTicks(v0, v1) {
    const rough = (v1 - v0) / 4;
    const power = 10 ** Math.floor(Math.log10(rough));
    const step = [1, 2, 5, 10].map((m) => m * power).find((s) => s >= rough);
    const ticks = [];
    for (let v = Math.ceil(v0 / step) * step; v <= v1 + step * 1e-9; v += step) ticks.push(v);
    return { ticks, decimals: Math.max(0, -Math.floor(Math.log10(step))) };
}

const signed = (change, decimals, unit) => {
    const text = shownValue(Math.abs(change), decimals);
    if (/^[0.]+$/.test(text)) return 'no change';
    return `${change < 0 ? '−' : '+'}${text} ${unit}`;
};

/** The first index in time (sorted) at or after t. */
export function firstAtOrAfter(time, t, lo = 0, hi = time.length) {
    while (lo < hi) {
        const mid = (lo + hi) >>> 1;
        if (time[mid] < t) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// The loops over a period's rows are functions of their own, called a
// slice of rows at a time by the chart's async function: a loop inside an
// async function is not compiled while it runs, and a million rows would
// be gone through by the interpreter.

// Rows [from, to) a slice at a time, the page answering in between: false
// when pause() says to stop.
async function inSlices(from, to, pause, run) {
    for (let i0 = from; i0 < to; i0 += SLICE) {
        if (i0 > from && !(await pause())) return false;
        run(i0, Math.min(to, i0 + SLICE));
    }
    return true;
}

// The rows with a value, the measured (unmarked) ones, the first and last
// of those, the least and greatest value.
function countRows(c, i0, i1) {
    const { value, mark } = c;
    let { shown, measured, marked, firstMeasured, lastMeasured, low, high } = c;
    for (let i = i0; i < i1; i++) {
        const raw = value[i];
        if (raw !== raw) continue; // NaN: no value
        shown++;
        if (raw < low) low = raw;
        if (raw > high) high = raw;
        if (mark !== null && mark[i] !== 0) {
            marked++;
        } else {
            measured++;
            if (firstMeasured < 0) firstMeasured = i;
            lastMeasured = i;
        }
    }
    Object.assign(c, { shown, measured, marked, firstMeasured, lastMeasured, low, high });
}

// The pixel column's rows kept for the line: its first, lowest, highest
// and last, each once, in time order.
function keepColumn(t) {
    const { first, lowest, highest, last, rows } = t;
    if (first < 0) return;
    rows.push(first);
    let kept = first;
    for (const i of lowest < highest ? [lowest, highest, last] : [highest, lowest, last]) {
        if (i > kept) rows.push(i);
        kept = Math.max(kept, i);
    }
    t.first = -1;
}

// The line through the measured rows: where there are more than the
// panel's width can show, each pixel column's first, lowest, highest and
// last row; a marked row breaks the line (-1 in rows). The weekly sums,
// counts and ranges gathered in the same pass.
function traceRows(t, i0, i1) {
    const { time, value, mark, dense, x0, perMs, weekly, weeks, sum, inWeek, weekLow, weekHigh } = t;
    for (let i = i0; i < i1; i++) {
        const raw = value[i];
        if (raw !== raw) continue;
        if (mark !== null && mark[i] !== 0) {
            keepColumn(t);
            t.rows.push(-1);
            continue;
        }
        const at = time[i];
        if (weekly) {
            const w = Math.min(weeks - 1, Math.floor((at - x0) / WEEK));
            sum[w] += raw;
            inWeek[w]++;
            if (raw < weekLow[w]) weekLow[w] = raw;
            if (raw > weekHigh[w]) weekHigh[w] = raw;
        }
        const c = dense ? Math.floor((at - x0) * perMs) : i;
        if (c !== t.column) {
            keepColumn(t);
            t.column = c;
        }
        if (t.first < 0) [t.first, t.lowest, t.highest] = [i, i, i];
        if (raw < value[t.lowest]) t.lowest = i;
        if (raw > value[t.highest]) t.highest = i;
        t.last = i;
    }
}

// The marked rows drawn as squares: one per square's width, value and
// mark, so that a run of them stays a row of squares rather than a bar.
function markedSpots(time, value, mark, from, to, x, y) {
    const placed = new Set();
    const spots = [];
    for (let i = from; i < to; i++) {
        if (mark[i] === 0 || value[i] !== value[i]) continue;
        const spot = `${Math.round(x(time[i]) / 9)},${Math.round(y(i) / 6)},${mark[i]}`;
        if (placed.has(spot)) continue;
        placed.add(spot);
        spots.push(i);
    }
    return spots;
}

/**
 * A figure's panel for rows in time order: time (ms), value (NaN: none;
 * shown times `scale`) and mark (a code, markName(code) its word; 0 none)
 * as columns, of which rows [from, to) are the period shown, t0 to t1,
 * and rows from `since` on the history the changes over 7 and 30 days
 * look back into (a person's).
 * minSpan: the least range of values the axis shows, so that a small
 * change does not fill the panel. onKey(event) takes the keys that move
 * the period (PageUp, PageDown, ↑, ↓); onWindow(start, end, zoomed) the
 * window a gesture asks for (a drag moves it, a pinch, Ctrl with the
 * wheel or + and − zoom it). The rows are gone through a slice
 * at a time, the page answering in between: a Promise of the panel, of
 * null when pause() (awaited between slices) says to stop.
 */
export async function trendChart({ key, title, unit, decimals, minSpan, time, value, mark, markName, explain, scale = 1, since = 0, from, to, t0, t1, onKey, onWindow, pause }) {
    const v = (i) => value[i] * scale;
    const has = (i) => !Number.isNaN(value[i]);
    const marked = (i) => mark !== null && mark[i] !== 0;
    const counted = { value, mark, shown: 0, measured: 0, marked: 0, firstMeasured: -1, lastMeasured: -1, low: Infinity, high: -Infinity };
    if (!(await inSlices(from, to, pause, (i0, i1) => countRows(counted, i0, i1)))) return null;
    const { shown, measured, marked: markedCount, firstMeasured, lastMeasured, low, high } = counted;
    // A period without values keeps its time axis, to be moved or zoomed from.
    const [vMin, vMax] = shown ? [low * scale, high * scale] : [0, 0];
    const figure = htmlElement('figure', {
        class: 'trend', 'data-key': key, 'data-rows': shown, 'data-measured': measured, 'data-marked': markedCount,
    });
    const caption = htmlElement('figcaption');
    caption.append(htmlElement('h2', {}, `${title} (${unit})`));
    const summary = htmlElement('p', { class: 'summary' });
    caption.append(summary);
    figure.append(caption);
    if (measured > 0) {
        const last = lastMeasured;
        const sameYear = new Date(time[firstMeasured]).getFullYear() === new Date(time[last]).getFullYear();
        const parts = [`${shownValue(v(last), decimals)} ${unit} on ${dayLabel(new Date(time[last]), !sameYear)}`];
        // The change from the last measured value at least 7 (30) days
        // before the latest, where the history reaches back so far.
        for (const days of [7, 30]) {
            let i = firstAtOrAfter(time, time[last] - days * DAY + 1, since, last) - 1;
            while (i >= since && (!has(i) || marked(i))) i--;
            if (i >= since) parts.push(`${days} days: ${signed(v(last) - v(i), decimals, unit)}`);
        }
        if (measured === 1) parts.push('one measurement shown');
        else parts.push(`since ${dayLabel(new Date(time[firstMeasured]), !sameYear)}: ${signed(v(last) - v(firstMeasured), decimals, unit)}`);
        summary.textContent = parts.join('; ');
    } else {
        summary.textContent = shown ? 'no measured value: each is the formula\'s default or a limit' : 'no values in this period';
    }

    let [x0, x1] = [t0, t1];
    if (x0 === x1) [x0, x1] = [x0 - DAY, x1 + DAY];
    // At least four steps of the figure's last decimal, so that a value
    // that never changes sits in the middle of an axis of its own.
    const span = Math.max(minSpan * scale, (vMax - vMin) * 1.1, 4 * 10 ** -decimals);
    const middle = (vMin + vMax) / 2;
    const [y0, y1] = [middle - span / 2, middle + span / 2];
    const x = (t) => pad.left + ((t - x0) / (x1 - x0)) * plotWidth;
    const y = (w) => height - pad.bottom - ((w - y0) / (y1 - y0)) * (height - pad.top - pad.bottom);

    const svg = svgElement('svg', {
        viewBox: `0 0 ${width} ${height}`, role: 'img', tabindex: 0,
        'aria-label': `${title} over time: ${summary.textContent}`,
    });
    // What a drag or a pinch moves while it lasts, inside the plot's area
    // (and a dot's width beyond, for the dots at its edges).
    const clip = svgElement('clipPath', { id: `plot-area-${key}` });
    clip.append(svgElement('rect', { x: pad.left - 4, y: 0, width: plotWidth + 8, height }));
    svg.append(clip);
    const plot = svgElement('g', { class: 'plot', 'clip-path': `url(#plot-area-${key})` });
    const moved = svgElement('g');
    plot.append(moved);
    const axis = valueTicks(y0, y1);
    for (const w of shown ? axis.ticks : []) {
        svg.append(svgElement('line', { x1: pad.left, x2: width - pad.right, y1: y(w), y2: y(w), class: 'grid' }));
        svg.append(svgElement('text', { x: pad.left - 4, y: y(w) + 3.5, 'text-anchor': 'end', class: 'axis' }, shownValue(w, axis.decimals)));
    }
    const ticks = timeTicks(x0, x1, 5);
    for (const [i, tick] of ticks.entries()) {
        const at = x(tick.time);
        svg.append(svgElement('line', { x1: at, x2: at, y1: height - pad.bottom, y2: height - pad.bottom + 4, class: 'tick' }));
        // A label near an edge is anchored to it, so that none is cut.
        const label = tickLabel(tick, i === 0);
        const half = label.length * 2.9;
        const anchor = at + half > width - 2 ? 'end' : at - half < 2 ? 'start' : 'middle';
        svg.append(svgElement('text', { x: at, y: height - 6, 'text-anchor': anchor, class: 'axis', 'data-tick': '' }, label));
    }

    // The line runs through measured values only; a marked row breaks it.
    // Each pixel column keeps its first, lowest, highest and last row. The
    // weekly average and its range are gathered in the same pass, where
    // the period holds several weeks of several rows each.
    const weekly = x1 - x0 > 3 * WEEK && x1 - x0 <= (plotWidth / 3) * WEEK && measured > 2 * ((x1 - x0) / WEEK);
    const weeks = weekly ? Math.ceil((x1 - x0) / WEEK) : 0;
    const sum = new Float64Array(weeks);
    const inWeek = new Uint32Array(weeks);
    const weekLow = new Float64Array(weeks).fill(Infinity);
    const weekHigh = new Float64Array(weeks).fill(-Infinity);
    const traced = {
        time, value, mark, dense: measured > 4 * plotWidth, x0, perMs: plotWidth / (x1 - x0),
        weekly, weeks, sum, inWeek, weekLow, weekHigh, rows: [], column: NaN, first: -1, lowest: -1, highest: -1, last: -1,
    };
    if (!(await inSlices(from, to, pause, (i0, i1) => traceRows(traced, i0, i1)))) return null;
    keepColumn(traced);
    // The line's vertices; a break (-1) starts it anew.
    const path = [];
    let [vertices, begun] = [0, false];
    for (const i of traced.rows) {
        if (i < 0) {
            begun = false;
            continue;
        }
        path.push(`${begun ? 'L' : 'M'}${x(time[i]).toFixed(1)} ${y(v(i)).toFixed(1)}`);
        begun = true;
        vertices++;
    }
    const filled = [];
    for (let w = 0; w < weeks; w++) if (inWeek[w] > 0) filled.push(w);
    if (filled.length > 1) {
        const middleOf = (w) => x(x0 + (w + 0.5) * WEEK).toFixed(1);
        const band = [...filled.map((w) => `${middleOf(w)} ${y(weekHigh[w] * scale).toFixed(1)}`),
            ...[...filled].reverse().map((w) => `${middleOf(w)} ${y(weekLow[w] * scale).toFixed(1)}`)];
        moved.append(svgElement('path', { d: `M${band.join('L')}Z`, class: 'range' }));
        moved.append(svgElement('path', { d: `M${filled.map((w) => `${middleOf(w)} ${y((sum[w] / inWeek[w]) * scale).toFixed(1)}`).join('L')}`, class: 'average' }));
        figure.dataset.weeks = filled.length;
    }
    moved.append(svgElement('path', { d: path.join(''), class: 'line' }));
    figure.dataset.vertices = vertices;
    if (measured <= mostDots) {
        for (let i = from; i < to; i++) {
            if (has(i) && !marked(i)) moved.append(svgElement('circle', { cx: x(time[i]), cy: y(v(i)), r: 2.5, class: 'dot' }));
        }
    }
    // The marked rows' squares, with what each value is.
    const spots = markedCount > 0 ? markedSpots(time, value, mark, from, to, x, (i) => y(v(i))) : [];
    for (const i of spots) {
        const marker = svgElement('rect', { x: x(time[i]) - 3, y: y(v(i)) - 3, width: 6, height: 6, class: 'marked' });
        marker.append(svgElement('title', {}, `${dateTimeLabel(new Date(time[i]))}: ${shownValue(v(i), decimals)} ${unit}, ${explain(markName(mark[i]))}`));
        moved.append(marker);
    }
    svg.append(plot);
    const markers = spots.length;
    figure.dataset.markers = markers;

    const cursor = svgElement('g', { class: 'cursor', visibility: 'hidden' });
    const cursorLine = svgElement('line', { y1: pad.top, y2: height - pad.bottom });
    const cursorDot = svgElement('circle', { r: 4 });
    cursor.append(cursorLine, cursorDot);
    svg.append(cursor);
    figure.append(svg);

    const readout = htmlElement('p', { class: 'readout', 'aria-live': 'polite' },
        'Point, tap, ← or → reads a value; drag, Page Up, Page Down, ↑ or ↓ moves; pinch, Ctrl+wheel, + or − zooms.');
    figure.append(readout);
    if (markedCount) {
        figure.append(htmlElement('p', { class: 'marked-note' },
            `${markedCount === 1 ? 'One value is' : `${markedCount} values are`} the formula's default or a limit, ` +
            'not a measurement: drawn as squares, left out of the line.'));
    }

    // The readout: a row with a value, nearest in time to the pointer.
    let current = -1;
    const showRow = (index) => {
        current = index;
        const [cx, cy] = [x(time[index]), y(v(index))];
        cursorLine.setAttribute('x1', cx);
        cursorLine.setAttribute('x2', cx);
        cursorDot.setAttribute('cx', cx);
        cursorDot.setAttribute('cy', cy);
        cursor.setAttribute('visibility', 'visible');
        readout.textContent = `${dateTimeLabel(new Date(time[index]))}: ${shownValue(v(index), decimals)} ${unit}` +
            (marked(index) ? `, ${explain(markName(mark[index]))}` : '');
    };
    // The row with a value from i on in direction step (±1), within the period.
    const withValue = (i, step) => {
        for (let j = i; j >= from && j < to; j += step) if (has(j)) return j;
        return -1;
    };
    const nearest = (t) => {
        const at = Math.min(to - 1, Math.max(from, firstAtOrAfter(time, t, from, to)));
        const [after, before] = [withValue(at, 1), withValue(at - 1, -1)];
        if (after < 0) return before;
        if (before < 0) return after;
        return t - time[before] < time[after] - t ? before : after;
    };
    // A point of the plot (viewBox units) and the time there.
    const viewX = (clientX) => {
        const box = svg.getBoundingClientRect();
        return ((clientX - box.left) / box.width) * width;
    };
    const timeAt = (vx) => x0 + ((vx - pad.left) / plotWidth) * (x1 - x0);
    const pointAt = (event) => {
        const i = nearest(timeAt(viewX(event.clientX)));
        if (i >= 0) showRow(i);
    };
    // The window with the time at vx kept where it is, its span times factor.
    const zoomAt = (vx, factor) => {
        const t = timeAt(vx);
        onWindow?.(t - (t - x0) * factor, t + (x1 - t) * factor, true);
    };

    // Pointers down on the plot: a mouse's or a pen's, or one finger,
    // reads the row under it, and drags the period once it moves; two
    // fingers pinch. The drawing follows the gesture (a transform of the
    // plot), and the charts are drawn afresh for the window it ends at.
    const down = new Map(); // pointerId: { start, now } (viewBox x)
    let gesture = null; // null, { pan } or { pinch }
    const follow = () => {
        const [a, b] = [...down.values()];
        if (b) {
            const k = Math.max(0.05, Math.abs(b.now - a.now) / Math.max(1, Math.abs(b.start - a.start)));
            const [from0, now] = [(a.start + b.start) / 2, (a.now + b.now) / 2];
            gesture = { pinch: { k, from0, now } };
            moved.setAttribute('transform', `translate(${now} 0) scale(${k} 1) translate(${-from0} 0)`);
        } else if (gesture?.pan !== undefined || Math.abs(a.now - a.start) > 3) {
            gesture = { pan: a.now - a.start };
            moved.setAttribute('transform', `translate(${gesture.pan} 0)`);
        } else {
            return false;
        }
        cursor.setAttribute('visibility', 'hidden');
        return true;
    };
    const ended = (event) => {
        if (!down.has(event.pointerId)) return;
        const done = gesture;
        down.clear();
        gesture = null;
        moved.removeAttribute('transform');
        if (!done || event.type === 'pointercancel' || !onWindow) return;
        const span = x1 - x0;
        if (done.pan !== undefined) {
            const dt = -(done.pan / plotWidth) * span;
            onWindow(x0 + dt, x1 + dt, false);
        } else {
            // The time under the fingers' first middle stays under their middle.
            const { k, from0, now } = done.pinch;
            const start = timeAt(from0) - ((now - pad.left) / plotWidth) * (span / k);
            onWindow(start, start + span / k, true);
        }
    };
    svg.addEventListener('pointerdown', (event) => {
        if (event.pointerType === 'mouse' && event.button !== 0) return;
        pointAt(event);
        const at = viewX(event.clientX);
        down.set(event.pointerId, { start: at, now: at });
        svg.setPointerCapture?.(event.pointerId);
    });
    svg.addEventListener('pointermove', (event) => {
        const pointer = down.get(event.pointerId);
        if (pointer) pointer.now = viewX(event.clientX);
        if (!pointer || !follow()) pointAt(event);
    });
    svg.addEventListener('pointerup', ended);
    svg.addEventListener('pointercancel', ended);
    // Ctrl with the wheel (a touchpad's pinch comes so too) zooms about the
    // pointer; the wheel alone scrolls the page.
    svg.addEventListener('wheel', (event) => {
        if (!event.ctrlKey || !onWindow) return;
        event.preventDefault();
        const lines = event.deltaMode === 1 ? 16 : event.deltaMode === 2 ? 400 : 1;
        zoomAt(viewX(event.clientX), Math.exp(Math.max(-1, Math.min(1, (event.deltaY * lines) / 300))));
    }, { passive: false });
    // Home and End: the first and the last row of the period; the arrows
    // left and right: the one before or after, starting from the last.
    svg.addEventListener('keydown', (event) => {
        const step = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
        let i = -1;
        if (event.key === 'Home') i = withValue(from, 1);
        else if (event.key === 'End') i = withValue(to - 1, -1);
        else if (step) i = current < 0 ? withValue(to - 1, -1) : withValue(current + step, step);
        else if (['+', '=', '-'].includes(event.key) && onWindow) {
            event.preventDefault();
            zoomAt(pad.left + plotWidth / 2, event.key === '-' ? 2 : 0.5);
            return;
        } else if (['PageUp', 'PageDown', 'ArrowUp', 'ArrowDown'].includes(event.key) && onKey) {
            event.preventDefault();
            onKey(event);
            return;
        } else return;
        event.preventDefault();
        if (i >= 0) showRow(i);
    });
    return figure;
}
