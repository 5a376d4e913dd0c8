// Formats the numbers of XlsFormatBench through the same formats with the
// peer formatter and prints nanoseconds per number for each format.
// Usage: npm install && node peer.js <count> <format>...
const SSF = require('ssf');
const count = Number(process.argv[2] || 1000000);
const formats = process.argv.slice(3);
// The bench's numbers: the same generator as XlsFormatBench.cpp.
function* numbers(n) {
  let x = 12345n;
  for (let i = 0; i < n; ++i) {
    x = (x * 6364136223846793005n + 1442695040888963407n) & 0xFFFFFFFFFFFFFFFFn;
    yield Number(x >> 11n) / 9007199254740992 * 100000 - 20000;
  }
}
const values = Array.from(numbers(count));
for (const f of formats) {
  let chars = 0;
  const t0 = process.hrtime.bigint();
  for (const v of values) chars += SSF.format(f, v).length;
  const ns = Number(process.hrtime.bigint() - t0) / count;
  console.log(`peer   ${f.padEnd(12)} ${ns.toFixed(0).padStart(6)} ns/number  ${(chars / count).toFixed(2)} chars`);
}
