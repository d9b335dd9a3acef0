// Station records read in a worker of their own, started as the page's core is (coreLaunch.ts):
// the reading reports its progress, and cancelling it stops that worker at once while the
// page's core goes on.
import { launchCoreWorker } from './coreLaunch';
import type { RecordChoices, StationRecords } from './facade';
import type { RecordsReply } from './recordsProtocol';

export interface RecordsReading {
    // The records' result; nothing when the reading was cancelled.
    result: Promise<StationRecords | null>;
    cancel(): void;
}

export function readStationRecords(files: File[], choices: RecordChoices,
    onProgress: (done: number, total: number) => void): RecordsReading {
    const { worker, ready, stop } = launchCoreWorker();
    let settle: (result: StationRecords | null) => void = () => {};
    let fail: (error: Error) => void = () => {};
    const result = new Promise<StationRecords | null>((resolve, reject) => {
        settle = resolve;
        fail = reject;
    });
    ready.then(() => {
        worker.onmessage = (event: MessageEvent<RecordsReply>) => {
            const reply = event.data;
            if ('recordsProgress' in reply) {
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
        worker.postMessage({ records: { files, choices } });
    }, error => {
        stop();
        fail(error);
    });
    return {
        result,
        cancel: () => {
            stop();
            settle(null);
        },
    };
}
