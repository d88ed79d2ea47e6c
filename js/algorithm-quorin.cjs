'use strict';
// The package for require(): its modules load their WebAssembly with a
// top-level await, which require() cannot wait for, so this entry holds
// only the loading. init() (and `ready`, the same promise) loads the
// modules once and resolves to their exports, the object that
// `import * as quorin from 'algorithm-quorin'` gives:
//
//   const { init } = require('algorithm-quorin');
//   const quorin = await init();
//   quorin.getBMI(70, quorin.getHeight(175));
let loading;

function init() {
    loading ??= import('./algorithm-quorin.js');
    return loading;
}

exports.init = init;
Object.defineProperty(exports, 'ready', { enumerable: true, get: init });
