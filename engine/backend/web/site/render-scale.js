// The canvas's pixels per CSS pixel: the device's own (devicePixelRatio) while the browser shows
// frames in time, lowered a step at a time while frames keep missing the display's frame, and
// raised back once they stop. A phone with a GPU keeps every device pixel; a browser that draws
// in software trades sharpness for a steady frame. It never goes below one canvas pixel per CSS
// pixel, and a step down that does not shorten the frames (a browser that paces animation frames
// at 30 a second to save power) is taken back. Fed one animation-frame interval at a time, so it
// runs the same under a test's clock.
(function (root) {
  'use strict';
  var FRAME_MS = 1000 / 60;
  var MISSED_MS = FRAME_MS * 1.5;  // the frame took two display frames or more
  var WINDOW = 30;                 // frames judged together
  var LOWER_AT = 10;               // missed frames in a window that lower the scale
  var STEP = 0.8;                  // of the ratio, per level
  var FIRST_WAIT = 4;              // good windows before the next level up is tried
  var LONGEST_WAIT = 64;           // a try that failed waits twice as long next time, up to this
  var HELPED = 0.9;                // a step down helped if the mean interval fell below this share
                                   // (a step is about a third fewer pixels; a loaded machine's
                                   // frames vary by some 5 % whatever the pixels)

  function RenderScale(deviceRatio) {
    this.deviceRatio = deviceRatio > 0 ? deviceRatio : 1;
    this.levels = [this.deviceRatio];
    // Eighths: SDL keeps the ratio as a float and sees a change wherever the two differ.
    for (var r = this.deviceRatio * STEP; r >= 1; r *= STEP) {
      var level = Math.round(r * 8) / 8;
      if (level < this.levels[this.levels.length - 1]) this.levels.push(level);
    }
    if (this.levels[this.levels.length - 1] > 1) this.levels.push(1);
    this.level = 0;
    this.frames = 0;
    this.missed = 0;
    this.total = 0;
    this.good = 0;
    this.wait = FIRST_WAIT;
    this.before = 0;        // the mean interval (ms) that made the last step down, until judged
    this.blocked = 0;       // windows during which no step down is tried
    this.blockFor = FIRST_WAIT;
    this.settling = false;  // the window right after a change pays for the new canvas: not judged
    this.trying = false;    // the level was just raised and has not held for a window yet
  }

  RenderScale.prototype.ratio = function () { return this.levels[this.level]; };

  // Starts the current window afresh (a hidden tab, a pause: its long interval says nothing of
  // the drawing).
  RenderScale.prototype.pause = function () {
    this.frames = 0;
    this.missed = 0;
    this.total = 0;
  };

  // One animation-frame interval (ms). Returns true when ratio() changed.
  RenderScale.prototype.frame = function (ms) {
    if (!(ms >= 0) || ms > 1000) {
      this.pause();
      return false;
    }
    ++this.frames;
    this.total += ms;
    if (ms > MISSED_MS) ++this.missed;
    if (this.frames < WINDOW) return false;
    var missed = this.missed, mean = this.total / this.frames;
    this.pause();
    if (this.settling) {
      this.settling = false;
      return false;
    }
    if (this.before) {
      var before = this.before;
      this.before = 0;
      if (mean >= before * HELPED) {
        // Fewer pixels, frames as long: it is not the drawing. Back up, and leave it a while.
        --this.level;
        this.blocked = this.blockFor;
        this.blockFor = Math.min(this.blockFor * 2, LONGEST_WAIT);
        this.good = 0;
        this.settling = true;
        return true;
      }
    }
    if (this.blocked > 0) --this.blocked;
    if (missed >= LOWER_AT && this.blocked === 0) {
      if (this.trying) this.wait = Math.min(this.wait * 2, LONGEST_WAIT);
      this.trying = false;
      this.good = 0;
      if (this.level + 1 >= this.levels.length) return false;
      ++this.level;
      this.before = mean;
      this.settling = true;
      return true;
    }
    if (missed >= LOWER_AT) return false;
    this.trying = false;
    if (missed > 1) {
      this.good = 0;
      return false;
    }
    if (this.level === 0 || ++this.good < this.wait) return false;
    --this.level;
    this.good = 0;
    this.trying = true;
    this.settling = true;
    return true;
  };

  root.RenderScale = RenderScale;
})(typeof module === 'object' && module.exports ? module.exports : window);
