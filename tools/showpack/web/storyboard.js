// The storyboard: the show's slides in order as cards (picture, effect, delay, music and link
// badges, problems), loops as framed groups and the other steps as small chips. Cards are dragged
// to reorder; files dropped on the board become slides.
import { drawSlide } from './pictures.js';
import { entriesOf, findResource, firstOfKind, leadOf, moveEntry, problemsOfEntry } from './model.js';

const THUMB = { w: 160, h: 120 };

function el(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [k, v] of Object.entries(props)) {
    if (k === 'class') node.className = v;
    else if (k === 'dataset') Object.assign(node.dataset, v);
    else if (k.startsWith('on')) node.addEventListener(k.slice(2), v);
    else node.setAttribute(k, v);
  }
  for (const c of children) if (c !== null && c !== undefined) node.append(c);
  return node;
}
export { el };

function delayText(slide) {
  const delay = firstOfKind(slide, 'delay');
  if (!delay) return null;
  if (delay.randomDuration) return 'random wait';
  return `${((delay.duration ?? 0) / 1000).toLocaleString(undefined, { maximumFractionDigits: 2 })} s`;
}

function stepLabel(desc, item) {
  if (!item || typeof item !== 'object') return ['?', 'not an item'];
  const k = item.kind;
  if (k === 'fill') return ['fill', item.randomColour ? 'random colour' : item.useScreenColour ? 'screen colour' : item.colour ?? '#000000'];
  if (k === 'delay') return ['wait', item.randomDuration ? 'random' : `${(item.duration ?? 0) / 1000} s`];
  if (k === 'play') return ['♪ play', item.media ?? ''];
  if (k === 'stop') return ['■ stop', item.media ?? ''];
  if (k === 'link') return ['🔗 link', item.clearLink ? 'cleared' : item.url ?? ''];
  if (k === 'hide') return ['hide', item.picture ?? ''];
  if (k === 'note') return ['note', item.text ?? ''];
  if (k === 'line') return ['line', `${item.startX ?? 0},${item.startY ?? 0} → ${item.endX ?? 0},${item.endY ?? 0}`];
  return [k, item.name ?? ''];
}

export class Storyboard {
  // handlers: {select(entry), change(), files(FileList), move(entry, delta), duplicate(entry), remove(entry)}
  constructor(root, handlers) {
    this.root = root;
    this.handlers = handlers;
    this.dragging = null;
    root.addEventListener('dragover', (e) => {
      if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault(), root.classList.add('drop-files');
    });
    root.addEventListener('dragleave', () => root.classList.remove('drop-files'));
    root.addEventListener('drop', (e) => {
      root.classList.remove('drop-files');
      if (e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files.length) {
        e.preventDefault();
        handlers.files(e.dataTransfer.files);
      }
    });
  }

  render(desc, selectedItem, placed, disabled) {
    this.desc = desc;
    this.placed = placed;
    this.shown = new Set();
    this.root.replaceChildren();
    const entries = entriesOf(desc.items);
    if (!entries.some((e) => e.type !== 'step') && !disabled) {
      this.root.append(el('p', { class: 'empty' }, 'Drop pictures here, or use “Add pictures”.'));
    }
    this.root.append(this.list(entries, desc.items, selectedItem, disabled));
    return this.shown;
  }

  list(entries, list, selectedItem, disabled) {
    const box = el('div', { class: 'entries' });
    for (const entry of entries) box.append(this.entry(entry, selectedItem, disabled));
    // The end of a list takes dropped cards too.
    const tail = el('div', { class: 'tail', title: 'drop here to move to the end' });
    this.dropTarget(tail, () => [list, list.length]);
    box.append(tail);
    return box;
  }

  dropTarget(node, where) {
    node.addEventListener('dragover', (e) => {
      if (!this.dragging) return;
      e.preventDefault();
      e.stopPropagation();
      node.classList.add('drop-here');
    });
    node.addEventListener('dragleave', () => node.classList.remove('drop-here'));
    node.addEventListener('drop', (e) => {
      node.classList.remove('drop-here');
      if (!this.dragging) return;
      e.preventDefault();
      e.stopPropagation();
      const [list, index] = where(e);
      const moved = this.dragging;
      this.dragging = null;
      if (moveEntry(moved, list, index)) this.handlers.change();
    });
  }

  draggable(node, entry) {
    node.draggable = true;
    node.addEventListener('dragstart', (e) => {
      this.dragging = entry;
      e.dataTransfer.effectAllowed = 'move';
      e.dataTransfer.setData('text/plain', 'slide');
      node.classList.add('dragging');
      e.stopPropagation();
    });
    node.addEventListener('dragend', () => { node.classList.remove('dragging'); this.dragging = null; });
    // Dropped on the left half: before this entry; on the right half: after it.
    this.dropTarget(node, (e) => {
      const r = node.getBoundingClientRect();
      return [entry.list, e.clientX < r.left + r.width / 2 ? entry.start : entry.end];
    });
  }

