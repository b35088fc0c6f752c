#!/usr/bin/env python3
"""The page in headless Chromium, driven as a person drives it, beside the
native program over the same files (scripts/test-web runs it)."""
import csv
import gzip
import io
import json
import os
import pathlib
import random
import re
import shutil
import sys
import time
import unittest
import zipfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import page_driver as p  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

FIGURES = []  # what the run measured, printed at its end


def csv_rows(text):
    return list(csv.reader(io.StringIO(text)))


class PageCase(unittest.TestCase):
    """A browser for each case class, a fresh page for each test."""

    width, height = 1280, 720

    @classmethod
    def setUpClass(cls):
        cls.scratch = p.Scratch()
        cls.driver = p.start_browser(cls.scratch, cls.width, cls.height)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.scratch.remove()

    def setUp(self):
        p.open_page(self.driver)
        self.folder = self.scratch.folder(f"t{time.monotonic_ns()}")
        self.state = self.scratch.folder("state")

    def tearDown(self):
        errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(errors, [], "the page logged no errors")

    def give(self, names):
        p.give_files(self.driver, [self.folder / n for n in names])

    def native(self, *args, cwd=None):
        return p.native(*args, cwd=cwd or self.folder, state=self.state)

    def native_csv(self, names, cwd=None):
        status, out, err = self.native("--show", "--csv", *names, cwd=cwd)
        return csv_rows(out)

    def saved_zip(self):
        data = p.download(self.scratch, "korvalen.zip", lambda: p.click(self.driver, "save"))
        with zipfile.ZipFile(io.BytesIO(data)) as z:
            self.assertIsNone(z.testzip())
            return {i.filename: z.read(i) for i in z.infolist()}

    def cell(self, row, window):
        return self.driver.find_element(By.CSS_SELECTOR, f'#grid tbody tr[data-row="{row}"] td[data-w="{window}"]')

    def edit(self, row, window, keys):
        """Enter on the cell, the keys, Enter: the status the page gives."""
        cell = self.cell(row, window)
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center', inline: 'center'})", cell)
        cell.click()
        cell.send_keys(Keys.ENTER)
        editor = self.driver.switch_to.active_element
        self.assertEqual(editor.tag_name, "input")
        before = p.status(self.driver)
        editor.send_keys(*keys, Keys.ENTER)
        return before


def mixed_folder(folder, rng, count):
    """The source, count random modes and a random template."""
    files = {"mode1.mod": p.random_mode(rng, "THE SOURCE")}
    for k in range(count):
        files[f"m{k:03d}.mod"] = p.random_mode(rng, f"MODE {k}")
    files["korvalen.mct"] = p.random_template(rng)
    p.write_files(folder, files)
    return files


