// The page's module under node: the C++ core through web/core.js, and the
// zip the page saves, without a browser.
import { test } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import path from "node:path";
import zlib from "node:zlib";
import { kinds, makeCore, modeSize, templateSize } from "../../web/core.js";
import { crc32, zipFiles } from "../../web/zip.js";

const require = createRequire(import.meta.url);
const modulePath = path.resolve(process.env.KORVALEN_MODULE || "build-web/korvalen_module.js");
const core = makeCore(await require(modulePath)());

function bytes(n, f) {
  return Uint8Array.from({ length: n }, (_, k) => f(k));
}

test("a file's kind is told by its size", () => {
  const cases = [[518, kinds.mode], [618, kinds.template], [568, kinds.legacyTemplate],
    [0, kinds.other], [517, kinds.other], [519, kinds.other], [567, kinds.other], [619, kinds.other], [100000, kinds.other]];
  for (const [size, kind] of cases) assert.equal(core.kind(size), kind, `size ${size}`);
});

test("the windows have 33 distinct names without padding", () => {
  assert.equal(core.windowNames.length, 33);
  assert.equal(new Set(core.windowNames).size, 33);
  for (const name of core.windowNames) assert.match(name, /^\S(.*\S)?$/);
});

test("a legacy template is read upgraded: its flags kept, the new ones NOCLONE", () => {
  const legacy = bytes(568, (k) => (k < 518 ? k % 2 : k % 4 === 2 ? 1 : 0));
  const read = core.readTemplate(legacy);
  assert.equal(read.length, templateSize);
  assert.deepEqual(read.subarray(0, 568), legacy);
  assert.deepEqual(read.subarray(568), new Uint8Array(50));
  assert.equal(core.readTemplate(new Uint8Array(600)), null);
});

test("setting a window CLONE sets its flag and mask bytes, NOCLONE clears them", () => {
  const empty = core.emptyTemplate();
  assert.deepEqual(empty, new Uint8Array(templateSize));
  const on = core.withWindow(empty, 5, true);
  assert.equal(core.flags(on)[5], 1);
  assert.ok(on.subarray(0, modeSize).some((b) => b === 1), "some mask byte is set");
  assert.deepEqual(core.withWindow(on, 5, false), empty);
});

test("the clone copies the bytes the mask selects, and a dry run gives the same bytes", () => {
  const template = new Uint8Array(templateSize);
  for (let k = 0; k < modeSize; ++k) template[k] = k % 5 === 0 ? 1 : k % 7 === 0 ? 2 : 0;
  const source = bytes(modeSize, () => 0xaa);
  const targets = [bytes(modeSize, (k) => k & 0xff), bytes(modeSize, () => 3)];
  const made = core.clone(template, source, targets);
  const dry = core.clone(template, source, targets, true);
  assert.deepEqual(made, dry);
  for (const [t, image] of made.entries())
    for (let k = 0; k < modeSize; ++k) assert.equal(image[k], k % 5 === 0 ? 0xaa : targets[t][k], `target ${t} byte ${k}`);
});

test("a value is set by --set's rules, stepped by the value keys, and refused with what the window takes", () => {
  const image = new Uint8Array(modeSize);
  const shown = core.shown(image);
  assert.equal(shown.values.length, 33);
  let found = false;
  for (let w = 0; w < 33 && !found; ++w) {
    const stepped = core.step(image, w, 1);
    const text = core.shown(stepped).values[w];
    if (text === shown.values[w]) continue;
    const set = core.set(image, w, text);
    assert.deepEqual(set.image, stepped, `window ${w} set to ${text}`);
    found = true;
  }
  assert.ok(found, "some window's value steps");
  const refused = core.set(image, 0, "no such value");
  assert.match(refused.why, / takes /);
});

test("the CSV table is read back unchanged into the same bytes", () => {
  const files = [{ name: "a.mod", bytes: bytes(modeSize, (k) => (k * 7) & 0xff) }, { name: "b.mod", bytes: new Uint8Array(modeSize) }];
  const table = core.csvTable(files);
  assert.match(table, /^File,Title,/);
  const read = core.readTable("t.csv", new TextEncoder().encode(table), files);
  assert.equal(read.refusal, undefined);
  for (const { file, bytes: after } of read.set) assert.deepEqual(after, file.bytes, file.name);
  assert.match(core.readTable("t.csv", new TextEncoder().encode("Title\r\nx\r\n"), files).refusal, /no File column/);
});

