// The page's worker: hyetra.js runs here (its text comes before this script in the worker's
// source), so that a long storm or a large SWMM project never freezes the page. The first message
// brings the WebAssembly compiled ({ module }, from coreLaunch.ts), and the module's start is
// reported once, as { ready } or { failed }. Then calls arrive as { id, call, args } and are
// answered in turn with { id, result } or { id, error }; a records worker gets one job of
// station records instead.
import { CoreCalls, type CoreReply, type CoreRequest, type CoreStart, type WorkerCalls } from './coreProtocol';
import type { FacadeOptions, Hyetra, ModelBytes } from './facade';
import { isRecordsJob, type RecordsJob, type RecordsReply } from './recordsProtocol';
import { readRecords } from './recordsWorker';
import { buffersOf, csvTableOf, type ShownStorms } from './storms';

declare function createHyetra(settings: {
    instantiateWasm(imports: WebAssembly.Imports, receive: (instance: WebAssembly.Instance, module: WebAssembly.Module) => void): object;
}): Promise<Hyetra>;

const scope = self as unknown as {
    postMessage(message: CoreReply | RecordsReply, transfer?: Transferable[]): void;
    onmessage: ((event: MessageEvent) => void) | null;
};

// The storm the warm-up computes: a day of one-minute rows, long enough that the engine compiles
// and optimises what a long storm runs.
const WarmUpStormMinutes = '1440';

function shownStorms(hyetra: Hyetra, model: ModelBytes, options: FacadeOptions): ShownStorms {
    const result = hyetra.computeStorms(model, options);
    return { ...result, table: csvTableOf(result.error === '' ? result.csv : '') };
}

function warmUp(hyetra: Hyetra, options: FacadeOptions): ShownStorms | null {
    const startUp = hyetra.computeStorms(hyetra.startUpModelText(), options);
    const long = hyetra.modelFileFromForm({ ...startUp.form, stormTime: WarmUpStormMinutes }, options.language);
    if (long.error !== '')
        return null;
    const result = shownStorms(hyetra, long.text, options);
    return result.error === '' ? result : null;
}

// The calls the worker answers itself: each result with the buffers that move with it.
type OwnCall<K extends keyof WorkerCalls> = (hyetra: Hyetra, ...args: Parameters<WorkerCalls[K]>) => [ReturnType<WorkerCalls[K]>, ArrayBuffer[]];
const ownCalls: { [K in keyof WorkerCalls]: OwnCall<K> } = {
    shownStorms: (hyetra, model, options) => {
        const result = shownStorms(hyetra, model, options);
        return [result, buffersOf(result.table)];
    },
    warmUp: (hyetra, options) => {
        const result = warmUp(hyetra, options);
        return [result, result ? buffersOf(result.table) : []];
    },
};

function reason(error: unknown): string {
    return error instanceof Error ? error.message : String(error);
}

function answer(hyetra: Hyetra, request: CoreRequest): void {
    const { id, call, args } = request;
    try {
        if (!CoreCalls.includes(call))
            throw new Error(`no call ${call}`);
        const own = ownCalls[call as keyof WorkerCalls] as ((hyetra: Hyetra, ...args: unknown[]) => [unknown, ArrayBuffer[]]) | undefined;
        if (own) {
            const [result, moved] = own(hyetra, ...args);
            scope.postMessage({ id, result }, moved);
        } else {
            scope.postMessage({ id, result: (hyetra[call as keyof Hyetra] as (...args: unknown[]) => unknown)(...args) });
        }
    } catch (error) {
        scope.postMessage({ id, error: reason(error) });
    }
}

scope.onmessage = (event: MessageEvent<CoreStart>) => {
    const { module } = event.data;
    const started = new Promise<Hyetra>((resolve, reject) => {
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
