// Writes the package's generated files from the project's own sources, so
// that the list of exports, their documentation and the description of a
// report each keep one home:
//
//   signatures.js          the exports and their typed parameters
//   functions.js           the exports with their int parameters checked
//   algorithm-quorin.js    the package's entry: one named export per function
//   report-description.js  ranges, figures, gates and bounds of a report (report/report.json)
//   algorithm-quorin.d.ts  declarations, documented as include/algorithm-quorin.h documents them
//   core-ids.js            the report core's namings and member kinds by number (report/core/quorin_report.h)
//
// The exports and the header's comments come from exports.json, which CMake
// writes from src/exports.list and the header.
//
// node generate.mjs EXPORTS_JSON REPORT_JSON DTS_TEMPLATE OUT_DIR CORE_HEADER
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [exportsJson, reportJson, template, outDir, coreHeader] = process.argv.slice(2);
if (!coreHeader) {
    console.error('usage: node generate.mjs EXPORTS_JSON REPORT_JSON DTS_TEMPLATE OUT_DIR CORE_HEADER');
    process.exit(2);
}

const generated = (from) => `// Generated from ${from} by js/generate.mjs. Do not edit.\n`;

const declared = JSON.parse(readFileSync(exportsJson, 'utf8')).exports;
const signatures = declared.map(({ name, result, parameters }) => ({
    name,
    result,
    params: parameters.map((p) => ({ name: p.name, type: p.type })),
}));
const docs = new Map(declared.map(({ name, comment }) => [name, comment.split('\n')]));
const report = JSON.parse(readFileSync(reportJson, 'utf8'));

// The namings of the core's C face, by their number (enum quorin_naming),
// and its counts checked against report.json: a figure added to one and
// not the other stops the build.
const header = readFileSync(coreHeader, 'utf8');
const namings = Object.fromEntries([...header.matchAll(/QUORIN_NAMING_([A-Z]+) = (\d+)/g)].map(([, n, v]) => [n, Number(v)]));
if (!('JS' in namings) || !('JSON' in namings)) throw new Error(`${coreHeader}: no QUORIN_NAMING_JS or _JSON`);
// The kinds of a report object's member (enum quorin_member_kind).
const memberKinds = Object.fromEntries([...header.matchAll(/QUORIN_MEMBER_([A-Z]+) = (\d+)/g)].map(([, n, v]) => [n, Number(v)]));
if (!('NULL' in memberKinds) || !('TEXT' in memberKinds)) throw new Error(`${coreHeader}: no QUORIN_MEMBER_NULL or _TEXT`);
const figureCount = Number(/#define QUORIN_FIGURE_COUNT (\d+)/.exec(header)?.[1]);
if (figureCount !== report.figures.length) {
    throw new Error(`${coreHeader} has ${figureCount} figures, ${reportJson} ${report.figures.length}`);
}

const intRule = 'a whole number from -2147483648 to 2147483647; anything else throws a RangeError';

function declaration({ name, result, params }) {
    const doc = [...docs.get(name), ''];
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

// many.<name>: the export over arrays, its int parameters as IntColumn.
function manyDeclaration({ name, result, params }) {
    const args = params.map((p) => `${p.name}: ${p.type === 'int' ? 'IntColumn' : 'DoubleColumn'}`).join(', ');
    const array = result === 'int' ? 'Int32Array' : 'Float64Array';
    return `    /** ${name} over arrays, element by element, into out (made when left out). */\n` +
        `    ${name}(${args}, out?: ${array}): ${array};\n`;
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
    .replace('/* @MANY@ */\n', signatures.map(manyDeclaration).join(''))
    .replace('/* @INPUT_FIELDS@ */\n', Object.entries(report.ranges).map(([k, r]) => rangeDoc(k, r)).join(''))
    .replace('/* @FIGURE_FIELDS@ */\n', report.figures.map(figureDoc).join(''))
    .replace('/* @FIGURE_KEYS@ */', report.figures.map((f) => `'${f.key}'`).join(' | '));
if (dts.includes('@FUNCTIONS@') || dts.includes('/* @')) throw new Error(`${template}: a placeholder was left`);

// Each export wrapped in a function of its own, written out: one test per
// int parameter, then the call with exactly its arguments. A function of
// its own gives each wrapper its own call feedback, so V8 inlines the call
// into WebAssembly; a wrapper shared by several exports (made by one
// closure) would see several targets and call each through the generic path.
function checkedFunctions() {
    let text = "import { raw, isInt32, refuseInt } from './binding.js';\n";
    for (const { name, params } of signatures) {
        const args = params.map((p) => p.name).join(', ');
        text += `\nconst ${name}Raw = raw.${name};\nexport function ${name}(${args}) {\n`;
        for (const p of params.filter((q) => q.type === 'int')) {
            text += `    if (!isInt32(${p.name})) refuseInt('${name}', '${p.name}', ${p.name});\n`;
        }
        text += `    return ${name}Raw(${args});\n}\n`;
    }
    return text;
}

const files = {
    'signatures.js':
        generated('src/exports.list') +
        `export default ${JSON.stringify(signatures, null, 1)};\n`,
    'functions.js': generated('src/exports.list') + checkedFunctions(),
    'algorithm-quorin.js':
        generated('src/exports.list') +
        '// The functions of the native library, from the same source compiled\n' +
        '// to WebAssembly: same names, same parameter order, same bits; `many`\n' +
        '// runs each over arrays inside WebAssembly.\n' +
        `export { ${signatures.map((s) => s.name).join(', ')} } from './functions.js';\n` +
        "export { many } from './many.js';\n" +
        "export { report, reportDisplay, reportDescription, readHistory, openHistory, batchCsv, shownNumber } from './report.js';\n" +
        '// init() and ready as the CommonJS entry has them (this module is loaded\n' +
        '// by the time its body runs), for code written for both.\n' +
        "import * as loaded from './algorithm-quorin.js';\n" +
        'export const ready = Promise.resolve(loaded);\n' +
        'export const init = () => ready;\n',
    'report-description.js': generated('report/report.json') + `export default ${JSON.stringify(report)};\n`,
    'core-ids.js': generated('report/core/quorin_report.h') +
        Object.entries(namings).map(([name, value]) => `export const NAMING_${name} = ${value};\n`).join('') +
        Object.entries(memberKinds).map(([name, value]) => `export const MEMBER_${name} = ${value};\n`).join(''),
    'algorithm-quorin.d.ts': generated('src/exports.list, include/algorithm-quorin.h and report/report.json') + dts,
};
for (const [name, text] of Object.entries(files)) {
    writeFileSync(join(outDir, name), text);
}
