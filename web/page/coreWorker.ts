// The page's worker: hyetra.js runs here (its text comes before this script in the worker's
// source), so that a long storm or a large SWMM project never freezes the page. Calls arrive as
// { id, call, args } and are answered in turn with { id, result } or { id, error }; the module's
// start is reported once, as { ready } or { failed }.
import { CoreCalls, type CoreReply, type CoreRequest } from './coreProtocol';
import { isRecordsJob, type RecordsReply } from './recordsProtocol';
import { readRecords } from './recordsWorker';

declare function createHyetra(): Promise<Record<string, (...args: unknown[]) => unknown>>;

const scope = self as unknown as {
    postMessage(message: CoreReply | RecordsReply): void;
    onmessage: ((event: MessageEvent<CoreRequest>) => void) | null;
};

function reason(error: unknown): string {
    return error instanceof Error ? error.message : String(error);
}

const started = typeof WebAssembly === 'object'
    ? createHyetra()
    : Promise.reject(new Error('WebAssembly is not available'));
started.then(() => scope.postMessage({ ready: true }), error => scope.postMessage({ failed: reason(error) }));

scope.onmessage = async event => {
    // A records worker reads one job of station records.
    if (isRecordsJob(event.data)) {
        const hyetra = await started;
        await readRecords(hyetra, event.data.records, reply => scope.postMessage(reply));
        return;
    }
    const { id, call, args } = event.data;
    try {
        const hyetra = await started;
        if (!CoreCalls.includes(call))
            throw new Error(`no call ${call}`);
        scope.postMessage({ id, result: hyetra[call](...args) });
    } catch (error) {
        scope.postMessage({ id, error: reason(error) });
    }
};
