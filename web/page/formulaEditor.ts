// The new-model form's formula as published: the total formula in today's fields, or a table of
// per-P lines (单一重现期公式), of interval formulas (重现期区间公式), or of a total formula in zones
// or duration parts. The table is edited cell by cell; cells pasted from a spreadsheet (tabs,
// several rows) fill it from the cell pasted into, a pasted table with its header replaces it,
// rows are added and removed, the zone and duration columns come and go, and a formula CSV file
// fills it. The facade reads the table (as hyetra-cli --formula reads a file) when the form is
// confirmed; the cell it refuses is marked and gets the cursor. The table travels in the form's
// hidden `formula` field (header line, then a line a row, cells by tabs), the chosen zone in
// `zone`.
import type { Core } from './core';
import { currentLanguage, tr, trArgs } from './language';

export type FormulaKind = 'total' | 'lines' | 'intervals';

// The layouts' columns, as the formula CSV's header names them.
const KindColumns: Record<FormulaKind, readonly string[]> = {
    total: ['A1', 'C', 'b', 'n', 'log'],
    lines: ['P', 'A', 'b', 'n'],
    intervals: ['P_from', 'P_to', 'A_p1', 'A_p2', 'A_p3', 'b_p1', 'b_p2', 'b_p3', 'n_p1', 'n_p2', 'n_p3'],
};
const ZoneColumn = 'zone';
const DurationColumns = ['t_from', 't_to'];
// The cells in the formula's unit, which switching between the i and q forms converts: A1 and A,
// and the interval laws' p1 and p2 (A = p1 + p2·ln(P − p3) scales with them).
const FirstParameterColumns = ['A1', 'A', 'A_p1', 'A_p2'];

const PasteTooWide = '粘贴的数据有%1列，从这一格起只有%2列。';

interface Layout {
    kind: FormulaKind;
    zones: boolean;
    durations: boolean;
}

function columnsOf(layout: Layout): string[] {
    return [...(layout.zones ? [ZoneColumn] : []), ...(layout.durations ? DurationColumns : []), ...KindColumns[layout.kind]];
}

// The layout a header names, or null for no layout of ours (names compare case-blind).
function layoutOf(header: string[]): Layout | null {
    const names = header.map(name => name.trim().toLowerCase());
    let at = 0;
    const zones = names[at] === ZoneColumn;
    if (zones)
        at++;
    const durations = names[at] === DurationColumns[0] && names[at + 1] === DurationColumns[1];
    if (durations)
        at += 2;
    const rest = names.slice(at).join(',');
    for (const kind of Object.keys(KindColumns) as FormulaKind[])
        if (KindColumns[kind].join(',').toLowerCase() === rest)
            return { kind, zones, durations };
    return null;
}

export class FormulaEditor {
    private layout: Layout = { kind: 'total', zones: false, durations: false };
    private rows: string[][] = [];
    // Cells converted by a switch of the formula form, with the text typed before: switching back
    // untouched gives the typed text back.
    private converted = new WeakMap<string[], Map<string, { typed: string; shown: string }>>();
    private readonly kindChoice: HTMLSelectElement;
    private readonly zoneChoice: HTMLSelectElement;
    private readonly body: HTMLTableSectionElement;
    private readonly head: HTMLTableSectionElement;
    private readonly fileInput: HTMLInputElement;

    constructor(private readonly form: HTMLFormElement, private readonly core: Core,
                private readonly say: (text: string, focus?: HTMLElement) => void) {
        this.kindChoice = this.field('formulaKind') as HTMLSelectElement;
        this.zoneChoice = this.field('zoneChoice') as HTMLSelectElement;
        const grid = form.querySelector<HTMLTableElement>('.formula-grid table')!;
        this.head = grid.tHead!;
        this.body = grid.tBodies[0];
        this.fileInput = form.querySelector<HTMLInputElement>('.formula-file')!;
        this.wire();
    }

    // Shows the form's hidden formula and zone (just set from a model).
    load(): void {
        this.showTable(this.field('formula').value);
    }

    // The cell a refusal is about, marked; for a whole row its first cell, for the table as a
    // whole the table's first cell.
    refusedCell(row: number, column: string): HTMLElement | undefined {
        this.body.querySelectorAll('.refused').forEach(cell => cell.classList.remove('refused'));
        const cell = this.body.querySelector<HTMLInputElement>(
            `input[data-row="${Math.max(row, 0)}"]${column === '' ? '' : `[data-column="${CSS.escape(column)}"]`}`)
            ?? this.body.querySelector<HTMLInputElement>('input');
        cell?.classList.add('refused');
        return cell ?? undefined;
    }

