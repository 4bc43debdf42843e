// Which song frame the worklet plays at each frame of a region, without the worklet, so that the
// arithmetic can be tested on its own. A region is what play(first, count) began: at its frame c
// (counted from play(), however long it runs) it plays the song frame first + c. A loop over
// [loopFirst, loopFirst + loopFrames) folds every frame from the loop's end on back into the
// passage, so it repeats sample for sample with no gap; a region that began before the passage
// plays into it. While a loop is set the region has no end.

// The song frame at frame `c` of a region that began at song frame `first`.
export function songFrameAt(first, c, loop) {
  const frame = first + c;
  if (!loop || frame < loop.first + loop.frames) return frame;
  return loop.first + ((frame - loop.first) % loop.frames);
}

// How many of `wanted` frames the region still plays after `played` of its `count`.
export function framesToPlay(wanted, count, played, loop) {
  return loop ? wanted : Math.max(0, Math.min(wanted, count - played));
}

// A loop as the page's loop(firstFrame, frameCount) gives it; null when frameCount is 0.
export function loopRange(firstFrame, frameCount) {
  return frameCount > 0 ? { first: firstFrame, frames: frameCount } : null;
}
