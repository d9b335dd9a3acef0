// The page's worker: hyetra.js runs here (its text comes before this script in the worker's
// source), so that a long storm or a large SWMM project never freezes the page. The first message
// brings the WebAssembly compiled ({ module }, from coreStart.ts); then calls arrive as
// { id, call, args } and are answered in turn with { id, result } or { id, error }. The module's
// start is reported once, as { ready } or { failed }.
import { CoreCalls, type CoreReply, type CoreRequest } from './coreProtocol';

declare function createHyetra(settings: {
    instantiateWasm(imports: WebAssembly.Imports, receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void): object;
}): Promise<Record<string, (...args: unknown[]) => unknown>>;

const scope = self as unknown as {
    postMessage(message: CoreReply): void;
    onmessage: ((event: MessageEvent) => void) | null;
};

function reason(error: unknown): string {
    return error instanceof Error ? error.message : String(error);
}

async function answer(hyetra: Record<string, (...args: unknown[]) => unknown>, request: CoreRequest): Promise<void> {
    const { id, call, args } = request;
    try {
        if (!CoreCalls.includes(call))
            throw new Error(`no call ${call}`);
        scope.postMessage({ id, result: hyetra[call](...args) });
    } catch (error) {
        scope.postMessage({ id, error: reason(error) });
    }
}

scope.onmessage = (event: MessageEvent<{ module: WebAssembly.Module }>) => {
    const { module } = event.data;
    const started = new Promise<Record<string, (...args: unknown[]) => unknown>>((resolve, reject) => {
        createHyetra({
            instantiateWasm(imports, receive) {
                WebAssembly.instantiate(module, imports).then(instance => receive(instance, module), reject);
                return {};
            },
        }).then(resolve, reject);
    });
    scope.onmessage = async (event: MessageEvent<CoreRequest>) => answer(await started, event.data);
    started.then(() => scope.postMessage({ ready: true }), error => scope.postMessage({ failed: reason(error) }));
};
