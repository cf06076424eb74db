// What the browser front end costs, as figures, and what Lighthouse says of
// it (a measurement, not a test: it never fails on a slow machine).
//
//   ./dev web measure [--engine ENGINE] [SECONDS]   (or, with the site
//   built and npm ci run in tests/web and tests/web/lighthouse:
//   node tests/web/measure.mjs [--engine chromium|firefox|webkit]
//                              [--site build-web/site] [--seconds 10]
//                              [--rounds 3] [--settle 2] [--loads 15]
//                              [--pages game,floor,pixel,empty]
//                              [--no-lighthouse])
//
// In Chromium (the default) all of the below; in Firefox and WebKit
// (engines.mjs: each driven as the tests drive it) the CPU of play, which
// is where the engines differ: the transfer size is the site's, and the
// load time and Lighthouse are Chromium's own tools.
//
// - transfer size: every file the page fetches for its first frame, and
//   every file of the site (what the service worker fetches to keep the
//   site offline on the first visit), each gzip -9 as a server would send
//   it, summed (goal < 60 KiB for the whole site);
// - load to first drawn frame: navigation start to the page's first drawn
//   frame, in a fresh browser context each time (nothing cached), on
//   loopback (goal <= 300 ms; median and worst of --loads);
// - CPU per second of play, at playfield scale 1 and 2: the game played by
//   a scripted player, beside a page with a canvas of the same size on
//   which one pixel changes every frame, and an empty page that only runs
//   requestAnimationFrame; and, for what no drawing of the game can get
//   below, a floor page whose canvas has, each frame, the rectangles the
//   game changes filled with a colour (recorded from one run of the game
//   at each scale with the same player). Each page in a fresh browser of
//   its own; in each of --rounds rounds the pages (--pages, by default
//   all four) run at the same time, played alike, so a change in the
//   machine's speed falls on all of them alike (this machine's speed swings by half within minutes, which
//   one page after another turned into ratios from 0.7 to 1.4). Each is
//   measured from --settle seconds after the pages are up, past their
//   loads. Two figures each:
//   the page's main-thread time (in Chromium its task time,
//   Performance.getMetrics TaskDuration; elsewhere the CPU time of the
//   main threads of the browser's page processes, from /proc) and the CPU
//   time of the whole browser, every process of it but the browser's own
//   user interface (Chromium's omnibox popup's renderer, busy for a second
//   or two after launch whatever the page), from /proc; for WebKit with the
//   X server it shows its window on, one of its own; and the
//   frames each page drew a second (the game draws one after each tick,
//   64 a second, the others one an animation frame). Medians of
//   the runs, and the ratio to the pixel page as the median of each
//   round's ratio with the lowest and highest (goal: the game <= 1.1 x the
//   pixel page); then where it goes, the costliest threads of each page by
//   process type and thread name;
// - Lighthouse 12.2.3 (tests/web/lighthouse/, pinned: later ones need Node
//   22): the four category scores, the metrics, and every audit it could
//   not run, with its reason.
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { kEngineNames, launchEngine } from './engines.mjs';
import { launchBrowser, sleep, startServer } from './lib.mjs';
import { kHeight, kPageKinds, kWidth, openIn, option, play, siteOrExit } from './measure_pages.mjs';

const here = dirname(fileURLToPath(import.meta.url));

const seconds = Number(option('seconds', '10'));
const rounds = Number(option('rounds', '3'));
const loads = Number(option('loads', '15'));
const settle = Number(option('settle', '2'));
const engineName = option('engine', 'chromium');
// The pages of a round, the game and the pixel page at least: four WebKit
// browsers at once, each compositing with software GL, keep two cores
// busy at scale 2, and then a page drawing on animation frames gets fewer
// than the game does.
const pagesWanted = option('pages', kPageKinds.join(',')).split(',');
const inChromium = engineName === 'chromium';
const withLighthouse = inChromium && !process.argv.includes('--no-lighthouse');
const pagesRight = pagesWanted.includes('game') && pagesWanted.includes('pixel') &&
    pagesWanted.every((what) => kPageKinds.includes(what)) && new Set(pagesWanted).size === pagesWanted.length;
if (!(seconds > 0) || !(loads > 0) || !(rounds > 0) || !(settle >= 0) || !kEngineNames.includes(engineName) || !pagesRight) {
    process.stderr.write(`usage: node tests/web/measure.mjs [--engine ${kEngineNames.join('|')}] [--site DIR] [--seconds S] ` +
        '[--rounds N] [--settle S] [--loads N] [--pages game,pixel[,floor][,empty]] [--no-lighthouse]\n');
    process.exit(2);
}
const site = siteOrExit('measure');

