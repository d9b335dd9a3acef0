// Put ahead of emscripten's loader in hyetra.js (--pre-js). The WebAssembly rides in hyetra.js
// as base64 (-sSINGLE_FILE=1); the loader gets its bytes by fetching it as a data: URL, which
// takes a browser hundreds of milliseconds. Where the browser decodes base64 itself, that takes a
// few. wasmBinaryFile and readyPromiseReject are the loader's own (emscripten 3.1.6).
// The page's worker gives its own instantiateWasm: it gets the WebAssembly compiled.
if (!Module['instantiateWasm'] && typeof Uint8Array.fromBase64 == 'function')
  Module['instantiateWasm'] = function(imports, receiveInstance) {
    var bytes = Uint8Array.fromBase64(wasmBinaryFile.slice(wasmBinaryFile.indexOf(',') + 1));
    WebAssembly.instantiate(bytes, imports).then(function(result) {
      receiveInstance(result['instance'], result['module']);
    }, readyPromiseReject);
    return {};
  };
