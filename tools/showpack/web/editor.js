// The panel for the selected slide: its effect (with a preview on this slide and the one before),
// speed, delay, placement, display size, the text of a text picture, music and link.
import { upload } from './api.js';
import { EffectPreview } from './preview.js';
import { el } from './storyboard.js';
import {
  addMedia, delayOf, findResource, leadOf, mediaItems, placementOf, problemsOfEntry, setPlacement, slidesOf,
} from './model.js';
import { textLines } from './pictures.js';

const LINK_KEYS = ['none', 'enter', 'f12', 'space', 'any'];
const ALIGNS = ['left', 'centre', 'right'];

function field(label, input, hint) {
  return el('label', { class: 'field' }, el('span', {}, label), input, hint ? el('small', {}, hint) : null);
}

function input(type, value, onInput, props = {}) {
  const node = el('input', { type, ...props });
  if (type === 'checkbox') node.checked = !!value;
  else node.value = value ?? '';
  node.addEventListener(type === 'checkbox' || type === 'color' ? 'change' : 'input', () => onInput(type === 'checkbox' ? node.checked : node.value, node));
  return node;
}

function select(options, value, onChange, props = {}) {
  const node = el('select', props, ...options.map(([v, label]) => el('option', { value: v }, label)));
  node.value = value;
  node.addEventListener('change', () => onChange(node.value));
  return node;
}

function hexColour(value, fallback) {
  return typeof value === 'string' && /^#[0-9a-f]{6}$/i.test(value) ? value : fallback;
}

export class SlideEditor {
  // ctx: {desc(), effects, slide() (the selected slide, found again), changed(), message(text), placed()}
  constructor(root, ctx) {
    this.root = root;
    this.ctx = ctx;
    this.preview = null;
  }

  clear(text) {
    this.preview?.stop();
    this.root.replaceChildren(el('p', { class: 'hint' }, text));
  }

  // Every edit runs through here: the slide is found again (its items may have moved).
  edit(fn) {
    const slide = this.ctx.slide();
    if (!slide) return;
    fn(slide, this.ctx.desc());
    this.ctx.changed();
    // The preview follows what it shows: the text, the size, the speed.
    clearTimeout(this.replay);
    this.replay = setTimeout(() => this.preview?.play(), 700);
  }

  effectOptions() {
    const names = this.ctx.effects;
    const options = [['random', 'random (a new one each time)'], ['plain', 'none (at once)']];
    for (let id = 4; id < names.length; id++) options.push([names[id], `${id} ${names[id]}`]);
    return options;
  }

  effectValue(show) {
    const v = show.effect ?? 'plain';
    const names = this.ctx.effects;
    if (typeof v === 'number') return names[v] ?? 'plain';
    const found = names.find((n) => n.toLowerCase().replace(/[-_ ]/g, '') === String(v).toLowerCase().replace(/[-_ ]/g, ''));
    return found ?? String(v);
  }

