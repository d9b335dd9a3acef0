// The start of the page's core, bundled into hyetra-core.js and run as soon as that script has
// loaded (it loads async, beside page.js): the WebAssembly compiles on the browser's own threads
// and the worker starts while page.js is still loading and running. The worker's source holds
// no WebAssembly, so the browser hands the worker a small script; the compiled module goes to it
// as its first message. core.ts takes the started worker over.
import { launchCoreWorker } from './coreLaunch';

function bytesOfBase64(text: string): Uint8Array<ArrayBuffer> {
    const withBase64 = Uint8Array as unknown as { fromBase64?: (text: string) => Uint8Array<ArrayBuffer> };
    if (typeof withBase64.fromBase64 === 'function')
        return withBase64.fromBase64(text);
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let k = 0; k < binary.length; ++k)
        bytes[k] = binary.charCodeAt(k);
    return bytes;
}

// Fails as a promise, never by throwing: page.js may come after this script and waits for it.
function startCore(): Promise<Worker> {
    try {
        if (typeof WebAssembly !== 'object')
            return Promise.reject(new Error('WebAssembly is not available'));
        if (typeof Worker !== 'function')
            return Promise.reject(new Error('Web Workers are not available'));
        if (!globalThis.hyetraCoreSource || !globalThis.hyetraCoreWasm)
            return Promise.reject(new Error('hyetra-core.js is empty'));
        globalThis.hyetraCoreModule = WebAssembly.compile(bytesOfBase64(globalThis.hyetraCoreWasm));
        const { worker, ready } = launchCoreWorker();
        return ready.then(() => worker);
    } catch (error) {
        return Promise.reject(error);
    }
}

globalThis.hyetraCore = startCore();
// page.js takes the outcome over, failure included.
globalThis.hyetraCore.catch(() => {});
