"""Headless Chromium for the studio's page tests, driven through chromedriver by selenium, and the
studio itself as a child process."""
import os
import re
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

CHROMIUM = shutil.which('chromium') or '/usr/bin/chromium'
CHROMEDRIVER = shutil.which('chromedriver') or '/usr/bin/chromedriver'


def start_browser(downloads=None, width=1400, height=900):
    """A fresh headless Chromium; call .quit() and remove .profile_dir when done."""
    profile = tempfile.mkdtemp(prefix='studio-chromium-')
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in ('--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                 '--disable-background-networking', '--disable-component-update', '--disable-sync',
                 f'--user-data-dir={profile}', f'--window-size={width},{height}'):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')  # Chromium's sandbox refuses to run as root
    if downloads:
        options.add_experimental_option('prefs', {'download.default_directory': downloads,
                                                  'download.prompt_for_download': False})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.profile_dir = profile
    driver.set_script_timeout(60)
    return driver


def stop_browser(driver):
    try:
        driver.quit()
    finally:
        shutil.rmtree(driver.profile_dir, ignore_errors=True)


class Studio:
    """`showpack studio TARGET --no-open` as a child; .url is the address it printed."""

    def __init__(self, command, target, env=None, cwd=None, timeout=60):
        self.process = subprocess.Popen(list(command) + ['studio', target, '--no-open'], stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, env=env, cwd=cwd,
                                        start_new_session=True)
        self.output = []
        deadline = time.time() + timeout
        self.url = None
        while time.time() < deadline:
            line = self.process.stdout.readline()
            if not line:
                break
            self.output.append(line)
            m = re.search(r'(http://127\.0\.0\.1:\d+/\?token=[0-9a-f]+)', line)
            if m:
                self.url = m.group(1)
                break
        if not self.url:
            self.stop()
            raise RuntimeError('the studio printed no address:\n' + ''.join(self.output))
        self.base, self.token = self.url.split('/?token=')

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, 9)
                self.process.wait()
        return self.process.returncode


def wait_for(driver, condition, timeout=30, what='the page'):
    return WebDriverWait(driver, timeout).until(lambda d: condition(d), f'timed out waiting for {what}')
