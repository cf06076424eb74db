// What a player does with the page, as one table of cases that runs in
// every browser engine (engines.mjs): each engine's test file
// (engine-ENGINE.test.mjs) runs the table in that engine.
//
//   ZK_WEB_DIR=build-web node --test tests/web/engine-*.test.mjs
//
// Every case opens a page of its own and ends finding no error on the
// console and no uncaught exception. What the screen shows is read from
// screenshots of the whole viewport, taken until they show what is looked
// for: a frame drawn by WebKit can reach its screen most of a second after
// the page drew it. The canvas is found on the whole viewport: Firefox
// rounds an element's clip at a half CSS pixel otherwise than it places
// the element.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { kErrorRecorder, launchEngine, needsRecorder } from './engines.mjs';
import { decodePng, kChargeTicks, kPatienceMs, startSiteServer } from './lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const site = join(resolve(root, process.env.ZK_WEB_DIR || 'build-web'), 'site');

const kWindowTitle = 'ゾルカミナン　ｖｅｒ1.00';
const kWidth = 326;
const kHeight = 307;
// A viewport every engine can have (WebKit's window is no narrower than
// its toolbar), where the playfield is at scale 1 with the button below
// it. Its height leaves the playfield half a CSS pixel off the grid, as
// an odd window height does.
const kViewport = { width: 480, height: 440 };
// Colours of the pictures and the title panel.
const kTitleOrange = [255, 128, 0];
const kTitleShadow = [192, 64, 0];
const kWallGrey = [222, 222, 222];
const kBevelWhite = [255, 255, 255];
const kBallGrey = [198, 198, 198];
// Where the playfield never changes while nothing is fired: the launch
// lane and the top left corner, left of every pocket's sweep and above the
// spring.
const kStillArea = { x: 0, y: 0, w: 60, h: 250 };
// The launch lane's wall, a line of one playfield pixel.
const kLaneWall = { x: 25, y: 100, w: 1, h: 150 };

// ---- the page, from outside ----

const ticks = (tab) => tab.evaluate(() => window.zorukaminan.ticks());
const shown = (tab) => tab.evaluate(() => window.zorukaminan.frame());
const balls = (tab, n) => tab.waitUntil(`the counter at 持ち球 ${n}`, (n) => window.zorukaminan.frame().label2 === `持ち球 ${n}`, n);
const leftTitle = (tab) => tab.waitUntil('the game started', () => !window.zorukaminan.frame().title.visible);
const boxOpen = (tab) => tab.evaluate(() => document.getElementById('gameover').open);

// Waits for the page's first frame, then counts the presses that reach the
// page, each with the game's tick count once the page has handled it: a
// driver's press may resolve before the page has had it.
async function ready(tab) {
    await tab.waitUntil('the first frame', () => performance.getEntriesByName('zorukaminan-first-frame').length > 0);
    await tab.evaluate(() => {
        window.testPresses = { count: 0, tick: -1 };
        for (const type of ['keydown', 'pointerdown']) {
            document.addEventListener(type, (e) => {
                if (e.repeat) return;
                window.testPresses.count += 1;
                window.testPresses.tick = window.zorukaminan.ticks();
            });
        }
    });
}

// Holds a press for `ticks` of the game's ticks from when the page had it,
// not for a set time: a page left without the CPU runs fewer ticks in a
// given time.
async function holdForTicks(tab, ticks, press, release) {
    const before = await tab.evaluate(() => window.testPresses.count);
    await press();
    await tab.waitUntil('the press reaching the page', (n) => window.testPresses.count > n, before);
    await tab.waitUntil(`${ticks} ticks of a held press`, (n) => window.zorukaminan.ticks() >= window.testPresses.tick + n, ticks);
    await release();
}

