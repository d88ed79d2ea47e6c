// A trend over time as plain SVG, one small panel per figure: the title,
// the latest value and the change over the shown period, dated ticks, a
// line through the measured values thinned to what the panel's width can
// show, the formula's defaults and limits as markers of their own outside
// the line, and a readout of any row under the pointer or the arrow keys.
import { dayLabel, monthLabel, dateTimeLabel } from './dates.js';
import { shownValue } from './numbers.js';

const SVG = 'http://www.w3.org/2000/svg';
const width = 320;
const height = 150;
const pad = { left: 40, right: 12, top: 10, bottom: 22 };
const plotWidth = width - pad.left - pad.right;
// Every row's own dot while there are few enough to tell apart.
const mostDots = 80;
const DAY = 86400000;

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

// Ticks for the time axis: the first steps (local days, weeks, months,
// years) that give at most `most` ticks between t0 and t1.
function timeTicks(t0, t1, most) {
    const steps = [
        ['day', 1], ['day', 2], ['day', 7], ['day', 14], ['month', 1], ['month', 2], ['month', 3],
        ['month', 6], ['year', 1], ['year', 2], ['year', 5], ['year', 10], ['year', 25], ['year', 100],
    ];
    for (const [unit, n] of steps) {
        const ticks = [];
        const start = new Date(t0);
        start.setHours(0, 0, 0, 0);
        // Months and years from a multiple of the step, so that a January
        // (shown as its year) is among the ticks.
        if (unit !== 'day') start.setDate(1);
        if (unit === 'month') start.setMonth(Math.floor(start.getMonth() / n) * n);
        if (unit === 'year') start.setFullYear(Math.floor(start.getFullYear() / n) * n, 0);
        const at = new Date(start);
        for (let i = 0; ticks.length <= most && at.getTime() <= t1; i++) {
            if (at.getTime() >= t0) ticks.push({ time: at.getTime(), unit });
            const next = new Date(start);
            if (unit === 'day') next.setDate(start.getDate() + (i + 1) * n);
            if (unit === 'month') next.setMonth(start.getMonth() + (i + 1) * n);
            if (unit === 'year') next.setFullYear(start.getFullYear() + (i + 1) * n);
            at.setTime(next.getTime());
        }
        if (ticks.length <= most) return ticks;
    }
    return [];
}

