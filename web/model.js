// The page's files and what has been done to them: each file's bytes as
// read, as last saved and as they are now; which mode is the source and
// which template clones; and the undo and redo of every change, each
// change being the bytes of the files it touched before and after.
import { kinds } from "./core.js";

export function sameBytes(a, b) {
  if (!a || !b || a.length !== b.length) return false;
  for (let k = 0; k < a.length; ++k) if (a[k] !== b[k]) return false;
  return true;
}

export function makeModel(core) {
  const model = {
    files: [],      // every file opened, in the order given
    modes: [],      // the mode files: the grid's rows
    templates: [],  // the templates (a legacy one upgraded in memory)
    template: null, // the template that clones
    source: null,   // the mode the others are compared with and cloned from
    undone: [],
    done: [],

    // Adds the files ({name, bytes, handle}) and tells each one's kind by
    // its size; the source is mode1.mod when present, else the first mode.
    open(list) {
      for (const given of list) {
        const kind = core.kind(given.bytes.length);
        const file = { name: given.name, kind, disk: given.bytes, handle: given.handle || null };
        if (kind === kinds.mode) {
          file.bytes = given.bytes.slice();
          this.modes.push(file);
        } else if (kind === kinds.template || kind === kinds.legacyTemplate) {
          file.bytes = core.readTemplate(given.bytes);
          this.templates.push(file);
        } else {
          file.reason = `not a mode file (${given.bytes.length} bytes)`;
        }
        file.saved = file.bytes ? file.bytes.slice() : null;
        this.files.push(file);
      }
      // A template among the files takes the place of one set by hand that
      // nothing has changed yet.
      const untouched = this.template && this.template.handMade && !this.done.some((c) => c.changes.some((x) => x.file === this.template));
      if (!this.template || (untouched && this.templates.length)) this.template = this.templates[0] || this.handMadeTemplate();
      if (!this.source || !this.modes.includes(this.source))
        this.source = this.modes.find((f) => f.name.toLowerCase() === "mode1.mod") || this.modes[0] || null;
    },
    // A template set by hand: every window NOCLONE until one is ticked.
    handMadeTemplate() {
      const bytes = core.emptyTemplate();
      return { name: "korvalen.mct", kind: kinds.template, disk: null, bytes, saved: null, handMade: true };
    },
    changed(file) {
      return file.bytes !== null && file.bytes !== undefined && !sameBytes(file.bytes, file.saved);
    },
    changedFiles() {
      return this.files.filter((f) => this.changed(f));
    },

    // Makes a change: each {file, bytes} the file's new bytes. Nothing is
    // recorded when no byte changes.
    apply(label, news) {
      const changes = news
        .filter(({ file, bytes }) => !sameBytes(file.bytes, bytes))
        .map(({ file, bytes }) => ({ file, before: file.bytes, after: bytes }));
      if (changes.length === 0) return null;
      for (const c of changes) c.file.bytes = c.after;
      const change = { label, changes };
      this.done.push(change);
      this.undone = [];
      return change;
    },
    undo() {
      const change = this.done.pop();
      if (!change) return null;
      for (const c of change.changes) c.file.bytes = c.before;
      this.undone.push(change);
      return change;
    },
    redo() {
      const change = this.undone.pop();
      if (!change) return null;
      for (const c of change.changes) c.file.bytes = c.after;
      this.done.push(change);
      return change;
    },

    setWindow(window, clone) {
      const bytes = core.withWindow(this.template.bytes, window, clone);
      return this.apply(`${core.windowNames[window]} ${clone ? "CLONE" : "NOCLONE"}`, [{ file: this.template, bytes }]);
    },
    // The clone into the rows: what each would become, as a dry run.
    clonePreview(rows) {
      const targets = rows.filter((f) => f !== this.source);
      const after = core.clone(this.template.bytes, this.source.bytes, targets.map((f) => f.bytes), true);
      return targets.map((file, k) => ({ file, bytes: after[k] }));
    },
    cloneInto(rows) {
      const targets = rows.filter((f) => f !== this.source);
      const after = core.clone(this.template.bytes, this.source.bytes, targets.map((f) => f.bytes));
      return this.apply(`clone into ${targets.length} files`, targets.map((file, k) => ({ file, bytes: after[k] })));
    },
    setCell(file, window, text) {
      const result = core.set(file.bytes, window, text);
      if (result.why) return result;
      return { change: this.apply(`${file.name}: ${core.windowNames[window]}`, [{ file, bytes: result.image }]) };
    },
  };
  return model;
}