// Clock ticks a second of /proc's CPU times.
const kClockTicks = 100;

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const firstFrame = (page) => page.waitForFunction(() => performance.getEntriesByName('zorukaminan-first-frame').length > 0);
const gzipped = (path) => gzipSync(readFileSync(path), { level: 9 }).length;

// ---- transfer size and load time ----

async function transferAndLoad() {
    const browser = await launchBrowser();
    let files = [];
    const firstFrames = [];
    try {
        for (let i = 0; i < loads; ++i) {
            const context = await browser.createBrowserContext();
            const page = await context.newPage();
            await page.setViewport({ width: 800, height: 700 });
            await page.goto(server.url);
            await firstFrame(page);
            const { time, resources } = await page.evaluate(() => ({
                time: performance.getEntriesByName('zorukaminan-first-frame')[0].startTime,
                resources: performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname),
            }));
            firstFrames.push(time);
            if (i === 0) files = ['/index.html', ...new Set(resources)].sort();
            await context.close();
        }
    } finally {
        await browser.close();
    }

    console.log('Transfer size (each file gzip -9):');
    let raw = 0;
    let packed = 0;
    for (const path of files) {
        const data = readFileSync(join(site, path));
        const gz = gzipped(join(site, path));
        raw += data.length;
        packed += gz;
        console.log(`  ${path.padEnd(36)} ${String(data.length).padStart(8)} B  ${String(gz).padStart(8)} B gzip`);
    }
    console.log(`  ${'for the first frame'.padEnd(36)} ${String(raw).padStart(8)} B  ${String(packed).padStart(8)} B gzip = ${(packed / 1024).toFixed(1)} KiB`);
    const everything = readdirSync(site, { recursive: true, withFileTypes: true }).filter((e) => e.isFile())
        .map((e) => join(e.parentPath ?? e.path, e.name));
    const whole = everything.reduce((sum, path) => sum + gzipped(path), 0);
    console.log(`  ${'the whole site, kept offline'.padEnd(36)} ${String(everything.length).padStart(6)} files ${String(whole).padStart(8)} B gzip = ` +
        `${(whole / 1024).toFixed(1)} KiB (goal < 60 KiB)`);

    console.log(`\nLoad to first drawn frame, ${loads} cold loads on loopback: median ${median(firstFrames).toFixed(0)} ms, ` +
        `best ${Math.min(...firstFrames).toFixed(0)} ms, worst ${Math.max(...firstFrames).toFixed(0)} ms (goal <= 300 ms)`);
}

// ---- CPU per second of play ----

// The renderers of the browser's own user interface (Chromium's WebUI
// popups, which a headless window has too): not the page's.
const kBrowserUiSwitch = '--top-chrome-webui';

// A /proc stat line's fields after the command name (in parentheses), and
// that name.
function statOf(path) {
    const stat = readFileSync(path, 'utf8');
    return { name: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')), fields: stat.slice(stat.lastIndexOf(')') + 2).split(' ') };
}
const cpuSeconds = (fields) => (Number(fields[11]) + Number(fields[12])) / kClockTicks;

// What a browser process is, from its command line: Chromium's --type
// ("renderer"), Firefox's child type (its last argument, "tab" for a page's
// process) after -contentproc, else the program's name ("browser" for
// Chromium's and "firefox-esr" for Firefox's own process, "MiniBrowser",
// "WebKitWebProcess", "Xvfb").
function processType(argv) {
    const chromium = argv.map((a) => /^--type=([\w-]+)/.exec(a)?.[1]).find(Boolean);
    if (chromium) return chromium;
    if (argv.includes('-contentproc')) return argv.at(-1);
    const program = argv[0]?.split('/').at(-1) ?? '?';
    return program === 'chromium' ? 'browser' : program;
}
// The processes whose main thread is a page's: its script, style, layout
// and painting.
const kPageProcesses = new Set(['renderer', 'tab', 'WebKitWebProcess']);

