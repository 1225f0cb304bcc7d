// Runs in the page before the program starts: loads the grid's font, puts the settings
// of the page's address over zn-config.txt, sends the log to the browser's console and
// enters the program's folder of the packed files.
Module['preRun'] = Module['preRun'] || [];
Module['gridFont'] = Module['gridFont'] || 'ZintarGrid, monospace';

// The font characters are drawn in: zn-font.ttf beside the page. Without it the
// browser's monospaced font stands in, with one line in the console.
Module['preRun'].push(function() {
  if (typeof FontFace === 'undefined' || !document.fonts) return;
  addRunDependency('zn-font');
  new FontFace('ZintarGrid', 'url(zn-font.ttf)').load().then(function(face) {
    document.fonts.add(face);
  }).catch(function(error) {
    console.warn('zintar: zn-font.ttf could not be loaded (' + error + '); using monospace');
  }).finally(function() {
    removeRunDependency('zn-font');
  });
});

// "?frame_time=40&charset=latin1" as setting lines. Names are lower-case words; a value
// holding a comma or a line break would change other settings and is left out.
function znQuerySettings(query) {
  var lines = [];
  new URLSearchParams(query).forEach(function(value, key) {
    if (!/^[a-z0-9_]+$/.test(key) || /[,\r\n]/.test(value)) {
      console.warn('zintar: setting "' + key + '" from the address ignored: not a setting name ' +
                   'or a value with a comma or line break');
      return;
    }
    lines.push(key + ':' + value + ',');
  });
  return lines;
}

// The environment is read when the program's runtime starts, before its files are
// unpacked: the variables are set first, the settings file written once the files are
// there.
var znQueryLines = [];
Module['preRun'].push(function() {
  znQueryLines = znQuerySettings(window.location.search);
  // The first value of a setting counts: the address's settings go before the file's.
  if (znQueryLines.length > 0) ENV['ZINTAR_CONFIG'] = '/zn-page-config.txt';
  // The log goes to the browser's console, a line at a time.
  if (!ENV['ZINTAR_LOG']) ENV['ZINTAR_LOG'] = '/dev/stdout';
});

Module['onRuntimeInitialized'] = function() {
  var folder = Module['workingDirectory'] || '/';
  try {
    FS.chdir(folder);
  } catch (error) {
    console.warn('zintar: no folder ' + folder + ' in the packed files');
  }
  if (znQueryLines.length === 0) return;
  var file = '';
  try {
    file = FS.readFile('zn-config.txt', {encoding: 'utf8'});
  } catch (error) {
    // No file: the address's settings and the defaults.
  }
  FS.writeFile('/zn-page-config.txt', znQueryLines.join('\n') + '\n' + file);
};

// For the page's scripts and tests: the last frame's grid as text.
Module['captureText'] = function() {
  return UTF8ToString(Module['_zn_capture_text']());
};