  show(slide, readonly) {
    const desc = this.ctx.desc();
    this.preview?.stop();
    const show = slide.item;
    const picture = findResource(desc, show.picture);
    const root = el('div', { class: 'editor' + (readonly ? ' readonly' : '') });
    const title = picture ? (picture.kind === 'text' ? 'Text picture' : picture.name || picture.file) : String(show.picture ?? 'no picture');
    root.append(el('h2', {}, title));

    const problems = problemsOfEntry(desc, slide, this.ctx.placed());
    if (problems.length) root.append(el('div', { class: 'problems' }, ...problems.map((p) => el('div', {}, '⚠ ' + p))));

    // Effect and its preview.
    const previewBox = el('div', { class: 'effect-preview' });
    this.preview = new EffectPreview(previewBox, () => {
      const s = this.ctx.slide();
      if (!s) return null;
      const slides = slidesOf(this.ctx.desc());
      const i = slides.findIndex((x) => x.item === s.item);
      const effect = this.effectId(s.item);
      const label = this.effectValue(s.item) === 'random' ? `random, this time ${this.ctx.effects[effect]}` : this.ctx.effects[effect];
      return { desc: this.ctx.desc(), before: i > 0 ? slides[i - 1].item : null, slide: s.item, effect, label, speed: s.item.effectSpeed ?? 100 };
    });
    const placement = placementOf(desc, slide);
    const effectSelect = select(this.effectOptions(), this.effectValue(show), (v) => {
      this.edit((s) => { s.item.effect = v; });
      this.preview.play();
    }, { name: 'effect' });
    effectSelect.disabled = placement === 'tiled' || placement === 'stretched';
    root.append(field('Effect', effectSelect), previewBox);
    root.append(field('Effect speed', input('number', show.effectSpeed ?? 100, (v) => {
      this.edit((s) => { s.item.effectSpeed = Math.round(Number(v) || 0); });
    }, { name: 'effectSpeed', min: -10000, max: 1099, step: 50 }), 'higher is faster; 1099 the fastest'));

    // Delay after the slide.
    const delay = delayOf(slide, false);
    const seconds = input('number', delay ? (delay.duration ?? 0) / 1000 : 0, (v) => {
      this.edit((s) => { delayOf(s, true).duration = Math.max(0, Math.round(Number(v) * 1000) || 0); });
    }, { name: 'delay', min: 0, step: 0.5 });
    const random = input('checkbox', delay?.randomDuration, (v) => {
      this.edit((s) => { const d = delayOf(s, true); if (v) d.randomDuration = true; else delete d.randomDuration; });
    }, { name: 'randomDelay' });
    root.append(el('div', { class: 'row' }, field('Delay (seconds)', seconds), field('random', random, 'up to 3 s')));

    // Placement.
    const x = input('number', typeof show.startX === 'number' ? show.startX : 0, (v) => this.edit((s) => { s.item.startX = Math.round(Number(v) || 0); }), { name: 'startX' });
    const y = input('number', typeof show.startY === 'number' ? show.startY : 0, (v) => this.edit((s) => { s.item.startY = Math.round(Number(v) || 0); }), { name: 'startY' });
    const position = el('div', { class: 'row position' + (placement === 'position' ? '' : ' hidden') }, field('x', x), field('y', y));
    root.append(field('Placement', select([
      ['centre', 'centred'], ['position', 'at a position'], ['fitted', 'fitted to the screen'],
      ['tiled', 'tiled over the screen'], ['stretched', 'stretched over the screen'],
    ], placement, (v) => {
      this.edit((s, d) => setPlacement(d, s, v, 'plain'));
      position.classList.toggle('hidden', v !== 'position');
      effectSelect.disabled = v === 'tiled' || v === 'stretched';
      effectSelect.value = this.effectValue(this.ctx.slide().item);
      this.preview.play();
    }, { name: 'placement' })), position);

    if (picture) {
      root.append(el('div', { class: 'row' },
        field('Width', input('number', picture.displayWidth ?? 0, (v) => this.edit(() => { picture.displayWidth = Math.max(0, Math.round(Number(v) || 0)); }), { name: 'displayWidth', min: 0 })),
        field('Height', input('number', picture.displayHeight ?? 0, (v) => this.edit(() => { picture.displayHeight = Math.max(0, Math.round(Number(v) || 0)); }), { name: 'displayHeight', min: 0 }))),
        el('small', { class: 'hint' }, 'Display size: 0 and 0 show the picture at its own size'));
    }
    if (picture && picture.kind === 'text') root.append(this.textFields(picture));
    root.append(this.musicFields(slide), this.linkFields(slide));
    this.root.replaceChildren(root);
    if (readonly) root.querySelectorAll('input, select, textarea, button').forEach((n) => { n.disabled = true; });
    this.preview.play();
  }

  // The effect the preview plays; "random" shows one of the 84, as the saver would pick.
  effectId(show) {
    const v = this.effectValue(show);
    const id = this.ctx.effects.indexOf(v);
    if (id === 3) return 4 + Math.floor(Math.random() * (this.ctx.effects.length - 4));
    return id < 0 ? 0 : id;
  }