test("a table sets a legacy template as --set-from does: upgraded to the full size", () => {
  const legacy = { name: "old.mct", bytes: new Uint8Array(568) };
  const table = `File,"${core.windowNames[0]}"\r\nold.mct,CLONE\r\n`;
  const read = core.readTable("t.csv", new TextEncoder().encode(table), [legacy]);
  assert.equal(read.refusal, undefined);
  assert.equal(read.set.length, 1);
  assert.equal(read.set[0].bytes.length, templateSize);
  assert.equal(core.flags(read.set[0].bytes)[0], 1);
  assert.deepEqual(core.flags(read.set[0].bytes).slice(1), new Array(32).fill(0));
});

test("the zip holds each file, deflated or stored, with its CRC-32", () => {
  assert.equal(crc32(new TextEncoder().encode("123456789")), 0xcbf43926);
  const entries = [{ name: "a.mod", bytes: new Uint8Array(518) }, { name: "ü.mod", bytes: bytes(3, (k) => k) }];
  const zip = zipFiles(entries, (b) => new Uint8Array(zlib.deflateRawSync(b)));
  const view = new DataView(zip.buffer);
  let at = 0;
  for (const { name, bytes: want } of entries) {
    assert.equal(view.getUint32(at, true), 0x04034b50);
    const method = view.getUint16(at + 8, true), size = view.getUint32(at + 18, true), nameLength = view.getUint16(at + 26, true);
    assert.equal(new TextDecoder().decode(zip.subarray(at + 30, at + 30 + nameLength)), name);
    const data = zip.subarray(at + 30 + nameLength, at + 30 + nameLength + size);
    assert.deepEqual(new Uint8Array(method === 8 ? zlib.inflateRawSync(data) : data), want);
    assert.equal(view.getUint32(at + 14, true), crc32(want));
    at += 30 + nameLength + size;
  }
  assert.equal(view.getUint32(zip.length - 22, true), 0x06054b50);
  assert.equal(view.getUint16(zip.length - 12, true), entries.length);
});

test("the page's model: its source, its template, its changes undone and redone", async () => {
  const { makeModel } = await import("../../web/model.js");
  const model = makeModel(core);
  const template = new Uint8Array(templateSize);
  template.fill(1, 0, 100);
  model.open([
    { name: "a.mod", bytes: bytes(modeSize, () => 1) },
    { name: "MODE1.MOD", bytes: bytes(modeSize, () => 2) },
    { name: "notes.txt", bytes: new Uint8Array(7) },
  ]);
  assert.equal(model.source.name, "MODE1.MOD", "mode1.mod in any case is the source");
  assert.ok(model.template.handMade, "no template among the files: one set by hand");
  assert.equal(model.files[2].reason, "not a mode file (7 bytes)");
  model.open([{ name: "k.mct", bytes: template }]);
  assert.equal(model.template.name, "k.mct", "a template opened later takes the untouched hand-made one's place");
  const [a] = model.modes;
  const preview = model.clonePreview(model.modes);
  assert.equal(preview.length, 1, "the source is not cloned into itself");
  const change = model.cloneInto(model.modes);
  assert.deepEqual(a.bytes, preview[0].bytes, "the clone gives the bytes its preview showed");
  assert.equal(a.bytes[0], 2);
  assert.equal(a.bytes[200], 1);
  assert.deepEqual(model.changedFiles(), [a]);
  assert.equal(model.undo(), change);
  assert.deepEqual(a.bytes, bytes(modeSize, () => 1));
  assert.deepEqual(model.changedFiles(), []);
  assert.equal(model.redo(), change);
  assert.equal(a.bytes[0], 2);
  assert.equal(model.apply("nothing", [{ file: a, bytes: a.bytes.slice() }]), null, "a change of no byte is no change");
  assert.match(model.setCell(a, 0, "no such value").why, / takes /);
  assert.equal(model.done.length, 1, "a refusal changes nothing");
  model.setWindow(3, true);
  assert.equal(core.flags(model.template.bytes)[3], 1);
  model.undo();
  assert.deepEqual(model.template.bytes, template);
});
