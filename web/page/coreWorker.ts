// The page's worker: hyetra.js runs here (its text comes before this script in the worker's
// source), so that a long storm or a large SWMM project never freezes the page. The first message
// brings the WebAssembly compiled ({ module }, from coreLaunch.ts), and the module's start is
// reported once, as { ready } or { failed }. Then calls arrive as { id, call, args } and are
// answered in turn with { id, result } or { id, error }; a records worker gets one job of
// station records instead.
import { CoreCalls, type CoreReply, type CoreRequest, type CoreStart } from './coreProtocol';
import { isRecordsJob, type RecordsJob, type RecordsReply } from './recordsProtocol';
import { readRecords } from './recordsWorker';

type HyetraModule = Record<string, (...args: unknown[]) => unknown>;

declare function createHyetra(settings: {
    instantiateWasm(imports: WebAssembly.Imports, receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void): object;
}): Promise<HyetraModule>;

const scope = self as unknown as {
    postMessage(message: CoreReply | RecordsReply): void;
    onmessage: ((event: MessageEvent) => void) | null;
};

function reason(error: unknown): string {
    return error instanceof Error ? error.message : String(error);
}

function answer(hyetra: HyetraModule, request: CoreRequest): void {
    const { id, call, args } = request;
    try {
        if (!CoreCalls.includes(call))
            throw new Error(`no call ${call}`);
        scope.postMessage({ id, result: hyetra[call](...args) });
    } catch (error) {
        scope.postMessage({ id, error: reason(error) });
    }
}

scope.onmessage = (event: MessageEvent<CoreStart>) => {
    const { module } = event.data;
    const started = new Promise<HyetraModule>((resolve, reject) => {
        createHyetra({
            instantiateWasm(imports, receive) {
                WebAssembly.instantiate(module, imports).then(instance => receive(instance, module), reject);
                return {};
            },
        }).then(resolve, reject);
    });
    scope.onmessage = async (event: MessageEvent<CoreRequest | { records: RecordsJob }>) => {
        const hyetra = await started;
        if (isRecordsJob(event.data))
            await readRecords(hyetra, event.data.records, reply => scope.postMessage(reply));
        else
            answer(hyetra, event.data);
    };
    started.then(() => scope.postMessage({ ready: true }), error => scope.postMessage({ failed: reason(error) }));
};