class Differential(PageCase):
    """The page against the native program over the same random files."""

    def setUp(self):
        super().setUp()
        self.rng = random.Random(29)
        self.files = mixed_folder(self.folder, self.rng, 200)
        self.modes = sorted(n for n in self.files if n.endswith(".mod"))

    def test_every_cell_is_the_text_show_prints(self):
        self.give(list(self.files))
        head, rows = p.grid_rows(self.driver)
        table = self.native_csv(self.modes)
        self.assertEqual(head[1:], table[0][1:], "the columns are --show's window names")
        self.assertEqual(head[0], "File")
        by_name = {r[0]: r for r in table[1:]}
        self.assertEqual(len(rows), len(self.modes))
        for row in rows:
            name = row[0].split(" ")[0]
            self.assertEqual(row[1:], by_name[name][1:], name)
        marked = self.driver.execute_script("return document.querySelectorAll('#grid td.differs').length")
        source = by_name["mode1.mod"]
        expected = sum(1 for r in table[1:] if r[0] != "mode1.mod" for w in range(2, 35) if r[w] != source[w])
        self.assertEqual(marked, expected, "the cells that differ from the source are marked")

    def test_a_clone_writes_the_bytes_of_the_batch_run(self):
        self.give(list(self.files))
        p.click(self.driver, "clone")
        p.wait_for(lambda: self.driver.find_element(By.ID, "preview").is_displayed())
        preview = self.driver.find_elements(By.CSS_SELECTOR, "#preview-list li")
        self.assertGreater(len(preview), 0)
        p.click(self.driver, "apply")
        p.wait_for(lambda: p.status(self.driver).startswith("Cloned into"))
        FIGURES.append(f"clone into 200 (page): {p.status(self.driver)}")
        zipped = self.saved_zip()
        batch = self.scratch.folder(f"batch{time.monotonic_ns()}")
        p.write_files(batch, self.files)
        status, out, err = self.native("-d", "-t", "korvalen.mct", "-s", "mode1.mod", "m*.mod", cwd=batch)
        self.assertEqual(status, 0, err)
        changed = {n for n in self.modes if (batch / n).read_bytes() != self.files[n]}
        self.assertEqual(set(zipped), changed, "the zip holds the files the clone changed")
        for name in self.modes:
            self.assertEqual(zipped.get(name, self.files[name]), (batch / name).read_bytes(), name)

    def test_edits_write_the_bytes_of_set(self):
        self.give(self.modes)
        shell = self.scratch.folder(f"set{time.monotonic_ns()}")
        p.write_files(shell, {n: self.files[n] for n in self.modes})
        table = self.native_csv(self.modes, cwd=shell)
        names = table[0][2:]
        rows = {r[0]: k for k, r in enumerate(p.grid_rows(self.driver)[1])}
        steps = [[Keys.ARROW_UP], [Keys.ARROW_DOWN], [Keys.PAGE_UP], [Keys.PAGE_DOWN], [Keys.SHIFT, Keys.ARROW_UP],
                 [Keys.ARROW_UP, Keys.ARROW_UP, Keys.ARROW_UP]]
        typed = ["On", "off", "121.5", "45", "274", "7", "0%", "-5%", "120%", "1200", "NAV", "zzz", "118.00", "7777"]
        refused = 0
        for k in range(50):
            name = self.rng.choice(self.modes)
            w = self.rng.randrange(33)
            row = next(v for n, v in rows.items() if n.split(" ")[0] == name)
            if k % 2 == 0:
                self.edit(row, w, self.rng.choice(steps))
                text = p.grid_rows(self.driver)[1][row][2 + w]
                status, out, err = self.native("--set", f"{names[w]}={text}", name, cwd=shell)
                if status != 0:  # a step that changed nothing shows a text --set need not take
                    self.assertEqual(self.native_csv([name], cwd=shell)[1][2 + w], text, err)
            else:
                value = self.rng.choice(typed)
                self.edit(row, w, [value])
                status, out, err = self.native("--set", f"{names[w]}={value}", name, cwd=shell)
                if status == 2:
                    refused += 1
                    why = err.strip().split(": ", 1)[1]
                    p.wait_for(lambda: p.status(self.driver).startswith("Refused"))
                    self.assertEqual(p.status(self.driver), f"Refused: {why}", f"{names[w]}={value}")
                    self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
            shown = p.grid_rows(self.driver)[1][row]
            self.assertEqual(shown[1:], self.native_csv([name], cwd=shell)[1][1:], f"edit {k}: {name} {names[w]}")
        self.assertGreater(refused, 0, "some typed values were refused")
        zipped = self.saved_zip()
        for name in self.modes:
            self.assertEqual(zipped.get(name, self.files[name]), (shell / name).read_bytes(), name)

    def test_the_json_export_is_show_json(self):
        extra = {"old.mct": p.random_template(self.rng, legacy=True), "odd.bin": bytes(600)}
        p.write_files(self.folder, extra)
        self.give(list(self.files) + list(extra))
        exported = p.download(self.scratch, "korvalen.json", lambda: p.click(self.driver, "export-json"))
        order = [f["file"] for f in json.loads(exported)["files"]]
        self.assertEqual(sorted(order), sorted(list(self.files) + list(extra)))
        status, shown, err = self.native("--show", "--json", *order)
        self.assertEqual(exported.decode(), shown)

    def test_compare_lists_the_changes_of_diff(self):
        self.give(self.modes)
        names = [r[0].split(" ")[0] for r in p.grid_rows(self.driver)[1]]
        for a, b in (("m003.mod", "m150.mod"), ("m010.mod", "m010.mod")):
            Select(self.driver.find_element(By.ID, "compare-a")).select_by_index(names.index(a))
            Select(self.driver.find_element(By.ID, "compare-b")).select_by_index(names.index(b))
            p.click(self.driver, "compare")
            shown = self.driver.execute_script("""return [...document.querySelectorAll('#comparison-table tbody tr')]
                .map(r => [...r.cells].map(c => c.textContent));""")
            status, out, err = self.native("--diff", "--json", a, b)
            changes = json.loads(out)["changes"]
            self.assertEqual(shown, [[c["name"], c.get("old", "offsets " + c.get("offsets", "")), c.get("new", "")]
                                     for c in changes], f"{a} and {b}")
            self.assertEqual(self.driver.find_element(By.ID, "comparison-same").is_displayed(), changes == [])
            self.assertEqual(status, 1 if changes else 0)

    def test_a_clone_leaves_the_rows_not_ticked(self):
        self.give(list(self.files))
        names = [r[0].split(" ")[0] for r in p.grid_rows(self.driver)[1]]
        left = ["m001.mod", "m002.mod"]
        for name in left:
            box = self.driver.find_element(By.CSS_SELECTOR, f'#grid tbody tr[data-row="{names.index(name)}"] input.pick')
            self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", box)
            box.click()
        p.click(self.driver, "clone")
        p.click(self.driver, "apply")
        p.wait_for(lambda: p.status(self.driver).startswith("Cloned into"))
        zipped = self.saved_zip()
        self.assertEqual(len(zipped), len(self.modes) - 1 - len(left), "every mode but the source and those left")
        for name in left:
            self.assertNotIn(name, zipped)

    def test_a_table_round_trip_sets_what_set_from_sets(self):
        self.give(self.modes)
        exported = p.download(self.scratch, "korvalen.csv", lambda: p.click(self.driver, "export-csv"))
        status, shown, err = self.native("--show", "--csv", *self.modes)
        self.assertEqual(exported.decode(), shown, "the export is --show --csv's table")
        rows = csv_rows(exported.decode())
        header = rows[0]
        table = self.scratch.folder(f"table{time.monotonic_ns()}")
        p.write_files(table, {n: self.files[n] for n in self.modes})
        # Three cells of each row changed to values their windows take, as a
        # person edits a table; the others left as exported.
        for row in rows[1:]:
            for w in self.rng.sample(range(2, 35), 3):
                value = self.rng.choice(["On", "Off", "50%", "121.50", "045", "1200", " 7 "])
                out = io.StringIO()
                csv.writer(out, lineterminator="\r\n").writerows([[header[0], header[w]], [row[0], value]])
                (table / "one.csv").write_text(out.getvalue())
                if self.native("--set-from", "one.csv", "--dry-run", cwd=table)[0] == 0:
                    row[w] = value
        out = io.StringIO()
        csv.writer(out, lineterminator="\r\n").writerows(rows)
        (self.folder / "edited.csv").write_text(out.getvalue())
        shutil.copy(self.folder / "edited.csv", table / "edited.csv")
        status, out_text, err = self.native("--set-from", "edited.csv", cwd=table)
        self.assertEqual(status, 0, err)
        p.give_files(self.driver, [self.folder / "edited.csv"], "import-csv")
        self.assertRegex(p.status(self.driver), r"^The table edited.csv changed [1-9]\d* files")
        zipped = self.saved_zip()
        for name in self.modes:
            self.assertEqual(zipped.get(name, self.files[name]), (table / name).read_bytes(), name)


