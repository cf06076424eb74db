// The pages the game's page is measured against, the player that plays
// them all alike, and the command line: what measure.mjs (what the page
// costs) and profile.mjs (where it goes) share.
import { statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { sleep } from './lib.mjs';

// ---- the tools' command line ----

// The value of --NAME on the command line, or `fallback`.
export function option(name, fallback) {
    const at = process.argv.indexOf(`--${name}`);
    return at >= 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
}

// The built site of --site (build-web/site by default), as a full path; if
// it is not built, says so on standard error for `tool` and exits 1.
export function siteOrExit(tool) {
    const site = resolve(option('site', 'build-web/site'));
    try {
        statSync(join(site, 'index.html'));
    } catch {
        process.stderr.write(`${tool}: no site in ${site}: build it with ./dev web build\n`);
        process.exit(1);
    }
    return site;
}

// ---- the pages ----

// What can be played: the game's page and those it is compared with.
export const kPageKinds = ['game', 'floor', 'pixel', 'empty'];

// The playfield's size in its own pixels.
export const kWidth = 326;
export const kHeight = 307;
// Windows that give the playfield scale 1 and scale 2 (one device pixel a
// CSS pixel): the layout's largest whole scale that fits. (WebKit's
// window is no narrower than its toolbar, some 450 pixels: still scale 1.)
const kWindows = { 1: { width: 400, height: 420 }, 2: { width: 800, height: 760 } };

// A canvas of the given size that has, each frame, the next of `changes`
// (frames of [x, y, width, height] rectangles, in turn) filled with one of
// two colours in turn.
function canvasPage(canvasWidth, canvasHeight, changes) {
    document.documentElement.innerHTML = '<body style="margin:0;background:#000;display:flex;height:100vh;align-items:center;justify-content:center"></body>';
    const canvas = document.createElement('canvas');
    canvas.width = canvasWidth;
    canvas.height = canvasHeight;
    document.body.appendChild(canvas);
    const context = canvas.getContext('2d', { alpha: false });
    let n = 0;
    window.framesSeen = 0;
    const frame = () => {
        context.fillStyle = ++n % 2 ? '#010101' : '#000';
        for (const [x, y, width, height] of changes[n % changes.length]) context.fillRect(x, y, width, height);
        ++window.framesSeen;
        requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
}

// The pages compared with the game, made from any page of the server.
const kOnePixel = [[[0, 0, 1, 1]]];
const kOtherPages = {
    pixel: (canvasWidth, canvasHeight) => [canvasPage, canvasWidth, canvasHeight, kOnePixel],
    floor: (canvasWidth, canvasHeight, changes) => [canvasPage, canvasWidth, canvasHeight, changes],
    empty: () => [() => {
        document.documentElement.innerHTML = '<body style="background:#000"></body>';
        window.framesSeen = 0;
        const frame = () => {
            ++window.framesSeen;
            requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
    }],
};

// Opens `what` ('game', 'floor', 'pixel' or 'empty') from the site at
// `siteUrl` in `engine` (engines.mjs) at playfield `scale`: the game up to
// its first frame, the others made on a page of the site; the floor page
// draws `changes`. Gives the tab.
export async function openIn(engine, siteUrl, what, scale, changes = []) {
    if (what === 'game') {
        const tab = await engine.open(siteUrl, kWindows[scale]);
        await tab.waitUntil('the first frame', () => performance.getEntriesByName('zorukaminan-first-frame').length > 0);
        const shown = await tab.evaluate(() => Number(document.documentElement.dataset.zkScale));
        if (shown !== scale) throw new Error(`the playfield is at scale ${shown}, not ${scale}`);
        return tab;
    }
    const tab = await engine.open(`${siteUrl}fonts/LICENSE.txt`, kWindows[scale]);
    const [make, ...args] = kOtherPages[what](kWidth * scale, kHeight * scale, changes);
    await tab.evaluate(make, ...args);
    return tab;
}

// The player: mostly short holds over the pockets, now and then a long
// one; after a game over, OK and a new game. The same keys for every page,
// sent to all of `pages` ({ tab, what }: tabs of engines.mjs) at once, for
// `seconds`; gives the seconds it played.
export async function play(pages, seconds) {
    const start = Date.now();
    let seed = 20261213;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648);
    const all = (action) => Promise.all(pages.map(({ tab }) => action(tab)));
    while (Date.now() - start < seconds * 1000) {
        // Every page is asked, so each pays the driver's round trip alike;
        // only the game has a box to answer.
        const boxes = await all((tab) => tab.evaluate(() => document.getElementById('gameover')?.open === true));
        for (const [i, { tab }] of pages.entries()) {
            if (boxes[i]) await tab.press('Enter');
        }
        const hold = random() < 0.8 ? 60 + random() * 130 : 300 + random() * 400;
        await all((tab) => tab.keyDown('ArrowDown'));
        await sleep(hold);
        await all((tab) => tab.keyUp('ArrowDown'));
        await sleep(80 + random() * 150);
    }
    return (Date.now() - start) / 1000;
}
