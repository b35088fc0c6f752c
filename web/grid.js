// The grid: one row per mode file (its name, its title, then each window's
// value text as --show prints it), one column per template window headed by
// its name; the cells that differ from the source marked. Rows are drawn
// as one piece of HTML and laid out as fixed-width flex rows that the
// browser skips while they are out of view (korvalen.css), as that is what
// keeps a thousand rows quick; the ARIA roles keep the table a grid for
// screen readers. Each column is as wide as its longest text.
const escapes = { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" };
export function escapeHtml(text) {
  return text.replace(/[&<>"']/g, (c) => escapes[c]);
}

export function makeGrid(table, core) {
  const shownOf = new WeakMap(); // a file's bytes -> what --show prints of them
  function shown(bytes) {
    let s = shownOf.get(bytes);
    if (!s) {
      s = core.shown(bytes);
      shownOf.set(bytes, s);
    }
    return s;
  }

  function header() {
    const cells = ['<th scope="col" role="columnheader" class="file"><label><input type="checkbox" id="pick-all" checked> File</label></th>',
      '<th scope="col" role="columnheader" class="title">Title</th>'];
    core.windowNames.forEach((name, w) =>
      cells.push(`<th scope="col" role="columnheader" data-w="${w}">${escapeHtml(name)}</th>`));
    return `<tr role="row">${cells.join("")}</tr>`;
  }

  function row(file, k, source, picked, changed) {
    const s = shown(file.bytes);
    const from = source ? shown(source.bytes) : null;
    const isSource = file === source;
    const name = escapeHtml(file.name);
    const cells = [`<th scope="row" role="rowheader" class="file"><label><input type="checkbox" class="pick" data-row="${k}"` +
      `${picked ? " checked" : ""} aria-label="Clone into ${name}"> ${name}</label>` +
      `${isSource ? ' <span class="tag">source</span>' : ""}${changed ? ' <span class="tag">changed</span>' : ""}</th>`,
      `<td role="gridcell" class="title">${escapeHtml(s.title)}</td>`];
    s.values.forEach((value, w) => {
      const differs = from && !isSource && from.values[w] !== value;
      // The first cell is the grid's stop in the tab order until another is focused.
      const stop = k === 0 && w === 0 ? "0" : "-1";
      cells.push(`<td role="gridcell" data-w="${w}" tabindex="${stop}"${differs ? ' class="differs"' : ""}>${escapeHtml(value)}</td>`);
    });
    return `<tr role="row" data-row="${k}"${isSource ? ' class="source"' : ""}>${cells.join("")}</tr>`;
  }

  return {
    shown,
    // Draws every row; picked(file) and changed(file) give the marks.
    draw(files, source, picked, changed) {
      widen(files);
      table.tHead.innerHTML = files.length ? header() : "";
      table.tBodies[0].innerHTML = files.map((f, k) => row(f, k, source, picked(f), changed(f))).join("");
    },
    // Draws one row again.
    redraw(files, k, source, picked, changed) {
      const old = table.tBodies[0].rows[k];
      const focused = old.contains(document.activeElement) ? document.activeElement.dataset.w : null;
      old.outerHTML = row(files[k], k, source, picked(files[k]), changed(files[k]));
      if (focused !== null) cell(k, Number(focused))?.focus();
    },
  };

  // Each window's column as wide as its longest text (in characters), its
  // name's column at least; the row as wide as them all.
  function widen(files) {
    const widths = core.windowNames.map(() => 6);
    let title = 12, name = 10;
    for (const f of files) {
      const s = shown(f.bytes);
      s.values.forEach((v, w) => (widths[w] = Math.max(widths[w], v.length)));
      title = Math.max(title, s.title.length);
      name = Math.max(name, f.name.length + 12);  // and its box, and a tag
    }
    const clamp = (n) => Math.min(n, 40) + 2;
    // In rem, not ch: the header and the rows set their text in different fonts.
    const rem = (n) => `${(n * 0.62).toFixed(2)}rem`;
    widths.forEach((n, w) => table.style.setProperty(`--w${w}`, rem(clamp(n))));
    table.style.setProperty("--title", rem(clamp(title)));
    table.style.setProperty("--name", rem(clamp(name)));
    table.style.setProperty("--row", rem(widths.reduce((sum, n) => sum + clamp(n), clamp(title) + clamp(name))));
  }

  function cell(k, w) {
    return table.tBodies[0].rows[k]?.querySelector(`td[data-w="${w}"]`);
  }
}
