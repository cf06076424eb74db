// What the browser front end costs, as figures (a measurement, not a test:
// it never fails on a slow machine).
//
//   ./dev web measure [SECONDS]      (or, with the site built and npm ci run
//   node tests/web/measure.mjs [--site build-web/site] [--seconds 10] [--loads 15])
//
// - transfer size: every file the page fetches to show its first frame, each
//   gzip -9 as a server would send it, summed (goal <= 200 KB);
// - load to first drawn frame: navigation start to the page's first drawn
//   frame, in a fresh browser context each time (nothing cached), on
//   loopback (goal <= 300 ms; median and worst of --loads);
// - CPU per second of play: the game played by a scripted player beside an
//   empty page that only runs requestAnimationFrame, both open at once in one
//   browser, given the same keys; main-thread task time of each
//   (Performance.getMetrics TaskDuration) per second (goal <= 1.25 x the
//   empty page's).
import { readFileSync, statSync } from 'node:fs';
import { cpus, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchBrowser, sleep, startServer } from './lib.mjs';

function option(name, fallback) {
    const at = process.argv.indexOf(`--${name}`);
    return at >= 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}
const site = resolve(option('site', 'build-web/site'));
const seconds = Number(option('seconds', '10'));
const loads = Number(option('loads', '15'));
if (!(seconds > 0) || !(loads > 0)) {
    process.stderr.write('usage: node tests/web/measure.mjs [--site DIR] [--seconds S] [--loads N]\n');
    process.exit(2);
}
try {
    statSync(join(site, 'index.html'));
} catch {
    process.stderr.write(`measure: no site in ${site}: build it with ./dev web build\n`);
    process.exit(1);
}

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};