  textFields(item) {
    const font = item.font || (item.font = { face: 'MS Sans Serif', height: -11 });
    const text = el('textarea', { name: 'text', rows: 3 });
    text.value = textLines(item.text).join('\n');
    text.addEventListener('input', () => this.edit(() => { item.text = text.value.split('\n').join('\r\n'); }));
    return el('fieldset', {}, el('legend', {}, 'Text'),
      field('Text', text),
      el('div', { class: 'row' },
        field('Font', input('text', font.face ?? 'MS Sans Serif', (v) => this.edit(() => { font.face = v.slice(0, 31); }), { name: 'fontFace', maxlength: 31 })),
        field('Size (px)', input('number', Math.abs(font.height ?? 11), (v) => this.edit(() => { font.height = -Math.max(1, Math.round(Number(v) || 1)); }), { name: 'fontSize', min: 1 }))),
      el('div', { class: 'row' },
        field('Bold', input('checkbox', font.weight === 'bold' || font.weight >= 700, (v) => this.edit(() => { font.weight = v ? 'bold' : 'normal'; }), { name: 'bold' })),
        field('Italic', input('checkbox', font.italic, (v) => this.edit(() => { font.italic = v; }), { name: 'italic' })),
        field('Align', select(ALIGNS.map((a) => [a, a]), ALIGNS.includes(String(item.textAlign)) ? item.textAlign : (item.textAlign === 'center' ? 'centre' : 'left'),
          (v) => this.edit(() => { item.textAlign = v; }), { name: 'textAlign' }))),
      el('div', { class: 'row' },
        field('Text colour', input('color', hexColour(item.textColour, '#000000'), (v) => this.edit(() => { item.textColour = v; }), { name: 'textColour' })),
        field('Background', input('color', hexColour(item.backColour, '#ffffff'), (v) => this.edit(() => { item.backColour = v; }), { name: 'backColour' })),
        field('Opaque', input('checkbox', item.opaqueText !== false, (v) => this.edit(() => { item.opaqueText = v; }), { name: 'opaqueText' }))));
  }

  musicFields(slide) {
    const desc = this.ctx.desc();
    const play = leadOf(slide, 'play');
    const names = mediaItems(desc).map((m) => m.name ?? '');
    const choose = select([['', '(none)'], ...names.map((n) => [n, n])], play ? play.media ?? '' : '', (v) => {
      this.edit((s) => leadOf(s, 'play', v ? { media: v, repeat: repeat.checked } : null));
    }, { name: 'music' });
    const repeat = input('checkbox', play ? play.repeat || play.forever : true, (v) => {
      this.edit((s) => { const p = leadOf(s, 'play'); if (p) p.repeat = v; });
    }, { name: 'musicRepeat' });
    const file = el('input', { type: 'file', name: 'musicFile', accept: '.wav,.mp3,.mid,.midi,.avi,audio/*,video/x-msvideo' });
    file.addEventListener('change', async () => {
      if (!file.files.length) return;
      try {
        const stored = await upload(file.files[0]);
        if (stored.kind !== 'media') throw new Error(`${file.files[0].name} is a picture, not music`);
        let media = mediaItems(this.ctx.desc()).find((m) => m.file === stored.file);
        if (!media) media = addMedia(this.ctx.desc(), stored.file);
        this.edit((s) => leadOf(s, 'play', { media: media.name, repeat: repeat.checked }));
        this.show(this.ctx.slide());
      } catch (e) {
        this.ctx.message(e.message, true);
      }
      file.value = '';
    });
    return el('fieldset', {}, el('legend', {}, 'Music when this slide comes'),
      el('div', { class: 'row' }, field('Music', choose), field('Loop it', repeat)), field('Add music', file));
  }

  linkFields(slide) {
    const link = leadOf(slide, 'link');
    const url = input('url', link ? link.url ?? '' : '', (v) => {
      this.edit((s) => leadOf(s, 'link', v ? { url: v, linkKey: key.value } : null));
    }, { name: 'linkUrl', placeholder: 'https://…' });
    const key = select(LINK_KEYS.map((k) => [k, k]), link ? link.linkKey ?? 'none' : 'enter', (v) => {
      this.edit((s) => { const l = leadOf(s, 'link'); if (l) l.linkKey = v; });
    }, { name: 'linkKey' });
    return el('fieldset', {}, el('legend', {}, 'Link offered from this slide on'),
      el('div', { class: 'row' }, field('Address', url), field('Key', key)));
  }
}