// Watches the page's canvas from inside, at every animation frame, for a
// ball on the top rail: a charged shot rides it for some ten ticks only,
// which a look from outside may miss. Started before the shot; resolves
// to a wait for the sight.
async function watchTopRail(tab) {
    await tab.evaluate(([r, g, b], width) => {
        window.onTopRailSeen = false;
        const canvas = document.querySelector('#playfield canvas');
        const k = canvas.width / width;
        const context = canvas.getContext('2d');
        const look = () => {
            const data = context.getImageData(70 * k, 0, 170 * k, 16 * k).data;
            let n = 0;
            for (let i = 0; i < data.length; i += 4) n += data[i] === r && data[i + 1] === g && data[i + 2] === b ? 1 : 0;
            if (n > 20 * k * k) window.onTopRailSeen = true;
            else requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
    }, kBallGrey, kWidth);
    return () => tab.waitUntil('the ball on the top rail', () => window.onTopRailSeen);
}

// A shot charged by holding `press` for kChargeTicks and fired by
// `release`: the ball rides the whole rail, out of every pocket's reach,
// so the counter goes down by one and stays. It is seen on the top rail.
async function chargedShot(tab, press, release) {
    const seen = await watchTopRail(tab);
    await holdForTicks(tab, kChargeTicks, press, release);
    await seen();
}

// ---- the screen ----

// Where the playfield's canvas is on the viewport, in device pixels (not
// whole where the layout put it off the grid), and the device's pixels a
// CSS pixel.
const placeOf = (tab) => tab.evaluate(() => {
    const r = document.querySelector('#playfield canvas').getBoundingClientRect();
    return { x: r.x * devicePixelRatio, y: r.y * devicePixelRatio, k: devicePixelRatio };
});

// How many device pixels of the playfield rectangle `r` show `colour`.
function countColour(shot, place, r, [red, green, blue]) {
    const x0 = Math.round(place.x + r.x * place.k);
    const y0 = Math.round(place.y + r.y * place.k);
    let n = 0;
    for (let y = y0; y < y0 + r.h * place.k; ++y) {
        for (let x = x0; x < x0 + r.w * place.k; ++x) {
            const i = (y * shot.width + x) * 3;
            n += shot.rgb[i] === red && shot.rgb[i + 1] === green && shot.rgb[i + 2] === blue ? 1 : 0;
        }
    }
    return n;
}

// Screenshots of the viewport until `check(shot)` finds nothing amiss (it
// answers what is wrong, or null); the last answer is the failure's.
async function waitForScreen(tab, what, check) {
    const until = Date.now() + kPatienceMs;
    for (;;) {
        const shot = await tab.screenshot();
        const wrong = check(shot);
        if (wrong === null) return shot;
        if (Date.now() > until) throw new Error(`${what}: not within ${kPatienceMs / 1000} s: ${wrong}`);
    }
}

// The first of the whole device pixel offsets next to (x, y) at which
// `image` shows on `shot` pixel for pixel, as { x, y }, and otherwise the
// fewest pixels that differ at any of them.
function findImage(shot, image, x, y) {
    let fewest = Infinity;
    for (const oy of new Set([Math.floor(y), Math.ceil(y), Math.floor(y) - 1, Math.ceil(y) + 1])) {
        for (const ox of new Set([Math.floor(x), Math.ceil(x), Math.floor(x) - 1, Math.ceil(x) + 1])) {
            if (ox < 0 || oy < 0 || ox + image.width > shot.width || oy + image.height > shot.height) continue;
            let differ = 0;
            for (let row = 0; row < image.height && differ < fewest; ++row) {
                const a = shot.rgb.subarray(((oy + row) * shot.width + ox) * 3, ((oy + row) * shot.width + ox + image.width) * 3);
                const b = image.rgb.subarray(row * image.width * 3, (row + 1) * image.width * 3);
                if (a.equals(b)) continue;
                for (let i = 0; i < a.length; i += 3) differ += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2] ? 1 : 0;
            }
            if (differ === 0) return { x: ox, y: oy };
            fewest = Math.min(fewest, differ);
        }
    }
    return { differ: fewest };
}

