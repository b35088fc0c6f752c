// The page: its controls wired to the model (model.js), the grid (grid.js;
// its keys and editor, editing.js), the files' ways in and out
// (storage.js) and the JSON document (json_document.js), over the C++ core
// (core.js).
import { kinds, makeCore, windowCount } from "./core.js";
import { makeModel, sameBytes } from "./model.js";
import { wireEditing } from "./editing.js";
import { escapeHtml, makeGrid } from "./grid.js";
import { jsonDocument } from "./json_document.js";
import { download, readFolder, readGiven, saveInPlace } from "./storage.js";
import { zipFiles } from "./zip.js";

const $ = (id) => document.getElementById(id);
const core = makeCore(await startModule());
const model = makeModel(core);
const table = $("grid");
const grid = makeGrid(table, core);
const unpicked = new WeakSet();

// The module holds its WebAssembly as a data: address, which its loader
// would first try to fetch (a connection the page's policy forbids) before
// reading it in place; without fetch it reads it in place at once.
function startModule() {
  const fetch = globalThis.fetch;
  globalThis.fetch = undefined;
  try {
    return globalThis.korvalenModule();
  } finally {
    globalThis.fetch = fetch;
  }
}

function say(text) {
  $("status").textContent = text;
}
const picked = (f) => !unpicked.has(f);
const changed = (f) => model.changed(f);

function drawAll() {
  grid.draw(model.modes, model.source, picked, changed);
  drawControls();
}

function drawControls() {
  const modes = model.modes;
  for (const id of ["source", "compare-a", "compare-b"]) {
    const select = $(id);
    const was = select.value;
    select.innerHTML = modes.map((f, k) => `<option value="${k}">${escapeHtml(f.name)}</option>`).join("");
    if (was !== "" && Number(was) < modes.length) select.value = was;
  }
  if (model.source) $("source").value = String(modes.indexOf(model.source));
  if ($("compare-b").value === $("compare-a").value && modes.length > 1) $("compare-b").value = "1";
  $("clone").disabled = modes.length < 2;
  $("compare").disabled = modes.length < 2;
  $("export-csv").disabled = $("export-json").disabled = model.files.length === 0;
  drawHistory();
  drawTemplate();
  const others = model.files.filter((f) => f.kind !== kinds.mode);
  $("others").hidden = others.length === 0;
  $("others-list").innerHTML = others
    .map((f) => `<li>${escapeHtml(f.name)}: ${escapeHtml(f.reason || (f === model.template ? "the template" : "a template"))}</li>`)
    .join("");
}

function drawHistory() {
  $("undo").disabled = model.done.length === 0;
  $("redo").disabled = model.undone.length === 0;
  $("save").disabled = model.changedFiles().length === 0;
}

function drawTemplate() {
  if (!model.template) model.template = model.handMadeTemplate();
  const flags = core.flags(model.template.bytes);
  $("template-name").textContent = model.template.handMade ? "set by hand" : model.template.name;
  const box = $("windows");
  if (box.querySelectorAll("input").length !== windowCount) {
    box.innerHTML = "<legend>Windows that clone</legend>" + core.windowNames
      .map((name, w) => `<label><input type="checkbox" data-w="${w}"> ${escapeHtml(name)}</label>`).join("");
  }
  box.querySelectorAll("input").forEach((input) => {
    input.checked = flags[Number(input.dataset.w)] === 1;
  });
}

// After a change: the rows it touched drawn again, or all of them when
// the source is among them.
function changedFiles(change) {
  if (!change) return;
  const files = change.changes.map((c) => c.file);
  if (files.includes(model.source) || files.length > 200) {
    drawAll();
    return;
  }
  for (const f of files) {
    const k = model.modes.indexOf(f);
    if (k >= 0) grid.redraw(model.modes, k, model.source, picked, changed);
  }
  drawControls();
}

