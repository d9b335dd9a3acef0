// Reads station records in a worker: each file in pieces (never whole as text), fed to the
// facade's RecordReading, with the bytes done reported after each piece.
import type { RecordReading, StationRecords } from './facade';
import type { RecordsJob, RecordsReply } from './recordsProtocol';

// Small enough that progress moves often on a long record, large enough that the calls cost nothing.
const PieceBytes = 4 * 1024 * 1024;

type RecordsModule = { RecordReading: new (choices: RecordsJob['choices']) => RecordReading };

function refused(error: string): StationRecords {
    return {
        error, field: '', pitCsv: '', station: '', distribution: '', years: [], charts: [], peakRatioError: '',
        peakDurations: [], peakStorms: [], peakRatios: [], weightedPeakRatio: '',
    };
}

export async function readRecords(hyetra: unknown, job: RecordsJob, post: (reply: RecordsReply) => void): Promise<void> {
    const reading = new (hyetra as RecordsModule).RecordReading(job.choices);
    try {
        const problem = reading.choicesProblem();
        if (problem.error !== '') {
            post({ recordsResult: problem });
            return;
        }
        const total = job.files.reduce((sum, file) => sum + file.size, 0);
        let done = 0;
        post({ recordsProgress: { done, total } });
        for (const file of job.files) {
            let error = reading.beginSource(file.name);
            for (let at = 0; error === '' && at < file.size; at += PieceBytes) {
                const piece = new Uint8Array(await file.slice(at, at + PieceBytes).arrayBuffer());
                error = reading.feed(piece);
                done += piece.length;
                post({ recordsProgress: { done, total } });
            }
            if (error === '')
                error = reading.endSource();
            if (error !== '') {
                post({ recordsResult: refused(error) });
                return;
            }
        }
        post({ recordsResult: reading.finish() });
    } finally {
        reading.delete();
    }
}
