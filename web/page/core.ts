// The facade, run in a worker: every call is answered later, and the page stays responsive
// meanwhile. hyetra-core.js carries the worker's whole source (hyetra.js and coreWorker.js) as
// one text, because a page opened as file:// may start a worker from a Blob URL but not from a
// file.
import { CoreCalls, type CoreCall, type CoreReply } from './coreProtocol';
import type { Hyetra } from './facade';

declare global {
    // Set by hyetra-core.js.
    var hyetraCoreSource: string | undefined;
}

export type Core = {
    [K in CoreCall]: (...args: Parameters<Hyetra[K]>) => Promise<ReturnType<Hyetra[K]>>;
};

// Why the core could not start: shown to the user with the browser's own reason.
export class CoreStartError extends Error {}

const CoreScript = 'hyetra-core.js';

function loadCoreSource(): Promise<string> {
    return new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = CoreScript;
        script.onload = () => (globalThis.hyetraCoreSource ? resolve(globalThis.hyetraCoreSource) :
            reject(new CoreStartError(`${CoreScript} is empty`)));
        script.onerror = () => reject(new CoreStartError(`${CoreScript} did not load`));
        document.head.append(script);
    });
}

// Starts the worker; `onBusy` hears whether calls are waiting for their answers.
export async function startCore(onBusy: (busy: boolean) => void): Promise<Core> {
    if (typeof WebAssembly !== 'object')
        throw new CoreStartError('WebAssembly is not available');
    if (typeof Worker !== 'function')
        throw new CoreStartError('Web Workers are not available');
    const source = await loadCoreSource();
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    const worker = new Worker(url);
    const waiting = new Map<number, { resolve: (result: unknown) => void; reject: (error: Error) => void }>();
    let nextId = 1;
    let started = false;
    await new Promise<void>((resolve, reject) => {
        worker.onmessage = (event: MessageEvent<CoreReply>) => {
            const reply = event.data;
            if ('ready' in reply) {
                resolve();
            } else if ('failed' in reply) {
                reject(new CoreStartError(reply.failed));
            } else {
                const call = waiting.get(reply.id);
                waiting.delete(reply.id);
                if (waiting.size === 0)
                    onBusy(false);
                if ('error' in reply)
                    call?.reject(new Error(reply.error));
                else
                    call?.resolve(reply.result);
            }
        };
        // A worker that stops fails its start, or every call still waiting.
        worker.onerror = event => {
            event.preventDefault();
            const why = event.message || 'the worker stopped';
            if (!started)
                reject(new CoreStartError(why));
            for (const call of waiting.values())
                call.reject(new Error(why));
            if (waiting.size > 0)
                onBusy(false);
            waiting.clear();
        };
    }).finally(() => URL.revokeObjectURL(url));
    started = true;
    const core: Partial<Record<CoreCall, (...args: unknown[]) => Promise<unknown>>> = {};
    for (const call of CoreCalls)
        core[call] = (...args: unknown[]) => new Promise((resolve, reject) => {
            const id = nextId++;
            if (waiting.size === 0)
                onBusy(true);
            waiting.set(id, { resolve, reject });
            worker.postMessage({ id, call, args });
        });
    return core as Core;
}
