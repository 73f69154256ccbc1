#!/usr/bin/env bash
# Each navigation script the host makes for a link of the deep-link table
# (link_cases.json, which the unit test of the rewrite reads too) is run by
# a real JavaScript engine (node) in a sandbox whose window.location.replace records
# its calls: one call, with exactly the target address, and nothing else.
# The address, read by node's WHATWG URL parser against a page of the
# application, must stay on the application's origin.
source "$(dirname "$0")/../desktop/lib.sh"
test_init "$1"

DEEPLINK_TOOL="$BUILD_DIR/tests/deeplinks/deeplink_tool" DEEPLINK_CASES="$(dirname "$0")/link_cases.json" node - <<'JS'
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const vm = require('node:vm');

const cases = JSON.parse(fs.readFileSync(process.env.DEEPLINK_CASES, 'utf8'))
  .map(({ link, target }) => [link, target]);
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
