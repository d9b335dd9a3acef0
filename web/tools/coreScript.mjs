// Writes hyetra-core.js: the source of the page's worker (hyetra.js, then the bundled
// coreWorker.js) as the text of one script, which sets hyetraCoreSource. A page opened as
// file:// cannot read a file's text, but it can load this script and start a worker from a
// Blob URL of the text.
//   node web/tools/coreScript.mjs build-web/hyetra.js build-web/coreWorker.js build-web/site/hyetra-core.js
import { readFileSync, writeFileSync } from 'node:fs';

const [modulePath, workerPath, outputPath] = process.argv.slice(2);
if (!modulePath || !workerPath || !outputPath) {
    console.error('usage: node coreScript.mjs HYETRA.js COREWORKER.js OUTPUT.js');
    process.exit(2);
}
const source = `${readFileSync(modulePath, 'utf8')}\n;\n${readFileSync(workerPath, 'utf8')}`;
writeFileSync(outputPath, `var hyetraCoreSource = ${JSON.stringify(source)};\n`);
