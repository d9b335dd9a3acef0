// Writes the page's English texts from the desktop's Qt Linguist catalog and the page's own
// texts (a JSON object of Chinese source text: English, for what the window never shows): a
// script that sets hyetraCatalog to {Chinese source text: English translation}, loaded before
// page.js, so the page speaks from the same catalog as the window and works as file:// too.
//   node web/tools/pageCatalog.mjs translations/hyetra_en.ts web/page/pageTexts.en.json build-web/site/catalog.js
import { readFileSync, writeFileSync } from 'node:fs';

const [catalogPath, ...rest] = process.argv.slice(2);
const outputPath = rest.pop();
if (!catalogPath || !outputPath) {
    console.error('usage: node pageCatalog.mjs CATALOG.ts [PAGE-TEXTS.json...] OUTPUT.js');
    process.exit(2);
}

const entities = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
function xmlText(text) {
    return text.replace(/&(#x[0-9a-fA-F]+|#[0-9]+|\w+);/g, (whole, name) => {
        if (name.startsWith('#x'))
            return String.fromCodePoint(parseInt(name.slice(2), 16));
        if (name.startsWith('#'))
            return String.fromCodePoint(parseInt(name.slice(1), 10));
        if (!(name in entities))
            throw new Error(`${catalogPath}: unknown entity ${whole}`);
        return entities[name];
    });
}

const translations = {};
const xml = readFileSync(catalogPath, 'utf8');
for (const [, message] of xml.matchAll(/<message>([\s\S]*?)<\/message>/g)) {
    const source = message.match(/<source>([\s\S]*?)<\/source>/);
    const translation = message.match(/<translation>([\s\S]*?)<\/translation>/);
    // Unfinished or plural entries are the desktop build's to refuse; the page takes what is whole.
    if (!source || !translation)
        continue;
    const key = xmlText(source[1]);
    if (!(key in translations))
        translations[key] = xmlText(translation[1]);
}
if (Object.keys(translations).length === 0)
    throw new Error(`${catalogPath}: no translated message`);
for (const path of rest) {
    for (const [source, translation] of Object.entries(JSON.parse(readFileSync(path, 'utf8')))) {
        if (source in translations)
            throw new Error(`${path}: "${source}" is the window's text already`);
        if (typeof translation !== 'string' || translation.trim() === '')
            throw new Error(`${path}: no English for "${source}"`);
        translations[source] = translation;
    }
}
writeFileSync(outputPath, `var hyetraCatalog = ${JSON.stringify(translations)};\n`);
