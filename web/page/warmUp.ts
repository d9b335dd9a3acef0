// Once the start-up storm is drawn, a long storm runs once through the worker and the chart while
// the page is idle, unseen: the first long storm the user asks for then runs on code that the
// browser has already compiled and optimised, not on code it meets for the first time.
import { HyetographChart, type ChartInput } from './chart';
import type { Core } from './core';
import type { FacadeOptions } from './facade';
import type { ShownStorms } from './storms';

// Where the browser cannot say when it is idle: long enough for a frame to be drawn.
const IdleFallbackDelay = 200;

function whenIdle(): Promise<void> {
    return new Promise(resolve => {
        if (typeof requestIdleCallback === 'function')
            requestIdleCallback(() => resolve());
        else
            setTimeout(resolve, IdleFallbackDelay);
    });
}

// `chartInput` gives what the page's chart would be handed for a result; the chart drawn here has
// the size of the page's (`pageChart`), off the screen and out of the accessibility tree.
export async function warmUpLongStorm(core: Core, options: FacadeOptions, chartInput: (result: ShownStorms) => ChartInput,
    pageChart: HTMLElement): Promise<void> {
    // After the frame that draws the start-up storm, so that the worker's part never competes
    // with it.
    await new Promise(requestAnimationFrame);
    await whenIdle();
    const long = await core.warmUp(options);
    if (!long)
        return;
    await whenIdle();
    const host = document.body.appendChild(document.createElement('div'));
    host.className = 'offscreen-chart';
    host.setAttribute('aria-hidden', 'true');
    host.style.width = `${pageChart.clientWidth}px`;
    host.style.height = `${pageChart.clientHeight}px`;
    const chart = new HyetographChart(host, () => {});
    try {
        chart.show(chartInput(long));
        chart.drawNow();
    } finally {
        chart.dispose();
        host.remove();
    }
}
