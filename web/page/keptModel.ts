// The model the page keeps: the last one computed, in localStorage, so that a reload shows it
// again; and a model carried by a link, in the address's fragment (after "#", which a browser
// never sends to a server).
const StorageKey = 'hyetra.model';
const LinkKey = 'model';

export interface KeptModel {
    text: string;   // the rain model file, as the facade wrote it
    name: string;   // the file name it saves as
}

export function loadKeptModel(): KeptModel | null {
    try {
        const kept = JSON.parse(localStorage.getItem(StorageKey) ?? 'null');
        return typeof kept?.text === 'string' && typeof kept?.name === 'string' ? kept : null;
    } catch {
        return null;
    }
}

export function keepModel(model: KeptModel): void {
    try {
        localStorage.setItem(StorageKey, JSON.stringify(model));
    } catch {
        // Storage full or refused: the page works on without it.
    }
}

// The page's address carrying `modelText`: its UTF-8 in base64url, after "#model=".
export function linkTo(modelText: string): string {
    const bytes = new TextEncoder().encode(modelText);
    let binary = '';
    for (const byte of bytes)
        binary += String.fromCharCode(byte);
    const code = btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    return `${location.href.replace(/#.*$/, '')}#${LinkKey}=${code}`;
}

// The model text the address's fragment carries: undefined when it carries none, null when it
// carries one that does not decode.
export function linkedModel(): string | null | undefined {
    const fragment = new URLSearchParams(location.hash.slice(1));
    const code = fragment.get(LinkKey);
    if (code === null)
        return undefined;
    try {
        const binary = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
        return new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(binary, c => c.charCodeAt(0)));
    } catch {
        return null;
    }
}

// Takes the link's model out of the address once it is opened: from then on the kept model is
// the page's, and a reload shows the latest one.
export function forgetLink(): void {
    history.replaceState(null, '', location.href.replace(/#.*$/, ''));
}
