// Runs pdf.js's implementation of the viewer's number, percentage and
// special format functions on the values of the writer's formatting tests
// and prints what each shows beside what the writer shows, so that the two
// can be compared. Usage: npm install && node peer.mjs
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import vm from "node:vm";

const require = createRequire(import.meta.url);
const sandboxFile = require.resolve("pdfjs-dist/build/pdf.sandbox.mjs");
const text = readFileSync(sandboxFile, "utf8");
// The scripting code travels inside the sandbox module as one string.
const match = text.match(/const code = \[("(?:[^"\\]|\\.)*")\];/s);
if (!match) throw new Error("scripting code not found in " + sandboxFile);
const code = JSON.parse(match[1]);

const context = vm.createContext({ callExternalFunction: () => undefined, Date, Math, Intl });
vm.runInContext(code, context);
vm.runInContext(`pdfjsScripting.initSandbox({ data: { docInfo: {}, appInfo: { language: "en-US", platform: "Linux" }, objects: {} } });`, context);

function run(call, value) {
  context.__value = value;
  return vm.runInContext(
    `globalThis.event = { value: __value, target: { value: __value }, willCommit: true, rc: true }; ${call}; event.value`,
    context);
}

const currencies = ["", "$", " DM", "\u20AC", " F", "fl", " kr", "L. ", " Pts", "\u00A3", "\u00A5"];
const after = [false, false, true, false, true, false, true, false, true, false, false];
// value, decimals, separator style, negative style, currency, writer's result
const numbers = [
  ["1234.5", 2, 0, 0, 1, "$1,234.50"],
  ["-1234.5", 2, 0, 2, 1, "($1,234.50)"],
  ["-1234.5", 2, 0, 3, 0, "(1,234.50)"],
  ["12", 0, 3, 0, 0, "12"],
  ["1234567.891", 2, 2, 0, 0, "1.234.567,89"],
  ["1234567.891", 1, 1, 0, 0, "1234567.9"],
  ["123456", 0, 0, 0, 0, "123,456"],
  ["-5", 2, 0, 0, 2, "-5.00 DM"],
  ["-5", 2, 0, 1, 2, "5.00 DM"],
  ["7", 2, 0, 0, 9, "\u00A37.00"],
  ["", 2, 0, 0, 1, "0.00"],
  ["abc", 2, 0, 0, 1, "0.00"],
  ["-0.001", 2, 0, 0, 0, "-0.00"],
];
const percents = [
  ["0.256", 1, 0, "25.6%"],
  ["-0.5", 0, 0, "-50%"],
  ["12.5", 0, 0, "1,250%"],
  ["12.5", 2, 2, "1.250,00%"],
];
const specials = [
  ["12345", 0, "12345"],
  ["123456789", 1, "12345-6789"],
  ["5551234", 2, "555-1234"],
  ["2125551234", 2, "(212)555-1234"],
  ["123456789", 3, "123-45-6789"],
];

let same = 0, differ = 0;
function report(what, peer, ours) {
  const tag = peer === ours ? "same" : "DIFFERS";
  if (peer === ours) same++; else differ++;
  console.log(`${tag}\t${what}\tpeer ${JSON.stringify(peer)}\twriter ${JSON.stringify(ours)}`);
}
for (const [v, d, s, n, c, ours] of numbers) {
  const call = `AFNumber_Format(${d}, ${s}, ${n}, 0, ${JSON.stringify(currencies[c])}, ${!after[c]})`;
  let peer;
  try { peer = run(call, v); } catch (e) { peer = "error: " + e.message; }
  report(`number ${JSON.stringify(v)} ${d},${s},${n},${c}`, peer, ours);
}
for (const [v, d, s, ours] of percents) {
  let peer;
  try { peer = run(`AFPercent_Format(${d}, ${s})`, v); } catch (e) { peer = "error: " + e.message; }
  report(`percent ${JSON.stringify(v)} ${d},${s}`, peer, ours);
}
for (const [v, t, ours] of specials) {
  let peer;
  try { peer = run(`AFSpecial_Format(${t})`, v); } catch (e) { peer = "error: " + e.message; }
  report(`special ${JSON.stringify(v)} ${t}`, peer, ours);
}
console.log(`${same} same, ${differ} differ`);
