// The effect preview of one slide: the effect renderer of showpack plays the slide's effect over
// the slide before it, and the page shows the frames at the speed the saver would.
import { effectFrames } from './api.js';
import { canvasRgb, drawSlide, putRgb } from './pictures.js';
import { el } from './storyboard.js';

const SIZE = { w: 256, h: 192 };

export class EffectPreview {
  // spec(): {desc, before (show item or null), slide (show item), effect (id), speed} or null
  constructor(box, spec) {
    this.spec = spec;
    this.canvas = el('canvas', { width: SIZE.w, height: SIZE.h, class: 'effect-canvas' });
    this.info = el('span', { class: 'effect-info' }, '');
    this.button = el('button', { type: 'button', class: 'replay', onclick: () => this.play() }, '▶ Play again');
    box.append(this.canvas, el('div', { class: 'row' }, this.button, this.info));
    this.generation = 0;
    this.timer = null;
  }

  stop() {
    this.generation++;
    clearTimeout(this.timer);
  }

  // Renders and plays; a newer call cancels an older one.
  async play() {
    this.stop();
    const generation = this.generation;
    const spec = this.spec();
    if (!spec) return;
    const from = el('canvas'), to = el('canvas');
    await Promise.all([spec.before ? drawSlide(spec.desc, spec.before, from, SIZE.w, SIZE.h) : drawSlide(spec.desc, null, from, SIZE.w, SIZE.h),
      drawSlide(spec.desc, spec.slide, to, SIZE.w, SIZE.h)]);
    if (generation !== this.generation) return;
    this.info.textContent = 'rendering…';
    let result;
    try {
      result = await effectFrames(spec.effect, spec.speed, SIZE.w, SIZE.h, canvasRgb(from), canvasRgb(to));
    } catch (e) {
      this.info.textContent = e.message;
      return;
    }
    if (generation !== this.generation) return;
    this.info.textContent = `${spec.label}: ${result.drawn} frames`;
    this.canvas.dataset.frames = String(result.frames.length);
    let i = 0;
    const step = () => {
      if (generation !== this.generation || i >= result.frames.length) {
        this.canvas.dataset.done = '1';
        return;
      }
      putRgb(this.canvas, result.frames[i]);
      const ms = Math.min(400, Math.max(16, (result.centiseconds[i] || 1) * 10));
      i++;
      this.timer = setTimeout(step, ms);
    };
    delete this.canvas.dataset.done;
    step();
  }
}