    // After the formula form is switched to `formulaForm` ("i", "q"): the cells in the formula's
    // unit converted as the facade converts A1.
    async switchFormulaForm(formulaForm: string): Promise<void> {
        const columns = columnsOf(this.layout);
        for (const row of this.rows) {
            const kept = this.converted.get(row) ?? new Map<string, { typed: string; shown: string }>();
            this.converted.set(row, kept);
            for (const column of FirstParameterColumns) {
                const at = columns.indexOf(column);
                if (at < 0)
                    continue;
                const typed = row[at];
                const before = kept.get(column);
                if (before && before.shown === typed) {
                    row[at] = before.typed;
                    kept.delete(column);
                    continue;
                }
                const shown = await this.core.firstParameterInForm(typed, formulaForm);
                // Typed over while the worker answered: what was typed stays.
                if (row[at] !== typed)
                    continue;
                row[at] = shown;
                if (shown === typed)
                    kept.delete(column);
                else
                    kept.set(column, { typed, shown });
            }
        }
        this.render();
    }

    private field(name: string): HTMLInputElement | HTMLSelectElement {
        return this.form.elements.namedItem(name) as HTMLInputElement | HTMLSelectElement;
    }

    private checkbox(name: string): HTMLInputElement {
        return this.field(name) as HTMLInputElement;
    }

    // The total formula's fields stand alone; a table is shown for the other forms, for zones or
    // duration parts, and for a total formula of several rows.
    private tableShown(): boolean {
        return this.layout.kind !== 'total' || this.layout.zones || this.layout.durations || this.rows.length > 1;
    }

    private showTable(text: string): void {
        const lines = text === '' ? [] : text.split('\n').map(line => line.split('\t'));
        const layout = lines.length > 0 ? layoutOf(lines[0]) : null;
        this.layout = layout ?? { kind: 'total', zones: false, durations: false };
        this.rows = layout ? lines.slice(1) : [];
        this.converted = new WeakMap();
        this.render();
    }

    // The total formula's fields as the table's one row, and back.
    private fieldsRow(): string[] {
        return [this.field('a1').value, this.field('c').value, this.field('b').value, this.field('n').value,
            this.field('lgLn').value === '1' ? 'ln' : 'lg'];
    }

    private toFields(row: string[]): void {
        const [a1, c, b, n, log] = row;
        this.field('a1').value = a1;
        this.field('c').value = c;
        this.field('b').value = b;
        this.field('n').value = n;
        this.field('lgLn').value = log.trim().toLowerCase() === 'ln' ? '1' : '0';
    }

    // Another layout: the zone and duration cells stay; another form's own cells start empty,
    // the total formula's from its fields, one row for each zone and duration part.
    private changeLayout(layout: Layout): void {
        const before = columnsOf(this.layout);
        const after = columnsOf(layout);
        const sameKind = layout.kind === this.layout.kind;
        const fields = this.fieldsRow();
        let current = this.tableShown() ? this.rows : [fields];
        if (!sameKind) {
            const keyLength = before.length - KindColumns[this.layout.kind].length;
            const keys = new Set<string>();
            current = current.filter(row => {
                const key = row.slice(0, keyLength).join('\t');
                return !keys.has(key) && keys.add(key) !== undefined;
            });
        }
        const own = KindColumns[layout.kind];
        this.rows = current.map(row => after.map(column => {
            if (own.includes(column) && !sameKind)
                return layout.kind === 'total' ? fields[own.indexOf(column)] : '';
            const at = before.indexOf(column);
            return at >= 0 ? row[at] : '';
        }));
        if (this.rows.length === 0)
            this.rows = [after.map(() => '')];
        this.layout = layout;
        if (!this.tableShown())
            this.toFields(this.rows[0]);
        this.render();
    }

    private render(): void {
        const table = this.tableShown();
        this.kindChoice.value = this.layout.kind;
        this.checkbox('zoneColumn').checked = this.layout.zones;
        this.checkbox('durationColumns').checked = this.layout.durations;
        this.form.querySelector<HTMLElement>('.total-fields')!.hidden = table;
        this.form.querySelector<HTMLElement>('.formula-table')!.hidden = !table;
        this.form.querySelectorAll<HTMLElement>('[data-kind]').forEach(note => (note.hidden = note.dataset.kind !== this.layout.kind));
        this.form.querySelector<HTMLElement>('[data-action="add-row"]')!.hidden = !table;
        const columns = columnsOf(this.layout);
        const headRow = document.createElement('tr');
        headRow.append(...columns.map(column => Object.assign(document.createElement('th'), { textContent: column })),
            document.createElement('th'));
        this.head.replaceChildren(headRow);
        this.body.replaceChildren(...(table ? this.rows : []).map((row, r) => {
            const line = document.createElement('tr');
            line.append(...columns.map((column, c) => {
                const cell = document.createElement('td');
                const input = Object.assign(document.createElement('input'), { value: row[c] ?? '' });
                input.dataset.row = String(r);
                input.dataset.column = column;
                input.setAttribute('aria-label', `${column} ${r + 1}`);
                cell.append(input);
                return cell;
            }));
            const remove = Object.assign(document.createElement('button'), { type: 'button', textContent: '×' });
            remove.dataset.remove = String(r);
            remove.title = tr('删除行');
            const last = document.createElement('td');
            last.append(remove);
            line.append(last);
            return line;
        }));
        this.store();
    }

