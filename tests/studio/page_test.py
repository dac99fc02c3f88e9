#!/usr/bin/env python3
"""The studio's page end to end in headless Chromium: a show made from three uploaded pictures,
reordered by dragging, an effect and a delay changed, a text added, built and downloaded. The .scr
must equal `showpack build` of the saved description and load under Wine.

usage: page_test.py --showpack PATH [--runtime showsaver.scr] [--wine-run scripts/wine-run.sh]
                    [--screenshots DIR]
Prints 'N passed, N failed' at the end; exit 1 on any failure."""
import argparse
import filecmp
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

from browser import Studio, start_browser, stop_browser, wait_for  # noqa: E402
from pictures import bmp, gradient, png  # noqa: E402

# Moves a card by HTML5 drag and drop, as a mouse does: dragstart, dragover and drop on the left
# half of the target, dragend. (WebDriver's own drag does not send HTML5 drag events.)
DRAG = """
const [source, target] = arguments;
const data = new DataTransfer();
const r = target.getBoundingClientRect();
const at = {clientX: r.left + 5, clientY: r.top + r.height / 2, bubbles: true, cancelable: true, dataTransfer: data};
source.dispatchEvent(new DragEvent('dragstart', {bubbles: true, dataTransfer: data}));
target.dispatchEvent(new DragEvent('dragover', at));
target.dispatchEvent(new DragEvent('drop', at));
source.dispatchEvent(new DragEvent('dragend', {bubbles: true, dataTransfer: data}));
"""


def card_names(driver):
    return [c.get_attribute('data-name') for c in driver.find_elements('css selector', '.card')]


def saves(driver):
    return int(driver.execute_script('return document.body.dataset.saved || "0"'))


def wait_saved(driver, before):
    wait_for(driver, lambda d: saves(d) > before and d.find_element('id', 'status').text.startswith('Saved'),
             what='the page to save')


def show_items(folder):
    with open(os.path.join(folder, 'show.json')) as f:
        return json.load(f)


def flat(items):
    for item in items:
        yield item
        if item.get('kind') == 'loop':
            yield from flat(item.get('items', []))


def set_value(driver, name, value):
    node = driver.find_element('css selector', f'#editor [name="{name}"]')
    driver.execute_script("""
      const [node, value] = arguments;
      node.value = value;
      node.dispatchEvent(new Event(node.tagName === 'SELECT' ? 'change' : 'input', {bubbles: true}));""", node, value)


