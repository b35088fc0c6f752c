// Where the page's files come from and go: files given to the file input
// or dropped, a folder's files through its handles (showDirectoryPicker,
// or the browser's private storage), and the save, in place through the
// handles or as a .zip to download.
import { sameBytes } from "./model.js";

export async function readGiven(fileList) {
  return Promise.all([...fileList].map(async (f) => ({ name: f.name, bytes: new Uint8Array(await f.arrayBuffer()) })));
}

// The ordinary files directly in the folder, each with its handle.
export async function readFolder(dir) {
  const files = [];
  for await (const handle of dir.values()) {
    if (handle.kind !== "file") continue;
    const f = await handle.getFile();
    files.push({ name: handle.name, bytes: new Uint8Array(await f.arrayBuffer()), handle });
  }
  files.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  return files;
}

// Writes each file ({file, bytes}) back through its handle when the file
// on disk still holds what the page last read or wrote there (file.disk);
// any other is left alone and named with why. Gives {written, refused}.
export async function saveInPlace(files) {
  const written = [], refused = [];
  for (const file of files) {
    try {
      const now = new Uint8Array(await (await file.handle.getFile()).arrayBuffer());
      if (!sameBytes(now, file.disk)) {
        refused.push({ file, why: "it changed on disk since it was read" });
        continue;
      }
      const writable = await file.handle.createWritable();
      await writable.write(file.bytes);
      await writable.close();
      file.disk = file.bytes;
      written.push(file);
    } catch (e) {
      refused.push({ file, why: e && e.name === "NotFoundError" ? "it is no longer there" : `it cannot be written (${e})` });
    }
  }
  return { written, refused };
}

export function download(name, bytes, type = "application/octet-stream") {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
