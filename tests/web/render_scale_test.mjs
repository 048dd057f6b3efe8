// The page's render scale (engine/backend/web/site/render-scale.js), fed animation-frame
// intervals by hand:  node tests/web/render_scale_test.mjs
import { strict as assert } from 'node:assert';
import { createRequire } from 'node:module';
import { test } from 'node:test';

const { RenderScale } = createRequire(import.meta.url)('../../engine/backend/web/site/render-scale.js');
const IN_TIME = 1000 / 60, MISSED = 50;

// Feeds n intervals, each ms(ratio) at the ratio of the moment (a number: the same whatever the
// ratio); returns the ratios it changed to, in order.
function feed(scale, ms, n) {
  const at = typeof ms === 'function' ? ms : () => ms;
  const changes = [];
  for (let i = 0; i < n; ++i) if (scale.frame(at(scale.ratio()))) changes.push(scale.ratio());
  return changes;
}
// A page whose frame time follows its canvas's pixels: 70 ms at ratio 3, in time only at 1.
const fillBound = (ratio) => 70 * ratio / 3;

test('levels go down from the device ratio in eighths and stop at one canvas pixel per CSS pixel', () => {
  const cases = [
    [3, [3, 2.375, 1.875, 1.5, 1.25, 1]],
    [2, [2, 1.625, 1.25, 1]],
    [1.25, [1.25, 1]],
    [1, [1]],
    [0.5, [0.5]],    // a zoomed-out page: never raised above its own ratio
    [0, [1]],        // no ratio at all
  ];
  for (const [device, levels] of cases) assert.deepEqual(new RenderScale(device).levels, levels, `device ratio ${device}`);
});

test('frames in time keep the device ratio; isolated misses do not lower it', () => {
  const scale = new RenderScale(3);
  assert.deepEqual(feed(scale, IN_TIME, 3000), []);
  // Nine slow frames in every window of thirty (a level's start, a store write): kept.
  for (let w = 0; w < 20; ++w) assert.deepEqual([...feed(scale, MISSED, 9), ...feed(scale, IN_TIME, 21)], []);
  assert.equal(scale.ratio(), 3);
});

test('frames that keep missing lower the ratio a level a window, the window after a change not judged, until they are in time', () => {
  const scale = new RenderScale(3);
  assert.deepEqual(feed(scale, fillBound, 29), []);
  assert.deepEqual(feed(scale, fillBound, 1), [2.375]);
  assert.deepEqual(feed(scale, fillBound, 30), [], 'the window that pays for the new canvas');
  assert.deepEqual(feed(scale, fillBound, 30), [1.875]);
  assert.deepEqual(feed(scale, fillBound, 3 * 60), [1.5, 1.25, 1]);
  assert.equal(scale.ratio(), 1);
  // From there it tries the level above now and then, less and less often.
  assert.deepEqual(feed(scale, fillBound, 3000), [1.25, 1, 1.25, 1, 1.25, 1, 1.25, 1]);
  // In time from 1.875 down: it stops there.
  const lighter = new RenderScale(3);
  assert.deepEqual(feed(lighter, (r) => 40 * r / 3, 150), [2.375, 1.875]);
});

test('a step down that does not shorten the frames (animation frames paced at 30 a second) is taken back and tried less often', () => {
  const scale = new RenderScale(3);
  const paced = 1000 / 30;
  // Down, the window that pays for it, a window as slow as before: back up.
  assert.deepEqual(feed(scale, paced, 90), [2.375, 3]);
  // The window after that change, then four windows left alone before the next try.
  assert.deepEqual(feed(scale, paced, 30 + 4 * 30 - 1), []);
  assert.deepEqual(feed(scale, paced, 1), [2.375]);
  assert.deepEqual(feed(scale, paced, 60), [3]);
  // Then eight.
  assert.deepEqual(feed(scale, paced, 30 + 8 * 30 - 1), []);
  assert.deepEqual(feed(scale, paced, 1), [2.375]);
  // Over ten minutes at 30 frames a second: at ratio 3 all but a few windows.
  const ratios = [];
  for (let i = 0; i < 10 * 60 * 30; ++i) { scale.frame(paced); ratios.push(scale.ratio()); }
  assert.ok(ratios.filter((r) => r === 3).length / ratios.length > 0.95, 'paced frames kept the ratio down');
});

test('once frames are in time again the ratio goes back up; a level that does not hold waits twice as long', () => {
  const scale = new RenderScale(2);
  feed(scale, fillBound, 90);
  assert.equal(scale.ratio(), 1.25);
  // The settling window, then four good ones: one level up.
  assert.deepEqual(feed(scale, IN_TIME, 30 + 4 * 30 - 1), []);
  assert.deepEqual(feed(scale, IN_TIME, 1), [1.625]);
  // It misses there: back down, and the next try waits eight good windows, not four.
  assert.deepEqual(feed(scale, (r) => (r > 1.25 ? MISSED : IN_TIME), 60), [1.25]);
  assert.deepEqual(feed(scale, IN_TIME, 30 + 8 * 30 - 1), []);
  assert.deepEqual(feed(scale, IN_TIME, 1), [1.625]);
  // This time it holds, and the next level up comes after another eight.
  assert.deepEqual(feed(scale, IN_TIME, 30 + 30 + 8 * 30), [2]);
  assert.deepEqual(feed(scale, IN_TIME, 3000), []);
});

test('a long gap (a hidden tab) or a garbled interval starts the window afresh', () => {
  for (const gap of [5000, NaN, -1, undefined]) {
    const scale = new RenderScale(3);
    assert.deepEqual(feed(scale, MISSED, 29), []);
    assert.equal(scale.frame(gap), false);
    assert.deepEqual(feed(scale, MISSED, 29), [], `after ${gap}`);
    assert.deepEqual(feed(scale, MISSED, 1), [2.375], `after ${gap}`);
  }
  const paused = new RenderScale(3);
  feed(paused, MISSED, 29);
  paused.pause();
  assert.deepEqual(feed(paused, MISSED, 29), []);
});
