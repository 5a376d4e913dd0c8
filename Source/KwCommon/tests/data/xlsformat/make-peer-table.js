// Writes peer-table.tsv: format text, value, date system (0 1900, 1 1904),
// the text the peer formatter gives, and where ours differs, our text and
// the reason. Run with the peer installed: NODE_PATH=<dir>/node_modules node make-peer-table.js
const SSF = require('ssf');
const fs = require('fs');

// The built-in formats 0 to 81 as the workbook record stores them.
const builtIn = fs.readFileSync(__dirname + '/builtin-formats.txt', 'utf8').split('\n').filter(l => l.length);
const numbers = [-1234.567, 0, 123456789.125, 0.000123456, 7, -0.5];
const dates = [1, 59, 60, 61, 32874.75, 45291.999999, 43585.5, 43586.25];
const rows = [];
const add = (f, v, s) => rows.push([f, v, s]);

for (const f of builtIn)
  for (const v of numbers.concat(dates)) add(f, v, 0);
for (const f of ['yyyy/m/d h:mm', 'd-mmm-yy', 'dddd mmmm d yyyy'])
  for (const v of dates) add(f, v, 1);

const constructs = [
  ['[>=100]0;[<0]"neg"0;"small"0', [150, -3, 42]],
  ['[Red]0;[Blue]-0', [5, -5]],
  ['[Color 10]0.0', [2.25]],
  ['"Total: "0', [12]],
  ['\\$0\\!', [3]],
  ['_(0_)', [4]],
  ['0.0', [1.25, 1.35, -0.04]],
  ['#,##0,', [1234567]],
  ['#,##0,,"M"', [1234567890]],
  ['0.0%', [0.12345]],
  ['0%%', [0.5]],
  ['0.00E+00', [12345, 0.00012345, -1e300, 1e-300]],
  ['0.0E-0', [0.000123]],
  ['##0.0E+0', [12345, 1234, 0.0001234]],
  ['# ?/?', [3.25, 0.3333, 5]],
  ['# ??/??', [1.2345, 0.6]],
  ['?/4', [2.3, 1.5]],
  ['# ?/8', [0.3]],
  ['000-00-0000', [123456789]],
  ['#.##', [3, 3.14159]],
  ['??.??', [1.5, 12.25]],
  ['0.0??', [1.2, 1.2345]],
  ['General', [0.1, 123456789012, 1e20, -1e-10, 12345.678901234, 2147483648]],
  ['General" units"', [5.5]],
  ['@" text"', [1]],
  ['0;-0;"zero";@', [0, -3]],
  ['h:mm:ss.000', [0.999999999, 0.5000001]],
  ['[h]:mm:ss', [2.5, 35.75]],
  ['[mm]:ss', [0.125]],
  ['[ss]', [0.01]],
  ['h AM/PM', [0.25, 0.75, 0]],
  ['h:mm a/p', [0.6]],
  ['mmm mmmm mmmmm ddd dddd', [45000]],
  ['yy yyyy', [45000]],
  ['[$-411]yyyy/m/d', [45000]],
  ['[$\u20ac-407]#,##0.00', [1234.5]],
  ['[$USD] 0', [3]],
];
for (const [f, vs] of constructs)
  for (const v of vs) add(f, v, 0);

// Where ours differs from the peer: [format, value, system] -> [our text, reason].
const ours = require('./peer-differences.js');
const out = [];
for (const [f, v, s] of rows) {
  let peer;
  try { peer = SSF.format(f, v, { date1904: s === 1 }); } catch (e) { peer = '#ERROR ' + e.message; }
  const key = f + '\t' + v + '\t' + s;
  const d = ours[key];
  out.push([f, v, s, peer].concat(d ? d : []).join('\t'));
}
fs.writeFileSync(__dirname + '/peer-table.tsv', out.join('\n') + '\n');
