// Rain model files between the form and the facade. The page never judges a value: the form's
// texts go into the file as typed, and the facade reads the file and says what is wrong.

// The form's fields; `returnPeriods` is the P list as typed ("2" or "2,5,10").
export interface ModelFields {
    a1: string;
    c: string;
    b: string;
    n: string;
    lgLn: '0' | '1';
    returnPeriods: string;
    stormTime: string;
    peakRatio: string;
    step: string;
    method: 'point' | 'block';
}

const Sign = 'SIGN';

// The characters that separate return periods in the P list, as the desktop dialog takes them.
const ReturnPeriodSeparators = /[,;，； ]+/;

// The text of a model file's bytes, for the form and for saving: the byte-order marks and the
// fallback to GB18030 that the facade decodes with, so the form shows what the facade computed.
export function decodeModelFile(bytes: Uint8Array): string {
    if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf)
        return new TextDecoder('utf-8').decode(bytes.subarray(3));
    if (bytes[0] === 0xff && bytes[1] === 0xfe)
        return new TextDecoder('utf-16le').decode(bytes.subarray(2));
    if (bytes[0] === 0xfe && bytes[1] === 0xff)
        return new TextDecoder('utf-16be').decode(bytes.subarray(2));
    try {
        return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch {
        return new TextDecoder('gb18030').decode(bytes);
    }
}

// The value of the first line "key=value", as the facade finds it (ASCII keys in any case).
function valueOf(text: string, key: string): string | undefined {
    const wanted = key.toLowerCase();
    for (const line of text.split(/\r\n|\r|\n/)) {
        const equals = line.indexOf('=');
        if (equals >= 0 && line.slice(0, equals).toLowerCase() === wanted)
            return line.slice(equals + 1);
    }
    return undefined;
}

// The form's fields of a model file the facade accepted.
export function fieldsOf(text: string): ModelFields {
    const value = (key: string) => valueOf(text, key) ?? '';
    return {
        a1: value('a1'),
        c: value('c'),
        b: value('b'),
        n: value('n'),
        lgLn: value('LG_LN') === '1' ? '1' : '0',
        returnPeriods: valueOf(text, '重现期组') ?? value('重现期'),
        stormTime: value('降雨历时'),
        peakRatio: value('峰值比例'),
        step: valueOf(text, '时段') ?? '1',
        method: value('计算方法') === 'block' ? 'block' : 'point',
    };
}

// The file text of the form's fields, in the desktop's line order, CR LF. The design-storm
// lines follow only when they say more than the nine lines, so a model with default settings
// is the file older versions read.
export function modelFileText(sign: string, fields: ModelFields): string {
    const periods = fields.returnPeriods.trim().split(ReturnPeriodSeparators);
    const lines: [string, string][] = [
        [Sign, sign], ['a1', fields.a1], ['c', fields.c], ['b', fields.b], ['n', fields.n], ['LG_LN', fields.lgLn],
        ['重现期', periods[0]], ['降雨历时', fields.stormTime], ['峰值比例', fields.peakRatio],
    ];
    if (fields.step !== '1')
        lines.push(['时段', fields.step]);
    if (fields.method !== 'point')
        lines.push(['计算方法', fields.method]);
    if (periods.length > 1)
        lines.push(['重现期组', fields.returnPeriods]);
    return lines.map(([key, value]) => `${key}=${value}\r\n`).join('');
}

// The SIGN line's value of the facade's start-up model, which every file the page writes carries.
export function signOf(text: string): string {
    return valueOf(text, Sign) ?? '';
}