class Refusals(PageCase):
    """What the page refuses, in the native program's words."""

    def test_every_refusal_of_a_table(self):
        rng = random.Random(7)
        files = {"a.mod": p.random_mode(rng, "A"), "b.mod": p.random_mode(rng, "B"), "t.mct": p.random_template(rng),
                 "odd.bin": bytes(100)}
        p.write_files(self.folder, files)
        self.give(list(files))
        names = self.native_csv(["a.mod"])[0]
        self.assertIn("Axis Indicator", names)
        self.assertIn("COM Radio Frequency", names)
        w1, w2 = "Axis Indicator", "COM Radio Frequency"
        tables = {
            "no-file.csv": f"Title,{w1}\r\nx,On\r\n",
            "two-files.csv": f"File,File,{w1}\r\na.mod,a.mod,On\r\n",
            "no-window.csv": "File,No Such Window At All\r\na.mod,On\r\n",
            "twice.csv": f"File,{w1},{w1}\r\na.mod,On,On\r\n",
            "wide.csv": f"File,{w1}\r\na.mod,On,On\r\n",
            "no-name.csv": f"File,{w1}\r\n,On\r\n",
            "quote.csv": f'File,{w1}\r\na.mod,"On\r\n',
            "nul.csv": f"File,{w1}\r\na.mod,O\0n\r\n",
            "utf16.csv": f"File,{w1}\r\na.mod,On\r\n".encode("utf-16").decode("latin-1"),
            "empty.csv": "",
            "no-rows.csv": f"File,{w1}\r\n",
            "bad-value.csv": f"File,{w2}\r\na.mod,not a value\r\n",
            "template-value.csv": f"File,{w2}\r\nt.mct,On\r\n",
            "clone-in-mode.csv": f"File,{w1}\r\na.mod,CLONE\r\n",
            "missing.csv": f"File,{w1}\r\nnosuch.mod,On\r\n",
            "odd-size.csv": f"File,{w1}\r\nodd.bin,On\r\n",
            "ambiguous.csv": "File,N\r\na.mod,On\r\n",
        }
        for name, text in tables.items():
            (self.folder / name).write_bytes(text.encode("latin-1"))
            status, out, err = self.native("--set-from", name, "--dry-run")
            p.give_files(self.driver, [self.folder / name], "import-csv")
            shown = p.status(self.driver)
            if status == 2:
                self.assertEqual(shown, f"Refused: {err.strip()}", name)
            else:
                for line in err.strip().splitlines():
                    self.assertIn(line.strip(), shown, name)

    def test_tables_as_spreadsheets_save_them_set_what_set_from_sets(self):
        rng = random.Random(8)
        files = {"a.mod": p.random_mode(rng, "A"), "B.MOD": p.random_mode(rng, "B"), "t.mct": p.random_template(rng)}
        p.write_files(self.folder, files)
        self.give(list(files))
        tables = {
            "semicolons.csv": "File;COM Radio Frequency;NAV 1 Frequency;Title\r\na.mod;121,5;110,50;x\r\n",
            "tabs.csv": "\ufeffFile\tAxis Indicator\tOBI 1 Radial\nb.mod\tNone\t44\n",
            "cr.csv": "file,com radio,transponder code\ra.mod, 122.8 ,7700\rt.mct,,\r",
            "templates.csv": "File,Axis Indicator,Clouds\r\nt.mct,CLONE,noclone\r\n",
        }
        for name, text in tables.items():
            (self.folder / name).write_text(text, encoding="utf-8")
            native = self.scratch.folder(f"native{time.monotonic_ns()}")
            p.write_files(native, files)
            shutil.copy(self.folder / name, native / name)
            status, out, err = self.native("--set-from", name, cwd=native)
            self.assertEqual(status, 0, f"{name}: {err}")
            p.give_files(self.driver, [self.folder / name], "import-csv")
            self.assertRegex(p.status(self.driver), rf"^The table {name} changed [1-9]\d* files", name)
            zipped = self.saved_zip()
            for file in files:
                self.assertEqual(zipped.get(file, files[file]), (native / file).read_bytes(), f"{name}: {file}")
            p.click(self.driver, "undo")

    def test_files_that_are_no_mode_file_are_named_and_never_written(self):
        files = {"short.mod": bytes(517), "long.mod": bytes(519), "empty.mod": b"", "big.mod": bytes(1000),
                 "mode1.mod": bytes(518), "<b>&\"x'.mod": bytes(518), "caf\ufffd, \u00e9t\u00e9.mod": bytes(518)}
        p.write_files(self.folder, files)
        self.give(list(files))
        others = [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, "#others-list li")]
        self.assertEqual(sorted(others), sorted([f"{n}: not a mode file ({len(b)} bytes)" for n, b in files.items()
                                                 if len(b) != 518]))
        head, rows = p.grid_rows(self.driver)
        self.assertEqual(sorted(r[0].split(" source")[0] for r in rows),
                         sorted(n for n, b in files.items() if len(b) == 518))
        table = csv_rows(p.download(self.scratch, "korvalen.csv", lambda: p.click(self.driver, "export-csv")).decode())
        self.assertEqual(sorted(r[0] for r in table[1:]), sorted(n for n, b in files.items() if len(b) == 518))
        self.assertFalse(self.driver.find_element(By.ID, "save").is_enabled(), "nothing to save")