const server = await startServer(site);
const browser = await launchBrowser();
try {
    // ---- transfer size and load time ----
    let files = [];
    const firstFrames = [];
    for (let i = 0; i < loads; ++i) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({ width: 800, height: 700 });
        await page.goto(server.url);
        await page.waitForFunction(() => performance.getEntriesByName('zorukaminan-first-frame').length > 0);
        const { firstFrame, resources } = await page.evaluate(() => ({
            firstFrame: performance.getEntriesByName('zorukaminan-first-frame')[0].startTime,
            resources: performance.getEntriesByType('resource').map((r) => new URL(r.name).pathname),
        }));
        firstFrames.push(firstFrame);
        if (i === 0) files = ['/index.html', ...new Set(resources)].sort();
        await context.close();
    }

    console.log('Transfer size (each file gzip -9, as fetched for the first frame):');
    let raw = 0;
    let packed = 0;
    for (const path of files) {
        const data = readFileSync(join(site, path));
        const gz = gzipSync(data, { level: 9 }).length;
        raw += data.length;
        packed += gz;
        console.log(`  ${path.padEnd(36)} ${String(data.length).padStart(8)} B  ${String(gz).padStart(8)} B gzip`);
    }
    console.log(`  ${'total'.padEnd(36)} ${String(raw).padStart(8)} B  ${String(packed).padStart(8)} B gzip = ${(packed / 1024).toFixed(1)} KiB (goal <= 200 KB)`);

    console.log(`\nLoad to first drawn frame, ${loads} cold loads on loopback: median ${median(firstFrames).toFixed(0)} ms, ` +
        `best ${Math.min(...firstFrames).toFixed(0)} ms, worst ${Math.max(...firstFrames).toFixed(0)} ms (goal <= 300 ms)`);

    // ---- CPU per second of play ----
    // Each in a window of its own: a tab behind another is hidden, and a
    // hidden page gets no animation frames. A third page, for reference
    // only: one that changes one pixel of a playfield-sized canvas on every
    // frame, what any page that animates pays the browser at least.
    const game = await browser.newPage({ type: 'window' });
    const empty = await browser.newPage({ type: 'window' });
    const pixel = await browser.newPage({ type: 'window' });
    const pages = [game, empty, pixel];
    for (const page of pages) await page.setViewport({ width: 800, height: 700 });
    await game.goto(server.url);
    await game.waitForFunction(() => performance.getEntriesByName('zorukaminan-first-frame').length > 0);
    await empty.goto(`${server.url}fonts/LICENSE.txt`);  // any page of the same server, then emptied
    await empty.evaluate(() => {
        document.documentElement.innerHTML = '<body style="background:#000"></body>';
        const frame = () => requestAnimationFrame(frame);
        requestAnimationFrame(frame);
    });
    await pixel.goto(`${server.url}fonts/LICENSE.txt`);
    await pixel.evaluate(() => {
        document.documentElement.innerHTML = '<body style="background:#000"><canvas width="326" height="307"></canvas></body>';
        const context = document.querySelector('canvas').getContext('2d');
        let n = 0;
        const frame = () => {
            context.fillStyle = ++n % 2 ? '#010101' : '#000';
            context.fillRect(0, 0, 1, 1);
            requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
    });
    // Every page counts its animation frames.
    for (const page of pages) {
        await page.evaluate(() => {
            window.framesSeen = 0;
            const count = () => { ++window.framesSeen; requestAnimationFrame(count); };
            requestAnimationFrame(count);
        });
    }
    const sessions = await Promise.all(pages.map(async (page) => {
        const session = await page.createCDPSession();
        await session.send('Performance.enable', { timeDomain: 'threadTicks' });
        return session;
    }));
    const taskSeconds = async (session) => {
        const { metrics } = await session.send('Performance.getMetrics');
        return metrics.find((m) => m.name === 'TaskDuration').value;
    };
    const visibility = await Promise.all(pages.map((p) => p.evaluate(() => document.visibilityState)));

    const before = await Promise.all(sessions.map(taskSeconds));
    const framesBefore = await Promise.all(pages.map((p) => p.evaluate(() => window.framesSeen)));
    const ticksBefore = await game.evaluate(() => window.zorukaminan.ticks());
    const start = Date.now();
    // The player: mostly short holds over the pockets, now and then a long
    // one; after a game over, OK and a new game.
    let seed = 20261213;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    while (Date.now() - start < seconds * 1000) {
        if (await game.evaluate(() => document.getElementById('gameover').open)) {
            for (const page of pages) await page.keyboard.press('Enter');
            await sleep(100);
        }
        const hold = random() < 0.8 ? 60 + random() * 130 : 300 + random() * 400;
        await Promise.all(pages.map((p) => p.keyboard.down('ArrowDown')));
        await sleep(hold);
        await Promise.all(pages.map((p) => p.keyboard.up('ArrowDown')));
        await sleep(80 + random() * 150);
    }
    const elapsed = (Date.now() - start) / 1000;
    const after = await Promise.all(sessions.map(taskSeconds));
    const framesAfter = await Promise.all(pages.map((p) => p.evaluate(() => window.framesSeen)));
    const ticksAfter = await game.evaluate(() => window.zorukaminan.ticks());

    const perSecond = after.map((a, i) => (a - before[i]) / elapsed);
    console.log(`\nCPU per second of play, ${elapsed.toFixed(1)} s, the pages ${visibility.join('/')}:`);
    console.log(`  game page  ${(perSecond[0] * 1000).toFixed(1)} ms main-thread task time a second, ` +
        `${((framesAfter[0] - framesBefore[0]) / elapsed).toFixed(1)} frames/s, ${((ticksAfter - ticksBefore) / elapsed).toFixed(1)} ticks/s`);
    console.log(`  empty page ${(perSecond[1] * 1000).toFixed(1)} ms main-thread task time a second, ` +
        `${((framesAfter[1] - framesBefore[1]) / elapsed).toFixed(1)} frames/s`);
    console.log(`  ratio      ${(perSecond[0] / perSecond[1]).toFixed(2)} x (goal <= 1.25 x)`);
    console.log(`  for reference, a page changing one pixel of a ${326}x${307} canvas every frame: ` +
        `${(perSecond[2] * 1000).toFixed(1)} ms a second, ${(perSecond[2] / perSecond[1]).toFixed(2)} x the empty page`);
    console.log(`  load average ${loadavg().map((l) => l.toFixed(2)).join(' ')} (${cpus().length} cores)`);
} finally {
    await browser.close();
    server.stop();
}
