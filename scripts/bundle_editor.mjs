// Bundles the page's editor module with the npm packages it imports (CodeMirror) into one ES
// module of the same name in the site, with esbuild from node_modules, and writes beside it the
// licences of every package that went into the bundle. The site's CMake build runs it.
//
//   node scripts/bundle_editor.mjs ENTRY.js SITE_DIR
import { readFile, readdir, writeFile } from 'node:fs/promises';
import { basename, join } from 'node:path';

const USAGE = `Usage: node scripts/bundle_editor.mjs ENTRY.js SITE_DIR

Bundles ENTRY.js and the npm packages it imports into SITE_DIR/<name of ENTRY>.js (minified ES
module) and writes the licences of the bundled packages to SITE_DIR/<name>.LICENSES.txt.
The packages come from node_modules: run "npm ci" at the top of the repository first.`;

function fail(message, code = 1) {
  console.error(message);
  process.exit(code);
}

const args = process.argv.slice(2);
if (args.includes('--help') || args.includes('-h')) {
  console.log(USAGE);
  process.exit(0);
}
if (args.length !== 2) fail(`bundle_editor: expected ENTRY.js and SITE_DIR.\n\n${USAGE}`, 2);
const [entry, siteDir] = args;
const name = basename(entry, '.js');

let esbuild;
try {
  esbuild = await import('esbuild');
} catch (error) {
  fail(`bundle_editor: esbuild is not installed (${error.message}); run "npm ci" first.`);
}

let result;
try {
  result = await esbuild.build({
    entryPoints: [entry],
    outfile: join(siteDir, `${name}.js`),
    bundle: true,
    format: 'esm',
    target: 'es2020',
    minify: true,
    legalComments: 'none', // the packages' licences go into the notices file whole
    banner: { js: `// Bundled npm packages; their licences: ${name}.LICENSES.txt` },
    metafile: true,
    logLevel: 'warning',
  });
} catch (error) {
  fail(`bundle_editor: esbuild could not bundle ${entry}: ${error.message}`);
}

// The package folders (node_modules/NAME or node_modules/@SCOPE/NAME) the bundle took files from.
const packageDirs = new Set();
for (const input of Object.keys(result.metafile.inputs)) {
  const match = /^(.*node_modules\/(?:@[^/]+\/)?[^/]+)\//.exec(input);
  if (match) packageDirs.add(match[1]);
}

const notices = [];
for (const dir of [...packageDirs].sort()) {
  const {
    name: packageName,
    version,
    license,
  } = JSON.parse(await readFile(join(dir, 'package.json'), 'utf8'));
  const files = (await readdir(dir)).filter((file) => /^(licen[cs]e|copying)/i.test(file));
  if (files.length === 0) fail(`bundle_editor: ${packageName} has no licence file in ${dir}.`);
  const texts = await Promise.all(files.map((file) => readFile(join(dir, file), 'utf8')));
  notices.push(`${packageName} ${version} (${license})\n\n${texts.join('\n').trim()}\n`);
}
await writeFile(
  join(siteDir, `${name}.LICENSES.txt`),
  `${name}.js bundles these npm packages, under these licences.\n\n` +
    notices.join(`\n${'-'.repeat(72)}\n\n`),
);