    // The hidden fields the form sends: the table ('' for the total formula's fields) and the zone.
    private store(): void {
        const table = this.tableShown();
        this.field('formula').value = table
            ? [columnsOf(this.layout), ...this.rows].map(cells => cells.join('\t')).join('\n') : '';
        const zones = table && this.layout.zones ? [...new Set(this.rows.map(row => row[0].trim()).filter(zone => zone !== ''))] : [];
        const zone = this.field('zone') as HTMLInputElement;
        // A zone no longer in the table gives way to the first.
        if (!zones.includes(zone.value))
            zone.value = '';
        this.zoneChoice.replaceChildren(...zones.map(name => new Option(name, name)));
        this.zoneChoice.value = zone.value === '' ? zones[0] ?? '' : zone.value;
        this.form.querySelector<HTMLElement>('.zone-choice')!.hidden = zones.length === 0;
    }

    // Cells pasted from a spreadsheet, from `row` and `column` on; a pasted table with its header
    // replaces the table. Returns false for a single value, which the cell takes as typed.
    private paste(text: string, row: number, column: number): boolean {
        const lines = text.replace(/\r\n?/g, '\n').replace(/\n+$/, '').split('\n').map(line => line.split('\t'));
        if (lines.length < 2 && lines[0].length < 2)
            return false;
        const pastedLayout = layoutOf(lines[0]);
        if (pastedLayout) {
            this.layout = pastedLayout;
            this.rows = lines.slice(1).map(cells => columnsOf(pastedLayout).map((_, k) => cells[k] ?? ''));
            this.render();
            return true;
        }
        const columns = columnsOf(this.layout);
        // A header of the columns pasted into is no row.
        const header = lines[0].every((cell, k) => cell.trim().toLowerCase() === (columns[column + k] ?? '').toLowerCase());
        const data = header ? lines.slice(1) : lines;
        const widest = Math.max(...data.map(cells => cells.length));
        if (column + widest > columns.length) {
            this.say(trArgs(PasteTooWide, String(widest), String(columns.length - column)));
            return true;
        }
        data.forEach((cells, k) => {
            while (this.rows.length <= row + k)
                this.rows.push(columns.map(() => ''));
            cells.forEach((cell, c) => (this.rows[row + k][column + c] = cell.trim()));
        });
        this.render();
        this.body.querySelector<HTMLInputElement>(`input[data-row="${row}"][data-column="${CSS.escape(columns[column])}"]`)?.focus();
        return true;
    }

    private async importFile(file: File): Promise<void> {
        const formulaForm = this.field('formulaForm').value;
        const imported = await this.core.formulaTableFromCsv(new Uint8Array(await file.arrayBuffer()), formulaForm,
            file.name, currentLanguage());
        if (imported.error !== '') {
            this.say(imported.error);
            return;
        }
        this.showTable(imported.text);
        // A one-line total formula goes into the fields.
        if (!this.tableShown() && this.rows.length === 1)
            this.toFields(this.rows[0]);
    }

    private wire(): void {
        this.kindChoice.addEventListener('change', () => {
            this.changeLayout({ ...this.layout, kind: this.kindChoice.value as FormulaKind });
        });
        this.checkbox('zoneColumn').addEventListener('change', event => {
            this.changeLayout({ ...this.layout, zones: (event.target as HTMLInputElement).checked });
        });
        this.checkbox('durationColumns').addEventListener('change', event => {
            this.changeLayout({ ...this.layout, durations: (event.target as HTMLInputElement).checked });
        });
        this.zoneChoice.addEventListener('change', () => {
            (this.field('zone') as HTMLInputElement).value = this.zoneChoice.value;
        });
        this.form.querySelector('[data-action="add-row"]')!.addEventListener('click', () => {
            this.rows.push(columnsOf(this.layout).map(() => ''));
            this.render();
            this.body.querySelector<HTMLInputElement>(`input[data-row="${this.rows.length - 1}"]`)?.focus();
        });
        this.form.querySelector('[data-action="import"]')!.addEventListener('click', () => this.fileInput.click());
        this.fileInput.addEventListener('change', () => {
            const file = this.fileInput.files?.[0];
            this.fileInput.value = '';
            if (file)
                this.importFile(file);
        });
        this.body.addEventListener('click', event => {
            const remove = (event.target as HTMLElement).closest<HTMLButtonElement>('button[data-remove]');
            if (!remove)
                return;
            this.rows.splice(Number(remove.dataset.remove), 1);
            if (this.rows.length === 0)
                this.rows.push(columnsOf(this.layout).map(() => ''));
            this.render();
        });
        this.body.addEventListener('input', event => {
            const input = event.target as HTMLInputElement;
            const column = columnsOf(this.layout).indexOf(input.dataset.column ?? '');
            this.rows[Number(input.dataset.row)][column] = input.value;
            input.classList.remove('refused');
            // The zone chooser follows the zone column; the other cells need only the hidden field.
            this.store();
        });
        this.body.addEventListener('paste', event => {
            const input = event.target as HTMLInputElement;
            if (input.dataset.row === undefined)
                return;
            const text = event.clipboardData?.getData('text/plain') ?? '';
            if (this.paste(text, Number(input.dataset.row), columnsOf(this.layout).indexOf(input.dataset.column ?? '')))
                event.preventDefault();
        });
    }
}
