// The page's show model over a description: how items group into slides, and what the edits do
// to the description that build reads. Run with `node --test`.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  addPicture, addText, delayOf, duplicateSlide, entriesOf, findResource, leadOf, moveEntry, placeProblems,
  placementOf, problemsOfEntry, removeSlide, setPlacement, slidesOf,
} from '../../tools/showpack/web/model.js';

const handWritten = () => ({
  version: 4.5,
  items: [
    { kind: 'picture', name: 'A', file: 'a.jpg' },
    { kind: 'picture', name: 'B', id: 'b', file: 'b.png', fitToScreen: true },
    { kind: 'media', name: 'Tune', file: 'tune.mid' },
    { kind: 'fill', colour: '#102030' },
    { kind: 'loop', forever: true, items: [
      { kind: 'play', media: 'Tune', repeat: true },
      { kind: 'show', picture: 'A', startX: 'centre', startY: 'centre', effect: 'WipeDown' },
      { kind: 'delay', duration: 3000 },
      { kind: 'hide', picture: 'A' },
      { kind: 'link', url: 'https://example.org/', linkKey: 'enter' },
      { kind: 'show', picture: 'b', effect: 'tiled' },
      { kind: 'delay', duration: 1000, randomDuration: true },
      { kind: 'note', text: 'the end' },
    ] },
  ],
});

test('slides take their music and link before them and their delays and hide after them', () => {
  const desc = handWritten();
  const top = entriesOf(desc.items);
  assert.deepEqual(top.map((e) => e.type), ['step', 'loop']);
  const inner = top[1].children;
  assert.deepEqual(inner.map((e) => [e.type, e.start, e.end]), [['slide', 0, 4], ['slide', 4, 7], ['step', 7, 8]]);
  const [a, b] = slidesOf(desc);
  assert.equal(leadOf(a, 'play').media, 'Tune');
  assert.equal(leadOf(b, 'link').url, 'https://example.org/');
  assert.equal(delayOf(b).randomDuration, true);
  assert.equal(findResource(desc, b.item.picture).name, 'B', 'an id is looked up first');
  assert.deepEqual([placementOf(desc, a), placementOf(desc, b)], ['centre', 'tiled']);
});

test('a slide moves with all its items, within a loop and out of it', () => {
  const desc = handWritten();
  const loop = desc.items[4];
  let [a] = slidesOf(desc);
  assert.ok(moveEntry(a, loop.items, loop.items.length));
  assert.deepEqual(loop.items.map((i) => i.kind), ['link', 'show', 'delay', 'note', 'play', 'show', 'delay', 'hide']);
  [, a] = slidesOf(desc);
  assert.ok(moveEntry(a, desc.items, 3));  // before the fill, out of the loop
  assert.deepEqual(desc.items.slice(3, 7).map((i) => i.kind), ['play', 'show', 'delay', 'hide']);
  assert.equal(loop.items.length, 4);
  // A loop never moves into itself.
  const loopEntry = entriesOf(desc.items).find((e) => e.type === 'loop');
  assert.equal(moveEntry(loopEntry, loop.items, 0), false);
});

test('removing the last slide of a picture takes the picture along; duplicates keep it', () => {
  const desc = handWritten();
  duplicateSlide(slidesOf(desc)[0]);
  assert.equal(slidesOf(desc).length, 3);
  removeSlide(desc, slidesOf(desc)[0]);
  assert.ok(findResource(desc, 'A'), 'the duplicate still shows A');
  removeSlide(desc, slidesOf(desc)[0]);
  assert.equal(findResource(desc, 'A'), null);
  assert.ok(findResource(desc, 'Tune') === null, 'nothing plays Tune any more');
  assert.ok(findResource(desc, 'b'));
});

test('a new show is black, loops for ever, and gets unique names', () => {
  const desc = { version: 4.5, items: [] };
  addPicture(desc, 'beach.jpg', 'WipeRight');
  addPicture(desc, 'photos/beach.png', 'PushLeft');
  addText(desc, 'Hello', 'FadeFromBlack');
  assert.deepEqual(desc.items.map((i) => i.kind), ['picture', 'picture', 'text', 'fill', 'loop']);
  assert.deepEqual(desc.items.slice(0, 3).map((i) => i.name), ['beach', 'beach 2', 'Text']);
  const shows = slidesOf(desc).map((s) => [s.item.picture, s.item.effect, delayOf(s).duration]);
  assert.deepEqual(shows, [['beach', 'WipeRight', 5000], ['beach 2', 'PushLeft', 5000], ['Text', 'FadeFromBlack', 3000]]);
});

test('placement, music and link edits write the fields build reads', () => {
  const desc = handWritten();
  const [a, b] = slidesOf(desc);
  setPlacement(desc, b, 'position', 'plain');
  assert.equal(b.item.effect, 'plain', 'leaving tiled gives the slide an effect again');
  assert.deepEqual([b.item.startX, b.item.startY], [0, 0]);
  assert.equal(findResource(desc, 'b').fitToScreen, undefined);
  setPlacement(desc, a, 'fitted', 'plain');
  assert.deepEqual([findResource(desc, 'A').fitToScreen, findResource(desc, 'A').keepAspect], [true, true]);
  leadOf(a, 'play', null);
  leadOf(a, 'link', { url: 'https://example.com/', linkKey: 'f12' });
  const [a2] = slidesOf(desc);
  assert.equal(leadOf(a2, 'play'), null);
  assert.equal(leadOf(a2, 'link').linkKey, 'f12');
  delete delayOf(a2).duration;
  assert.equal(delayOf(slidesOf(desc)[0]).kind, 'delay');
});

test('problems stand on the slide whose items or pictures they name', () => {
  const desc = handWritten();
  const placed = placeProblems(desc, [
    { location: 'items[0]', message: 'A: file not found' },
    { location: 'items[4].items[6]', message: 'delay: bad' },
    { location: '', message: 'version: too new' },
    { location: 'items[9]', message: 'nowhere' },
  ]);
  const [a, b] = slidesOf(desc);
  assert.deepEqual(problemsOfEntry(desc, a, placed), ['A: file not found']);
  assert.deepEqual(problemsOfEntry(desc, b, placed), ['delay: bad']);
  assert.deepEqual(placed.general, ['version: too new', 'nowhere']);
});

test('a picture added with what the upload answered gets the items new makes of it', () => {
  const desc = { version: 4.5, items: [] };
  const made = {
    picture: { kind: 'picture', name: '', file: '', displayWidth: 300, displayHeight: 182 },
    slide: [{ kind: 'show', picture: '', startX: 'centre', startY: 'centre', effect: '', useScreenColour: false },
      { kind: 'delay', duration: 5000 }],
  };
  addPicture(desc, 'small.bmp', 'WipeRight', made);
  assert.deepEqual(desc.items[0], { kind: 'picture', name: 'small', file: 'small.bmp', displayWidth: 300, displayHeight: 182 });
  const [slide] = slidesOf(desc);
  assert.deepEqual(slide.item, { kind: 'show', picture: 'small', startX: 'centre', startY: 'centre', effect: 'WipeRight', useScreenColour: false });
  assert.equal(made.slide[0].picture, '', 'the answer itself is left as it was');
  addPicture(desc, 'b.jpg', 'PushLeft');
  assert.equal(slidesOf(desc)[1].item.effectSpeed, undefined, 'the default speed, as new writes it');
});
