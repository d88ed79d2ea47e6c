// A .wasm file of the package, found beside its modules: read from the file
// in Node (and Deno, Bun), fetched in a browser.
export async function wasmBytes(url) {
    if (url.protocol === 'file:') {
        const { readFile } = await import('node:fs/promises');
        return readFile(url);
    }
    const response = await fetch(url);
    if (!response.ok) {
        throw new Error(`algorithm-quorin: ${url}: ${response.status} ${response.statusText}`);
    }
    return response.arrayBuffer();
}
