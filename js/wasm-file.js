// A .wasm file of the package, found beside its modules (new URL(name,
// import.meta.url), which bundlers follow): fetched over HTTP in a browser,
// read from the file in Node, Bun and Deno. The file system is reached
// through process.getBuiltinModule, not an import, so that a bundle for the
// browser meets nothing from node: (Deno without it fetches file: URLs).
export async function wasmBytes(url) {
    if (url.protocol === 'file:') {
        const builtin = globalThis.process?.getBuiltinModule;
        if (builtin) return builtin('node:fs/promises').readFile(url);
    }
    const response = await fetch(url);
    if (!response.ok) {
        throw new Error(`algorithm-quorin: ${url}: ${response.status} ${response.statusText}`);
    }
    return response.arrayBuffer();
}
