#!/usr/bin/env bash
# Each navigation script the host makes for a link is run by a real
# JavaScript engine (node) in a sandbox whose window.location.replace records
# its calls: one call, with exactly the target address, and nothing else.
# The address, read by node's WHATWG URL parser against a page of the
# application, must stay on the application's origin.
set -euo pipefail
build=${1:?build folder}
tool="$build/tests/deeplinks/deeplink_tool"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config \
  XDG_CACHE_HOME=$scratch/cache XDG_RUNTIME_DIR=$scratch/run

DEEPLINK_TOOL="$tool" node - <<'JS'
const { execFileSync } = require('node:child_process');
const vm = require('node:vm');

const cases = [
  ['ulmix://meeting?room=123', '/meeting?room=123'],
  ['', '/'],
  ['ulmix://', '/'],
  ['ulmix://ulmix://meeting', '/meeting'],
  ['ulmiulmix://x://room', '/ulmix://room'],
  ['ULMIX://meeting', '/ULMIX://meeting'],
  ['ulmix:///meeting', '/meeting'],
  ['ulmix://\\\\host\\share', '/host\\share'],
  ['ulmix://a"b', '/a"b'],
  ["ulmix://a'b", "/a'b"],
  ['ulmix://");alert(1);("', '/");alert(1);("'],
  ['ulmix://\\");alert(1);//', '/");alert(1);//'],
  ['ulmix://a\\', '/a\\'],
  ['ulmix://line\nbreak', '/line\nbreak'],
  ['ulmix://cr\rlf\r\n', '/cr\rlf\r\n'],
  ['ulmix://sep\u2028para\u2029end', '/sep\u2028para\u2029end'],
  ['ulmix://\u2028");alert(1);//', '/\u2028");alert(1);//'],
  ['ulmix://ctl\u0001\u001f\u007f\t', '/ctl\u0001\u001f\u007f\t'],
  ['ulmix://</script><script>alert(1)</script>', '/</script><script>alert(1)</script>'],
  ['ulmix://`${alert(1)}`', '/`${alert(1)}`'],
  ['ulmix://встреча?room=7&e=😀', '/встреча?room=7&e=😀'],
  ['ulmix://\t/evil.example/x', '/evil.example/x'],
  ['ulmix://\r/evil.example/x', '/evil.example/x'],
  ['ulmix://\n/evil.example/x', '/evil.example/x'],
  ['ulmix:///\t\r\n\\\t/evil.example', '/evil.example'],
  ['ulmix://a\t/b', '/a\t/b'],
  ['ulmix:// //evil.example', '/ //evil.example'],
  ['\u0000//evil.example', '/\u0000//evil.example'],
];
const page = 'http://localhost:4173/meeting/index.html?room=1';
const origin = new URL(page).origin;

let failures = 0;
for (const [link, target] of cases) {
  const hex = Buffer.from(link, 'utf8').toString('hex');
  const script = execFileSync(process.env.DEEPLINK_TOOL, [hex], {
    env: { ...process.env, DEEPLINK_TOOL_MODE: 'script' },
  }).toString('utf8');
  const calls = [];
  const touched = [];
  const location = { replace: (...args) => calls.push(args) };
  const window = new Proxy({ location }, {
    get(object, key) { touched.push(String(key)); return object[key]; },
  });
  // Anything but window.location.replace would throw or be recorded.
  const sandbox = vm.createContext({ window });
  let error = null;
  try {
    vm.runInContext(script, sandbox, { timeout: 1000 });
  } catch (e) {
    error = e;
  }
  let resolved = null;
  try {
    resolved = new URL(calls[0][0], page).origin;
  } catch (e) {
    resolved = String(e);
  }
  const ok = error === null && calls.length === 1 && calls[0].length === 1 &&
    calls[0][0] === target && touched.join(',') === 'location' && resolved === origin &&
    /^window\.location\.replace\(".*"\);$/s.test(script);
  if (!ok) {
    failures++;
    console.log(`FAIL ${JSON.stringify(link)}: script ${JSON.stringify(script)} calls ` +
      `${JSON.stringify(calls)} touched ${touched} error ${error} origin ${resolved}`);
  }
}
console.log(failures === 0 ? `all ${cases.length} scripts hold` : `${failures} scripts broke out`);
process.exit(failures === 0 ? 0 : 1);
JS