  problems(entry) {
    const list = problemsOfEntry(this.desc, entry, this.placed);
    list.forEach((m) => this.shown.add(m));
    return list;
  }

  entry(entry, selectedItem, disabled) {
    if (entry.type === 'loop') return this.loop(entry, selectedItem, disabled);
    if (entry.type === 'step') return this.step(entry, disabled);
    return this.card(entry, selectedItem, disabled);
  }

  loop(entry, selectedItem, disabled) {
    const loop = entry.item;
    const passes = loop.forever ? 'for ever' : `${loop.passes ?? 1} ×`;
    const box = el('div', { class: 'loop' + (loop.disabled ? ' disabled' : '') },
      el('div', { class: 'loop-head' }, `⟳ loop ${passes}`, loop.name ? ` · ${loop.name}` : ''),
      this.list(entry.children, loop.items || (loop.items = []), selectedItem, disabled));
    const problems = this.problems(entry);
    if (problems.length) box.append(el('div', { class: 'problems' }, ...problems.map((p) => el('div', {}, '⚠ ' + p))));
    if (!disabled) this.draggable(box, entry);
    return box;
  }

  step(entry, disabled) {
    const [what, detail] = stepLabel(this.desc, entry.item);
    const chip = el('div', { class: 'step', title: `${what} ${detail}` }, el('b', {}, what), ' ', el('span', {}, String(detail)));
    if (entry.item && entry.item.kind === 'fill' && typeof entry.item.colour === 'string' && !entry.item.useScreenColour)
      chip.prepend(el('i', { class: 'swatch', style: `background:${entry.item.colour}` }));
    const problems = this.problems(entry);
    if (problems.length) chip.classList.add('has-problems'), (chip.title = problems.join('\n'));
    if (!disabled) this.draggable(chip, entry);
    return chip;
  }

  card(slide, selectedItem, disabled) {
    const show = slide.item;
    const resource = findResource(this.desc, show.picture);
    const canvas = el('canvas', { width: THUMB.w, height: THUMB.h });
    drawSlide(this.desc, show, canvas, THUMB.w, THUMB.h);
    const badges = el('div', { class: 'badges' });
    const effect = show.kind === 'move' ? 'move' : String(show.effect ?? 'plain');
    badges.append(el('span', { class: 'badge effect' }, effect));
    const delay = delayText(slide);
    if (delay) badges.append(el('span', { class: 'badge delay' }, 'wait ' + delay));
    const play = leadOf(slide, 'play');
    if (play) badges.append(el('span', { class: 'badge media', title: 'music starts' }, '♪ ' + (play.media ?? '')));
    const link = leadOf(slide, 'link');
    if (link) badges.append(el('span', { class: 'badge link', title: link.url ?? '' }, '🔗 ' + (link.linkKey ?? 'none')));
    const problems = this.problems(slide);
    const card = el('div', {
      class: 'card' + (show === selectedItem ? ' selected' : '') + (problems.length ? ' has-problems' : '') + (show.disabled ? ' disabled' : ''),
      tabindex: '0', dataset: { name: resource ? resource.name ?? '' : String(show.picture ?? '') },
      onclick: () => this.handlers.select(slide),
      onkeydown: (e) => e.key === 'Enter' && this.handlers.select(slide),
    },
    canvas,
    el('div', { class: 'card-name' }, resource ? (resource.kind === 'text' ? '“' + String(resource.text ?? '').split(/\r?\n/)[0] + '”' : resource.name || resource.file || '(unnamed)') : `⚠ ${show.picture ?? 'no picture'}`),
    badges);
    if (problems.length) card.append(el('div', { class: 'problems' }, ...problems.map((p) => el('div', {}, '⚠ ' + p))));
    if (!disabled) {
      const tools = el('div', { class: 'tools' },
        el('button', { title: 'earlier', class: 'earlier', onclick: (e) => { e.stopPropagation(); this.handlers.move(slide, -1); } }, '◀'),
        el('button', { title: 'later', class: 'later', onclick: (e) => { e.stopPropagation(); this.handlers.move(slide, +1); } }, '▶'),
        el('button', { title: 'duplicate', class: 'duplicate', onclick: (e) => { e.stopPropagation(); this.handlers.duplicate(slide); } }, '+'),
        el('button', { title: 'remove', class: 'remove', onclick: (e) => { e.stopPropagation(); this.handlers.remove(slide); } }, '✕'));
      card.append(tools);
      this.draggable(card, slide);
    }
    return card;
  }
}
