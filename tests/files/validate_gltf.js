// Checks a glTF file with the Khronos glTF validator (npm package gltf-validator). Prints the
// counts and every message of the report; exits 0 when it has no errors, 1 when it has, 2 when
// the validator could not run.
const fs = require('fs');
const validator = require('gltf-validator');

const bytes = new Uint8Array(fs.readFileSync(process.argv[2]));
validator.validateBytes(bytes, {maxIssues: 0}).then((report) => {
  const issues = report.issues;
  console.log(`errors ${issues.numErrors} warnings ${issues.numWarnings} infos ${issues.numInfos} hints ${issues.numHints}`);
  for (const m of issues.messages) console.log(`${m.severity} ${m.code} ${m.pointer || ''} ${m.message}`);
  process.exit(issues.numErrors > 0 ? 1 : 0);
}).catch((error) => {
  console.error(String(error));
  process.exit(2);
});
