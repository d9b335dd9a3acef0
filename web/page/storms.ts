// The facade's texts taken apart for the chart and the table: the CSV's cells stay texts for
// the table; the chart reads them as numbers. A week of minutes is tens of thousands of cells,
// so the table's texts are cut out of the CSV only for the rows it draws.
import type { FacadeStorms } from './facade';

export const LabelCount = 5;

// A storm's rows as the facade wrote them: its time, intensity and depth texts.
export interface RowTexts {
    readonly length: number;
    cells(row: number): string[];
    longest(column: number): string;   // the column's longest text
}

export interface Storm {
    caption: string;          // "P=2年", for the legend and the set's chooser
    labels: string[];         // P, T, r, H, i
    header: string[];         // 时间, intensity, depth
    rows: RowTexts;
    times: Float64Array;      // min, the same for every storm of a set
    intensities: Float64Array; // in the shown unit
    depths: Float64Array;     // mm, from the storm's start
}

// The CSV's cells as places in its text: cell c of row r runs from starts[r * columns + c] to
// ends[r * columns + c].
class CsvCells {
    readonly columns: number;
    readonly rows: number;
    readonly header: string[];
    private readonly starts: Int32Array;
    private readonly ends: Int32Array;
    private readonly longestAt: Int32Array;   // per column, the cell with the longest text

    constructor(private readonly csv: string) {
        const headerEnd = csv.indexOf('\r\n');
        this.header = csv.slice(0, headerEnd).split(',');
        this.columns = this.header.length;
        const lines: number[] = [];   // where each row's line starts and ends
        for (let at = headerEnd + 2; at < csv.length;) {
            const lineEnd = csv.indexOf('\r\n', at);
            const end = lineEnd < 0 ? csv.length : lineEnd;
            if (end > at)
                lines.push(at, end);
            at = end + 2;
        }
        this.rows = lines.length / 2;
        this.starts = new Int32Array(this.rows * this.columns);
        this.ends = new Int32Array(this.rows * this.columns);
        this.longestAt = new Int32Array(this.columns).fill(-1);
        for (let r = 0, cell = 0; r < this.rows; ++r) {
            let at = lines[2 * r];
            for (let c = 0; c < this.columns; ++c, ++cell) {
                const end = c + 1 < this.columns ? csv.indexOf(',', at) : lines[2 * r + 1];
                this.starts[cell] = at;
                this.ends[cell] = end;
                const longest = this.longestAt[c];
                if (longest < 0 || end - at > this.ends[longest] - this.starts[longest])
                    this.longestAt[c] = cell;
                at = end + 1;
            }
        }
    }

    text(row: number, column: number): string {
        const cell = row * this.columns + column;
        return this.csv.slice(this.starts[cell], this.ends[cell]);
    }

    longest(column: number): string {
        const cell = this.longestAt[column];
        return cell < 0 ? '' : this.csv.slice(this.starts[cell], this.ends[cell]);
    }

    numbers(column: number): Float64Array {
        const values = new Float64Array(this.rows);
        for (let r = 0; r < this.rows; ++r)
            values[r] = Number(this.text(r, column));
        return values;
    }
}

// A storm set's wide table has the time column and then an intensity and a depth column per
// storm; one storm's table is the same with one pair.
export function stormsOf(result: FacadeStorms): Storm[] {
    const table = new CsvCells(result.csv);
    const labels = result.labels.split('\n').filter(line => line !== '');
    const times = table.numbers(0);
    const count = (table.columns - 1) / 2;
    const storms: Storm[] = [];
    for (let k = 0; k < count; ++k) {
        const own = labels.slice(k * LabelCount, (k + 1) * LabelCount);
        const columns = [0, 1 + 2 * k, 2 + 2 * k];
        storms.push({
            caption: own[0].slice(own[0].indexOf('P=')),
            labels: own,
            header: columns.map(c => table.header[c]),
            rows: {
                length: table.rows,
                cells: row => columns.map(c => table.text(row, c)),
                longest: column => table.longest(columns[column]),
            },
            times,
            intensities: table.numbers(columns[1]),
            depths: table.numbers(columns[2]),
        });
    }
    return storms;
}
