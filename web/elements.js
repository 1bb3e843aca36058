// The page's elements for the browser's form layer (elements.h): one function for each change the
// program makes. Each element is known by a number; the program only writes, and hears back
// nothing but clicks (lorvante_click) and the exercise's end (lorvante_ended).
//
// The window copies the look of the desktop's (Qt's Fusion style): each caption stands on the
// baseline Qt gives it. Qt rounds the face's ascent and descent up; a browser lays a line out with
// the ascent rounded to the nearest pixel, which the caption's place makes up for.
//
// Qt adds a text's advances up unrounded. A browser that hints fully (WebKitGTK, where the
// desktop asks for full hinting) rounds each glyph's advance to a whole pixel at the text's size,
// so that a long label came out up to 2 px wider. A label is therefore laid out at `fine` times
// its size and scaled back: its advances are then rounded to a tenth of a pixel, and its glyphs
// are still drawn at the screen's size, each on the pixel Qt puts it on.
mergeInto(LibraryManager.library, {
  $LV: {
    // The kinds of element, as elements.h numbers them, and the window's.
    LABEL: 0, BUTTON: 1, ANSWER: 2, PICTURE: 3, WINDOW: -1,
    elements: [],
    stacked: 0,
    // DejaVu Sans Condensed, in its units: the em, the ascent and the descent.
    em: 2048, ascent: 1901, descent: 483,
    fine: 10,
    make: function (node, kind) {
      var e = { node: node, kind: kind, left: 0, top: 0, width: 0, height: 0, size: 11, order: -1 };
      LV.elements.push(e);
      return LV.elements.length - 1;
    },
    // Where the caption's line box starts, from the element's top, so that its baseline lies
    // where Qt puts it: a label's at the face's ascent, a button's caption centred on its height.
    captionTop: function (e) {
      var ascent = Math.ceil(LV.ascent * e.size / LV.em), descent = Math.ceil(LV.descent * e.size / LV.em);
      var baseline = e.kind === LV.LABEL ? ascent : Math.floor((e.height - ascent - descent) / 2) + ascent;
      var fine = e.kind === LV.LABEL ? LV.fine : 1;
      return baseline - Math.round(LV.ascent * e.size * fine / LV.em) / fine;
    },
    layout: function (e) {
      var s = e.node.style;
      s.left = e.left + 'px';
      if (e.kind === LV.LABEL) {
        s.top = e.top + LV.captionTop(e) + 'px';
        return;
      }
      s.top = e.top + 'px';
      s.width = e.width + 'px';
      s.height = e.height + 'px';
      if (e.caption) {
        e.caption.style.top = LV.captionTop(e) + 'px';
        // At rest and under the pointer.
        s.setProperty('--face', LV.face(e.height, 236));
        s.setProperty('--hover', LV.face(e.height, 245));
      }
    },
    faces: {},
    // Fusion's face for a button `height` pixels high: a vertical gradient from white to `end`,
    // each row in one colour, as Qt fills it (a browser's smooth gradient is dithered).
    face: function (height, end) {
      var key = height + ':' + end;
      if (!LV.faces[key]) {
        var stops = [];
        for (var row = 0; row < height; ++row) {
          var v = Math.round(255 - (255 - end) * (row + 1) / (height - 0.5));
          stops.push('rgb(' + v + ',' + v + ',' + v + ') ' + row + 'px ' + (row + 1) + 'px');
        }
        LV.faces[key] = 'linear-gradient(' + stops.join(',') + ')';
      }
      return LV.faces[key];
    },
    // A picture goes onto its canvas when it first shows on the page: the marks, hidden from the
    // window's opening until a review, cost the start nothing.
    draw: function (e) {
      var image = e.image.data, canvas = document.createElement('canvas');
      canvas.width = image.width;
      canvas.height = image.height;
      canvas.style.left = canvas.style.top = -e.image.inset + 'px';
      canvas.style.width = image.width + 'px';
      canvas.style.height = image.height + 'px';
      canvas.getContext('2d').putImageData(image, 0, 0);
      e.node.replaceChildren(canvas);
      e.image = null;
    },
    once: function (event) {
      if (event.repeat)
        event.preventDefault();
    },
    colour: function (rgb) {
      return '#' + (0x1000000 + rgb).toString(16).slice(1);
    },
  },

  lorvante_window__deps: ['$LV'],
  lorvante_window: function () {
    var node = document.createElement('div');
    node.className = 'lv-window';
    var id = LV.make(node, LV.WINDOW);
    var notes = document.createElement('div');
    notes.hidden = true;
    node.appendChild(notes);
    LV.elements[id].notes = notes;
    return id;
  },

  lorvante_color__deps: ['$LV'],
  lorvante_color: function (id, rgb) {
    LV.elements[id].node.style.backgroundColor = LV.colour(rgb);
  },

  lorvante_control__deps: ['$LV'],
  lorvante_control: function (window, kind, control) {
    var node, caption = null;
    if (kind === LV.LABEL) {
      node = document.createElement('span');
      node.className = 'lv-label';
      node.style.transformOrigin = '0 0';
      node.style.transform = 'scale(' + 1 / LV.fine + ')';
    } else if (kind === LV.PICTURE) {
      node = document.createElement('div');
      node.className = 'lv-picture';
      node.setAttribute('role', 'img');
    } else {
      node = document.createElement('button');
      node.type = 'button';
      node.className = 'lv-button';
      caption = document.createElement('span');
      node.appendChild(caption);
      node.addEventListener('click', function () { _lorvante_click(control); });
      // A key held down presses once, as on the desktop.
      node.addEventListener('keydown', LV.once);
    }
    // Made later, lying above.
    node.style.zIndex = ++LV.stacked;
    var id = LV.make(node, kind);
    var e = LV.elements[id];
    e.caption = caption;
    e.window = LV.elements[window];
    e.window.node.appendChild(node);
    return id;
  },

  lorvante_free__deps: ['$LV'],
  lorvante_free: function (id) {
    var e = LV.elements[id];
    e.node.remove();
    if (e.note)
      e.note.remove();
    LV.elements[id] = null;
  },

  lorvante_place__deps: ['$LV'],
  lorvante_place: function (id, left, top, width, height) {
    var e = LV.elements[id];
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    if (e.kind === LV.WINDOW) {
      e.node.style.width = width + 'px';
      e.node.style.height = height + 'px';
    } else {
      LV.layout(e);
    }
  },

  lorvante_show__deps: ['$LV'],
  lorvante_show: function (id, visible) {
    var e = LV.elements[id];
    e.node.hidden = !visible;
    if (visible && e.image && e.window.opened)
      LV.draw(e);
  },

  lorvante_font__deps: ['$LV'],
  lorvante_font: function (id, rgb, height, bold, italic) {
    var e = LV.elements[id];
    var s = e.node.style;
    e.size = height;
    s.fontSize = height * (e.kind === LV.LABEL ? LV.fine : 1) + 'px';
    s.fontWeight = bold ? 'bold' : 'normal';
    s.fontStyle = italic ? 'italic' : 'normal';
    // A push button's caption is in the button-text colour, whatever its font's.
    if (e.kind !== LV.BUTTON)
      s.color = LV.colour(rgb);
    if (e.kind !== LV.WINDOW)
      LV.layout(e);
  },

  lorvante_text__deps: ['$LV'],
  lorvante_text: function (id, text) {
    var e = LV.elements[id];
    (e.caption || e.node).textContent = UTF8ToString(text);
  },

  lorvante_lang__deps: ['$LV'],
  lorvante_lang: function (id, language) {
    LV.elements[id].node.lang = UTF8ToString(language);
  },

  lorvante_describe__deps: ['$LV'],
  lorvante_describe: function (id, text) {
    var e = LV.elements[id];
    if (!e.note) {
      e.note = document.createElement('span');
      e.note.id = 'lv-note-' + id;
      e.window.notes.appendChild(e.note);
      e.node.setAttribute('aria-describedby', e.note.id);
    }
    e.note.textContent = UTF8ToString(text);
  },

  lorvante_name__deps: ['$LV'],
  lorvante_name: function (id, name) {
    LV.elements[id].node.setAttribute('aria-label', UTF8ToString(name));
  },

  // The keyboard follows the page's order: a control goes before the first one that comes later
  // in the keyboard order.
  lorvante_order__deps: ['$LV'],
  lorvante_order: function (id, place) {
    var e = LV.elements[id];
    e.order = place;
    var next = null;
    for (var i = 0; i < LV.elements.length; ++i) {
      var other = LV.elements[i];
      if (other && other !== e && other.window === e.window && other.order > place && (!next || other.order < next.order))
        next = other;
    }
    e.window.node.insertBefore(e.node, next ? next.node : null);
  },

  lorvante_picture__deps: ['$LV'],
  lorvante_picture: function (id, argb, width, height, inset) {
    var e = LV.elements[id];
    var image = new ImageData(width, height);
    for (var i = 0; i < width * height; ++i) {
      var p = HEAPU32[(argb >> 2) + i];
      image.data[4 * i] = p >>> 16 & 255;
      image.data[4 * i + 1] = p >>> 8 & 255;
      image.data[4 * i + 2] = p & 255;
      image.data[4 * i + 3] = p >>> 24;
    }
    e.image = { data: image, inset: inset };
    if (!e.node.hidden && e.window.opened)
      LV.draw(e);
  },

  lorvante_title: function (title) {
    document.title = UTF8ToString(title);
  },

  // The window goes on the page; the first control in the keyboard order takes the focus, unless
  // the page is in a frame that does not have it: the page around the exercise keeps its own.
  lorvante_open__deps: ['$LV'],
  lorvante_open: function (id) {
    var e = LV.elements[id];
    var node = e.node;
    e.opened = true;
    LV.elements.forEach(function (other) {
      if (other && other.window === e && other.image && !other.node.hidden)
        LV.draw(other);
    });
    Module['open'](node, e.width, e.height);
    var first = node.querySelector('button:not([hidden])');
    if (first && (window.top === window || document.hasFocus()))
      first.focus({ preventScroll: true });
  },

  // The latest grading, for whatever grades the run from outside the page.
  lorvante_result: function (right, outOf, passed) {
    Module['result'](right, outOf, !!passed);
  },

  lorvante_announce: function (text) {
    // A new node each time, so that a text said again is said again.
    document.getElementById('news').replaceChildren(document.createTextNode(UTF8ToString(text)));
  },

  // Once the click that closed the window has run, the program frees it; the page shows the end.
  lorvante_close: function (id) {
    queueMicrotask(function () {
      _lorvante_ended();
      Module['ended']();
    });
  },
});
