// The grid by keyboard and by hand: the arrows move between cells, Enter,
// F2 or a double click edits one. In the editor Up and Down step the value
// as the editor's = and - keys do, Page Up and Page Down (or Shift with Up
// and Down) as + and _; Enter keeps what it shows (a typed text read by
// --set's rules, a refusal told), Escape leaves the cell as it was.
import { windowCount } from "./core.js";

export function wireEditing({ table, model, grid, core, say, picked, changed, changedFiles }) {
  table.addEventListener("keydown", (e) => {
    const td = e.target.closest("td[data-w]");
    if (!td || e.target.tagName === "INPUT") return;
    const k = td.parentElement.sectionRowIndex, w = Number(td.dataset.w);
    const moves = { ArrowUp: [-1, 0], ArrowDown: [1, 0], ArrowLeft: [0, -1], ArrowRight: [0, 1], Home: [0, -w], End: [0, windowCount - 1 - w] };
    if (moves[e.key]) {
      e.preventDefault();
      focusCell(k + moves[e.key][0], w + moves[e.key][1]);
    } else if (e.key === "Enter" || e.key === "F2") {
      e.preventDefault();
      edit(td);
    }
  });
  table.addEventListener("dblclick", (e) => {
    const td = e.target.closest("td[data-w]");
    if (td) edit(td);
  });
  table.addEventListener("focusin", (e) => {
    if (!e.target.matches("td[data-w]")) return;
    table.querySelectorAll('td[tabindex="0"]').forEach((c) => c !== e.target && c.setAttribute("tabindex", "-1"));
    e.target.setAttribute("tabindex", "0");
  });
  
  function focusCell(k, w) {
    const rows = table.tBodies[0].rows;
    k = Math.max(0, Math.min(rows.length - 1, k));
    w = Math.max(0, Math.min(windowCount - 1, w));
    rows[k]?.querySelector(`td[data-w="${w}"]`)?.focus();
  }
  
  const stepKeys = { ArrowUp: 1, ArrowDown: 2, PageUp: 3, PageDown: 4 };
  function edit(td) {
    const k = td.parentElement.sectionRowIndex, w = Number(td.dataset.w);
    const file = model.modes[k];
    const was = grid.shown(file.bytes).values[w];
    let draft = file.bytes;
    const input = document.createElement("input");
    input.type = "text";
    input.value = was;
    input.setAttribute("aria-label", `${file.name}, ${core.windowNames[w]}`);
    td.textContent = "";
    td.append(input);
    input.focus();
    input.select();
    let done = false;
    const finish = (keep) => {
      if (done) return;
      done = true;
      if (!keep) {
        grid.redraw(model.modes, k, model.source, picked, changed);
        focusCell(k, w);
        return;
      }
      const text = input.value;
      let change = null;
      if (text === was) change = null;
      else if (draft !== file.bytes && text === grid.shown(draft).values[w]) change = model.apply(`${file.name}: ${core.windowNames[w]}`, [{ file, bytes: draft }]);
      else {
        const result = model.setCell(file, w, text);
        if (result.why) {
          done = false;
          say(`Refused: ${result.why}.`);
          input.setAttribute("aria-invalid", "true");
          return;
        }
        change = result.change;
      }
      if (change) say(`${change.label} set to ${grid.shown(file.bytes).values[w]}.`);
      grid.redraw(model.modes, k, model.source, picked, changed);
      if (change) changedFiles(change);
      focusCell(k, w);
    };
    input.addEventListener("keydown", (e) => {
      let step = stepKeys[e.key];
      if (step && e.shiftKey && step <= 2) step += 2; // Shift: the coarse step
      if (step) {
        e.preventDefault();
        draft = core.step(draft, w, step);
        input.value = grid.shown(draft).values[w];
      } else if (e.key === "Enter") {
        e.preventDefault();
        finish(true);
      } else if (e.key === "Escape") {
        e.preventDefault();
        finish(false);
      }
    });
    input.addEventListener("blur", () => finish(false));
  }
}
