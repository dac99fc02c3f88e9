// The show as the page sees it, over the description itself (the same JSON that build reads):
// slides are the show and move items with the items that belong to them (a music or link item
// just before, the delays and the hide of the same picture just after), loops are groups, and
// every other item is a step of its own. Edits change the description in place.

export const RESOURCE_KINDS = new Set(['picture', 'text', 'media']);
const LEAD_KINDS = new Set(['play', 'link']);

export function newDescription() {
  return { version: 4.5, items: [] };
}

// The item a reference (id first, then name) names, among the resources of the whole show.
export function findResource(desc, ref) {
  if (ref === null || ref === undefined) return null;
  let byName = null, byId = null;
  forEachItem(desc.items, (item) => {
    if (!RESOURCE_KINDS.has(item.kind)) return;
    if (item.id !== undefined && item.id === ref && !byId) byId = item;
    if ((item.name ?? '') === ref && !byName) byName = item;
  });
  return byId || byName;
}

export function forEachItem(list, visit, path = 'items') {
  (list || []).forEach((item, i) => {
    const here = `${path}[${i}]`;
    visit(item, here, list, i);
    if (item && item.kind === 'loop' && Array.isArray(item.items)) forEachItem(item.items, visit, `${here}.items`);
  });
}

// The item at a location such as "items[3].items[1]".
export function itemAt(desc, location) {
  const parts = [...location.matchAll(/items\[(\d+)\]/g)].map((m) => Number(m[1]));
  let list = desc.items, item = null;
  for (const index of parts) {
    item = list?.[index];
    if (!item) return null;
    list = item.items;
  }
  return item;
}

// The storyboard of one list: [{type: 'slide'|'loop'|'step', list, start, end, ...}].
export function entriesOf(list) {
  const entries = [];
  let i = 0;
  while (i < list.length) {
    const item = list[i];
    if (!item || typeof item !== 'object') { entries.push({ type: 'step', list, start: i, end: i + 1, item }); i++; continue; }
    if (RESOURCE_KINDS.has(item.kind)) { i++; continue; }
    if (item.kind === 'loop') {
      entries.push({ type: 'loop', list, start: i, end: i + 1, item, children: entriesOf(item.items || []) });
      i++;
      continue;
    }
    // A run of music and link items belongs to the slide right after it.
    let j = i;
    while (j < list.length && list[j] && LEAD_KINDS.has(list[j].kind)) j++;
    const display = list[j];
    if (display && (display.kind === 'show' || display.kind === 'move')) {
      let end = j + 1;
      while (end < list.length && list[end] && (list[end].kind === 'delay' ||
             (list[end].kind === 'hide' && list[end].picture === display.picture))) end++;
      entries.push({ type: 'slide', list, start: i, end, item: display, at: j });
      i = end;
      continue;
    }
    entries.push({ type: 'step', list, start: i, end: i + 1, item });
    i++;
  }
  return entries;
}

// Every slide in show order, loops opened.
export function slidesOf(desc) {
  const out = [];
  const walk = (entries) => entries.forEach((e) => (e.type === 'slide' ? out.push(e) : e.type === 'loop' && walk(e.children)));
  walk(entriesOf(desc.items));
  return out;
}

export function slideItems(slide) {
  return slide.list.slice(slide.start, slide.end);
}

export function firstOfKind(slide, kind) {
  return slideItems(slide).find((it) => it && it.kind === kind) ?? null;
}

// The list new slides go to: the show's last loop when it ends in one.
export function mainList(desc) {
  const last = desc.items[desc.items.length - 1];
  return last && last.kind === 'loop' && Array.isArray(last.items) ? last.items : desc.items;
}

function uniqueName(desc, wanted) {
  const taken = new Set();
  forEachItem(desc.items, (item) => item && item.name !== undefined && taken.add(item.name));
  let name = wanted || 'Picture', n = 2;
  while (taken.has(name)) name = `${wanted} ${n++}`;
  return name;
}

// Resources stand at the head of the show, after those already there.
function addResource(desc, item) {
  let at = 0;
  while (at < desc.items.length && desc.items[at] && RESOURCE_KINDS.has(desc.items[at].kind)) at++;
  desc.items.splice(at, 0, item);
  return item;
}

// A new show is black and loops for ever.
function ensureLoop(desc) {
  if (desc.items.some((it) => it && !RESOURCE_KINDS.has(it.kind))) return;
  desc.items.push({ kind: 'fill', colour: '#000000', useScreenColour: false }, { kind: 'loop', forever: true, items: [] });
}

// A slide as 'showpack new' makes it (slide: the items the studio's upload answered), else the same
// by hand: shown centred with its effect at the default speed, over black, then held.
function addSlide(desc, resource, effect, delayMs, slide) {
  ensureLoop(desc);
  const items = slide ?? [{ kind: 'show', startX: 'centre', startY: 'centre', useScreenColour: false }, { kind: 'delay', duration: delayMs }];
  mainList(desc).push(...items.map((item) => (item.kind === 'show' ? { ...item, picture: resource.name, effect } : { ...item })));
}

// A picture and its slide; made: what the upload answered ({picture, slide}: new's items for it).
export function addPicture(desc, file, effect, made) {
  const stem = file.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '');
  const { kind: _kind, name: _name, file: _file, ...shown } = made?.picture ?? { fitToScreen: true, keepAspect: true };
  const picture = addResource(desc, { kind: 'picture', name: uniqueName(desc, stem), file, ...shown });
  addSlide(desc, picture, effect, 5000, made?.slide);
  return picture;
}

