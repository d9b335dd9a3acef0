// What the page and a records worker say to each other. A reading has a worker of its own (the
// page's worker source, started again), so that 取消 can stop it at once without touching the
// page's core.
import type { RecordChoices, StationRecords } from './facade';

export interface RecordsJob {
    files: File[];
    choices: RecordChoices;
}

export type RecordsReply =
    | { recordsProgress: { done: number; total: number } }
    | { recordsResult: StationRecords };

export function isRecordsJob(message: unknown): message is { records: RecordsJob } {
    return typeof message === 'object' && message !== null && 'records' in message;
}
