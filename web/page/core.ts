// The facade, run in a worker: every call is answered later, and the page stays responsive
// meanwhile. hyetra-core.js carries the worker's source (hyetra.js and coreWorker.js) as one
// text, because a page opened as file:// may start a worker from a Blob URL but not from a file,
// and starts it (coreStart.ts).
import { CoreCalls, type CoreApi, type CoreCall, type CoreReply } from './coreProtocol';

export type Core = {
    [K in CoreCall]: (...args: Parameters<CoreApi[K]>) => Promise<ReturnType<CoreApi[K]>>;
};

// Calls the user did not ask for: they show no busy note.
const UnseenCalls: readonly CoreCall[] = ['warmUp'];

// Why the core could not start: shown to the user with the browser's own reason.
export class CoreStartError extends Error {}

const CoreScript = 'hyetra-core.js';

// The worker that coreStart.ts started in hyetra-core.js. That script loads async, so it may
// have run before page.js, or not yet; index.html marks it loaded, or failed where it did not load.
function startedWorker(): Promise<Worker> {
    if (globalThis.hyetraCore)
        return globalThis.hyetraCore;
    const script = document.getElementById('core-script') as HTMLScriptElement | null;
    if (!script || script.dataset.failed !== undefined)
        return Promise.reject(new CoreStartError(`${CoreScript} did not load`));
    if (script.dataset.loaded !== undefined)
        return Promise.reject(new CoreStartError(`${CoreScript} is empty`));
    return new Promise((resolve, reject) => {
        script.addEventListener('load', () => (globalThis.hyetraCore ? resolve(globalThis.hyetraCore) :
            reject(new CoreStartError(`${CoreScript} is empty`))));
        script.addEventListener('error', () => reject(new CoreStartError(`${CoreScript} did not load`)));
    });
}

// Starts the worker; `onBusy` hears whether calls are waiting for their answers.
export async function startCore(onBusy: (busy: boolean) => void): Promise<Core> {
    let worker: Worker;
    try {
        worker = await startedWorker();
    } catch (error) {
        throw error instanceof CoreStartError ? error : new CoreStartError(error instanceof Error ? error.message : String(error));
    }
    const waiting = new Map<number, { seen: boolean; resolve: (result: unknown) => void; reject: (error: Error) => void }>();
    let seenWaiting = 0;
    let nextId = 1;
    worker.onmessage = (event: MessageEvent<CoreReply>) => {
        const reply = event.data;
        if (!('id' in reply))
            return;
        const call = waiting.get(reply.id);
        waiting.delete(reply.id);
        if (call?.seen && --seenWaiting === 0)
            onBusy(false);
        if ('error' in reply)
            call?.reject(new Error(reply.error));
        else
            call?.resolve(reply.result);
    };
    // A worker that stops fails every call still waiting.
    worker.onerror = event => {
        event.preventDefault();
        const why = event.message || 'the worker stopped';
        for (const call of waiting.values())
            call.reject(new Error(why));
        if (seenWaiting > 0)
            onBusy(false);
        seenWaiting = 0;
        waiting.clear();
    };
    const core: Partial<Record<CoreCall, (...args: unknown[]) => Promise<unknown>>> = {};
    for (const call of CoreCalls)
        core[call] = (...args: unknown[]) => new Promise((resolve, reject) => {
            const id = nextId++;
            const seen = !UnseenCalls.includes(call);
            if (seen && seenWaiting++ === 0)
                onBusy(true);
            waiting.set(id, { seen, resolve, reject });
            worker.postMessage({ id, call, args });
        });
    return core as Core;
}
