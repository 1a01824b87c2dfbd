// SPDX-License-Identifier: GPL-2.0-or-later
// The sound's last step, on the browser's audio thread: plays the blocks of samples
// that the program sends (WebAudio.cpp) and asks for the next block while one is
// still queued; silence when none has come. Once sound has come, each render quantum
// that the queue could not fill is an underrun: the count goes to the page.
class KroxAudio extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.block = options.processorOptions.block;  // frames the program sends at a time
    this.queue = [];
    this.offset = 0;  // frames of queue[0] played
    this.queued = 0;
    this.asked = false;
    this.started = false;  // a block has come
    this.underruns = 0;
    this.port.onmessage = (e) => {
      this.started = true;
      this.queue.push(e.data);
      this.queued += e.data.length;
      this.asked = false;
    };
    this.ask();
  }

  ask() {
    if (this.asked || this.queued >= this.block) return;
    this.asked = true;
    this.port.postMessage(this.block);
  }

  process(inputs, outputs) {
    const out = outputs[0];
    const frames = out[0].length;
    let done = 0;
    while (done < frames && this.queue.length) {
      const block = this.queue[0];
      const n = Math.min(frames - done, block.length - this.offset);
      out[0].set(block.subarray(this.offset, this.offset + n), done);
      done += n;
      this.offset += n;
      this.queued -= n;
      if (this.offset === block.length) {
        this.queue.shift();
        this.offset = 0;
      }
    }
    out[0].fill(0, done);
    if (done < frames && this.started) this.port.postMessage({ underruns: ++this.underruns });
    for (let c = 1; c < out.length; ++c) out[c].set(out[0]);
    this.ask();
    return true;
  }
}

registerProcessor('krox-audio', KroxAudio);