// Every process of the trees under `rootPids` (a browser's own and its
// descendants, and, given, the X server it shows on), but those of
// Chromium's own user interface: their CPU time, from /proc, in all, of
// the page processes' main threads, and by thread ("renderer Compositor",
// "browser Gamepad polling": the process's type and the thread's name,
// numbers dropped, summed over the processes).
function browserCpuSeconds(rootPids) {
    const parents = new Map();
    const processes = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) continue;
        try {
            const pid = Number(entry);
            parents.set(pid, Number(statOf(`/proc/${entry}/stat`).fields[1]));
            const commandLine = readFileSync(`/proc/${entry}/cmdline`, 'utf8');
            if (commandLine.includes(kBrowserUiSwitch)) continue;
            // Firefox's children write their command line anew, as one string.
            let argv = commandLine.split('\0').filter(Boolean);
            if (argv.length === 1) argv = argv[0].split(' ');
            const type = processType(argv);
            const threads = readdirSync(`/proc/${entry}/task`).map((task) => {
                try {
                    const { name, fields } = statOf(`/proc/${entry}/task/${task}/stat`);
                    return { name: `${type} ${name.replace(/\d+$/, '')}`, seconds: cpuSeconds(fields), main: task === entry && kPageProcesses.has(type) };
                } catch {
                    return null;  // ended in the meantime
                }
            }).filter(Boolean);
            processes.set(pid, threads);
        } catch {
            // gone in the meantime
        }
    }
    const roots = new Set(rootPids);
    const inTree = (pid) => {
        for (let p = pid; p > 1; p = parents.get(p)) if (roots.has(p)) return true;
        return false;
    };
    const byThread = new Map();
    let total = 0;
    let main = 0;
    for (const [pid, threads] of processes) {
        if (!inTree(pid)) continue;
        for (const { name, seconds, main: isMain } of threads) {
            byThread.set(name, (byThread.get(name) ?? 0) + seconds);
            total += seconds;
            if (isMain) main += seconds;
        }
    }
    return { total, main, byThread };
}

// The game's page at playfield `scale` in a fresh browser of the engine,
// drawn once: { engine, tab }.
async function openGame(scale) {
    const engine = await launchEngine(engineName);
    try {
        return { engine, tab: await openIn(engine, server.url, 'game', scale) };
    } catch (error) {
        await engine.close();
        throw error;
    }
}

// The rectangles the game hands its canvas, frame by frame (frames that
// change nothing left out), over one run of the player at `scale`.
async function recordChanges(scale) {
    const { engine, tab } = await openGame(scale);
    try {
        // The renderer calls the context's putImageData anew each time, so
        // it finds this one, put in after the page has loaded.
        await tab.evaluate(() => {
            // A frame is what one task puts: it closes when the task ends.
            window.changesSeen = null;
            let frame = null;
            const put = CanvasRenderingContext2D.prototype.putImageData;
            CanvasRenderingContext2D.prototype.putImageData = function (data, dx, dy, x = 0, y = 0, width = data.width, height = data.height) {
                if (window.changesSeen) {
                    if (!frame) {
                        frame = [];
                        queueMicrotask(() => {
                            window.changesSeen.push(frame);
                            frame = null;
                        });
                    }
                    frame.push([dx + x, dy + y, width, height]);
                }
                return put.apply(this, arguments);
            };
        });
        await sleep(settle * 1000);
        await tab.evaluate(() => { window.changesSeen = []; });
        await play([{ tab, what: 'game' }], seconds);
        const changes = await tab.evaluate(() => window.changesSeen);
        if (changes.length === 0) throw new Error(`the game changed nothing at scale ${scale}`);
        return changes;
    } finally {
        await engine.close();
    }
}