class Templates(PageCase):
    def test_a_legacy_template_is_upgraded_as_the_program_upgrades_it(self):
        rng = random.Random(11)
        files = {"mode1.mod": p.random_mode(rng, "S"), "a.mod": p.random_mode(rng, "A"),
                 "old.mct": p.random_template(rng, legacy=True)}
        p.write_files(self.folder, files)
        self.give(list(files))
        self.assertEqual(self.driver.find_element(By.ID, "template-name").text, "old.mct")
        saved = p.download(self.scratch, "old.mct", lambda: p.click(self.driver, "save-template"))
        status, out, err = self.native("-d", "-t", "old.mct", "-s", "mode1.mod", "a.mod")
        self.assertEqual(status, 0, err)
        self.assertEqual(saved, (self.folder / "old.mct").read_bytes())
        self.assertEqual(len(saved), p.TEMPLATE_SIZE)

    def test_the_windows_ticked_by_hand_save_as_the_editor_saves_them(self):
        rng = random.Random(12)
        files = {"mode1.mod": p.random_mode(rng, "S"), "a.mod": p.random_mode(rng, "A")}
        p.write_files(self.folder, files)
        self.give(list(files))
        self.driver.find_element(By.CSS_SELECTOR, "#template-panel summary").click()
        boxes = self.driver.find_elements(By.CSS_SELECTOR, "#windows input")
        self.assertEqual(len(boxes), 33)
        self.assertFalse(any(b.is_selected() for b in boxes), "a template by hand starts all NOCLONE")
        for w in (0, 4, 32):
            boxes[w].send_keys(Keys.SPACE)
        saved = p.download(self.scratch, "korvalen.mct", lambda: p.click(self.driver, "save-template"))
        names = self.native_csv(["a.mod"])[0][2:]
        template = bytes(p.TEMPLATE_SIZE)
        (self.folder / "k.mct").write_bytes(template)
        for w in (0, 4, 32):
            status, out, err = self.native("--set", f"{names[w]}=CLONE", "k.mct")
            self.assertEqual(status, 0, err)
        self.assertEqual(saved, (self.folder / "k.mct").read_bytes())


