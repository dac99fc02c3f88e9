// The studio page: loads the show, keeps the storyboard and the slide panel in step with it, saves
// every change (the description stays an ordinary show.json), and builds the screen saver.
import { ApiError, downloadUrl, getJson, postJson, upload } from './api.js';
import { SlideEditor } from './editor.js';
import {
  addMedia, addPicture, addText, duplicateSlide, entriesOf, moveEntry, newDescription, placeProblems, removeSlide, slidesOf,
} from './model.js';
import { forgetPictures } from './pictures.js';
import { ShowPlayer } from './showplayer.js';
import { Storyboard, el } from './storyboard.js';

// New photo slides go round these effects.

const state = { desc: newDescription(), revision: '', problems: [], selected: null, readonly: false, effects: [], photoEffects: [], added: 0 };
const $ = (id) => document.getElementById(id);

function message(text, isError = false) {
  const box = $('messages');
  const line = el('div', { class: isError ? 'error' : 'note' }, text,
    el('button', { class: 'dismiss', title: 'dismiss', onclick: () => line.remove() }, '×'));
  box.append(line);
  if (!isError) setTimeout(() => line.remove(), 6000);
}

function status(text) {
  $('status').textContent = text;
}

function selectedSlide() {
  return slidesOf(state.desc).find((s) => s.item === state.selected) ?? null;
}

const storyboard = new Storyboard($('storyboard'), {
  select: (slide) => { state.selected = slide.item; render(); editor.show(slide, state.readonly); },
  change: () => changed(),
  files: (files) => addFiles(files),
  move: (slide, delta) => {
    const siblings = entriesOf(slide.list);
    const i = siblings.findIndex((e) => e.start === slide.start);
    const other = siblings[i + delta];
    if (other && moveEntry(slide, slide.list, delta < 0 ? other.start : other.end)) changed();
  },
  duplicate: (slide) => { duplicateSlide(slide); changed(); },
  remove: (slide) => {
    removeSlide(state.desc, slide);
    if (slide.item === state.selected) state.selected = null, editor.clear('Choose a slide to edit it.');
    changed();
  },
});

const editor = new SlideEditor($('editor'), {
  desc: () => state.desc,
  get effects() { return state.effects; },
  slide: selectedSlide,
  changed: () => changed(),
  message,
  placed: () => placeProblems(state.desc, state.problems),
});

const player = new ShowPlayer({
  image: $('show-frame'), play: $('play-pause'), position: $('position'), label: $('position-label'),
  report: $('render-report'), render: $('render'), size: $('render-size'),
}, () => save(), (problems) => { state.problems = problems; render(); });

function render() {
  const placed = placeProblems(state.desc, state.problems);
  const shown = storyboard.render(state.desc, state.selected, placed, state.readonly);
  const general = [...placed.general];
  for (const list of placed.byItem.values()) for (const m of list) if (!shown.has(m)) general.push(m);
  const box = $('problems');
  box.replaceChildren(...general.map((m) => el('div', {}, '⚠ ' + m)));
  box.classList.toggle('hidden', general.length === 0);
  const count = state.problems.length;
  $('build').disabled = state.readonly;
  $('problem-count').textContent = count ? `${count} problem${count > 1 ? 's' : ''}: the show cannot be built until they are mended` : '';
}

let saveTimer = null, saving = Promise.resolve();

function changed() {
  render();
  status('Not saved yet…');
  clearTimeout(saveTimer);
  saveTimer = setTimeout(() => save(), 400);
}

// Saves now (after any save under way); resolves when the page's show is on disk.
function save() {
  clearTimeout(saveTimer);
  saveTimer = null;
  saving = saving.then(async () => {
    if (state.readonly) return;
    status('Saving…');
    try {
      const answer = await postJson('/api/save', { description: state.desc, revision: state.revision });
      state.revision = answer.revision;
      state.problems = answer.problems;
      status(`Saved to ${state.name}`);
      document.body.dataset.saved = String(Number(document.body.dataset.saved || 0) + 1);
    } catch (e) {
      status('Not saved');
      message(`Not saved: ${e.message}`, true);
    }
    render();
  });
  return saving;
}

