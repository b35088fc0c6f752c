// The page's way into the C++ core (src/web/page_api.h): each call copies
// a file's bytes into the module's transfer buffer, calls, and copies the
// result out, so the page never holds a view of the module's memory across
// a call (the memory may grow and move).
export const modeSize = 518;
export const templateSize = 618;
export const windowCount = 33;
export const kinds = { mode: 0, template: 1, legacyTemplate: 2, other: -1 };

export function makeCore(m) {
  m._page_start();
  const encoder = new TextEncoder();

  function put(bytes, at = 0) {
    const p = m._page_buffer(at + bytes.length);
    m.HEAPU8.set(bytes, p + at);
    return p;
  }
  function take(n) {
    const p = m._page_buffer(n);
    return m.HEAPU8.slice(p, p + n);
  }
  function text(pointer) {
    return m.UTF8ToString(pointer);
  }
  // A text's UTF-8 bytes and its string end, after the bytes at the
  // buffer's start.
  function putText(value, at) {
    const bytes = encoder.encode(value);
    const p = m._page_buffer(at + bytes.length + 1);
    m.HEAPU8.set(bytes, p + at);
    m.HEAPU8[p + at + bytes.length] = 0;
  }

  // Reads the template into the module's state; false for bytes that are
  // no template.
  function loadTemplate(bytes) {
    put(bytes);
    return m._page_load_template(bytes.length);
  }

  const windowNames = [];
  for (let w = 0; w < windowCount; ++w) windowNames.push(text(m._page_window_name(w)));

  return {
    windowNames,
    kind: (size) => m._page_file_kind(size),
    // Why a file of that size is no mode file or template, in --show's words.
    sizeRefusal: (size) => text(m._page_size_refusal(size)),

    // The template's bytes as the program leaves them once read (a legacy
    // template upgraded), or null for bytes that are no template.
    readTemplate(bytes) {
      return loadTemplate(bytes) ? this.templateBytes() : null;
    },
    // An empty template: every window NOCLONE, the mask clear.
    emptyTemplate() {
      return this.readTemplate(new Uint8Array(templateSize));
    },
    templateBytes() {
      const n = m._page_template_bytes();
      if (n !== templateSize) throw new Error("the template could not be saved");
      return take(n);
    },
    flags(templateBytes) {
      loadTemplate(templateBytes);
      const flags = [];
      for (let w = 0; w < windowCount; ++w) flags.push(m._page_window_flag(w));
      return flags;
    },
    // The template with the window set CLONE (true) or NOCLONE.
    withWindow(templateBytes, window, clone) {
      loadTemplate(templateBytes);
      m._page_set_window(window, clone ? 1 : 0);
      return this.templateBytes();
    },

    // What the clone by the template from the source leaves in each image;
    // withheld: merged as a dry run, nothing written.
    clone(templateBytes, source, images, withheld = false) {
      loadTemplate(templateBytes);
      put(source);
      m._page_set_source();
      const all = new Uint8Array(images.length * modeSize);
      images.forEach((image, k) => all.set(image, k * modeSize));
      put(all);
      const cloned = m._page_clone(images.length, withheld);
      if (cloned < 0) throw new Error("the files could not be put on the memory file system");
      const out = take(all.length);
      return images.map((_, k) => out.slice(k * modeSize, (k + 1) * modeSize));
    },

    // The mode title and each window's value text as --show prints them.
    shown(image) {
      put(image);
      const [title, ...values] = text(m._page_shown_mode()).split("\n");
      return { title, values };
    },
    // The image after one press of a value key: step 1 up, 2 down, 3 up
    // coarse, 4 down coarse.
    step(image, window, step) {
      put(image);
      m._page_step(window, step);
      return take(modeSize);
    },
    // The image with the window set to the text by --set's rules, or the
    // refusal in --set's words.
    set(image, window, value) {
      put(image);
      putText(value, modeSize);
      if (m._page_set(window) === 1) return { image: take(modeSize) };
      return { why: text(m._page_refusal()) };
    },
    // --diff's changes of two mode images, [{label, before, after}]; [] when
    // they are the same.
    changes(a, b) {
      put(a);
      put(b, modeSize);
      const lines = text(m._page_changes());
      if (lines === "") return [];
      return lines.split("\n").map((line) => {
        const [label, before, after] = line.split("\t");
        return { label, before, after };
      });
    },
    // The title's bytes and each window's in hexadecimal, as --show --json
    // gives them.
    modeHex(image) {
      put(image);
      const [title, ...windows] = text(m._page_mode_hex()).split("\n");
      return { title, windows };
    },
    // Each window's state in a template's bytes (618, or 568 for a legacy
    // template as it stands on disk), and the mask bytes set outside every
    // window.
    templateStates(bytes) {
      put(bytes);
      const lines = text(m._page_template_states(bytes.length)).split("\n");
      const outside = lines.pop().split(" ").filter((n) => n !== "").map(Number);
      const windows = lines.map((line) => {
        const [flag, set, count, agrees, value] = line.split("\t");
        return { flag: Number(flag), set: Number(set), count: Number(count), agrees: agrees === "1", value };
      });
      return { windows, outside };
    },
    // --show --csv's table of the files ({name, bytes}), mode files all.
    csvTable(files) {
      const names = encoder.encode(files.map((f) => f.name + "\0").join(""));
      const all = new Uint8Array(files.length * modeSize + names.length);
      files.forEach((f, k) => all.set(f.bytes, k * modeSize));
      all.set(names, files.length * modeSize);
      put(all);
      return text(m._page_csv_table(files.length));
    },
    // A table (its bytes, as a file holds them) read by --set-from's rules
    // against the files ({name, bytes}): {refusal} when it is refused, else
    // {set: [{file, bytes}], notSet: [lines]}.
    readTable(tableName, tableBytes, files) {
      m._page_table_files_clear();
      for (const f of files) {
        put(f.bytes);
        putText(f.name, f.bytes.length);
        m._page_table_file(f.bytes.length);
      }
      put(tableBytes);
      putText(tableName, tableBytes.length);
      const count = m._page_read_table(tableBytes.length);
      if (count < 0) return { refusal: text(m._page_refusal()) };
      const notSet = text(m._page_refusal()).split("\n").filter((line) => line !== "");
      const set = [];
      for (let k = 0; k < count; ++k) {
        const index = m._page_table_result(k);
        // A legacy template comes back upgraded, as --set-from leaves one.
        const size = this.kind(files[index].bytes.length) === kinds.legacyTemplate ? templateSize : files[index].bytes.length;
        set.push({ file: files[index], bytes: take(size) });
      }
      return { set, notSet };
    },
  };
}
