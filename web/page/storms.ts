// The facade's texts taken apart for the chart and the table: the CSV's cells stay texts for
// the table; the chart reads them as numbers.
import type { FacadeStorms } from './facade';

export const LabelCount = 5;

export interface Storm {
    caption: string;          // "P=2年", for the legend and the set's chooser
    labels: string[];         // P, T, r, H, i
    header: string[];         // 时间, intensity, depth
    rows: string[][];         // texts as the facade wrote them
}

// A storm set's wide table has the time column and then an intensity and a depth column per
// storm; one storm's table is the same with one pair.
export function stormsOf(result: FacadeStorms): Storm[] {
    const lines = result.csv.split('\r\n').filter(line => line !== '');
    const header = lines[0].split(',');
    const cells = lines.slice(1).map(line => line.split(','));
    const labels = result.labels.split('\n').filter(line => line !== '');
    const count = (header.length - 1) / 2;
    const storms: Storm[] = [];
    for (let k = 0; k < count; ++k) {
        const own = labels.slice(k * LabelCount, (k + 1) * LabelCount);
        const columns = [0, 1 + 2 * k, 2 + 2 * k];
        storms.push({
            caption: own[0].slice(own[0].indexOf('P=')),
            labels: own,
            header: columns.map(c => header[c]),
            rows: cells.map(row => columns.map(c => row[c])),
        });
    }
    return storms;
}
