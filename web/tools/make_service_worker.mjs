// Writes the site's service worker: the template (web/site/sw.js) with the
// build's content hash and the list of every file of the site filled in.
//
//   node make_service_worker.mjs --site SITE --template sw.js --out SITE/sw.js [FILE...]
//
// FILEs are paths relative to SITE; without any, every file under SITE but
// the worker itself. The hash covers each file's path and bytes and the
// template, so any change of the site names a new cache, and the worker's
// own bytes change with it, which is how the browser tells a new build.
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, relative, sep } from 'node:path';
import { pathToFileURL } from 'node:url';

// The hash's length in hex digits: 64 bits tell builds apart.
const kHashDigits = 16;

function fail(message) {
    process.stderr.write(`make_service_worker: ${message}\n`);
    process.exit(1);
}

function everyFile(dir) {
    return readdirSync(dir, { withFileTypes: true, recursive: true })
        .filter((entry) => entry.isFile())
        .map((entry) => relative(dir, join(entry.parentPath ?? entry.path, entry.name)).split(sep).join('/'));
}

// The worker's text for the files (paths relative to `site`, '/'-separated).
export function makeServiceWorker(site, template, files) {
    if (!template.includes("'@BUILD@'") || !template.includes("['@FILES@']")) {
        throw new Error('the template has no @BUILD@ or @FILES@ to fill in');
    }
    const sorted = [...new Set(files)].sort();
    const hash = createHash('sha256');
    hash.update(template);
    for (const file of sorted) {
        const data = readFileSync(join(site, file));
        hash.update(`${file}\0${data.length}\0`);
        hash.update(data);
    }
    const build = hash.digest('hex').slice(0, kHashDigits);
    // The page itself is also asked for as the folder.
    const urls = ['./', ...sorted];
    return template
        .replace("'@BUILD@'", JSON.stringify(build))
        .replace("['@FILES@']", `[\n    ${urls.map((u) => JSON.stringify(u)).join(',\n    ')},\n]`);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const args = process.argv.slice(2);
    const option = (name) => {
        const at = args.indexOf(`--${name}`);
        if (at < 0 || !args[at + 1]) fail('usage: node make_service_worker.mjs --site SITE --template sw.js --out SITE/sw.js [FILE...]');
        return args.splice(at, 2)[1];
    };
    const site = option('site');
    const templatePath = option('template');
    const out = option('out');
    try {
        const template = readFileSync(templatePath, 'utf8');
        const outName = relative(site, out).split(sep).join('/');
        const files = (args.length > 0 ? args : everyFile(site)).filter((f) => f !== outName);
        if (!files.includes('index.html')) throw new Error(`no index.html among the files of ${site}`);
        writeFileSync(out, makeServiceWorker(site, template, files));
    } catch (e) {
        fail(e.message);
    }
}