// Opens the files and tells how long from the person's choice to the grid
// drawn on the screen.
async function open(list, started) {
  model.open(await list);
  drawAll();
  await new Promise((shown) => requestAnimationFrame(() => setTimeout(shown)));
  const modes = model.modes.length, templates = model.templates.length;
  const others = model.files.length - modes - templates;
  const parts = [`${modes} mode files`];
  if (templates) parts.push(`${templates} template${templates === 1 ? "" : "s"}`);
  if (others) parts.push(`${others} other files`);
  say(`${parts.join(", ")} open (${Math.round(performance.now() - started)} ms).`);
}

$("open-files").addEventListener("change", async (e) => {
  await open(readGiven(e.target.files), performance.now());
  e.target.value = "";
});
document.addEventListener("dragover", (e) => e.preventDefault());
document.addEventListener("drop", async (e) => {
  e.preventDefault();
  await open(readGiven(e.dataTransfer.files), performance.now());
});

// A folder by its handle: from the picker, or (the tests) from anywhere.
async function openFolder(dir) {
  await open(readFolder(dir), performance.now());
}
globalThis.korvalenOpenFolder = openFolder;
if (globalThis.showDirectoryPicker) {
  $("open-folder").hidden = false;
  $("open-folder").addEventListener("click", async () => {
    try {
      await openFolder(await globalThis.showDirectoryPicker({ mode: "readwrite" }));
    } catch (e) {
      say(`No folder opened (${e.message}).`);
    }
  });
}

$("save").addEventListener("click", async () => {
  const files = model.changedFiles();
  const inPlace = files.filter((f) => f.handle);
  const zipped = files.filter((f) => !f.handle);
  const lines = [];
  if (inPlace.length) {
    const { written, refused } = await saveInPlace(inPlace);
    for (const f of written) f.saved = f.bytes;
    lines.push(`${written.length} files written in place.`);
    for (const { file, why } of refused) lines.push(`${file.name} left alone: ${why}.`);
  }
  if (zipped.length) {
    download("korvalen.zip", zipFiles(zipped), "application/zip");
    for (const f of zipped) f.saved = f.bytes;
    lines.push(`${zipped.length} files saved into korvalen.zip.`);
  }
  say(lines.join(" "));
  drawAll();
});

$("save-template").addEventListener("click", () => {
  download(model.template.name, model.template.bytes);
  say(`The template saved as ${model.template.name}.`);
});

function undo() {
  const change = model.undo();
  if (change) say(`Undone: ${change.label}.`);
  changedFiles(change);
}
function redo() {
  const change = model.redo();
  if (change) say(`Redone: ${change.label}.`);
  changedFiles(change);
}
$("undo").addEventListener("click", undo);
$("redo").addEventListener("click", redo);
document.addEventListener("keydown", (e) => {
  if (!(e.ctrlKey || e.metaKey) || e.target.matches("input[type=text]")) return;
  const key = e.key.toLowerCase();
  if (key === "z" && !e.shiftKey) undo();
  else if (key === "y" || (key === "z" && e.shiftKey)) redo();
  else return;
  e.preventDefault();
});

$("windows").addEventListener("change", (e) => {
  const w = Number(e.target.dataset.w);
  const change = model.setWindow(w, e.target.checked);
  if (change) say(`${change.label}.`);
  drawControls();
});

$("source").addEventListener("change", (e) => {
  model.source = model.modes[Number(e.target.value)];
  drawAll();
});

table.addEventListener("change", (e) => {
  if (e.target.id === "pick-all") {
    for (const f of model.modes) e.target.checked ? unpicked.delete(f) : unpicked.add(f);
    table.querySelectorAll("input.pick").forEach((box) => (box.checked = e.target.checked));
  } else if (e.target.classList.contains("pick")) {
    const f = model.modes[Number(e.target.dataset.row)];
    e.target.checked ? unpicked.delete(f) : unpicked.add(f);
  }
});

