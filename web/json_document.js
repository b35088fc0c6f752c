// --show --json's document of the page's files ({name, bytes, size}), in
// the order given: each mode file's title and windows, each template's
// window states, and for a file of any other size why it is not shown;
// printed as the command line prints it (two-blank indents, every
// character past ASCII escaped).
import { kinds } from "./core.js";

function fileObject(core, { name, bytes }) {
  const kind = core.kind(bytes.length);
  if (kind === kinds.other)
    return { file: name, reason: core.sizeRefusal(bytes.length) };
  const object = {
    file: name,
    kind: kind === kinds.mode ? "mode" : kind === kinds.template ? "template" : "legacy template",
    size: bytes.length,
  };
  if (kind === kinds.mode) {
    const shown = core.shown(bytes), hex = core.modeHex(bytes);
    object.title = shown.title;
    object.title_hex = hex.title;
    object.windows = shown.values.map((value, w) => ({ number: w, name: core.windowNames[w], value, hex: hex.windows[w] }));
    return object;
  }
  const states = core.templateStates(bytes);
  object.windows = states.windows.map((s, w) => ({
    number: w, name: core.windowNames[w], value: s.value, flag: s.flag, mask_set: s.set, mask_bytes: s.count, agrees: s.agrees,
  }));
  object.mask_set_outside_windows = states.outside;
  return object;
}

export function jsonDocument(core, files) {
  const text = JSON.stringify({ files: files.map((f) => fileObject(core, f)) }, null, 2);
  return text.replace(/[\u007f-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, "0")}`) + "\n";
}