// ---- the cases ----

// Each case gets `open(options)`, which gives a ready page of its own in
// the engine (closed, and checked for errors, after the case), `engine`
// and `server`, the site's host.
const cases = [
    ['loads without an error, titled as the window, and draws the title panel', async ({ open }) => {
        const tab = await open();
        assert.equal(await tab.evaluate(() => document.title), kWindowTitle);
        assert.ok(await tab.evaluate(() => document.fonts.check('16px "Zorukaminan Gothic"', 'ゾルカミナン')), 'the font is not loaded');
        const place = await placeOf(tab);
        const title = { x: 0, y: 20, w: kWidth, h: 70 };
        await waitForScreen(tab, 'the title panel on the screen', (shot) => {
            const orange = countColour(shot, place, title, kTitleOrange);
            const shadow = countColour(shot, place, title, kTitleShadow);
            const wall = countColour(shot, place, { x: 20, y: 80, w: 10, h: 150 }, kWallGrey);
            if (orange <= 500 || shadow <= 50) return `the title word: ${orange} orange, ${shadow} shadow pixels`;
            return wall === 0 ? null : `the lane wall shows through the title (${wall} pixels)`;
        });
    }],

    ['a key starts the game, and the Down arrow held and released fires (counter 29)', async ({ open }) => {
        const tab = await open();
        await tab.press('KeyA');
        await leftTitle(tab);
        // The playfield's art is drawn where the picture has it.
        const place = await placeOf(tab);
        await waitForScreen(tab, 'the playfield on the screen', (shot) => {
            const wall = countColour(shot, place, kLaneWall, kWallGrey);
            const bevel = countColour(shot, place, { x: 0, y: 0, w: 70, h: 70 }, kBevelWhite);
            return wall === kLaneWall.h && bevel >= 60 ? null : `lane wall ${wall} pixels, bevel ${bevel}`;
        });
        // The Down arrow does not scroll the page: the page takes it.
        await tab.evaluate(() => {
            window.downTaken = [];
            addEventListener('keydown', (e) => { if (e.keyCode === 40) window.downTaken.push(e.defaultPrevented); });
        });
        await chargedShot(tab, () => tab.keyDown('ArrowDown'), () => tab.keyUp('ArrowDown'));
        await balls(tab, 29);
        const taken = await tab.evaluate(() => window.downTaken);
        assert.ok(taken.length > 0 && taken.every(Boolean), `the Down arrow's default: ${taken}`);
    }],

    ['the mouse held on the playfield leaves the title, and held again charges and fires', async ({ open }) => {
        const tab = await open();
        const field = await tab.evaluate(() => {
            const r = document.getElementById('playfield').getBoundingClientRect();
            return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
        });
        // The press that starts the game charges nothing: its release
        // fires the first ball straight down the far left.
        await tab.pointerDown(field.x, field.y);
        await leftTitle(tab);
        await tab.pointerUp();
        await balls(tab, 29);
        await chargedShot(tab, () => tab.pointerDown(field.x, field.y), () => tab.pointerUp());
        await balls(tab, 28);
    }],

    ['the ↓ button from the keyboard: Tab reaches it, Space and Enter held on it charge and fire', async ({ open }) => {
        const tab = await open();
        // Tab is a key like any other on the title: it starts the game.
        await tab.press('Tab');
        await leftTitle(tab);
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'down');
        const pressed = () => tab.evaluate(() => document.getElementById('down').getAttribute('aria-pressed'));
        let counter = 30;
        for (const key of ['Space', 'Enter']) {
            await chargedShot(tab, async () => {
                await tab.keyDown(key);
                await tab.waitUntil(`the button pressed by ${key}`, () => document.getElementById('down').getAttribute('aria-pressed') === 'true');
            }, () => tab.keyUp(key));
            await balls(tab, --counter);
            assert.equal(await pressed(), 'false');
        }
        // No click of the browser's own came after the keys: one shot each.
        // The ball after them stays in its row for a while of play.
        const now = await ticks(tab);
        await tab.waitUntil('some 30 ticks of play', (t) => window.zorukaminan.ticks() >= t + 30, now);
        assert.equal((await shown(tab)).sprites[2].top, 500, 'a third ball was fired');
        assert.equal((await shown(tab)).label2, `持ち球 ${counter}`);
    }],

    ['after one visit it plays offline, through its service worker, and a reload plays', async ({ open, inject }) => {
        // A host of its own: an origin, and so a worker and caches, of its own.
        const host = await startSiteServer(site, { inject });
        try {
            const tab = await open({ url: host.url, unexpected: /not-in-the-site/ });
            const files = JSON.parse(/const kFiles = (\[[^\]]*\]);/.exec(readFileSync(join(site, 'sw.js'), 'utf8'))[1].replace(/,\s*\]$/, ']'));
            await tab.waitUntil('the worker keeping every file', async (n) => {
                if (!(await navigator.serviceWorker.getRegistration())?.active) return false;
                const names = await caches.keys();
                return names.length === 1 && (await (await caches.open(names[0])).keys()).length === n;
            }, files.length);
            // Every connection to the host is dropped from now on.
            host.setOffline(true);
            await tab.reload();
            await ready(tab);
            assert.equal((await shown(tab)).title.visible, true);
            assert.equal(await tab.evaluate(() => fetch('not-in-the-site.txt').then(() => 'fetched', () => 'failed')), 'failed',
                'the host is still there');
            await tab.press('KeyA');
            await leftTitle(tab);
            await chargedShot(tab, () => tab.keyDown('ArrowDown'), () => tab.keyUp('ArrowDown'));
            await balls(tab, 29);
        } finally {
            await host.stop();
        }
    }],

    ...[1, 2].map((scale) => [`crisp at device pixel ratio ${scale}: the canvas in device pixels, shown pixel for pixel, the pictures enlarged nearest-neighbour`, async ({ open }) => {
        const tab = await open({ scale });
        const canvas = await tab.evaluate(() => {
            const c = document.querySelector('#playfield canvas');
            return { ratio: devicePixelRatio, width: c.width, height: c.height, png: c.toDataURL('image/png') };
        });
        assert.equal(canvas.ratio, scale);
        assert.deepEqual([canvas.width, canvas.height], [kWidth * scale, kHeight * scale]);
        // The title panel, drawn at the device's resolution, on the screen
        // exactly as on the canvas: nothing enlarged or smoothed it.
        const drawn = decodePng(Buffer.from(canvas.png.replace(/^data:image\/png;base64,/, ''), 'base64'));
        const place = await placeOf(tab);
        let at = null;
        await waitForScreen(tab, 'the canvas on the screen pixel for pixel', (shot) => {
            const found = findImage(shot, drawn, place.x, place.y);
            if (found.differ !== undefined) return `${found.differ} pixels differ, at the best place near (${place.x}, ${place.y})`;
            at = found;
            return null;
        });
        // In play, the pictures: every playfield pixel a square of
        // `scale` x `scale` device pixels of the picture's colour.
        await tab.press('KeyA');
        await leftTitle(tab);
        const background = decodePng(readFileSync(join(site, 'pictures/background.png')));
        const still = { width: kStillArea.w * scale, height: kStillArea.h * scale, rgb: Buffer.alloc(kStillArea.w * kStillArea.h * scale * scale * 3) };
        for (let y = 0; y < still.height; ++y) {
            for (let x = 0; x < still.width; ++x) {
                const from = (Math.floor(y / scale) * background.width + Math.floor(x / scale)) * 3;
                background.rgb.copy(still.rgb, (y * still.width + x) * 3, from, from + 3);
            }
        }
        await waitForScreen(tab, 'the background enlarged pixel for pixel', (shot) => {
            const found = findImage(shot, still, at.x, at.y);
            if (found.differ !== undefined) return `${found.differ} pixels differ`;
            return found.x === at.x && found.y === at.y ? null : `the playfield moved from (${at.x}, ${at.y}) to (${found.x}, ${found.y})`;
        });
    }]),

    ['a game of quick shots ends in the GAME OVER box; Enter closes it and the title is back', async ({ open }) => {
        const tab = await open();
        await tab.press('KeyA');
        await leftTitle(tab);
        // Quick shots, a press and release a tick or two apart, until the
        // game asks for the box: some 140 ticks of play. The deadline is a
        // failure bound only.
        const deadline = Date.now() + 2 * kPatienceMs;
        while (!(await boxOpen(tab))) {
            assert.ok(Date.now() < deadline, `no game-over box within ${2 * kPatienceMs / 1000} s of quick shots`);
            await tab.press('ArrowDown');
            await tab.waitUntil('the next tick but one', (t) => window.zorukaminan.ticks() >= t + 2 || document.getElementById('gameover').open,
                await ticks(tab));
        }
        const box = await tab.evaluate(() => ({
            title: document.getElementById('gameover-title').textContent,
            prompt: document.getElementById('gameover-prompt').textContent,
            focused: document.activeElement.id,
        }));
        assert.equal(box.title, 'GAME OVER');
        assert.match(box.prompt, /^SCORE \d+$/);
        assert.equal(box.focused, 'gameover-ok');
        // Behind it, the frame as it stood when the game asked: the counter at 0.
        assert.equal((await shown(tab)).label2, '持ち球 0');
        const ticksAtBox = await ticks(tab);
        await tab.press('Enter');
        // The page hears of it from the box's close event, a task after
        // the box is shut: then the title panel is back, on the screen
        // too, and the key that closed the box started no game.
        await tab.waitUntil('the title panel back', () => !document.getElementById('gameover').open &&
            window.zorukaminan.frame().title.visible);
        const place = await placeOf(tab);
        await waitForScreen(tab, 'the title panel back on the screen', (shot) => {
            const orange = countColour(shot, place, { x: 0, y: 20, w: kWidth, h: 70 }, kTitleOrange);
            return orange > 500 ? null : `${orange} orange pixels`;
        });
        assert.equal((await shown(tab)).title.visible, true);
        assert.equal(await ticks(tab), ticksAtBox);
        // The next key is the game's again.
        await tab.press('KeyC');
        await leftTitle(tab);
    }],
];