// The clone: first what it would change, then, on Apply, the change.
let cloneRows = null;
$("clone").addEventListener("click", () => {
  cloneRows = model.modes.filter(picked);
  const preview = model.clonePreview(cloneRows);
  const items = [];
  for (const { file, bytes } of preview) {
    const before = grid.shown(file.bytes), after = grid.shown(bytes);
    after.values.forEach((value, w) => {
      if (value !== before.values[w])
        items.push(`<li>${escapeHtml(file.name)}: ${escapeHtml(core.windowNames[w])} ${escapeHtml(before.values[w])} → ${escapeHtml(value)}</li>`);
    });
  }
  const changing = preview.filter(({ file, bytes }) => !sameBytes(file.bytes, bytes)).length;
  $("preview-title").textContent = `The clone from ${model.source.name} would change ${changing} of ${preview.length} files`;
  $("preview-list").innerHTML = items.join("") || "<li>No value shown changes.</li>";
  $("preview").hidden = false;
  $("apply").focus();
});
$("apply").addEventListener("click", () => {
  const started = performance.now();
  const change = model.cloneInto(cloneRows);
  const ms = Math.round(performance.now() - started);
  $("preview").hidden = true;
  say(change ? `Cloned into ${change.changes.length} files (${ms} ms).` : "The clone changed nothing.");
  changedFiles(change);
  $("clone").focus();
});
$("cancel").addEventListener("click", () => {
  $("preview").hidden = true;
  $("clone").focus();
});

$("compare").addEventListener("click", () => {
  const a = model.modes[Number($("compare-a").value)], b = model.modes[Number($("compare-b").value)];
  const changes = core.changes(a.bytes, b.bytes);
  $("comparison-title").textContent = `${a.name} and ${b.name}`;
  $("comparison-a").textContent = a.name;
  $("comparison-b").textContent = b.name;
  $("comparison-same").hidden = changes.length > 0;
  $("comparison-table").hidden = changes.length === 0;
  $("comparison-table").tBodies[0].innerHTML = changes
    .map((c) => `<tr><th scope="row">${escapeHtml(c.label)}</th><td>${escapeHtml(c.before)}</td><td>${escapeHtml(c.after)}</td></tr>`)
    .join("");
  $("comparison").hidden = false;
});

$("export-csv").addEventListener("click", () => {
  download("korvalen.csv", new TextEncoder().encode(core.csvTable(model.modes)), "text/csv");
  say(`${model.modes.length} mode files exported as korvalen.csv.`);
});
// The files as they stand in the page; a template as read from disk while
// nothing has changed it (a legacy one then still legacy).
$("export-json").addEventListener("click", () => {
  const files = model.files.map((f) => ({ name: f.name, bytes: !f.bytes || !model.changed(f) ? f.disk : f.bytes }));
  download("korvalen.json", new TextEncoder().encode(jsonDocument(core, files)), "application/json");
  say(`${files.length} files exported as korvalen.json.`);
});
$("import-csv").addEventListener("change", async (e) => {
  const given = e.target.files[0];
  e.target.value = "";
  if (!given) return;
  const bytes = new Uint8Array(await given.arrayBuffer());
  // Every file by its name, those of other sizes too (they are refused by
  // their size, as --set-from refuses them).
  const files = model.files.map((f) => ({ name: f.name, bytes: f.bytes || f.disk, file: f }));
  const read = core.readTable(given.name, bytes, files);
  if (read.refusal) {
    say(`Refused: ${read.refusal}`);
    return;
  }
  const change = model.apply(`the table ${given.name}`, read.set.map(({ file, bytes }) => ({ file: file.file, bytes })));
  const count = change ? change.changes.length : 0;
  say([`The table ${given.name} changed ${count} files.`, ...read.notSet].join(" "));
  changedFiles(change);
  if (!change) drawControls();
});

wireEditing({ table, model, grid, core, say, picked, changed, changedFiles });

drawAll();
