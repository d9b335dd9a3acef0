// The facade's texts taken apart for the chart and the table: the CSV's cells stay texts for
// the table; the chart reads them as numbers. A week of minutes is tens of thousands of cells,
// so the worker takes the CSV apart (csvTableOf) and hands the cells' places and numbers to the
// page as typed arrays, moved rather than copied; the table's texts are cut out of the CSV only
// for the rows it draws.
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
export interface CsvTable {
    header: string[];
    rows: number;
    starts: Int32Array;
    ends: Int32Array;
    longestAt: Int32Array;     // per column, the cell with the longest text; -1 without rows
    numbers: Float64Array[];   // per column, its cells read as numbers
}

// computeStorms's result with its CSV taken apart.
export interface ShownStorms extends FacadeStorms {
    table: CsvTable;
}

export function csvTableOf(csv: string): CsvTable {
    const headerEnd = csv.indexOf('\r\n');
    const header = csv.slice(0, headerEnd < 0 ? csv.length : headerEnd).split(',');
    const columns = header.length;
    const lines: number[] = [];   // where each row's line starts and ends
    for (let at = headerEnd < 0 ? csv.length : headerEnd + 2; at < csv.length;) {
        const lineEnd = csv.indexOf('\r\n', at);
        const end = lineEnd < 0 ? csv.length : lineEnd;
        if (end > at)
            lines.push(at, end);
        at = end + 2;
    }
    const rows = lines.length / 2;
    const starts = new Int32Array(rows * columns);
    const ends = new Int32Array(rows * columns);
    const longestAt = new Int32Array(columns).fill(-1);
    const numbers = header.map(() => new Float64Array(rows));
    for (let r = 0, cell = 0; r < rows; ++r) {
        let at = lines[2 * r];
        for (let c = 0; c < columns; ++c, ++cell) {
            const end = c + 1 < columns ? csv.indexOf(',', at) : lines[2 * r + 1];
            starts[cell] = at;
            ends[cell] = end;
            numbers[c][r] = Number(csv.slice(at, end));
            const longest = longestAt[c];
            if (longest < 0 || end - at > ends[longest] - starts[longest])
                longestAt[c] = cell;
            at = end + 1;
        }
    }
    return { header, rows, starts, ends, longestAt, numbers };
}

// What a message may move to the page instead of copying.
export function buffersOf(table: CsvTable): ArrayBuffer[] {
    return [table.starts, table.ends, table.longestAt, ...table.numbers].map(array => array.buffer as ArrayBuffer);
}

// A storm set's wide table has the time column and then an intensity and a depth column per
// storm; one storm's table is the same with one pair.
export function stormsOf(result: ShownStorms): Storm[] {
    const { csv, table } = result;
    const columns = table.header.length;
    const text = (cell: number) => (cell < 0 ? '' : csv.slice(table.starts[cell], table.ends[cell]));
    const labels = result.labels.split('\n').filter(line => line !== '');
    const count = (columns - 1) / 2;
    const storms: Storm[] = [];
    for (let k = 0; k < count; ++k) {
        const own = labels.slice(k * LabelCount, (k + 1) * LabelCount);
        const shown = [0, 1 + 2 * k, 2 + 2 * k];
        storms.push({
            caption: own[0].slice(own[0].indexOf('P=')),
            labels: own,
            header: shown.map(c => table.header[c]),
            rows: {
                length: table.rows,
                cells: row => shown.map(c => text(row * columns + c)),
                longest: column => text(table.longestAt[shown[column]]),
            },
            times: table.numbers[0],
            intensities: table.numbers[shown[1]],
            depths: table.numbers[shown[2]],
        });
    }
    return storms;
}