class Keyboard(PageCase):
    def test_edit_undo_and_redo_by_keys_alone(self):
        rng = random.Random(13)
        files = {"mode1.mod": p.random_mode(rng, "S"), "a.mod": p.random_mode(rng, "A")}
        p.write_files(self.folder, files)
        self.give(list(files))
        original = p.grid_rows(self.driver)[1]

        def keys(*pressed):
            chain = ActionChains(self.driver)
            for key in pressed:
                chain = chain.key_down(key[1:]) if key.startswith("+") else chain.send_keys(key)
            chain.key_up(Keys.CONTROL).perform()
            return self.driver.switch_to.active_element

        # Tab reaches the grid's cells; the arrows move among them.
        focused = self.driver.switch_to.active_element
        for _ in range(80):
            if focused.tag_name == "td":
                break
            focused = keys(Keys.TAB)
        self.assertEqual(focused.tag_name, "td")
        focused = keys(Keys.ARROW_DOWN, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT)
        self.assertEqual([focused.get_attribute("data-w"), focused.find_element(By.XPATH, "..").get_attribute("data-row")],
                         ["2", "1"])
        for _ in range(33):  # Enter, a step up, Enter, until a window's value changes
            keys(Keys.ENTER, Keys.ARROW_UP, Keys.ENTER)
            if p.grid_rows(self.driver)[1] != original:
                break
            keys(Keys.ARROW_RIGHT)
        edited = p.grid_rows(self.driver)[1]
        self.assertEqual(self.driver.switch_to.active_element.tag_name, "td", "the edited cell keeps the focus")
        keys("+" + Keys.CONTROL, "z")
        self.assertEqual(p.grid_rows(self.driver)[1], original)
        keys("+" + Keys.CONTROL, "y")
        self.assertEqual(p.grid_rows(self.driver)[1], edited)
        p.click(self.driver, "undo")
        self.assertEqual(p.grid_rows(self.driver)[1], original)
        self.assertFalse(self.driver.find_element(By.ID, "save").is_enabled())


