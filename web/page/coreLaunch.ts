// Starts a worker of the page's core: its source (hyetra.js without its WebAssembly, then
// coreWorker.js) from a Blob URL, since a page opened as file:// may not start a worker from a
// file, and the WebAssembly, compiled once for every such worker, as its first message. The
// storm worker (coreStart.ts) and each reading of station records (records.ts) start this way.
import type { CoreReply, CoreStart } from './coreProtocol';

declare global {
    // Set by hyetra-core.js ahead of coreStart.ts.
    var hyetraCoreSource: string | undefined;   // the worker's source
    var hyetraCoreWasm: string | undefined;     // the WebAssembly, base64
    // Set by coreStart.ts: the WebAssembly compiled, and the storm worker once its core is ready.
    var hyetraCoreModule: Promise<WebAssembly.Module> | undefined;
    var hyetraCore: Promise<Worker> | undefined;
}

export interface LaunchedCore {
    worker: Worker;
    // Settles when the core in the worker is ready, or could not start; the starter then sets
    // the worker's handlers for what follows.
    ready: Promise<void>;
    stop(): void;
}

export function launchCoreWorker(): LaunchedCore {
    const source = globalThis.hyetraCoreSource;
    const module = globalThis.hyetraCoreModule;
    if (!source || !module)
        throw new Error('hyetra-core.js is not loaded');
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    const worker = new Worker(url);
    const ready = new Promise<void>((resolve, reject) => {
        worker.onmessage = (event: MessageEvent<CoreReply>) => {
            if ('ready' in event.data)
                resolve();
            else if ('failed' in event.data)
                reject(new Error(event.data.failed));
        };
        worker.onerror = event => {
            event.preventDefault();
            reject(new Error(event.message || 'the worker stopped'));
        };
        module.then(compiled => worker.postMessage({ module: compiled } satisfies CoreStart), reject);
    });
    // Once the worker has its script, the URL is no longer needed.
    ready.then(() => URL.revokeObjectURL(url), () => URL.revokeObjectURL(url));
    return {
        worker,
        ready,
        stop: () => {
            worker.terminate();
            URL.revokeObjectURL(url);
        },
    };
}