// The table in the engine `name`, in a browser started once for all of it.
export function engineCases(name) {
    describe(`the page in ${name}`, () => {
        let engine;
        let server;
        const inject = needsRecorder(name) ? kErrorRecorder : '';
        before(async () => {
            server = await startSiteServer(site, { inject });
            engine = await launchEngine(name);
            process.stdout.write(`# ${name}: ${await engine.version()}\n`);
        });
        after(async () => {
            await engine?.close();
            await server?.stop();
        });

        for (const [what, run] of cases) {
            test(what, async () => {
                const tabs = [];
                // A page of the site at `scale`, from `url` (by default the
                // site's host); its errors but those matching `unexpected`
                // (what the case asks for) fail the case.
                const open = async ({ url = server.url, scale = 1, unexpected = null } = {}) => {
                    const tab = await engine.open(url, { ...kViewport, scale });
                    tabs.push({ tab, unexpected });
                    await ready(tab);
                    return tab;
                };
                try {
                    await run({ open, engine, server, inject });
                    for (const { tab, unexpected } of tabs) {
                        const errors = (await tab.errors()).filter((e) => !unexpected?.test(e));
                        assert.deepEqual(errors, []);
                    }
                } finally {
                    for (const { tab } of tabs) await tab.close().catch(() => {});
                }
            });
        }
    });
}
