// The page's side of the engine in the browser: the canvas the frames are drawn on and
// the queue of keyboard, mouse and focus events the engine reads each frame. Linked with
// --js-library; the C++ side is BrowserRenderer and BrowserInputSource.
mergeInto(LibraryManager.library, {
  $ZnPage: {
    canvas: null,
    context: null,
    width: 0,
    height: 0,
    cellWidth: 1,
    cellHeight: 1,
    background: 'rgb(0,0,0)',
    scaling: 0, // 0 fit, 1 integer, 2 stretch
    events: [],
    listening: false,
    // The order of DomEvent::Type.
    KEY_DOWN: 0, KEY_UP: 1, MOUSE_MOVE: 2, MOUSE_DOWN: 3, MOUSE_UP: 4, BLUR: 5,

    rgb: function(r, g, b) { return 'rgb(' + r + ',' + g + ',' + b + ')'; },

    // The canvas keeps the grid's pixels; its shown size follows the page (or the
    // screen in full screen) as window_scaling says.
    fit: function() {
      var canvas = ZnPage.canvas;
      if (!canvas) return;
      var box = document.fullscreenElement || canvas.parentElement || document.body;
      var room_width = box === document.body ? window.innerWidth : box.clientWidth;
      var room_height = box === document.body ? window.innerHeight : box.clientHeight;
      if (room_width <= 0 || room_height <= 0) return;
      var width = room_width, height = room_height;
      if (ZnPage.scaling !== 2) {
        var scale = Math.min(room_width / ZnPage.width, room_height / ZnPage.height);
        if (ZnPage.scaling === 1 && scale >= 1) scale = Math.floor(scale);
        width = Math.min(room_width, Math.round(ZnPage.width * scale));
        height = Math.min(room_height, Math.round(ZnPage.height * scale));
      }
      canvas.style.width = width + 'px';
      canvas.style.height = height + 'px';
      canvas.style.imageRendering = ZnPage.scaling === 1 ? 'pixelated' : 'auto';
    },

    // A pointer position in the grid's pixels.
    gridPixels: function(event) {
      var rect = ZnPage.canvas.getBoundingClientRect();
      var x = rect.width > 0 ? (event.clientX - rect.left) * ZnPage.width / rect.width : 0;
      var y = rect.height > 0 ? (event.clientY - rect.top) * ZnPage.height / rect.height : 0;
      return [x, y];
    },

    push: function(type, event, code) {
      var pixels = event && event.clientX !== undefined ? ZnPage.gridPixels(event) : [0, 0];
      ZnPage.events.push({
        type: type, code: code || '', repeat: !!(event && event.repeat),
        button: event && event.button !== undefined ? event.button : 0,
        x: pixels[0], y: pixels[1], alt: !!(event && event.altKey),
        control: !!(event && event.ctrlKey), shift: !!(event && event.shiftKey)
      });
      // A page nobody reads from (the game ended) keeps no more than this.
      if (ZnPage.events.length > 10000) ZnPage.events.shift();
    },

    // The browser keeps its own shortcuts with Control or Meta, reload and its tools.
    keepsKey: function(event) {
      return event.ctrlKey || event.metaKey || event.code === 'F5' || event.code === 'F12';
    },

    listen: function() {
      if (ZnPage.listening) return;
      ZnPage.listening = true;
      var canvas = ZnPage.canvas;
      canvas.tabIndex = 0;
      canvas.addEventListener('keydown', function(event) {
        if (!ZnPage.keepsKey(event)) event.preventDefault();
        ZnPage.push(ZnPage.KEY_DOWN, event, event.code);
      });
      canvas.addEventListener('keyup', function(event) {
        if (!ZnPage.keepsKey(event)) event.preventDefault();
        ZnPage.push(ZnPage.KEY_UP, event, event.code);
      });
      canvas.addEventListener('mousemove', function(event) {
        ZnPage.push(ZnPage.MOUSE_MOVE, event);
      });
      canvas.addEventListener('mousedown', function(event) {
        canvas.focus();
        ZnPage.push(ZnPage.MOUSE_DOWN, event);
      });
      canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });
      window.addEventListener('mouseup', function(event) {
        ZnPage.push(ZnPage.MOUSE_UP, event);
      });
      // Keys released while the focus is elsewhere never reach the canvas.
      canvas.addEventListener('blur', function() { ZnPage.push(ZnPage.BLUR, null); });
      window.addEventListener('blur', function() { ZnPage.push(ZnPage.BLUR, null); });
      window.addEventListener('resize', ZnPage.fit);
      document.addEventListener('fullscreenchange', ZnPage.fit);
      canvas.focus();
    },

    drawShape: function(context, f, o) {
      var left = f[o + 1], top = f[o + 2], radius = f[o + 3], points = f[o + 4];
      context.save();
      context.globalAlpha = f[o + 9] / 255;
      context.fillStyle = ZnPage.rgb(f[o + 6], f[o + 7], f[o + 8]);
      context.translate(left, top);
      if (f[o + 5]) context.rotate(Math.PI / 4);
      context.beginPath();
      for (var i = 0; i < points; i++) {
        var angle = i * 2 * Math.PI / points - Math.PI / 2;
        context.lineTo(radius + radius * Math.cos(angle), radius + radius * Math.sin(angle));
      }
      context.closePath();
      context.fill();
      context.restore();
    }
  },

  zn_canvas_open__deps: ['$ZnPage'],
  zn_canvas_open: function(width, height, cell_width, cell_height, red, green, blue, scaling,
                           font_pixels, title) {
    var canvas = Module['canvas'] || document.getElementById('canvas');
    if (!canvas || !canvas.getContext) return -1;
    var context = canvas.getContext('2d', {alpha: false});
    if (!context) return -1;
    canvas.width = width;
    canvas.height = height;
    ZnPage.canvas = canvas;
    ZnPage.context = context;
    ZnPage.width = width;
    ZnPage.height = height;
    ZnPage.cellWidth = cell_width;
    ZnPage.cellHeight = cell_height;
    ZnPage.background = ZnPage.rgb(red, green, blue);
    ZnPage.scaling = scaling;
    context.font = font_pixels + 'px ' + (Module['gridFont'] || 'monospace');
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    context.fillStyle = ZnPage.background;
    context.fillRect(0, 0, width, height);
    var name = UTF8ToString(title);
    if (name) document.title = name;
    ZnPage.fit();
    ZnPage.listen();
    return 0;
  },

  zn_canvas_draw__deps: ['$ZnPage'],
  zn_canvas_draw: function(commands, count, clear_first) {
    var context = ZnPage.context;
    if (!context) return;
    var f = HEAPF32, base = commands >> 2;
    var cell_width = ZnPage.cellWidth, cell_height = ZnPage.cellHeight;
    if (clear_first) {
      context.fillStyle = ZnPage.background;
      context.fillRect(0, 0, ZnPage.width, ZnPage.height);
    }
    for (var i = 0; i < count; i++) {
      var o = base + i * 12;
      if (f[o] === 1) {
        ZnPage.drawShape(context, f, o);
        continue;
      }
      var x = f[o + 1], y = f[o + 2], code = f[o + 3];
      if (f[o + 7]) {
        context.fillStyle = ZnPage.rgb(f[o + 8], f[o + 9], f[o + 10]);
        context.fillRect(x, y, cell_width, cell_height);
      }
      if (code > 32) {
        context.fillStyle = ZnPage.rgb(f[o + 4], f[o + 5], f[o + 6]);
        context.fillText(String.fromCodePoint(code), x + cell_width / 2, y + cell_height / 2);
      }
    }
    // For the page's scripts and tests: frames drawn, and when the first and the last
    // were (in milliseconds since the page began loading).
    Module['framesDrawn'] = (Module['framesDrawn'] || 0) + 1;
    Module['lastFrameMs'] = performance.now();
    if (Module['framesDrawn'] === 1) Module['firstFrameMs'] = Module['lastFrameMs'];
  },

  zn_canvas_fit__deps: ['$ZnPage'],
  zn_canvas_fit: function() { ZnPage.fit(); },

  zn_canvas_scaled__deps: ['$ZnPage'],
  zn_canvas_scaled: function() {
    var canvas = ZnPage.canvas;
    if (!canvas) return 0;
    return canvas.clientWidth !== ZnPage.width || canvas.clientHeight !== ZnPage.height ? 1 : 0;
  },

  zn_canvas_fullscreen__deps: ['$ZnPage'],
  zn_canvas_fullscreen: function(on) {
    var box = ZnPage.canvas ? (ZnPage.canvas.parentElement || ZnPage.canvas) : null;
    try {
      if (on) {
        if (!box || !box.requestFullscreen) return -1;
        box.requestFullscreen().catch(function(error) {
          console.warn('zintar: full screen refused: ' + error);
        });
      } else {
        if (!document.fullscreenElement) return 0;
        document.exitFullscreen().catch(function() {});
      }
    } catch (error) {
      console.warn('zintar: full screen refused: ' + error);
      return -1;
    }
    return 0;
  },

  zn_canvas_is_fullscreen: function() { return document.fullscreenElement ? 1 : 0; },

  zn_page_next_event__deps: ['$ZnPage'],
  zn_page_next_event: function(values, code, code_size) {
    var event = ZnPage.events.shift();
    if (!event) return 0;
    var base = values >> 2;
    HEAPF32[base] = event.type;
    HEAPF32[base + 1] = event.repeat ? 1 : 0;
    HEAPF32[base + 2] = event.button;
    HEAPF32[base + 3] = event.x;
    HEAPF32[base + 4] = event.y;
    HEAPF32[base + 5] = event.alt ? 1 : 0;
    HEAPF32[base + 6] = event.control ? 1 : 0;
    HEAPF32[base + 7] = event.shift ? 1 : 0;
    stringToUTF8(event.code, code, code_size);
    return 1;
  },

  // ---- Sound: each voice is a Web Audio buffer played from a fresh source node. ----
  $ZnAudio: {
    context: null,
    refused: false,
    voices: {},
    nextId: 1,

    // The page's audio context, made at the first sound. Browsers start it suspended
    // until the player presses a key or clicks; it resumes then.
    getContext: function() {
      if (ZnAudio.context || ZnAudio.refused) return ZnAudio.context;
      var Context = window.AudioContext || window.webkitAudioContext;
      try {
        ZnAudio.context = Context ? new Context() : null;
      } catch (error) {
        ZnAudio.context = null;
      }
      if (!ZnAudio.context) {
        ZnAudio.refused = true;
        console.warn('zintar: the browser gives no audio; the game plays in silence');
        return null;
      }
      var resume = function() {
        if (ZnAudio.context.state === 'suspended') ZnAudio.context.resume();
      };
      window.addEventListener('keydown', resume, true);
      window.addEventListener('mousedown', resume, true);
      return ZnAudio.context;
    },

    start: function(voice, offset) {
      var context = ZnAudio.context;
      var source = context.createBufferSource();
      source.buffer = voice.buffer;
      source.loop = voice.loop;
      source.connect(context.destination);
      source.onended = function() {
        if (voice.source === source) {
          voice.source = null;
          voice.status = 0;
          voice.offset = 0;
        }
      };
      source.start(0, offset);
      voice.source = source;
      voice.startedAt = context.currentTime - offset;
    },

    // For the page's scripts and tests (Module.audioVoicesSounding()): how many voices
    // are playing now, their samples decoded and started.
    sounding: function() {
      var count = 0;
      for (var id in ZnAudio.voices) if (ZnAudio.voices[id].source) count++;
      return count;
    },

    halt: function(voice) {
      var source = voice.source;
      voice.source = null;
      if (source) {
        try { source.stop(); } catch (error) { /* not started */ }
      }
    }
  },

  zn_audio_available__deps: ['$ZnAudio'],
  zn_audio_available: function() { return ZnAudio.getContext() ? 1 : 0; },

  zn_audio_new__deps: ['$ZnAudio'],
  zn_audio_new: function() {
    Module['audioVoicesSounding'] = ZnAudio.sounding;
    var id = ZnAudio.nextId++;
    // status: 0 stopped, 1 paused, 2 playing (SoundStatus).
    ZnAudio.voices[id] = {buffer: null, source: null, loop: false, status: 0, offset: 0,
                          startedAt: 0};
    return id;
  },

  zn_audio_free__deps: ['$ZnAudio'],
  zn_audio_free: function(id) {
    var voice = ZnAudio.voices[id];
    if (voice) ZnAudio.halt(voice);
    delete ZnAudio.voices[id];
  },

  zn_audio_load_file__deps: ['$ZnAudio'],
  zn_audio_load_file: function(id, path) {
    var voice = ZnAudio.voices[id], context = ZnAudio.getContext();
    if (!voice || !context) return -1;
    var name = UTF8ToString(path), bytes;
    try {
      bytes = FS.readFile(name);
    } catch (error) {
      return -1;
    }
    var copy = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    context.decodeAudioData(copy).then(function(buffer) {
      voice.buffer = buffer;
      // Asked to play while it was being decoded.
      if (voice.status === 2 && !voice.source) ZnAudio.start(voice, 0);
    }).catch(function(error) {
      console.warn('zintar: the browser cannot decode ' + name + ': ' + error);
      voice.status = 0;
    });
    return 0;
  },

  zn_audio_load_samples__deps: ['$ZnAudio'],
  zn_audio_load_samples: function(id, samples, count, sample_rate) {
    var voice = ZnAudio.voices[id], context = ZnAudio.getContext();
    if (!voice || !context) return -1;
    var buffer;
    try {
      buffer = context.createBuffer(1, count, sample_rate);
    } catch (error) {
      return -1;
    }
    var data = buffer.getChannelData(0), base = samples >> 1;
    for (var i = 0; i < count; i++) data[i] = HEAP16[base + i] / 32768;
    voice.buffer = buffer;
    return 0;
  },

  zn_audio_play__deps: ['$ZnAudio'],
  zn_audio_play: function(id) {
    var voice = ZnAudio.voices[id];
    if (!voice) return;
    var offset = voice.status === 1 ? voice.offset : 0;
    ZnAudio.halt(voice);
    voice.status = 2;
    if (voice.buffer && ZnAudio.context) ZnAudio.start(voice, offset);
  },

  zn_audio_stop__deps: ['$ZnAudio'],
  zn_audio_stop: function(id) {
    var voice = ZnAudio.voices[id];
    if (!voice) return;
    ZnAudio.halt(voice);
    voice.status = 0;
    voice.offset = 0;
  },

  zn_audio_pause__deps: ['$ZnAudio'],
  zn_audio_pause: function(id) {
    var voice = ZnAudio.voices[id];
    if (!voice || voice.status !== 2) return;
    if (voice.source && voice.buffer) {
      var played = ZnAudio.context.currentTime - voice.startedAt;
      voice.offset = voice.loop ? played % voice.buffer.duration
                                : Math.min(played, voice.buffer.duration);
    }
    ZnAudio.halt(voice);
    voice.status = 1;
  },

  zn_audio_set_loop__deps: ['$ZnAudio'],
  zn_audio_set_loop: function(id, loop) {
    var voice = ZnAudio.voices[id];
    if (!voice) return;
    voice.loop = !!loop;
    if (voice.source) voice.source.loop = voice.loop;
  },

  zn_audio_status__deps: ['$ZnAudio'],
  zn_audio_status: function(id) {
    var voice = ZnAudio.voices[id];
    return voice ? voice.status : 0;
  }
});