class InPlace(PageCase):
    """A folder written back through its handles, the browser's private
    storage standing in for a folder the user chose."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server, cls.address = p.serve(p.PAGE.parent)

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        super().tearDownClass()

    def setUp(self):
        self.driver.get(self.address + p.PAGE.name)
        p.wait_for(lambda: self.driver.execute_script("return !!window.korvalenOpenFolder"))
        self.state = self.scratch.folder("state")

    def storage(self, script, *args):
        return self.driver.execute_async_script("""
          const done = arguments[arguments.length - 1];
          (async () => {
            const root = await navigator.storage.getDirectory();
            const dir = await root.getDirectoryHandle('modes', {create: true});
            const put = async (name, bytes) => { const w = await (await dir.getFileHandle(name, {create: true})).createWritable(); await w.write(new Uint8Array(bytes)); await w.close(); };
            const get = async (name) => [...new Uint8Array(await (await (await dir.getFileHandle(name)).getFile()).arrayBuffer())];
            """ + script + """
          })().then(done, (e) => done('error: ' + e));""", *args)

    def test_a_save_in_place_writes_only_files_that_still_hold_what_was_read(self):
        rng = random.Random(14)
        files = {"mode1.mod": p.random_mode(rng, "S"), **{f"m{k}.mod": p.random_mode(rng, f"M{k}") for k in range(4)},
                 "korvalen.mct": p.random_template(rng)}
        self.storage("for (const e of arguments[0]) await put(e[0], e[1]); await window.korvalenOpenFolder(dir); return 1;",
                     [[n, list(b)] for n, b in files.items()])
        p.wait_for(lambda: len(p.grid_rows(self.driver)[1]) == 5)
        p.click(self.driver, "clone")
        p.click(self.driver, "apply")
        # Behind the page's back: m1 changed, m2 removed.
        self.storage("await put('m1.mod', new Array(518).fill(9)); await dir.removeEntry('m2.mod'); return 1;")
        p.click(self.driver, "save")
        p.wait_for(lambda: "written in place" in p.status(self.driver))
        said = p.status(self.driver)
        self.assertIn("m1.mod left alone: it changed on disk since it was read.", said)
        self.assertIn("m2.mod left alone: it is no longer there.", said)
        batch = self.scratch.folder(f"batch{time.monotonic_ns()}")
        p.write_files(batch, files)
        self.assertEqual(p.native("-d", "-s", "mode1.mod", "m*.mod", cwd=batch, state=self.state)[0], 0)
        for name in ("m0.mod", "m3.mod"):
            self.assertEqual(bytes(self.storage(f"return await get('{name}');")), (batch / name).read_bytes(), name)
        self.assertEqual(bytes(self.storage("return await get('m1.mod');")), bytes([9] * 518))
        # The undo, saved, puts the old bytes back under the same check.
        p.click(self.driver, "undo")
        p.click(self.driver, "save")
        p.wait_for(lambda: "written in place" in p.status(self.driver) and p.status(self.driver) != said)
        self.assertEqual(p.status(self.driver), "2 files written in place.")
        for name in ("m0.mod", "m3.mod"):
            self.assertEqual(bytes(self.storage(f"return await get('{name}');")), files[name], name)


class People(PageCase):
    """The page at both sizes, its headers in view, its policy, its size."""

    def test_screens_at_both_sizes(self):
        # The samples, and copies of them under other names, for rows to scroll.
        samples = pathlib.Path(__file__).resolve().parents[2] / "examples"
        files = {f.name: f.read_bytes() for f in sorted(samples.iterdir()) if f.suffix in (".MOD", ".MCT")}
        modes = [n for n in files if n.endswith(".MOD")]
        for k in range(40):
            files[f"COPY{k:02d}-{modes[k % len(modes)]}"] = files[modes[k % len(modes)]]
        p.write_files(self.folder, files)
        self.give(list(files))
        keep = pathlib.Path(os.environ.get("KORVALEN_SCREENSHOTS", self.scratch.folder("shots")))
        keep.mkdir(parents=True, exist_ok=True)
        for width, height in ((1280, 720), (390, 844)):
            self.driver.set_window_size(width, height)
            inner = self.driver.execute_script("return [innerWidth, innerHeight]")
            self.driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])
            self.assertEqual(self.driver.execute_script("return innerWidth"), width)
            self.assertLessEqual(self.driver.execute_script("return document.documentElement.scrollWidth"), width,
                                 "nothing but the grid scrolls sideways")
            wrap = self.driver.find_element(By.ID, "grid-wrap")
            self.driver.execute_script("arguments[0].scrollTop = 400; arguments[0].scrollLeft = 300", wrap)
            tops = self.driver.execute_script("""
              const w = arguments[0].getBoundingClientRect(), h = document.querySelector('#grid thead th[data-w="5"]').getBoundingClientRect(),
                    f = document.querySelector('#grid tbody tr:nth-child(20) th').getBoundingClientRect();
              return [w.top, h.top, w.left, f.left];""", wrap)
            self.assertAlmostEqual(tops[1], tops[0], delta=2, msg="the header stays in view")
            self.assertAlmostEqual(tops[3], tops[2], delta=2, msg="the file names stay in view")
            self.driver.execute_script("arguments[0].scrollTop = 0; arguments[0].scrollLeft = 0", wrap)
            self.driver.save_screenshot(str(keep / f"korvalen-{width}x{height}.png"))
        self.driver.set_window_size(self.width, self.height)

    def test_cells_are_named_by_file_and_window(self):
        rng = random.Random(16)
        files = {"mode1.mod": p.random_mode(rng, "S"), "a.mod": p.random_mode(rng, "A")}
        p.write_files(self.folder, files)
        self.give(list(files))
        named = self.driver.execute_script("""
          return [...document.querySelectorAll('#grid tbody td[data-w]')].every(td => {
            const row = td.parentElement.querySelector('th[scope=row]');
            const col = document.querySelector(`#grid thead th[scope=col][data-w="${td.dataset.w}"]`);
            return row && col && row.textContent.trim() !== '' && col.textContent.trim() !== '';
          });""")
        self.assertTrue(named)
        self.cell(0, 3).send_keys(Keys.ENTER)
        label = self.driver.switch_to.active_element.get_attribute("aria-label")
        self.assertRegex(label, r"^(mode1|a)\.mod, .+")

    def test_nothing_leaves_the_machine(self):
        policy = self.driver.execute_script(
            "return document.querySelector('meta[http-equiv=Content-Security-Policy]').content")
        self.assertIn("connect-src 'none'", policy)
        self.assertIn("default-src 'none'", policy)
        self.assertNotIn("unsafe-inline", policy)
        self.assertEqual(self.driver.execute_script("return performance.getEntriesByType('resource').length"), 0)
        html = p.PAGE.read_bytes()
        self.assertIsNone(re.search(rb"""(src|href|action)\s*=\s*["']?(https?:)?//|url\(\s*["']?(https?:)?//""", html))
        FIGURES.append(f"korvalen.html: {len(html)} bytes, {len(gzip.compress(html, 9))} gzip -9")
        self.assertLessEqual(len(html), 300 * 1024)
        self.assertLessEqual(len(gzip.compress(html, 9)), 100 * 1024)


class Speed(PageCase):
    def test_a_thousand_modes_open_and_clone_in_time(self):
        rng = random.Random(17)
        files = {"mode1.mod": p.random_mode(rng, "S"), **{f"m{k:04d}.mod": p.random_mode(rng) for k in range(999)},
                 "korvalen.mct": p.random_template(rng)}
        p.write_files(self.folder, files)
        started = time.monotonic()
        self.give(list(files))
        p.wait_for(lambda: self.driver.execute_script("return document.querySelectorAll('#grid tbody tr').length") == 1000)
        wall = time.monotonic() - started
        # The page's own figure: from the input's change to the grid drawn.
        said = p.status(self.driver)
        self.assertRegex(said, r"^1000 mode files, 1 template open \(\d+ ms\)\.$")
        ms = int(said.split("(")[1].split(" ")[0])
        FIGURES.append(f"1,000 modes opened and shown: {ms} ms in the page, {wall * 1000:.0f} ms from the test's send_keys")
        self.assertLess(ms, 1000)
        p.click(self.driver, "clone")
        p.click(self.driver, "apply")
        p.wait_for(lambda: p.status(self.driver).startswith("Cloned into"))
        ms = int(p.status(self.driver).split("(")[1].split(" ")[0])
        FIGURES.append(f"clone into 1,000: {ms} ms")
        self.assertLess(ms, 100)


if __name__ == "__main__":
    result = unittest.main(exit=False, verbosity=2).result
    for line in FIGURES:
        print(line)
    sys.exit(0 if result.wasSuccessful() else 1)
