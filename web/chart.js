// A trend line over time as plain SVG: one small panel per figure, each
// with its own vertical scale, the dates along the bottom. A few hundred
// points of four series need no charting library.
const SVG = 'http://www.w3.org/2000/svg';
const width = 320;
const height = 150;
const pad = { left: 40, right: 10, top: 22, bottom: 22 };

function element(name, attributes, text) {
    const node = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
    if (text !== undefined) node.textContent = text;
    return node;
}

const day = (date) => date.toISOString().slice(0, 10);

/**
 * An SVG panel for points [{date, value}] (value null is skipped), titled
 * with the figure's label and unit; decimals for the axis labels.
 */
export function trendChart({ key, title, unit, decimals, points }) {
    const shown = points.filter((p) => p.value !== null && Number.isFinite(p.value));
    const svg = element('svg', {
        viewBox: `0 0 ${width} ${height}`, role: 'img', 'aria-label': `${title} over time`,
        class: 'trend', 'data-key': key, 'data-points': shown.length,
    });
    svg.append(element('text', { x: pad.left, y: 14, class: 'title' }, `${title} (${unit})`));
    if (shown.length === 0) {
        svg.append(element('text', { x: width / 2, y: height / 2, 'text-anchor': 'middle' }, 'no values'));
        return svg;
    }
    const times = shown.map((p) => p.date.getTime());
    const values = shown.map((p) => p.value);
    let [t0, t1] = [Math.min(...times), Math.max(...times)];
    let [v0, v1] = [Math.min(...values), Math.max(...values)];
    if (t0 === t1) [t0, t1] = [t0 - 86400000, t1 + 86400000];
    if (v0 === v1) [v0, v1] = [v0 - 1, v1 + 1];
    const margin = (v1 - v0) * 0.08;
    [v0, v1] = [v0 - margin, v1 + margin];
    const x = (t) => pad.left + ((t - t0) / (t1 - t0)) * (width - pad.left - pad.right);
    const y = (v) => height - pad.bottom - ((v - v0) / (v1 - v0)) * (height - pad.top - pad.bottom);

    for (const v of [v0 + margin, (v0 + v1) / 2, v1 - margin]) {
        svg.append(element('line', { x1: pad.left, x2: width - pad.right, y1: y(v), y2: y(v), class: 'grid' }));
        svg.append(element('text', { x: pad.left - 4, y: y(v) + 4, 'text-anchor': 'end', class: 'axis' }, v.toFixed(decimals)));
    }
    svg.append(element('text', { x: pad.left, y: height - 6, class: 'axis' }, day(new Date(Math.min(...times)))));
    svg.append(element('text', { x: width - pad.right, y: height - 6, 'text-anchor': 'end', class: 'axis' }, day(new Date(Math.max(...times)))));
    const line = shown.map((p) => `${x(p.date.getTime()).toFixed(1)},${y(p.value).toFixed(1)}`).join(' ');
    svg.append(element('polyline', { points: line, class: 'line' }));
    for (const p of shown) {
        const dot = element('circle', { cx: x(p.date.getTime()), cy: y(p.value), r: 2.5, class: 'dot' });
        dot.append(element('title', {}, `${day(p.date)}: ${p.value.toFixed(decimals)} ${unit}`));
        svg.append(dot);
    }
    return svg;
}
