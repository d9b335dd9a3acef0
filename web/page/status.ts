// The note over the chart: the core loading, a long calculation, or why the page cannot compute
// at all. The page is never left blank or silent.
import { tr, trArgs } from './language';

const Loading = '正在加载计算程序…';
const Busy = '正在计算…';
const CannotStart = '本页无法计算：它的计算程序（WebAssembly）未能启动。浏览器可能被管理策略禁用了 WebAssembly，或者版本过旧：请换用新版的 Chrome、Edge 或 Firefox，或请管理员允许 WebAssembly。';
const Reason = '原因：%1';

export class StatusNote {
    private source = '';

    constructor(private readonly note: HTMLElement) {}

    loading(): void {
        this.show(Loading, 'busy');
    }

    busy(busy: boolean): void {
        if (busy)
            this.show(Busy, 'busy');
        else
            this.hide();
    }

    failed(reason: string): void {
        this.source = '';
        this.note.className = 'failed';
        this.note.replaceChildren(Object.assign(document.createElement('p'), { textContent: tr(CannotStart) }),
            Object.assign(document.createElement('p'), { textContent: trArgs(Reason, reason) }));
        this.note.hidden = false;
    }

    // The note again in the page's language, when that changes.
    retranslate(): void {
        if (this.source !== '')
            this.note.textContent = tr(this.source);
    }

    private show(source: string, kind: string): void {
        this.source = source;
        this.note.className = kind;
        this.note.textContent = tr(source);
        this.note.hidden = false;
    }

    private hide(): void {
        this.source = '';
        this.note.hidden = true;
    }
}
