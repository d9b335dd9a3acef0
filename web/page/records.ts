// Station records read in a worker of their own, started from the page's worker source: the
// reading reports its progress, and cancelling it stops that worker at once while the page's
// core goes on.
import type { RecordChoices, StationRecords } from './facade';
import type { RecordsReply } from './recordsProtocol';

export interface RecordsReading {
    // The records' result; nothing when the reading was cancelled.
    result: Promise<StationRecords | null>;
    cancel(): void;
}

export function readStationRecords(files: File[], choices: RecordChoices,
    onProgress: (done: number, total: number) => void): RecordsReading {
    const source = globalThis.hyetraCoreSource;
    if (!source)
        throw new Error('hyetra-core.js is not loaded');
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    const worker = new Worker(url);
    let settle: (result: StationRecords | null) => void = () => {};
    let fail: (error: Error) => void = () => {};
    const result = new Promise<StationRecords | null>((resolve, reject) => {
        settle = resolve;
        fail = reject;
    });
    const stop = () => {
        worker.terminate();
        URL.revokeObjectURL(url);
    };
    worker.onmessage = (event: MessageEvent<RecordsReply | { ready: true } | { failed: string }>) => {
        const reply = event.data;
        if ('ready' in reply) {
            worker.postMessage({ records: { files, choices } });
        } else if ('failed' in reply) {
            stop();
            fail(new Error(reply.failed));
        } else if ('recordsProgress' in reply) {
            onProgress(reply.recordsProgress.done, reply.recordsProgress.total);
        } else {
            stop();
            settle(reply.recordsResult);
        }
    };
    worker.onerror = event => {
        event.preventDefault();
        stop();
        fail(new Error(event.message || 'the worker stopped'));
    };
    return {
        result,
        cancel: () => {
            stop();
            settle(null);
        },
    };
}
