// Writes the package's generated files from the project's own sources, so
// that the list of exports, their documentation and the description of a
// report each keep one home:
//
//   signatures.js          the thirteen exports and their typed parameters (src/exports.list)
//   algorithm-quorin.js    the package's entry: one named export per function
//   report-description.js  ranges, figures, gates and bounds of a report (report/report.json)
//   algorithm-quorin.d.ts  declarations, documented as include/algorithm-quorin.h documents them
//
// node generate.mjs EXPORTS_LIST HEADER REPORT_JSON DTS_TEMPLATE OUT_DIR
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [exportsList, header, reportJson, template, outDir] = process.argv.slice(2);
if (!outDir) {
    console.error('usage: node generate.mjs EXPORTS_LIST HEADER REPORT_JSON DTS_TEMPLATE OUT_DIR');
    process.exit(2);
}

const generated = (from) => `// Generated from ${from} by js/generate.mjs. Do not edit.\n`;

// "double getBM(int sex, double ignored, ...)", one a line, '#' comments.
function readSignatures(path) {
    const signatures = [];
    for (const [index, raw] of readFileSync(path, 'utf8').split('\n').entries()) {
        const line = raw.replace(/#.*/, '').trim();
        if (line === '') continue;
        const match = /^(int|double)\s+(\w+)\s*\(([^)]*)\)$/.exec(line);
        if (!match) throw new Error(`${path}:${index + 1}: not a declaration: ${line}`);
        const params = match[3].split(',').map((text) => {
            const param = /^(int|double)\s+(\w+)$/.exec(text.trim());
            if (!param) throw new Error(`${path}:${index + 1}: not a parameter: ${text}`);
            return { name: param[2], type: param[1] };
        });
        signatures.push({ name: match[2], result: match[1], params });
    }
    return signatures;
}

// The comment block right above each declaration in the public header.
function readHeaderDocs(path) {
    const docs = new Map();
    const block = /\/\*((?:(?!\*\/)[\s\S])*)\*\/\s*ALGORITHM_QUORIN_API\s+(?:int|double)\s+(\w+)\s*\(/g;
    for (const [, body, name] of readFileSync(path, 'utf8').matchAll(block)) {
        const lines = body.split('\n').map((line) => line.replace(/^\s*\* ?/, '').trimEnd());
        while (lines.length && lines[0] === '') lines.shift();
        while (lines.length && lines.at(-1) === '') lines.pop();
        docs.set(name, lines);
    }
    return docs;
}

const signatures = readSignatures(exportsList);
const docs = readHeaderDocs(header);
const report = JSON.parse(readFileSync(reportJson, 'utf8'));

const intRule = 'a whole number from -2147483648 to 2147483647; anything else throws a RangeError';

function declaration({ name, result, params }) {
    const lines = docs.get(name);
    if (!lines) throw new Error(`${header} documents no ${name}`);
    const doc = [...lines, ''];
    for (const p of params) {
        doc.push(`@param ${p.name} ${p.type === 'int' ? `int: ${intRule}` : 'double'}`);
    }
    doc.push(`@returns ${result === 'int' ? 'int' : 'double'}`);
    if (params.some((p) => p.type === 'int')) {
        doc.push('@throws {RangeError} naming the int parameter that is not a 32-bit integer');
    }
    const args = params.map((p) => `${p.name}: number`).join(', ');
    return `/**\n${doc.map((l) => ` *${l ? ` ${l}` : ''}`).join('\n')}\n */\nexport function ${name}(${args}): number;\n`;
}

const rangeDoc = (key, r) => {
    const span = 'min' in r ? `from ${r.min} to ${r.max}` : `above ${r.above}, at most ${r.max}`;
    const dflt = 'default' in r ? `, default ${r.default}` : '';
    return `        /** ${r.unit}, ${span}${r.integer ? ', whole' : ''}${dflt} */\n        readonly ${key}: number;\n`;
};
const figureDoc = (f) =>
    `    /** ${f.label} (${f.unit}); null when not finite */\n    readonly ${f.key}: number${f.function && resultOf(f.function) === 'int' ? '' : ' | null'};\n`;
const resultOf = (fn) => signatures.find((s) => s.name === fn).result;

const dts = readFileSync(template, 'utf8')
    .replace('/* @FUNCTIONS@ */\n', signatures.map(declaration).join('\n'))
    .replace('/* @INPUT_FIELDS@ */\n', Object.entries(report.ranges).map(([k, r]) => rangeDoc(k, r)).join(''))
    .replace('/* @FIGURE_FIELDS@ */\n', report.figures.map(figureDoc).join(''))
    .replace('/* @FIGURE_KEYS@ */', report.figures.map((f) => `'${f.key}'`).join(' | '));
if (dts.includes('@FUNCTIONS@') || dts.includes('/* @')) throw new Error(`${template}: a placeholder was left`);

const files = {
    'signatures.js':
        generated('src/exports.list') +
        `export default ${JSON.stringify(signatures, null, 1)};\n`,
    'algorithm-quorin.js':
        generated('src/exports.list') +
        '// The thirteen functions of the native library, from the same source compiled\n' +
        '// to WebAssembly: same names, same parameter order, same bits.\n' +
        "import { functions } from './binding.js';\n\n" +
        signatures.map((s) => `export const ${s.name} = functions.${s.name};\n`).join('') +
        "\nexport { report, reportDisplay, reportDescription, readHistory, batchCsv, shownNumber } from './report.js';\n",
    'report-description.js': generated('report/report.json') + `export default ${JSON.stringify(report)};\n`,
    'algorithm-quorin.d.ts': generated('src/exports.list, include/algorithm-quorin.h and report/report.json') + dts,
};
for (const [name, text] of Object.entries(files)) {
    writeFileSync(join(outDir, name), text);
}
