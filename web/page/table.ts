// The storm's rows as a virtualized grid: only the rows in view (and a few around them) are in
// the document, so a week of minutes scrolls as smoothly as two hours.
import type { RowTexts } from './storms';

const RowHeight = 22;
const Overscan = 8;
const CellPadding = 17;   // 8 px each side and the 1 px rule between columns
// Where a header may wrap: at blanks, and beside any CJK character.
const HeaderBreaks = /\s+|(?<=[\u3000-\u9fff\uff00-\uffef])|(?=[\u3000-\u9fff\uff00-\uffef])/;

export class RowTable {
    private readonly head: HTMLElement;
    private readonly body: HTMLElement;
    private readonly spacer: HTMLElement;
    private readonly window: HTMLElement;
    private rows: RowTexts = { length: 0, cells: () => [], longest: () => '' };
    private marked = -1;
    private drawn = '';

    constructor(private readonly host: HTMLElement, private readonly onRowClick: (row: number) => void) {
        this.head = host.appendChild(document.createElement('div'));
        this.head.className = 'grid-head';
        this.body = host.appendChild(document.createElement('div'));
        this.body.className = 'grid-body';
        this.spacer = this.body.appendChild(document.createElement('div'));
        this.spacer.className = 'grid-spacer';
        this.window = this.spacer.appendChild(document.createElement('div'));
        this.window.className = 'grid-window';
        this.body.addEventListener('scroll', () => this.draw());
        this.window.addEventListener('click', event => {
            const row = (event.target as HTMLElement).closest<HTMLElement>('.grid-row');
            if (row)
                this.onRowClick(Number(row.dataset.row));
        });
        new ResizeObserver(() => this.draw()).observe(this.body);
    }

    show(header: string[], rows: RowTexts): void {
        this.rows = rows;
        this.marked = -1;
        // Columns fit their widest text, header included. The digits of a font are as wide as
        // each other, so the longest text of a column is its widest. Where the table has less
        // room (a narrow window, long English headers), a column narrows down to its cells'
        // width or its header's longest word, and the header wraps.
        const measure = document.createElement('canvas').getContext('2d')!;
        measure.font = getComputedStyle(this.host).font;
        const width = (text: string) => measure.measureText(text).width;
        const columns = header.map((title, c) => {
            const cells = width(rows.longest(c));
            const natural = Math.ceil(Math.max(width(title), cells)) + CellPadding;
            const narrowest = Math.ceil(Math.max(cells, ...title.split(HeaderBreaks).map(width))) + CellPadding;
            return `minmax(${narrowest}px, ${natural}px)`;
        }).join(' ');
        this.host.style.setProperty('--grid-columns', columns);
        this.head.replaceChildren(...header.map(cell));
        this.spacer.style.height = `${rows.length * RowHeight}px`;
        this.drawn = '';
        this.draw();
    }

    // Brings a row into view and frames it; -1 frames none.
    mark(row: number): void {
        this.marked = row;
        if (row >= 0) {
            const top = row * RowHeight;
            if (top < this.body.scrollTop || top + RowHeight > this.body.scrollTop + this.body.clientHeight)
                this.body.scrollTop = top - (this.body.clientHeight - RowHeight) / 2;
        }
        this.drawn = '';
        this.draw();
    }

    private draw(): void {
        this.head.style.paddingRight = `${this.body.offsetWidth - this.body.clientWidth}px`;
        const first = Math.max(0, Math.floor(this.body.scrollTop / RowHeight) - Overscan);
        const last = Math.min(this.rows.length, Math.ceil((this.body.scrollTop + this.body.clientHeight) / RowHeight) + Overscan);
        const key = `${first}:${last}`;
        if (key === this.drawn)
            return;
        this.drawn = key;
        this.window.style.transform = `translateY(${first * RowHeight}px)`;
        const rows: HTMLElement[] = [];
        for (let r = first; r < last; ++r) {
            const row = document.createElement('div');
            row.className = r === this.marked ? 'grid-row marked' : 'grid-row';
            row.dataset.row = String(r);
            row.append(...this.rows.cells(r).map(cell));
            rows.push(row);
        }
        this.window.replaceChildren(...rows);
    }
}

function cell(text: string): HTMLElement {
    const element = document.createElement('div');
    element.textContent = text;
    return element;
}
