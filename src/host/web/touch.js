// SPDX-License-Identifier: GPL-2.0-or-later
// Touch play: swipes on the picture jump, taps click, the pad gives the keys that a
// touch cannot, and a hidden text field brings up the phone's keyboard for names and
// file names. Everything reaches the program as the keyboard and the mouse would:
// as browser key and mouse events, which SDL takes as it takes real ones.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var pad = document.getElementById('pad');
  var field = document.getElementById('type');

  // ---- keys and clicks for the program ----
  function keyEvent(type, code, key, alt, charCode) {
    var init = { code: code, key: key, altKey: !!alt, bubbles: true, cancelable: true };
    if (charCode) init.charCode = charCode;
    window.dispatchEvent(new KeyboardEvent(type, init));
  }
  // A key pressed and released; `alt` holds Alt around it (Alt-D opens a menu).
  function press(code, key, alt) {
    if (alt) keyEvent('keydown', 'AltLeft', 'Alt', true);
    keyEvent('keydown', code, key, alt);
    // As a keyboard does, a key that types a character (Enter: a carriage return)
    // sends it too.
    if (!alt && (key.length === 1 || key === 'Enter')) keyEvent('keypress', code, key, false, key === 'Enter' ? 13 : key.charCodeAt(0));
    keyEvent('keyup', code, key, alt);
    if (alt) keyEvent('keyup', 'AltLeft', 'Alt', false);
  }
  // Typed text, character by character, as a keyboard types it.
  function type(text) {
    for (var i = 0; i < text.length; ++i) {
      var c = text.charCodeAt(i);
      if (c >= 32) keyEvent('keypress', '', text[i], false, c);
    }
  }
  function mouse(type, clientX, clientY, buttons) {
    var target = type === 'mousemove' || type === 'mousedown' ? canvas : document;
    target.dispatchEvent(new MouseEvent(type, {
      clientX: clientX, clientY: clientY, button: 0, buttons: buttons, bubbles: true, cancelable: true, view: window
    }));
  }
  // A tap is the mouse moved there, pressed and released.
  var entered = false;
  function click(clientX, clientY) {
    if (!entered) canvas.dispatchEvent(new MouseEvent('mouseenter', { clientX: clientX, clientY: clientY, view: window }));
    entered = true;
    mouse('mousemove', clientX, clientY, 0);
    mouse('mousedown', clientX, clientY, 1);
    mouse('mouseup', clientX, clientY, 0);
  }

  // ---- swipes and taps on the picture ----
  // Lengths as parts of the picture's width: a touch that moves less than TAP is a
  // tap; a swipe of at least TWO (about three cells of the board) jumps two cells, as
  // a swipe with two fingers does.
  var TAP = 0.03, TWO = 0.15, TAP_MS = 600;
  var gesture = null;

  function start(e) {
    e.preventDefault();
    e.stopPropagation();  // the program's own touch handling stays out of it
    var t = e.changedTouches[0];
    if (!gesture) gesture = { id: t.identifier, x: t.clientX, y: t.clientY, dx: 0, dy: 0, fingers: 0, at: Date.now() };
    gesture.fingers = Math.max(gesture.fingers, e.touches.length);
  }
  function move(e) {
    e.preventDefault();
    e.stopPropagation();
    if (!gesture) return;
    for (var i = 0; i < e.changedTouches.length; ++i) {
      var t = e.changedTouches[i];
      if (t.identifier !== gesture.id) continue;
      gesture.dx = t.clientX - gesture.x;
      gesture.dy = t.clientY - gesture.y;
    }
  }
  function end(e) {
    move(e);
    if (!gesture || e.touches.length > 0) return;
    var g = gesture;
    gesture = null;
    if (e.type === 'touchcancel') return;
    var width = canvas.getBoundingClientRect().width || 1;
    var length = Math.max(Math.abs(g.dx), Math.abs(g.dy)) / width;
    if (length < TAP) {
      if (Date.now() - g.at > TAP_MS) return;
      // On the start screen and at "Game Over" or "Next Level" a tap is a key, which the
      // game waits for (page.js says when): F1, whose scan code means nothing to the
      // menu loop or the name's editor that read it next.
      if (window.KroxInput.tapIsKey && window.KroxInput.tapIsKey()) press('F1', 'F1');
      else click(g.x, g.y);
      return;
    }
    var two = g.fingers >= 2 || length >= TWO;
    var dir = Math.abs(g.dx) >= Math.abs(g.dy) ? (g.dx > 0 ? 'Right' : 'Left') : (g.dy > 0 ? 'Down' : 'Up');
    if (two) press('Arrow' + dir, 'Arrow' + dir);
    else press(SWIPE_ONE[dir], SWIPE_ONE[dir].slice(-1));
  }
  var SWIPE_ONE = { Up: 'Numpad8', Down: 'Numpad2', Left: 'Numpad4', Right: 'Numpad6' };
  var picture = document.getElementById('picture');
  var active = { passive: false, capture: true };
  picture.addEventListener('touchstart', start, active);
  picture.addEventListener('touchmove', move, active);
  picture.addEventListener('touchend', end, active);
  picture.addEventListener('touchcancel', end, active);

  // ---- the pad ----
  pad.addEventListener('pointerdown', function (e) {
    var b = e.target.closest('button');
    e.preventDefault();  // no focus, no text selection, no compatibility mouse events
    if (!b) return;
    if (b.id === 'type-button') {
      openKeyboard(true);
      return;
    }
    press(b.dataset.code, b.dataset.key, b.dataset.alt === '1');
  });
  pad.addEventListener('contextmenu', function (e) { e.preventDefault(); });

  // ---- the phone's keyboard ----
  // What the field gets is sent on as typed text and emptied at once; keys that type
  // nothing (Enter, Backspace, a real keyboard's arrows) go to the program as they
  // come. A real keyboard's characters take the same way (its key presses are kept
  // from the program, which would take them a second time).
  // The field keeps one blank, so that a phone's Backspace has something to delete
  // (an empty field sends nothing).
  // A dead key or an input method composes its text in the field; only what it commits
  // is typed (compositionend), as the desktop's text input types it. While it composes,
  // the field is left as it is (refilling it would break the composition off).
  var KEEP = ' ';
  var keyDeleted = false, composing = false;
  var COMPOSED = /^(insertCompositionText|deleteCompositionText|insertFromComposition|deleteByComposition)$/;
  function refill() {
    field.value = KEEP;
    field.setSelectionRange(KEEP.length, KEEP.length);
  }
  field.addEventListener('keydown', function (e) { keyDeleted = e.key === 'Backspace'; });
  window.addEventListener('keypress', function (e) {
    if (e.target === field) e.stopImmediatePropagation();
  }, true);
  field.addEventListener('compositionstart', function () { composing = true; });
  field.addEventListener('compositionend', function (e) {
    composing = false;
    if (e.data) type(e.data);
    refill();
  });
  field.addEventListener('input', function (e) {
    if (composing || e.isComposing || COMPOSED.test(e.inputType || '')) return;
    if (e.inputType === 'deleteContentBackward') {
      if (!keyDeleted) press('Backspace', 'Backspace');
    } else if (e.inputType === 'insertLineBreak') {
      press('Enter', 'Enter');
    } else if (e.data) {
      type(e.data);
    } else if (field.value.length > KEEP.length) {
      type(field.value.slice(KEEP.length));
    }
    keyDeleted = false;
    refill();
  });

  // Focuses the field (the phone shows its keyboard) or leaves it.
  function openKeyboard(open) {
    if (open) {
      refill();
      field.focus({ preventScroll: true });
    } else if (document.activeElement === field) {
      field.blur();
      canvas.focus({ preventScroll: true });
    }
  }

  var touchDevice = document.documentElement.classList.contains('touch');  // set by the page's head
  pad.hidden = !touchDevice;

  window.KroxInput = { press: press, type: type, click: click, openKeyboard: openKeyboard, touchDevice: touchDevice };
})();