def test_make_a_show(ctx):
    d, folder, pictures = ctx.driver, ctx.folder, ctx.pictures
    d.get(ctx.studio.url)
    wait_for(d, lambda d: d.execute_script('return document.body.dataset.ready'), what='the page to load')
    before = saves(d)
    d.find_element('id', 'add-pictures').send_keys('\n'.join(pictures))
    wait_for(d, lambda d: len(card_names(d)) == 3, what='three cards')
    wait_saved(d, before)
    assert card_names(d) == ['red', 'green', 'blue'], card_names(d)
    for name in ('red.png', 'green.bmp', 'blue.png'):
        assert filecmp.cmp(os.path.join(folder, name), os.path.join(ctx.sources, name), shallow=False), name

    # Drag the last card before the first.
    before = saves(d)
    cards = d.find_elements('css selector', '.card')
    d.execute_script(DRAG, cards[2], cards[0])
    wait_saved(d, before)
    assert card_names(d) == ['blue', 'red', 'green'], card_names(d)

    # The second slide (red): another effect, a delay of 2.5 s.
    d.find_elements('css selector', '.card')[1].click()
    wait_for(d, lambda d: d.find_element('css selector', '#editor h2').text == 'red', what='the red slide')
    before = saves(d)
    set_value(d, 'effect', 'SpiralClockwise')
    set_value(d, 'delay', '2.5')
    wait_saved(d, before)
    # The preview plays the chosen effect from the blue slide to the red one.
    wait_for(d, lambda d: d.execute_script(
        "return document.querySelector('.effect-canvas').dataset.done"), what='the effect preview')
    frames = int(d.find_element('css selector', '.effect-canvas').get_attribute('data-frames'))
    assert frames > 3, frames
    d.save_screenshot(os.path.join(ctx.shots, 'studio-slide.png'))

    # A text slide.
    before = saves(d)
    d.find_element('id', 'add-text').click()
    wait_for(d, lambda d: len(card_names(d)) == 4, what='the text card')
    set_value(d, 'text', 'Good night\nsleep well')
    set_value(d, 'fontSize', '60')
    wait_saved(d, before)

    show = show_items(folder)
    items = list(flat(show['items']))
    shows = [i for i in items if i['kind'] == 'show']
    assert [s['picture'] for s in shows] == ['blue', 'red', 'green', 'Text'], shows
    red = items.index(shows[1])
    assert shows[1]['effect'] == 'SpiralClockwise', shows[1]
    assert items[red + 1] == {'kind': 'delay', 'duration': 2500}, items[red + 1]
    text = next(i for i in items if i['kind'] == 'text')
    assert text['text'] == 'Good night\r\nsleep well' and text['font']['height'] == -60, text

    # Build, then fetch what the download link offers.
    d.find_element('id', 'build').click()
    link = wait_for(d, lambda d: d.find_elements('id', 'download'), timeout=60, what='the download link')[0]
    d.save_screenshot(os.path.join(ctx.shots, 'studio-built.png'))
    with urllib.request.urlopen(link.get_attribute('href'), timeout=30) as r:
        downloaded = r.read()
        assert 'attachment' in r.headers.get('Content-Disposition', ''), r.headers
    reference = os.path.join(ctx.work, 'reference.scr')
    subprocess.run([ctx.showpack, 'build', os.path.join(folder, 'show.json'), '-o', reference,
                    '--runtime', ctx.runtime], check=True, capture_output=True)
    with open(reference, 'rb') as f:
        assert downloaded == f.read(), 'the downloaded .scr differs from showpack build of the saved show'
    ctx.built = os.path.join(ctx.work, 'downloaded.scr')
    with open(ctx.built, 'wb') as f:
        f.write(downloaded)


def test_whole_show_preview(ctx):
    d = ctx.driver
    if d.find_element('id', 'show-preview').get_attribute('class') == 'hidden':
        raise Skip('this showpack has no render')
    d.execute_script("document.getElementById('render-size').value = '320x240'")
    d.find_element('id', 'render').click()
    wait_for(d, lambda d: int(d.find_element('id', 'show-frame').get_attribute('data-frames') or 0) > 0, timeout=90,
             what='the frames of the whole show')
    frames = int(d.find_element('id', 'show-frame').get_attribute('data-frames'))
    # 4 slides waiting 5 + 2.5 + 5 + 3 s, and their effects: at least 15 s at 5 frames a second.
    assert frames >= 75, frames
    wait_for(d, lambda d: int(d.find_element('id', 'position').get_attribute('value')) > 3, what='the show to play')
    d.find_element('id', 'play-pause').click()  # pause
    d.execute_script("const p = document.getElementById('position'); p.value = p.max; p.dispatchEvent(new Event('input'))")
    label = d.find_element('id', 'position-label').text
    assert label.split(' / ')[0] == label.split(' / ')[1], label
    d.execute_script("const p = document.getElementById('position'); p.value = 40; p.dispatchEvent(new Event('input'))")
    d.execute_script("document.getElementById('show-preview').scrollIntoView()")
    d.save_screenshot(os.path.join(ctx.shots, 'studio-whole-show.png'))


def click_tool(driver, card, tool):
    # The tools show on the card under the pointer.
    driver.execute_script('arguments[0].scrollIntoView()', card)
    ActionChains(driver).move_to_element(card).perform()
    card.find_element('css selector', tool).click()


def test_duplicate_and_remove(ctx):
    d, folder = ctx.driver, ctx.folder
    before = saves(d)
    click_tool(d, d.find_elements('css selector', '.card')[0], '.duplicate')
    wait_saved(d, before)
    assert card_names(d) == ['blue', 'blue', 'red', 'green', 'Text'], card_names(d)
    for expect in (['blue', 'red', 'green', 'Text'], ['red', 'green', 'Text']):
        before = saves(d)
        click_tool(d, d.find_elements('css selector', '.card')[0], '.remove')
        wait_saved(d, before)
        assert card_names(d) == expect, card_names(d)
    names = [i.get('name') for i in flat(show_items(folder)['items']) if i['kind'] == 'picture']
    assert names == ['red', 'green'], names  # blue went with its last slide
    assert os.path.exists(os.path.join(folder, 'blue.png')), 'the file stays: it is the author\'s'