export function addText(desc, text, effect) {
  const item = addResource(desc, {
    kind: 'text', name: uniqueName(desc, 'Text'), text, textColour: '#ffffff', backColour: '#000000',
    opaqueText: false, textAlign: 'centre', font: { face: 'Arial', height: -48, weight: 'bold' },
  });
  addSlide(desc, item, effect, 3000);
  return item;
}

export function addMedia(desc, file) {
  const stem = file.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '');
  return addResource(desc, { kind: 'media', name: uniqueName(desc, stem), file });
}

function isUsed(desc, resource) {
  let used = false;
  forEachItem(desc.items, (item) => {
    if (item === resource || !item) return;
    const ref = resource.kind === 'media' ? item.media : item.picture;
    if (ref !== undefined && findResource(desc, ref) === resource) used = true;
  });
  return used;
}

function removeItem(desc, target) {
  forEachItem(desc.items, (item, _path, list, i) => { if (item === target) list.splice(i, 1); });
}

// Takes the slide out; a picture or media that nothing uses any more goes with it.
export function removeSlide(desc, slide) {
  const removed = slide.list.splice(slide.start, slide.end - slide.start);
  for (const item of removed) {
    for (const ref of [item.picture, item.media]) {
      const resource = findResource(desc, ref);
      if (resource && !isUsed(desc, resource)) removeItem(desc, resource);
    }
  }
}

export function duplicateSlide(slide) {
  const copy = structuredClone(slideItems(slide));
  slide.list.splice(slide.end, 0, ...copy);
}

// Moves an entry's items to list[index] (index counted before the move).
export function moveEntry(entry, list, index) {
  if (entry.item && entry.item.kind === 'loop' && contains(entry.item, list)) return false;
  if (list === entry.list && index >= entry.start && index <= entry.end) return false;
  const moved = entry.list.splice(entry.start, entry.end - entry.start);
  if (list === entry.list && index > entry.start) index -= moved.length;
  list.splice(index, 0, ...moved);
  return true;
}

function contains(loop, list) {
  if (loop.items === list) return true;
  return (loop.items || []).some((it) => it && it.kind === 'loop' && contains(it, list));
}

// The slide's delay item, made when it has none.
export function delayOf(slide, make) {
  let delay = firstOfKind(slide, 'delay');
  if (!delay && make) {
    delay = { kind: 'delay', duration: 0 };
    slide.list.splice(slide.at + 1, 0, delay);
    slide.end++;
  }
  return delay;
}

// A lead item (play or link) of the slide; made (fields) or removed (null) on request.
export function leadOf(slide, kind, fields) {
  const items = slide.list.slice(slide.start, slide.at);
  const index = items.findIndex((it) => it.kind === kind);
  if (fields === undefined) return index < 0 ? null : items[index];
  if (fields === null) {
    if (index >= 0) slide.list.splice(slide.start + index, 1), slide.at--, slide.end--;
    return null;
  }
  if (index >= 0) return Object.assign(items[index], fields);
  const item = { kind, ...fields };
  slide.list.splice(slide.at, 0, item);
  slide.at++;
  slide.end++;
  return item;
}

export function mediaItems(desc) {
  const out = [];
  forEachItem(desc.items, (item) => item && item.kind === 'media' && out.push(item));
  return out;
}

// How a slide places its picture: 'centre', 'position', 'fitted', 'tiled' or 'stretched'.
export function placementOf(desc, slide) {
  const show = slide.item;
  const effect = String(show.effect ?? 'plain').toLowerCase();
  if (effect === 'tiled' || effect === '1') return 'tiled';
  if (effect === 'stretched' || effect === '2') return 'stretched';
  const picture = findResource(desc, show.picture);
  if (picture && picture.fitToScreen) return 'fitted';
  const centre = (v) => ['centre', 'center', 'middle'].includes(String(v).toLowerCase());
  if (centre(show.startX ?? 0) && centre(show.startY ?? 0)) return 'centre';
  return 'position';
}

export function setPlacement(desc, slide, placement, effectIfPlain) {
  const show = slide.item;
  const picture = findResource(desc, show.picture);
  const wasDrawMode = ['tiled', 'stretched'].includes(placementOf(desc, slide));
  if (placement === 'tiled' || placement === 'stretched') {
    show.effect = placement;
    return;
  }
  if (wasDrawMode) show.effect = effectIfPlain;
  if (picture) {
    if (placement === 'fitted') picture.fitToScreen = true, picture.keepAspect = true;
    else delete picture.fitToScreen, delete picture.keepAspect;
  }
  if (placement === 'centre' || placement === 'fitted') show.startX = 'centre', show.startY = 'centre';
  if (placement === 'position') {
    if (typeof show.startX !== 'number') show.startX = 0;
    if (typeof show.startY !== 'number') show.startY = 0;
  }
}

// The problems validate found, by the slide (or step) they concern; the rest stand for the show.
export function placeProblems(desc, problems) {
  const byItem = new Map(), general = [];
  for (const p of problems) {
    const item = p.location ? itemAt(desc, p.location) : null;
    if (!item) { general.push(p.message); continue; }
    if (!byItem.has(item)) byItem.set(item, []);
    byItem.get(item).push(p.message);
  }
  return { byItem, general };
}

// The messages that concern a slide: its own items and the picture and media they use.
export function problemsOfEntry(desc, entry, placed) {
  const out = [];
  for (const item of entry.list.slice(entry.start, entry.end)) {
    out.push(...(placed.byItem.get(item) || []));
    for (const ref of [item.picture, item.media]) {
      const resource = findResource(desc, ref);
      if (resource) out.push(...(placed.byItem.get(resource) || []));
    }
  }
  return [...new Set(out)];
}
