"""The page in headless Chromium, driven as a person drives it, and the
native program beside it, for the browser tests (scripts/test-web).

Chromium runs with a profile, configuration and cache of its own in a
scratch folder, and no network: the page is opened from a file:// address.
The native program runs with a state folder of its own."""
import json
import os
import pathlib
import random
import shutil
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

PAGE = pathlib.Path(os.environ.get("KORVALEN_PAGE", "build-web/korvalen.html")).resolve()
BINARY = pathlib.Path(os.environ.get("KORVALEN_BINARY", "build/korvalen")).resolve()
MODE_SIZE, TEMPLATE_SIZE, LEGACY_SIZE = 518, 618, 568


class Scratch:
    """A folder removed at the end."""

    def __init__(self):
        self.path = pathlib.Path(tempfile.mkdtemp(prefix="korvalen-web-"))

    def folder(self, name):
        p = self.path / name
        p.mkdir(parents=True, exist_ok=True)
        return p

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)


def start_browser(scratch, width=1280, height=720):
    os.environ["XDG_CONFIG_HOME"] = str(scratch.folder("config"))
    os.environ["XDG_CACHE_HOME"] = str(scratch.folder("cache"))
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", f"--user-data-dir={scratch.folder('profile')}", f"--window-size={width},{height}",
                     "--no-first-run", "--disable-background-networking", "--disable-component-update",
                     "--proxy-server=127.0.0.1:9", "--disable-gpu"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {"download.default_directory": str(scratch.folder("downloads")),
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_script_timeout(60)
    return driver


def open_page(driver):
    driver.get(PAGE.as_uri())
    wait_for(lambda: driver.execute_script("return document.getElementById('grid') && !!window.korvalenOpenFolder"))


def wait_for(condition, seconds=20):
    end = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting")
        time.sleep(0.02)


def give_files(driver, paths, input_id="open-files"):
    """The files chosen with the page's file input, as a person picks them."""
    before = driver.find_element(By.ID, "status").text
    driver.find_element(By.ID, input_id).send_keys("\n".join(str(p) for p in paths))
    wait_for(lambda: driver.find_element(By.ID, "status").text != before)


def grid_rows(driver):
    """The grid as text: the header's cells, then each row's [name, title, values...]."""
    return driver.execute_script("""
      const t = document.getElementById('grid');
      const head = [...t.tHead.rows[0]?.cells || []].map(c => c.textContent.trim());
      const rows = [...t.tBodies[0].rows].map(r => [
        r.cells[0].querySelector('label').textContent.trim(),
        ...[...r.cells].slice(1).map(c => c.textContent)]);
      return [head, rows];""")


def status(driver):
    return driver.find_element(By.ID, "status").text


def native(*args, cwd, state):
    """The native program's run: (status, standard output, standard error)."""
    env = dict(os.environ, XDG_STATE_HOME=str(state))
    run = subprocess.run([str(BINARY), *args], cwd=cwd, env=env, capture_output=True, timeout=120)
    return run.returncode, run.stdout.decode("utf-8", "replace"), run.stderr.decode("utf-8", "replace")


def random_mode(rng, title=None):
    image = bytearray(rng.randbytes(MODE_SIZE))
    if title is not None:
        image[23:53] = title.encode("ascii").ljust(30, b" ")[:30]
    return bytes(image)


def random_template(rng, legacy=False):
    """A mask of random 0 and 1 bytes, random CLONE and NOCLONE flags."""
    mask = bytes(rng.choice((0, 1)) for _ in range(MODE_SIZE))
    flags = [rng.choice((0, 1)) for _ in range(50 if not legacy else 25)]
    return bytes(mask) + b"".join(f.to_bytes(2, "little") for f in flags)


def write_files(folder, files):
    paths = []
    for name, data in files.items():
        p = folder / name
        p.write_bytes(data)
        paths.append(p)
    return paths


def download(scratch, name, trigger, seconds=20):
    """The bytes the page downloads as name when trigger() runs (the browser
    would name a second download beside the first otherwise)."""
    path = scratch.folder("downloads") / name
    path.unlink(missing_ok=True)
    trigger()
    wait_for(lambda: path.exists() and path.stat().st_size > 0, seconds)
    time.sleep(0.05)
    return path.read_bytes()


def click(driver, element_id):
    driver.find_element(By.ID, element_id).click()


def serve(folder):
    """A static server for folder on the loopback address (the browser's
    private storage needs an origin a file:// address does not give);
    (server, its address)."""
    import functools
    import http.server
    import threading

    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=str(folder))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"
