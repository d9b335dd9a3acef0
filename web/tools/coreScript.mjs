// Writes hyetra-core.js: the source of the page's worker (hyetra.js without its WebAssembly, then
// the bundled coreWorker.js) as the text of one script, the WebAssembly beside it as base64, and
// the bundled coreStart.js, which starts the worker and compiles the WebAssembly as soon as the
// script has loaded. A page opened as file:// cannot read a file's text, but it can load this
// script and start a worker from a Blob URL of the text.
//   node web/tools/coreScript.mjs build-web/hyetra.js build-web/coreWorker.js build-web/coreStart.js build-web/site/hyetra-core.js
import { readFileSync, writeFileSync } from 'node:fs';

const [modulePath, workerPath, startPath, outputPath] = process.argv.slice(2);
if (!modulePath || !workerPath || !startPath || !outputPath) {
    console.error('usage: node coreScript.mjs HYETRA.js COREWORKER.js CORESTART.js OUTPUT.js');
    process.exit(2);
}
// hyetra.js carries its WebAssembly as a data: URL in the loader's wasmBinaryFile
// (-sSINGLE_FILE=1); the worker gets it compiled instead, so the URL keeps only its prefix there.
const module = readFileSync(modulePath, 'utf8');
const prefix = 'wasmBinaryFile="data:application/octet-stream;base64,';
const at = module.indexOf(prefix);
const end = at < 0 ? -1 : module.indexOf('"', at + prefix.length);
if (at < 0 || end < 0 || module.indexOf(prefix, end) >= 0) {
    console.error(`${modulePath}: expected one WebAssembly data: URL`);
    process.exit(1);
}
const wasm = module.slice(at + prefix.length, end);
const source = `${module.slice(0, at + prefix.length)}${module.slice(end)}\n;\n${readFileSync(workerPath, 'utf8')}`;
writeFileSync(outputPath, `var hyetraCoreSource = ${JSON.stringify(source)};\nvar hyetraCoreWasm = ${JSON.stringify(wasm)};\n` +
    readFileSync(startPath, 'utf8'));
