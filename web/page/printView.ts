// What the page prints: the chart and the shown storm's whole table, without the toolbar. The
// table on screen holds only the rows in view, so the printed one is built when printing starts
// and dropped after.
import type { Storm } from './storms';

export class PrintView {
    constructor(private readonly host: HTMLElement) {}

    // `chart` is the chart's canvases, painted in their order.
    build(chart: HTMLCanvasElement[], storm: Storm): void {
        const picture = document.createElement('canvas');
        if (chart.length > 0) {
            picture.width = chart[0].width;
            picture.height = chart[0].height;
            const context = picture.getContext('2d')!;
            context.fillStyle = '#fff';
            context.fillRect(0, 0, picture.width, picture.height);
            for (const layer of chart)
                context.drawImage(layer, 0, 0, picture.width, picture.height);
        }
        const table = document.createElement('table');
        const row = (cells: string[], tag: 'th' | 'td') => {
            const tr = document.createElement('tr');
            for (const text of cells)
                tr.appendChild(document.createElement(tag)).textContent = text;
            return tr;
        };
        table.createTHead().append(row(storm.header, 'th'));
        const body = table.createTBody();
        for (let r = 0; r < storm.rows.length; ++r)
            body.append(row(storm.rows.cells(r), 'td'));
        this.host.replaceChildren(picture, table);
    }

    clear(): void {
        this.host.replaceChildren();
    }
}
