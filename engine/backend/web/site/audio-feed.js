// The page's sound output, in the browser's audio thread (pre.js makes it in place of the
// deprecated ScriptProcessorNode that SDL asks for): the game's mixer still fills blocks on the
// page's thread, as SDL expects, and this plays them in order, asking for more while fewer than
// two blocks wait. A block that comes late is silence, not a stall.
class VarrowFeed extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.block = options.processorOptions.block;  // frames a block
    this.queue = [];   // blocks to play: one Float32Array a channel
    this.offset = 0;   // frames of queue[0] already played
    this.queued = 0;   // frames waiting
    this.asked = 0;    // blocks asked for that have not come
    this.port.onmessage = (e) => {
      this.queue.push(e.data);
      this.queued += this.block;
      this.asked = Math.max(0, this.asked - 1);
    };
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    for (let done = 0; done < frames && this.queue.length;) {
      const head = this.queue[0];
      const take = Math.min(frames - done, this.block - this.offset);
      for (let c = 0; c < out.length; ++c) out[c].set(head[Math.min(c, head.length - 1)].subarray(this.offset, this.offset + take), done);
      done += take;
      this.offset += take;
      this.queued -= take;
      if (this.offset >= this.block) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    const want = Math.ceil((2 * this.block - this.queued) / this.block) - this.asked;
    if (want > 0) {
      this.asked += want;
      this.port.postMessage(want);
    }
    return true;
  }
}

registerProcessor('varrow-feed', VarrowFeed);
