#!/usr/bin/env python3
"""showpack.exe studio under Wine, its page loaded from the Linux Chromium: a picture uploaded
becomes a slide, Build offers the .scr, the whole show plays in the page, Quit ends the studio and
takes its lock away.

usage: exe_smoke_test.py --showpack-exe PATH --runtime showsaver.scr --wine-run scripts/wine-run.sh
Prints 'N passed, N failed'; exit 1 on failure."""
import argparse
import os
import shutil
import sys
import tempfile
import traceback
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Studio, start_browser, stop_browser, wait_for  # noqa: E402
from pictures import gradient, png  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--showpack-exe', required=True)
    parser.add_argument('--runtime', required=True)
    parser.add_argument('--wine-run', required=True)
    parser.add_argument('--screenshots')
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix='studio-exe-')
    shutil.copy(args.showpack_exe, os.path.join(work, 'showpack.exe'))
    shutil.copy(args.runtime, os.path.join(work, 'showsaver.scr'))
    os.makedirs(os.path.join(work, 'show'))
    picture = os.path.join(work, 'sunset.png')
    with open(picture, 'wb') as f:
        f.write(png(gradient(160, 120, (250, 150, 60))))

    failed = False
    # Relative paths: Wine maps the current folder, and the studio prints them as given.
    studio = Studio([os.path.abspath(args.wine_run), 'showpack.exe'], 'show', cwd=work, timeout=120)
    driver = start_browser()
    try:
        driver.get(studio.url)
        wait_for(driver, lambda d: d.execute_script('return document.body.dataset.ready'), 60, 'the page')
        driver.find_element('id', 'add-pictures').send_keys(picture)
        wait_for(driver, lambda d: d.find_elements('css selector', '.card'), 60, 'the slide')
        wait_for(driver, lambda d: d.find_element('id', 'status').text.startswith('Saved'), 60, 'the save')
        assert os.path.exists(os.path.join(work, 'show', 'sunset.png'))
        driver.find_element('id', 'build').click()
        link = wait_for(driver, lambda d: d.find_elements('id', 'download'), 60, 'the download link')[0]
        with urllib.request.urlopen(link.get_attribute('href'), timeout=30) as r:
            scr = r.read()
        with open(os.path.join(work, 'show', 'show.scr'), 'rb') as f:
            assert scr == f.read()
        assert len(scr) > 520192
        # the whole-show preview: showpack.exe renders the saved show as the native tool does
        assert 'hidden' not in driver.find_element('id', 'show-preview').get_attribute('class'), 'no whole-show preview'
        driver.execute_script("document.getElementById('render-size').value = '320x240'")
        driver.find_element('id', 'render').click()
        wait_for(driver, lambda d: int(d.find_element('id', 'show-frame').get_attribute('data-frames') or 0) > 0, 120,
                 'the frames of the whole show')
        frames = int(driver.find_element('id', 'show-frame').get_attribute('data-frames'))
        assert frames >= 25, frames  # one slide held 5 s with its effect, at 5 frames a second
        if args.screenshots:
            os.makedirs(args.screenshots, exist_ok=True)
            driver.save_screenshot(os.path.join(args.screenshots, 'studio-under-wine.png'))
        driver.find_element('id', 'quit').click()
        studio.process.wait(60)
        assert studio.process.returncode == 0, studio.process.returncode
        assert not os.path.exists(os.path.join(work, 'show', 'show.json.lock')), 'the lock was left behind'
    except Exception:
        failed = True
        traceback.print_exc()
        print(''.join(studio.output) + (studio.process.stdout.read() if studio.process.poll() is not None else ''))
    finally:
        stop_browser(driver)
        studio.stop()
    if not failed:
        shutil.rmtree(work, ignore_errors=True)
    print('[FAIL]' if failed else '[ OK ]', 'showpack.exe studio under Wine')
    print(f'{0 if failed else 1} passed, {1 if failed else 0} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
