// Where a page's time goes in Firefox, from Firefox's own profiler (a look
// for a person, not a test).
//
//   node tests/web/profile.mjs [--site build-web/site] [--page game|pixel|floor|empty]
//                              [--scale 1|2] [--seconds 10] [--settle 2]
//                              [--out /tmp/zk-firefox-profile.json] [--top 30]
//
// Plays the page as measure.mjs does, in one headless Firefox started with
// its profiler on (sampling every half millisecond, with each sample's CPU
// time), and keeps the profile Firefox writes as it closes in --out. Then
// prints, for the page's main thread over the time played, its CPU a
// second and the costliest frames: by the innermost frame that has a name
// (the page's functions, the wasm's by number, the browser's labels such
// as CanvasRenderingContext2D.putImageData) and including all they call.
// Debian's libxul has no symbols: what it does unlabelled is an address,
// left out of the lists.
import { readFileSync, rmSync } from 'node:fs';
import { resolve } from 'node:path';
import { launchEngine } from './engines.mjs';
import { sleep, startServer } from './lib.mjs';
import { kHeight, kPageKinds, kWidth, openIn, option, play, siteOrExit } from './measure_pages.mjs';

const what = option('page', 'game');
const scale = Number(option('scale', '2'));
const seconds = Number(option('seconds', '10'));
const settle = Number(option('settle', '2'));
const out = resolve(option('out', '/tmp/zk-firefox-profile.json'));
const top = Number(option('top', '30'));
if (!kPageKinds.includes(what) || ![1, 2].includes(scale) || !(seconds > 0) ||
    !(settle >= 0) || !(top > 0)) {
    process.stderr.write('usage: node tests/web/profile.mjs [--site DIR] [--page game|pixel|floor|empty] [--scale 1|2] ' +
        '[--seconds S] [--settle S] [--out FILE] [--top N]\n');
    process.exit(2);
}
const site = siteOrExit('profile');

// An old profile is never read as this run's.
rmSync(out, { force: true });
// Read by Firefox as it starts (puppeteer passes the environment on).
Object.assign(process.env, {
    MOZ_PROFILER_STARTUP: '1',
    MOZ_PROFILER_SHUTDOWN: out,
    MOZ_PROFILER_STARTUP_INTERVAL: '0.5',
    MOZ_PROFILER_STARTUP_FEATURES: 'js,stackwalk,cpu',
    MOZ_PROFILER_STARTUP_FILTERS: 'GeckoMain',
});

const server = await startServer(site);
let played;
try {
    const engine = await launchEngine('firefox');
    try {
        // The floor page's rectangles are measure.mjs's to record: here it
        // fills the whole canvas each frame.
        const tab = await openIn(engine, server.url, what, scale, [[[0, 0, kWidth * scale, kHeight * scale]]]);
        await sleep(settle * 1000);
        const from = Date.now();
        await play([{ tab, what }], seconds);
        played = { from, to: Date.now() };
    } finally {
        await engine.close();
    }
} finally {
    server.stop();
}

// ---- the profile ----

// Every process's profile: the parent's, with its children's inside.
function* processesOf(profile) {
    yield profile;
    for (const child of profile.processes ?? []) yield* processesOf(child);
}

// A thread's samples in [from, to] (ms since the epoch), as { cpuNs, frames
// innermost first }.
function samplesOf(thread, startTime, from, to) {
    const strings = thread.stringTable;
    const sample = thread.samples.schema;
    const stack = thread.stackTable.schema;
    const frame = thread.frameTable.schema;
    const names = new Map();
    const nameOf = (index) => {
        if (!names.has(index)) {
            const location = thread.frameTable.data[index][frame.location];
            names.set(index, typeof location === 'number' ? strings[location] : String(location));
        }
        return names.get(index);
    };
    const result = [];
    for (const row of thread.samples.data) {
        const time = startTime + row[sample.time];
        if (time < from || time > to || row[sample.stack] === null) continue;
        const frames = [];
        for (let s = row[sample.stack]; s !== null; s = thread.stackTable.data[s][stack.prefix]) {
            frames.push(nameOf(thread.stackTable.data[s][stack.frame]));
        }
        result.push({ cpuNs: row[sample.threadCPUDelta] ?? 0, frames });
    }
    return result;
}

let profile;
try {
    profile = JSON.parse(readFileSync(out, 'utf8'));
} catch (error) {
    process.stderr.write(`profile: no profile from Firefox in ${out}: ${error.message}\n`);
    process.exit(1);
}
// The page's main thread: the page process's main thread busiest in the play.
let page = null;
for (const part of processesOf(profile)) {
    for (const thread of part.threads ?? []) {
        if (thread.processType !== 'tab' || thread.name !== 'GeckoMain') continue;
        const samples = samplesOf(thread, part.meta.startTime, played.from, played.to);
        const cpuNs = samples.reduce((sum, s) => sum + s.cpuNs, 0);
        if (!page || cpuNs > page.cpuNs) page = { samples, cpuNs };
    }
}
if (!page) {
    process.stderr.write(`profile: no page process in ${out}\n`);
    process.exit(1);
}
const perSecond = (ns) => ns / 1e6 / ((played.to - played.from) / 1000);
const named = (name) => !/^0x[0-9a-f]+$/.test(name);
const inner = new Map();
const whole = new Map();
for (const { cpuNs, frames } of page.samples) {
    const first = frames.find(named) ?? '(unnamed)';
    inner.set(first, (inner.get(first) ?? 0) + cpuNs);
    for (const name of new Set(frames.filter(named))) whole.set(name, (whole.get(name) ?? 0) + cpuNs);
}
const list = (title, counts) => {
    console.log(title);
    for (const [name, ns] of [...counts].sort((a, b) => b[1] - a[1]).slice(0, top)) {
        console.log(`  ${perSecond(ns).toFixed(2).padStart(7)}  ${name.slice(0, 150)}`);
    }
};
console.log(`The ${what} page at scale ${scale} in Firefox, ${((played.to - played.from) / 1000).toFixed(1)} s played; ` +
    `its main thread ${perSecond(page.cpuNs).toFixed(1)} ms a second (profile: ${out}).`);
list('ms a second, by the innermost named frame:', inner);
list('ms a second, with all each calls:', whole);