// `what` ('game', 'floor', 'pixel' or 'empty') at playfield `scale`, in a
// browser of its own, up and counting its frames; the floor page draws
// `changes`.
async function openPage(what, scale, changes) {
    const engine = await launchEngine(engineName);
    try {
        const tab = await openIn(engine, server.url, what, scale, changes);
        // Chromium tells the page's task time; elsewhere it is the CPU time
        // of the page processes' main threads.
        let taskSeconds = null;
        if (inChromium) {
            const session = await tab.page.createCDPSession();
            await session.send('Performance.enable', { timeDomain: 'threadTicks' });
            taskSeconds = async () => (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
        }
        const pids = await engine.processIds();
        const reading = async () => {
            const browser = browserCpuSeconds(pids);
            return {
                task: taskSeconds ? await taskSeconds() : browser.main,
                browser,
                // Counted by each page as it draws: a counter of its own on an
                // animation frame would give the game page a frame of the
                // page's that it does without.
                frames: await tab.evaluate(() => window.zorukaminan?.framesDrawn() ?? window.framesSeen),
            };
        };
        return { what, engine, tab, reading };
    } catch (error) {
        await engine.close();
        throw error;
    }
}

// One round at `scale`: every page of `kinds` in a browser of its own, all
// played at once for `seconds`, so whatever else the machine does in that
// time falls on every page alike. Opened in `kinds`' order.
async function round(kinds, scale, changes) {
    const pages = [];
    try {
        for (const what of kinds) pages.push(await openPage(what, scale, changes));
        await sleep(settle * 1000);  // past the loads' own work
        const before = await Promise.all(pages.map((p) => p.reading()));
        const elapsed = await play(pages, seconds);
        const after = await Promise.all(pages.map((p) => p.reading()));
        const results = {};
        for (const [i, { what, tab }] of pages.entries()) {
            // A thread that ended in between counts for nothing.
            const threads = new Map([...after[i].browser.byThread].map(([name, cpu]) =>
                [name, Math.max(0, cpu - (before[i].browser.byThread.get(name) ?? 0)) / elapsed]));
            results[what] = {
                task: (after[i].task - before[i].task) / elapsed,
                cpu: (after[i].browser.total - before[i].browser.total) / elapsed,
                threads,
                frames: (after[i].frames - before[i].frames) / elapsed,
                visibility: await tab.evaluate(() => document.visibilityState),
            };
        }
        return results;
    } finally {
        for (const { engine } of pages) await engine.close();
    }
}

async function cpuOfPlay() {
    const kinds = kPageKinds.filter((what) => pagesWanted.includes(what));
    const changes = kinds.includes('floor') ? { 1: await recordChanges(1), 2: await recordChanges(2) } : null;
    const runs = {};
    for (let n = 0; n < rounds; ++n) {
        // Each round opens the pages in another order.
        const order = kinds.map((_, i) => kinds[(i + n) % kinds.length]);
        for (const scale of [1, 2]) {
            const results = await round(order, scale, changes?.[scale]);
            for (const what of kinds) (runs[`${what} ${scale}`] ??= []).push(results[what]);
        }
    }
    const spread = (values, digits) => {
        const low = Math.min(...values).toFixed(digits);
        const high = Math.max(...values).toFixed(digits);
        return `${median(values).toFixed(digits)} (${low}-${high})`;
    };
    console.log(`\nCPU per second of play in ${engineName}, ${rounds} rounds of ${seconds} s a page from ${settle} s after it is up, ` +
        `each in a fresh browser, the ${kinds.length} at once;`);
    console.log('medians of the runs, the ratios as the median of the rounds\' (lowest-highest); the main thread is ' +
        (inChromium ? 'the page\'s task time:' : 'the CPU time of the page processes\' main threads:'));
    const columns = [['scale', 5], ['page', 6], ['main thread', 19], ['whole browser', 21], ['frames/s', 8], ['main thread', 19], ['whole browser', 19]];
    const row = (cells) => `  ${cells.map((cell, i) => (i < 2 ? String(cell).padEnd(columns[i][1]) : String(cell).padStart(columns[i][1]))).join('  ')}`;
    console.log(row(columns.map(([name]) => name)));
    console.log(row(['', '', 'ms a second', 'ms a second', '', '/ pixel page', '/ pixel page']));
    for (const scale of [1, 2]) {
        const pixel = runs[`pixel ${scale}`];
        for (const what of kinds) {
            const got = runs[`${what} ${scale}`];
            const ratio = (field) => spread(got.map((r, i) => r[field] / pixel[i][field]), 2);
            const visibility = [...new Set(got.map((r) => r.visibility))].join('/');
            console.log(row([scale, what, spread(got.map((r) => r.task * 1000), 1), spread(got.map((r) => r.cpu * 1000), 1),
                median(got.map((r) => r.frames)).toFixed(1), ratio('task'), ratio('cpu')]) +
                (visibility === 'visible' ? '' : ` (pages ${visibility})`));
        }
    }
    console.log('  goal: the game <= 1.10 x the pixel page, at scale 1 and 2');
    for (const scale of changes ? [1, 2] : []) {
        // What changed, and the box round it, which is what the browser's
        // compositor draws again.
        const canvas = kWidth * kHeight * scale * scale;
        const area = median(changes[scale].map((frame) => frame.reduce((sum, [, , w, h]) => sum + w * h, 0)));
        const box = median(changes[scale].map((frame) => {
            const x0 = Math.min(...frame.map(([x]) => x));
            const y0 = Math.min(...frame.map(([, y]) => y));
            const x1 = Math.max(...frame.map(([x, , w]) => x + w));
            const y1 = Math.max(...frame.map(([, y, , h]) => y + h));
            return (x1 - x0) * (y1 - y0);
        }));
        console.log(`  the floor page at scale ${scale}: ${changes[scale].length} frames of the game's, in a median frame ` +
            `${(100 * area / canvas).toFixed(1)}% of the canvas changed, in a box of ${(100 * box / canvas).toFixed(1)}%`);
    }

    // Where it goes: the threads that cost most, medians of the runs.
    const kThreadsShown = 10;
    console.log('\nWhere the CPU goes, by process type and thread, ms a second (medians of the runs):');
    for (const scale of [1, 2]) {
        const of = (what, name) => median(runs[`${what} ${scale}`].map((r) => (r.threads.get(name) ?? 0) * 1000));
        const names = [...new Set(kinds.flatMap((what) => runs[`${what} ${scale}`].flatMap((r) => [...r.threads.keys()])))]
            .sort((a, b) => Math.max(of('game', b), of('pixel', b)) - Math.max(of('game', a), of('pixel', a)))
            .slice(0, kThreadsShown);
        console.log(`  scale ${scale}  ${'thread'.padEnd(34)} ${kinds.map((what) => what.padStart(7)).join(' ')}`);
        for (const name of names) {
            console.log(`           ${name.padEnd(34)} ${kinds.map((what) => of(what, name).toFixed(1).padStart(7)).join(' ')}`);
        }
    }
}

// ---- Lighthouse ----

async function lighthouseReport() {
    const entry = join(here, 'lighthouse/node_modules/lighthouse/core/index.js');
    try {
        statSync(entry);
    } catch {
        console.log('\nLighthouse: not installed (npm ci in tests/web/lighthouse; ./dev web measure does it)');
        return;
    }
    const { default: lighthouse } = await import(pathToFileURL(entry).href);
    const browser = await launchBrowser();
    try {
        const port = Number(new URL(browser.wsEndpoint()).port);
        const { lhr } = await lighthouse(server.url, {
            port, output: 'json', logLevel: 'error',
            onlyCategories: ['performance', 'accessibility', 'best-practices', 'seo'],
        }, {
            extends: 'lighthouse:default',
            // On loopback: no simulated slow network or CPU, the page as it loads.
            settings: { formFactor: 'mobile', throttlingMethod: 'provided' },
        });
        console.log(`\nLighthouse ${lhr.lighthouseVersion} on ${lhr.environment.hostUserAgent.match(/Chrome\/[\d.]+/)?.[0]}, mobile, no throttling:`);
        console.log(`  ${Object.values(lhr.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`).join(', ')}`);
        const metric = (id) => lhr.audits[id]?.displayValue ?? lhr.audits[id]?.errorMessage ?? 'n/a';
        console.log(`  first contentful paint ${metric('first-contentful-paint')}, largest contentful paint ${metric('largest-contentful-paint')}, ` +
            `total blocking time ${metric('total-blocking-time')}, cumulative layout shift ${metric('cumulative-layout-shift')}, speed index ${metric('speed-index')}`);
        const failed = Object.values(lhr.audits).filter((a) => a.scoreDisplayMode === 'error');
        if (failed.length > 0) {
            console.log(`  audits Lighthouse ${lhr.lighthouseVersion} could not run on this Chromium's traces:`);
            for (const a of failed) console.log(`    ${a.id}: ${a.errorMessage}`);
        }
        const below = Object.values(lhr.audits).filter((a) => a.score !== null && a.score < 1 &&
            ['binary', 'numeric', 'metricSavings'].includes(a.scoreDisplayMode));
        for (const a of below) console.log(`  below full marks: ${a.id} (${a.score}) ${a.displayValue ?? ''}`);
    } finally {
        await browser.close();
    }
}

const server = await startServer(site);
try {
    {
        const engine = await launchEngine(engineName);
        console.log(`Measured in ${engineName}: ${await engine.version()}\n`);
        await engine.close();
    }
    if (inChromium) await transferAndLoad();
    else console.log('Transfer size, load time and Lighthouse: in Chromium (--engine chromium), whose tools they are.');
    await cpuOfPlay();
    if (withLighthouse) await lighthouseReport();
    console.log(`\nload average ${loadavg().map((l) => l.toFixed(2)).join(' ')} (${cpus().length} cores)`);
} finally {
    server.stop();
}
