// SPDX-License-Identifier: GPL-2.0-or-later
// The level editor's board: one level drawn as the game draws it (the slanted 8 x 8
// board of the game's 640 x 350 page, stones and figure in its colours), the cursor
// and the steps of a solution on it, and a point of the canvas turned into a cell.
var KroxBoard = (function () {
  'use strict';
  // Cell (column c, row r), 1-8, has its origin at x = 25c - 13r + 88, y = 12r + 138:
  // columns lie 25 px apart; each row is 12 px lower and shifted 13 px left.
  function originX(c, r) { return 25 * c - 13 * r + 88; }
  function originY(r) { return 12 * r + 138; }
  // The part of the page the board takes, with a margin; the page's pixels are 1.37
  // times as tall as wide on the 4:3 monitor the game was made for.
  var VIEW = { x: 0, y: 128, w: 318, h: 116 };
  var PIXEL_ASPECT = (640 * 3 / 4) / 350;
  var EGA = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
             '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

  // A stone (bar3d of depth 11, its edges rising three quarters of that): the top
  // face, the front face and the right side, as page points.
  function stoneFaces(c, r) {
    var x = originX(c, r), y = originY(r);
    return {
      top: [[x, y - 2], [x + 11, y - 10], [x + 31, y - 10], [x + 20, y - 2]],
      front: [[x, y - 2], [x + 20, y - 2], [x + 20, y], [x, y]],
      side: [[x + 20, y - 2], [x + 31, y - 10], [x + 31, y - 8], [x + 20, y]]
    };
  }
  // The figure: a small slab 17 x 9 put at (x + 8, y - 9).
  function figureFaces(c, r) {
    var x = originX(c, r) + 8, y = originY(r) - 9;
    function at(points) { return points.map(function (p) { return [x + p[0], y + p[1]]; }); }
    return [at([[0, 4], [5, 1], [15, 1], [10, 4]]), at([[0, 4], [10, 4], [10, 6], [0, 6]]),
            at([[10, 4], [15, 1], [15, 3], [10, 6]])];
  }
  function inside(point, polygon) {
    var hit = false;
    for (var i = 0, j = polygon.length - 1; i < polygon.length; j = i++) {
      var a = polygon[i], b = polygon[j];
      if ((a[1] > point[1]) !== (b[1] > point[1]) &&
          point[0] < (b[0] - a[0]) * (point[1] - a[1]) / (b[1] - a[1]) + a[0]) hit = !hit;
    }
    return hit;
  }

  function Board(canvas) {
    this.canvas = canvas;
    this.ctx = canvas.getContext('2d');
  }
  // Fits the canvas to its box, a pixel for each device pixel.
  Board.prototype.fit = function () {
    var box = this.canvas.parentNode.getBoundingClientRect();
    var ratio = window.devicePixelRatio || 1;
    var w = Math.max(160, Math.min(box.width, 900));
    var h = w * VIEW.h * PIXEL_ASPECT / VIEW.w;
    this.canvas.style.width = w + 'px';
    this.canvas.style.height = h + 'px';
    this.canvas.width = Math.round(w * ratio);
    this.canvas.height = Math.round(h * ratio);
    this.sx = this.canvas.width / VIEW.w;
    this.sy = this.sx * PIXEL_ASPECT;
  };
  Board.prototype.path = function (points) {
    var ctx = this.ctx, sx = this.sx, sy = this.sy;
    ctx.beginPath();
    points.forEach(function (p, i) {
      var X = (p[0] - VIEW.x) * sx, Y = (p[1] - VIEW.y) * sy;
      if (i) ctx.lineTo(X, Y); else ctx.moveTo(X, Y);
    });
    ctx.closePath();
  };
  Board.prototype.polygon = function (points, fill, stroke, width) {
    this.path(points);
    if (fill) { this.ctx.fillStyle = fill; this.ctx.fill(); }
    if (stroke) { this.ctx.strokeStyle = stroke; this.ctx.lineWidth = (width || 1) * this.sx; this.ctx.stroke(); }
  };
  // level: {rows: [8 masks], col, row}; view: {cursor: {c, r}, steps: [cell...] or null}.
  Board.prototype.draw = function (level, view) {
    var ctx = this.ctx, self = this;
    ctx.fillStyle = EGA[0];
    ctx.fillRect(0, 0, this.canvas.width, this.canvas.height);
    var step = {};
    (view.steps || []).forEach(function (cell, i) { step[cell] = i + 1; });
    for (var r = 1; r <= 8; ++r) {
      for (var c = 1; c <= 8; ++c) {
        var faces = stoneFaces(c, r);
        if (level.rows[r - 1] & (0x80 >> (c - 1))) {
          ['top', 'front', 'side'].forEach(function (f) { self.polygon(faces[f], EGA[11], EGA[3], 0.8); });
        } else {
          this.polygon(faces.top, null, EGA[8], 0.5);  // an empty cell: a faint outline only
        }
      }
    }
    if (level.col >= 1 && level.col <= 8 && level.row >= 1 && level.row <= 8) {
      // The figure is put with exclusive-or: on a stone its green shows blue.
      var onStone = level.rows[level.row - 1] & (0x80 >> (level.col - 1));
      figureFaces(level.col, level.row).forEach(function (f) {
        self.polygon(f, onStone ? EGA[1] : EGA[10], onStone ? EGA[9] : EGA[2], 0.8);
      });
    }
    if (view.steps) {
      ctx.fillStyle = EGA[15];
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      ctx.font = 'bold ' + Math.round(7 * this.sx) + 'px sans-serif';
      Object.keys(step).forEach(function (cell) {
        var cc = cell % 8 + 1, rr = Math.floor(cell / 8) + 1;
        var X = (originX(cc, rr) + 24 - VIEW.x) * self.sx, Y = (originY(rr) - 6 - VIEW.y) * self.sy;
        ctx.fillStyle = EGA[0];
        ctx.fillText(String(step[cell]), X + self.sx * 0.6, Y + self.sy * 0.6);
        ctx.fillStyle = step[cell] === 1 ? EGA[14] : EGA[15];
        ctx.fillText(String(step[cell]), X, Y);
      });
    }
    if (view.cursor) {
      this.polygon(stoneFaces(view.cursor.c, view.cursor.r).top, null, EGA[14], 1.6);
    }
  };
  // The cell {c, r} under a point of the canvas (CSS pixels from its corner), or null.
  Board.prototype.cellAt = function (px, py) {
    var css = this.canvas.getBoundingClientRect();
    var gx = px * (this.canvas.width / css.width) / this.sx + VIEW.x;
    var gy = py * (this.canvas.height / css.height) / this.sy + VIEW.y;
    var best = null, bestDistance = 14 * 14;
    for (var r = 1; r <= 8; ++r) {
      for (var c = 1; c <= 8; ++c) {
        var faces = stoneFaces(c, r);
        if (inside([gx, gy], faces.top) || inside([gx, gy], faces.front)) return { c: c, r: r };
        var dx = gx - (originX(c, r) + 15.5), dy = (gy - (originY(r) - 6)) * PIXEL_ASPECT;
        if (dx * dx + dy * dy < bestDistance) { bestDistance = dx * dx + dy * dy; best = { c: c, r: r }; }
      }
    }
    return best;
  };
  // The middle of a cell's top face in CSS pixels of the canvas (for tests and tips).
  Board.prototype.pointOf = function (c, r) {
    var css = this.canvas.getBoundingClientRect();
    return { x: (originX(c, r) + 15.5 - VIEW.x) * this.sx * css.width / this.canvas.width,
             y: (originY(r) - 6 - VIEW.y) * this.sy * css.height / this.canvas.height };
  };
  return Board;
})();