async function addFiles(files) {
  if (state.readonly) return;
  for (const file of files) {
    try {
      const stored = await upload(file);
      if (stored.kind === 'picture') {
        const effects = state.photoEffects.length ? state.photoEffects : ['FadeFromBlack'];
        const picture = addPicture(state.desc, stored.file, effects[state.added++ % effects.length], stored);
        if (!state.selected) state.selected = slidesOf(state.desc).find((s) => s.item.picture === picture.name)?.item ?? null;
      } else {
        addMedia(state.desc, stored.file);
        message(`${file.name}: added as music; choose it for a slide under “Music”.`);
      }
    } catch (e) {
      message(e instanceof ApiError ? e.message : `${file.name}: ${e.message}`, true);
    }
  }
  changed();
  await save();
  const slide = selectedSlide();
  if (slide) editor.show(slide, state.readonly);
}

async function build() {
  await save();
  status('Building…');
  const result = $('build-result');
  result.replaceChildren();
  try {
    const answer = await postJson('/api/build', {});
    const link = el('a', { href: downloadUrl(answer.file), download: answer.file, id: 'download' }, `Download ${answer.file}`);
    result.append(link, el('span', {}, ` (${answer.size.toLocaleString()} bytes)`));
    status(answer.report);
  } catch (e) {
    if (e.body && e.body.problems) state.problems = e.body.problems, render();
    result.append(el('span', { class: 'error' }, e.message));
    status('Not built');
  }
}

async function load() {
  const show = await getJson('/api/show');
  state.effects = show.effects;
  state.photoEffects = show.photoEffects ?? [];
  state.name = show.description;
  state.problems = show.problems;
  state.revision = show.revision;
  state.readonly = !!show.unreadable;
  document.title = `${show.description} — showpack studio`;
  $('show-name').textContent = `${show.folder}${show.description}`;
  if (show.text === null) {
    state.desc = newDescription();
    if (!state.readonly) status('A new show: add pictures to begin');
  } else {
    try {
      state.desc = JSON.parse(show.text);
      if (!state.desc || typeof state.desc !== 'object' || Array.isArray(state.desc)) throw new Error('not an object');
      if (!Array.isArray(state.desc.items)) state.readonly = true;
      status(`Opened ${show.description}`);
    } catch {
      state.readonly = true;
    }
  }
  if (state.readonly) {
    state.desc = Array.isArray(state.desc?.items) ? state.desc : newDescription();
    status(`${show.description} cannot be edited here until it is mended by hand; nothing will be written`);
  }
  document.body.classList.toggle('readonly', state.readonly);
  $('show-preview').classList.toggle('hidden', !show.canRender || state.readonly);
  forgetPictures();
  render();
  const slide = selectedSlide() ?? slidesOf(state.desc)[0];
  if (slide) state.selected = slide.item, render(), editor.show(slide, state.readonly);
  else editor.clear('Choose a slide to edit it.');
  document.body.dataset.ready = '1';
}

$('add-pictures').addEventListener('change', (e) => { addFiles([...e.target.files]); e.target.value = ''; });
$('add-text').addEventListener('click', () => {
  if (state.readonly) return;
  const text = addText(state.desc, 'Your text here', 'FadeFromBlack');
  state.selected = slidesOf(state.desc).find((s) => s.item.picture === text.name).item;
  changed();
  editor.show(selectedSlide(), false);
});
$('build').addEventListener('click', build);
// Edits not yet saved are saved first; then the page shows what is on disk.
$('reload').addEventListener('click', async () => {
  if (saveTimer) await save();
  await load().catch((e) => message(e.message, true));
});
$('quit').addEventListener('click', async () => {
  await save();
  await postJson('/api/quit', {}).catch(() => {});
  document.body.replaceChildren(el('p', { class: 'stopped' }, 'The studio has stopped. You can close this page.'));
});

load().catch((e) => message(`The show could not be opened: ${e.message}`, true));