# A file dropped from the desktop: a drop event whose DataTransfer holds a file.
DROP_FILE = """
const [name, text] = arguments;
const data = new DataTransfer();
data.items.add(new File([text], name, {type: 'text/plain'}));
const board = document.getElementById('storyboard');
board.dispatchEvent(new DragEvent('dragover', {bubbles: true, cancelable: true, dataTransfer: data}));
board.dispatchEvent(new DragEvent('drop', {bubbles: true, cancelable: true, dataTransfer: data}));
"""


def test_refuses_what_is_not_a_picture(ctx):
    d = ctx.driver
    cards = len(card_names(d))
    d.execute_script(DROP_FILE, 'holiday.jpg', 'a letter, not a picture')
    error = wait_for(d, lambda d: d.find_elements('css selector', '#messages .error'), what='the refusal')[0]
    assert 'holiday.jpg' in error.text and 'not a picture' in error.text, error.text
    d.save_screenshot(os.path.join(ctx.shots, 'studio-refused.png'))
    error.find_element('css selector', '.dismiss').click()
    assert not os.path.exists(os.path.join(ctx.folder, 'holiday.jpg'))
    assert len(card_names(d)) == cards
    # The same through the file picker.
    bad = os.path.join(ctx.sources, 'notes.txt')
    with open(bad, 'w') as f:
        f.write('not a picture\n')
    cards = len(card_names(d))
    d.find_element('id', 'add-pictures').send_keys(bad)
    error = wait_for(d, lambda d: d.find_elements('css selector', '#messages .error'), what='the refusal')[0]
    assert 'notes.txt' in error.text and 'not a picture' in error.text, error.text
    assert not os.path.exists(os.path.join(ctx.folder, 'notes.txt'))
    assert len(card_names(d)) == cards


def test_problems_stand_on_their_slide(ctx):
    # A hand-edited description naming a missing file opens unchanged, with the problem on its card.
    folder = os.path.join(ctx.work, 'broken')
    os.makedirs(folder)
    shutil.copy(ctx.pictures[0], folder)
    text = ('{"items": [\n  {"kind": "picture", "name": "here", "file": "red.png"},\n'
            '  {"kind": "picture", "name": "gone", "file": "missing.jpg"},\n'
            '  {"kind": "show", "picture": "here"}, {"kind": "show", "picture": "gone"}]}\n')
    with open(os.path.join(folder, 'show.json'), 'w') as f:
        f.write(text)
    studio = Studio([ctx.showpack], folder)
    try:
        d = ctx.driver
        d.get(studio.url)
        wait_for(d, lambda d: d.execute_script('return document.body.dataset.ready'))
        cards = d.find_elements('css selector', '.card')
        assert len(cards) == 2
        assert 'has-problems' not in cards[0].get_attribute('class')
        assert 'has-problems' in cards[1].get_attribute('class')
        assert 'missing.jpg' in cards[1].find_element('css selector', '.problems').text
        d.save_screenshot(os.path.join(ctx.shots, 'studio-problems.png'))
    finally:
        studio.stop()
    with open(os.path.join(folder, 'show.json')) as f:
        assert f.read() == text, 'opening the show changed it'

    # A description that is not JSON at all: its error is shown, nothing can overwrite it.
    text = '{"items": [ {"kind": "show",\n'
    with open(os.path.join(folder, 'show.json'), 'w') as f:
        f.write(text)
    studio = Studio([ctx.showpack], folder)
    try:
        d.get(studio.url)
        wait_for(d, lambda d: d.execute_script('return document.body.dataset.ready'))
        assert 'not valid JSON' in d.find_element('id', 'problems').text
        assert d.find_element('id', 'build').get_attribute('disabled') is not None
        assert 'nothing will be written' in d.find_element('id', 'status').text
    finally:
        studio.stop()
    with open(os.path.join(folder, 'show.json')) as f:
        assert f.read() == text, 'a show that is not JSON was changed'


