// The whole show in the page: `showpack render` plays the saved show on a simulated clock, and the
// frames it draws are shown here with play, pause and a position.
import { postJson } from './api.js';

const token = document.querySelector('meta[name="studio-token"]')?.content ?? '';

export class ShowPlayer {
  // parts: {image, play, position, label, report, render, size}; save() resolves once the show is on disk
  constructor(parts, save, onProblems) {
    this.parts = parts;
    this.save = save;
    this.onProblems = onProblems;
    this.urls = [];
    this.index = 0;
    this.timer = null;
    parts.render.addEventListener('click', () => this.render());
    parts.play.addEventListener('click', () => (this.timer ? this.pause() : this.play()));
    parts.position.addEventListener('input', () => { this.pause(); this.show(Number(parts.position.value)); });
  }

  async render() {
    const { parts } = this;
    this.pause();
    await this.save();
    const [width, height] = parts.size.value.split('x').map(Number);
    parts.render.disabled = true;
    parts.report.textContent = 'Playing the show on the simulated clock…';
    try {
      const response = await fetch(`/api/render?token=${token}`, {
        method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ width, height, fps: 5 }),
      });
      if (!response.ok) {
        const body = await response.json().catch(() => ({}));
        if (body.problems) this.onProblems(body.problems);
        throw new Error(body.error || `the studio answered ${response.status}`);
      }
      const data = new Uint8Array(await response.arrayBuffer());
      const sizes = JSON.parse(response.headers.get('X-Frame-Sizes') || '[]');
      this.fps = Number(response.headers.get('X-Frame-Rate')) || 5;
      this.urls.forEach((u) => URL.revokeObjectURL(u));
      this.urls = [];
      let at = 0;
      for (const size of sizes) {
        this.urls.push(URL.createObjectURL(new Blob([data.subarray(at, at + size)], { type: 'image/png' })));
        at += size;
      }
      parts.report.textContent = JSON.parse(response.headers.get('X-Render-Report') || '""');
      parts.position.max = String(Math.max(0, this.urls.length - 1));
      parts.image.dataset.frames = String(this.urls.length);
      this.show(0);
      this.play();
    } catch (e) {
      parts.report.textContent = e.message;
    } finally {
      parts.render.disabled = false;
    }
  }

  show(index) {
    if (!this.urls.length) return;
    this.index = Math.max(0, Math.min(index, this.urls.length - 1));
    this.parts.image.src = this.urls[this.index];
    this.parts.position.value = String(this.index);
    const seconds = (i) => (i / this.fps).toFixed(1);
    this.parts.label.textContent = `${seconds(this.index)} s / ${seconds(this.urls.length - 1)} s`;
  }

  play() {
    if (!this.urls.length) return;
    if (this.index >= this.urls.length - 1) this.show(0);
    this.parts.play.textContent = '⏸ Pause';
    this.timer = setInterval(() => {
      if (this.index >= this.urls.length - 1) return this.pause();
      this.show(this.index + 1);
    }, 1000 / this.fps);
  }

  pause() {
    clearInterval(this.timer);
    this.timer = null;
    this.parts.play.textContent = '▶ Play';
  }
}
