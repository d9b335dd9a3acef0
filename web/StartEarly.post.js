// Put after hyetra.js's module (--extern-post-js). In a page, the module starts as soon as
// hyetra.js has run, so that its WebAssembly compiles while the page's own script still loads and
// runs; the page's first createHyetra() gets that module.
if (typeof window == 'object' && typeof createHyetra == 'function')
  createHyetra = (function(create) {
    var started = create();
    return function(settings) {
      if (!started || settings !== undefined)
        return create(settings);
      var module = started;
      started = null;
      return module;
    };
  })(createHyetra);