def test_loads_under_wine(ctx):
    if not ctx.wine_run:
        raise Skip('no --wine-run given')
    assert ctx.built, 'no .scr was built'
    log = os.path.join(ctx.work, 'runtime.log')
    env = dict(os.environ, SHOWSAVER_TEST_LOG=log)
    command = ['xvfb-run', '-a', '-s', '-screen 0 1024x768x24', ctx.wine_run, ctx.built, '/s']
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    lines = []
    try:
        deadline = time.time() + 90
        while time.time() < deadline and process.poll() is None:
            if os.path.exists(log):
                with open(log, errors='replace') as f:
                    lines = f.read().splitlines()
                if any(line.startswith('load:') for line in lines):
                    break
            time.sleep(0.3)
    finally:
        if process.poll() is None:
            os.killpg(process.pid, 15)
            try:
                process.wait(15)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, 9)
    assert 'load: ok' in lines, lines


class Skip(Exception):
    pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--showpack', required=True)
    parser.add_argument('--runtime', required=True)
    parser.add_argument('--wine-run')
    parser.add_argument('--screenshots')
    args = parser.parse_args()

    ctx = argparse.Namespace(showpack=os.path.abspath(args.showpack), runtime=os.path.abspath(args.runtime),
                             wine_run=args.wine_run and os.path.abspath(args.wine_run), built=None)
    ctx.work = tempfile.mkdtemp(prefix='studio-page-')
    ctx.shots = args.screenshots or ctx.work
    os.makedirs(ctx.shots, exist_ok=True)
    ctx.sources = os.path.join(ctx.work, 'photos')
    ctx.folder = os.path.join(ctx.work, 'show')
    os.makedirs(ctx.sources)
    os.makedirs(ctx.folder)
    # The studio finds the runtime beside showpack, as an installed one does.
    tools = os.path.join(ctx.work, 'tools')
    os.makedirs(tools)
    shutil.copy(ctx.showpack, tools)
    shutil.copy(ctx.runtime, os.path.join(tools, 'showsaver.scr'))
    ctx.showpack = os.path.join(tools, os.path.basename(ctx.showpack))
    ctx.pictures = []
    for name, maker, size, tint in (('red.png', png, (320, 240), (255, 60, 40)), ('green.bmp', bmp, (300, 200), (40, 255, 80)),
                                    ('blue.png', png, (200, 300), (60, 90, 255))):
        path = os.path.join(ctx.sources, name)
        with open(path, 'wb') as f:
            f.write(maker(gradient(size[0], size[1], tint)))
        ctx.pictures.append(path)

    passed = failed = skipped = 0
    ctx.studio = Studio([ctx.showpack], ctx.folder)
    ctx.driver = start_browser(downloads=ctx.work)
    try:
        for test in (test_make_a_show, test_whole_show_preview, test_duplicate_and_remove, test_refuses_what_is_not_a_picture, test_problems_stand_on_their_slide,
                     test_loads_under_wine):
            try:
                test(ctx)
                passed += 1
                print(f'[ OK ] {test.__name__}', flush=True)
            except Skip as e:
                skipped += 1
                print(f'[SKIP] {test.__name__}: {e}', flush=True)
            except Exception:
                failed += 1
                print(f'[FAIL] {test.__name__}', flush=True)
                traceback.print_exc()
                try:
                    ctx.driver.save_screenshot(os.path.join(ctx.shots, f'{test.__name__}-failed.png'))
                    for entry in ctx.driver.get_log('browser'):
                        print('  browser:', entry.get('message'))
                except Exception:
                    pass
    finally:
        stop_browser(ctx.driver)
        code = ctx.studio.stop()
        if code not in (0, None):
            print(f'the studio ended with {code}:\n' + ''.join(ctx.studio.output))
    if not failed and not args.screenshots:
        shutil.rmtree(ctx.work, ignore_errors=True)
    print(f'{passed} passed, {failed} failed' + (f', {skipped} skipped' if skipped else ''))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