// "5 Jan", "Feb 2026" then "Mar" (a January as its year), "2026".
function tickLabel({ time, unit }, first) {
    const date = new Date(time);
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

/**
 * The vertices of a line through points [{x, y}] in x order that look the
 * same at one vertex per pixel column: each column's first, lowest, highest
 * and last point, in their order.
 */
function thinned(points) {
    if (points.length <= 4 * plotWidth) return points;
    const out = [];
    let column = [];
    const flush = () => {
        if (column.length === 0) return;
        let low = column[0];
        let high = column[0];
        for (const p of column) {
            if (p.y < low.y) low = p;
            if (p.y > high.y) high = p;
        }
        const keep = new Set([column[0], low, high, column[column.length - 1]]);
        out.push(...column.filter((p) => keep.has(p)));
        column = [];
    };
    let at = -1;
    for (const p of points) {
        const c = Math.floor(p.x);
        if (c !== at) {
            flush();
            at = c;
        }
        column.push(p);
    }
    flush();
    return out;
}

const signed = (change, decimals) => {
    const text = shownValue(Math.abs(change), decimals);
    if (/^[0.]+$/.test(text)) return null;
    return `${change < 0 ? '−' : '+'}${text}`;
};

/**
 * A figure's panel for rows [{date, value, mark}] in date order (value
 * null: no value; mark: why the value is not a measurement, explained by
 * explain(mark)). minSpan: the least range of values the axis shows, so
 * that a small change does not fill the panel.
 */
export function trendChart({ key, title, unit, decimals, minSpan, rows, explain }) {
    const shown = rows.filter((r) => r.value !== null && Number.isFinite(r.value));
    const measured = shown.filter((r) => !r.mark);
    const marked = shown.filter((r) => r.mark);
    const figure = htmlElement('figure', {
        class: 'trend', 'data-key': key, 'data-rows': shown.length,
        'data-measured': measured.length, 'data-marked': marked.length,
    });
    const caption = htmlElement('figcaption');
    caption.append(htmlElement('h2', {}, `${title} (${unit})`));
    const summary = htmlElement('p', { class: 'summary' });
    caption.append(summary);
    figure.append(caption);
    if (measured.length > 0) {
        const [first, last] = [measured[0], measured[measured.length - 1]];
        const change = measured.length > 1 ? signed(last.value - first.value, decimals) : null;
        const sameYear = first.date.getFullYear() === last.date.getFullYear();
        const since = dayLabel(first.date, !sameYear);
        summary.textContent = `${shownValue(last.value, decimals)} ${unit} on ${dayLabel(last.date, !sameYear)}, ` +
            (measured.length === 1 ? 'one measurement' : change ? `${change} ${unit} since ${since}` : `no change since ${since}`);
    } else {
        summary.textContent = shown.length ? 'no measured value: each is the formula\'s default or a limit' : 'no values';
    }
    if (shown.length === 0) return figure;

    let [t0, t1, v0, v1] = [Infinity, -Infinity, Infinity, -Infinity];
    for (const r of shown) {
        const t = r.date.getTime();
        if (t < t0) t0 = t;
        if (t > t1) t1 = t;
        if (r.value < v0) v0 = r.value;
        if (r.value > v1) v1 = r.value;
    }
    if (t0 === t1) [t0, t1] = [t0 - DAY, t1 + DAY];
    const span = Math.max(minSpan, (v1 - v0) * 1.1);
    const middle = (v0 + v1) / 2;
    [v0, v1] = [middle - span / 2, middle + span / 2];
    const x = (t) => pad.left + ((t - t0) / (t1 - t0)) * plotWidth;
    const y = (v) => height - pad.bottom - ((v - v0) / (v1 - v0)) * (height - pad.top - pad.bottom);

    const svg = svgElement('svg', {
        viewBox: `0 0 ${width} ${height}`, role: 'img', tabindex: 0,
        'aria-label': `${title} over time: ${summary.textContent}`,
    });
    const axis = valueTicks(v0, v1);
    for (const v of axis.ticks) {
        svg.append(svgElement('line', { x1: pad.left, x2: width - pad.right, y1: y(v), y2: y(v), class: 'grid' }));
        svg.append(svgElement('text', { x: pad.left - 4, y: y(v) + 3.5, 'text-anchor': 'end', class: 'axis' },
            shownValue(v, axis.decimals)));
    }
    for (const [i, tick] of timeTicks(t0, t1, 5).entries()) {
        const at = x(tick.time);
        svg.append(svgElement('line', { x1: at, x2: at, y1: height - pad.bottom, y2: height - pad.bottom + 4, class: 'tick' }));
        svg.append(svgElement('text', { x: at, y: height - 6, 'text-anchor': 'middle', class: 'axis' }, tickLabel(tick, i === 0)));
    }

    // The line runs through measured values only; a marked row breaks it.
    const segments = [];
    let segment = [];
    for (const r of shown) {
        if (r.mark) {
            if (segment.length) segments.push(segment);
            segment = [];
        } else {
            segment.push({ x: x(r.date.getTime()), y: y(r.value) });
        }
    }
    if (segment.length) segments.push(segment);
    let vertices = 0;
    const path = segments.map((s) => {
        const kept = thinned(s);
        vertices += kept.length;
        return kept.map((p, i) => `${i ? 'L' : 'M'}${p.x.toFixed(1)} ${p.y.toFixed(1)}`).join('');
    }).join('');
    svg.append(svgElement('path', { d: path, class: 'line' }));
    figure.dataset.vertices = vertices;
    if (measured.length <= mostDots) {
        for (const r of measured) svg.append(svgElement('circle', { cx: x(r.date.getTime()), cy: y(r.value), r: 2.5, class: 'dot' }));
    }
    // The marked rows' squares, one per square's width and value, so that a
    // run of them stays a row of squares rather than a bar.
    const placed = new Set();
    let markers = 0;
    for (const r of marked) {
        const [mx, my] = [x(r.date.getTime()), y(r.value)];
        const spot = `${Math.round(mx / 9)},${Math.round(my / 6)},${r.mark}`;
        if (placed.has(spot)) continue;
        placed.add(spot);
        markers++;
        const marker = svgElement('rect', { x: mx - 3, y: my - 3, width: 6, height: 6, class: 'marked' });
        marker.append(svgElement('title', {}, `${dateTimeLabel(r.date)}: ${shownValue(r.value, decimals)} ${unit}, ${explain(r.mark)}`));
        svg.append(marker);
    }
    figure.dataset.markers = markers;

    const cursor = svgElement('g', { class: 'cursor', visibility: 'hidden' });
    const cursorLine = svgElement('line', { y1: pad.top, y2: height - pad.bottom });
    const cursorDot = svgElement('circle', { r: 4 });
    cursor.append(cursorLine, cursorDot);
    svg.append(cursor);
    figure.append(svg);

    const readout = htmlElement('p', { class: 'readout', 'aria-live': 'polite' },
        'Point at the chart, tap it or use the arrow keys to read a value.');
    figure.append(readout);
    if (marked.length) {
        figure.append(htmlElement('p', { class: 'marked-note' },
            `${marked.length === 1 ? 'One value is' : `${marked.length} values are`} the formula's default or a limit, ` +
            'not a measurement: drawn as squares, left out of the line.'));
    }

    // The readout: the row nearest in time to the pointer.
    let current = -1;
    const showRow = (index) => {
        current = Math.max(0, Math.min(shown.length - 1, index));
        const r = shown[current];
        const [cx, cy] = [x(r.date.getTime()), y(r.value)];
        cursorLine.setAttribute('x1', cx);
        cursorLine.setAttribute('x2', cx);
        cursorDot.setAttribute('cx', cx);
        cursorDot.setAttribute('cy', cy);
        cursor.setAttribute('visibility', 'visible');
        readout.textContent = `${dateTimeLabel(r.date)}: ${shownValue(r.value, decimals)} ${unit}` +
            (r.mark ? `, ${explain(r.mark)}` : '');
    };
    const nearest = (t) => {
        let [lo, hi] = [0, shown.length - 1];
        while (lo < hi) {
            const mid = (lo + hi) >> 1;
            if (shown[mid].date.getTime() < t) lo = mid + 1;
            else hi = mid;
        }
        if (lo > 0 && t - shown[lo - 1].date.getTime() < shown[lo].date.getTime() - t) lo--;
        return lo;
    };
    const pointAt = (event) => {
        const box = svg.getBoundingClientRect();
        const vx = ((event.clientX - box.left) / box.width) * width;
        showRow(nearest(t0 + ((vx - pad.left) / plotWidth) * (t1 - t0)));
    };
    svg.addEventListener('pointermove', pointAt);
    svg.addEventListener('pointerdown', pointAt);
    // Home and End: the first and the last row; the arrows: the one before
    // or after, starting from the last.
    svg.addEventListener('keydown', (event) => {
        const last = shown.length - 1;
        const step = { ArrowLeft: -1, ArrowRight: 1 }[event.key];
        if (event.key === 'Home') showRow(0);
        else if (event.key === 'End') showRow(last);
        else if (step) showRow(current < 0 ? last : current + step);
        else return;
        event.preventDefault();
    });
    return figure;
}
