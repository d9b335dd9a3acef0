// The page's language: Chinese, the source of every text, or English from the desktop's catalog
// (catalog.js, made from translations/hyetra_en.ts when the page is built). The facade writes its
// own texts in the language it is given.

declare global {
    // Chinese source text → English translation.
    var hyetraCatalog: Record<string, string> | undefined;
}

export type Language = 'zh' | 'en';
export type LanguageChoice = 'auto' | Language;

// As the window chooses: Chinese for a Chinese browser, English for any other.
export function languageOf(choice: LanguageChoice): Language {
    if (choice !== 'auto')
        return choice;
    const preferred = navigator.languages?.[0] ?? navigator.language ?? '';
    return preferred.toLowerCase().startsWith('zh') ? 'zh' : 'en';
}

let current: Language = 'zh';

export function currentLanguage(): Language {
    return current;
}

// `source` in the page's language; a text the catalog lacks stays as it is.
export function tr(source: string): string {
    return current === 'en' ? globalThis.hyetraCatalog?.[source] ?? source : source;
}

// tr() with "%1"… filled in, as Qt's QString::arg.
export function trArgs(source: string, ...args: string[]): string {
    return tr(source).replace(/%(\d)/g, (whole, n: string) => args[Number(n) - 1] ?? whole);
}

const Chinese = /[\u3000-\u303f\u4e00-\u9fff\uff00-\uffef]/;
const TranslatedAttributes = ['title', 'placeholder', 'aria-label'];
// Every translated node's Chinese source, so that the page can change its language again.
const sources = new WeakMap<Node, string>();
const attributeSources = new WeakMap<Element, Map<string, string>>();

// What the facade wrote (in the language it was asked for) and what is the same in every
// language (the languages' own names).
const Untranslated = '[data-facade], [translate="no"]';

// Puts the page's own texts under `root` into `language`.
export function setLanguage(language: Language, root: HTMLElement): void {
    current = language;
    document.documentElement.lang = language === 'zh' ? 'zh-CN' : 'en';
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
        acceptNode: node => (node.parentElement?.closest(Untranslated) ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT),
    });
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const source = sources.get(node) ?? node.textContent ?? '';
        if (!Chinese.test(source))
            continue;
        sources.set(node, source);
        // The catalog keeps the window's texts as they are, some with a leading blank.
        const text = globalThis.hyetraCatalog && source in globalThis.hyetraCatalog ? source : source.trim();
        node.textContent = source.replace(text, tr(text));
    }
    for (const element of root.querySelectorAll('*')) {
        if (element.closest(Untranslated))
            continue;
        const own = attributeSources.get(element) ?? new Map<string, string>();
        for (const name of TranslatedAttributes) {
            const source = own.get(name) ?? element.getAttribute(name);
            if (source === null || !Chinese.test(source))
                continue;
            own.set(name, source);
            element.setAttribute(name, tr(source));
        }
        attributeSources.set(element, own);
    }
}
