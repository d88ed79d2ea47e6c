// The package for require(): the functions come from init(), once the
// WebAssembly is loaded; the types are the ES module's.
import type * as quorin from './algorithm-quorin.js';

export type * from './algorithm-quorin.js';

/** Loads the package (once) and resolves to its exports. */
export declare function init(): Promise<typeof quorin>;

/** The promise init() returns: the exports, once loaded. */
export declare const ready: Promise<typeof quorin>;
