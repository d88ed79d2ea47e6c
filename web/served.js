// Opened as a file, the page's modules and WebAssembly cannot load: say so
// on the page, with the command that serves it. (A classic script, because
// a module is what a file:// page cannot run.)
if (window.location.protocol === 'file:') {
    document.addEventListener('DOMContentLoaded', () => {
        document.getElementById('served').hidden = false;
    });
}
