// The browser front end in Debian's headless Chromium, and the simulator
// built for node against the native one. What every engine is checked for
// is in engine_cases.mjs, run in Chromium too.
//
//   ZK_WEB_DIR=build-web ZK_NATIVE_BIN=build/bin node --test tests/web/
//
// ZK_WEB_DIR is the emscripten build (site/, zorukaminan-sim.js) and
// ZK_NATIVE_BIN the desktop build's programs (zorukaminan-sim and
// web_desktop_frames, which draws known frames with the desktop's code).
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
    decodePng, drawn, holdForTicks, kChargeTicks, kPatienceMs, launchBrowser, readPpm, sleep, startServer, waitUntil,
} from './lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const webDir = resolve(root, process.env.ZK_WEB_DIR || 'build-web');
const nativeBin = resolve(root, process.env.ZK_NATIVE_BIN || 'build/bin');
const site = join(webDir, 'site');
const goldenDir = join(root, 'tests/golden');

const kWidth = 326;
const kHeight = 307;
const kBalls = 5;
// The tick period, in ms: 64 ticks a second.
const kTickMs = 1000 / 64;
// Colours of the pictures and the title panel.
const kTitleOrange = [255, 128, 0];
const kBallGrey = [198, 198, 198];
const kBevelWhite = [255, 255, 255];
const kWallGrey = [222, 222, 222];
// The label boxes, where the text is the font's and not the pictures'.
const kLabel1Inner = { x: 153, y: 153, w: 55, h: 33 };
const kLabel2Box = { x: 0, y: 288, w: 97, h: 25 };

// ---- the simulator ----

function runSim(command, args, script) {
    const run = spawnSync(command, args, { input: script, maxBuffer: 64 << 20 });
    if (run.error) throw run.error;
    return { status: run.status, stdout: run.stdout, stderr: run.stderr.toString() };
}

describe('zorukaminan-sim in WebAssembly', () => {
    const wasmSim = (script) => runSim(process.execPath, [join(webDir, 'zorukaminan-sim.js')], script);
    const nativeSim = (script) => runSim(join(nativeBin, 'zorukaminan-sim'), [], script);

    const goldens = readdirSync(goldenDir).filter((f) => f.endsWith('.script')).sort();
    test('there are golden scripts to play', () => assert.ok(goldens.length > 0));
    for (const name of goldens) {
        test(`plays ${name} to its golden trace, byte for byte, as the native one does`, () => {
            const script = readFileSync(join(goldenDir, name));
            const expected = readFileSync(join(goldenDir, name.replace(/\.script$/, '.trace')));
            for (const [which, run] of [['wasm', wasmSim], ['native', nativeSim]]) {
                const got = run(script);
                assert.equal(got.status, 0, `${which}: ${got.stderr}`);
                assert.equal(got.stderr, '', which);
                assert.ok(got.stdout.equals(expected), `${which} trace of ${name} differs from the golden one`);
            }
        });
    }

    // The numbers read and written by the two builds' different C++
    // libraries, and the refusals, at their edges.
    const edges = [
        ['tiny, huge and rounding draws', 'keydown 32\nkeydown\ntick 3\nkeyup\nrand 5e-324 0.1 0.30000000000000004 0.9999999999999999 1e-5\ntick 40\n'],
        ['draws from the generator after a reseed', 'seed 18446744073709551615\nkeydown 32\nkeydown\nkeyup\ntick 60\n'],
        ['a number with an exponent', 'rand 2.5e-1 25E-2\nkeydown 1\nkeydown\nkeyup\ntick 30\n'],
        ['a subnormal number', 'rand 4e-320\nkeydown 1\nkeydown\nkeyup\ntick 30\n'],
        ['a number too small to hold', 'rand 1e-400\n'],
        ['a number out of range', 'rand 1\n'],
        ['a plus sign', 'rand +0.5\n'],
        ['a hexadecimal number', 'rand 0x1p-2\n'],
        ['not a number', 'rand nan\n'],
        ['infinity', 'rand -inf\n'],
        ['a dangling exponent', 'rand 1e\n'],
        ['a key code out of range', 'keydown 40000\n'],
        ['an unknown command', 'jump\n'],
        ['a tick count that is negative', 'tick -1\n'],
    ];
    for (const [what, script] of edges) {
        test(`answers ${what} as the native one does`, () => {
            const wasm = wasmSim(script);
            const native = nativeSim(script);
            assert.equal(wasm.status, native.status);
            assert.equal(wasm.stderr, native.stderr);
            assert.ok(wasm.stdout.equals(native.stdout), `traces differ:\n${wasm.stdout}\n---\n${native.stdout}`);
        });
    }
});

// ---- the site ----

describe('the site', () => {
    test('holds the font under a name of its own, with its licence and a note of the changes', () => {
        const check = spawnSync('/usr/bin/python3', ['-c', `
import json, sys
from fontTools.ttLib import TTFont
font = TTFont(sys.argv[1])
names = [(r.nameID, r.toUnicode()) for r in font['name'].names]
print(json.dumps({'names': names, 'chars': sorted(chr(c) for c in font.getBestCmap())}))
`, join(site, 'fonts/zorukaminan-gothic.woff2')]);
        assert.equal(check.status, 0, check.stderr.toString());
        const { names, chars } = JSON.parse(check.stdout);
        const naming = names.filter(([id]) => [1, 3, 4, 6, 16, 17, 18].includes(id));
        assert.ok(naming.length > 0);
        for (const [id, value] of naming) {
            assert.doesNotMatch(value, /IPA|ipag/i, `name record ${id} still names the original`);
        }
        assert.ok(names.some(([id, value]) => id === 1 && value === 'Zorukaminan Gothic'));
        // The licence's own records stay.
        assert.ok(names.some(([id, value]) => id === 13 && /ipa_font_license/.test(value)));
        const texts = readFileSync(join(webDir, 'web/game_texts.txt'), 'utf8');
        assert.deepEqual(chars, [...new Set(texts)].sort(), 'the font holds exactly the characters the game shows');
        assert.match(readFileSync(join(site, 'fonts/LICENSE.txt'), 'utf8'), /IPA Font License Agreement v1\.0/);
        const note = readFileSync(join(site, 'fonts/README.txt'), 'utf8');
        assert.match(note, /What was changed/);
        assert.match(note, /Putting the original in its place/);
        const files = spawnSync('find', [site, '-type', 'f']).stdout.toString();
        assert.doesNotMatch(files, /ipa/i, 'no file of the site is named after the original font');
    });
});

describe('the page in Chromium', () => {
    let server;
    let browser;
    before(async () => {
        server = await startServer(site);
        browser = await launchBrowser();
    });
    after(async () => {
        await browser?.close();
        server?.stop();
    });

    // A fresh page at scale 1 (one device pixel per playfield pixel), its
    // console errors and uncaught exceptions collected.
    // `init`, if given, runs in the page before any script of its own.
    async function openPage({ width = 400, height = 420, scale = 1, touch = false, init = null } = {}) {
        // A window of its own: a tab behind another would be hidden.
        const page = await browser.newPage({ type: 'window' });
        const errors = [];
        page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
        page.on('pageerror', (e) => errors.push(e.message));
        page.on('requestfailed', (r) => errors.push(`${r.url()}: ${r.failure()?.errorText}`));
        await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch });
        if (init) await page.evaluateOnNewDocument(init);
        await page.goto(server.url, { waitUntil: 'load' });
        await page.waitForFunction(() => performance.getEntriesByName('zorukaminan-first-frame').length > 0,
            { timeout: kPatienceMs });
        return { page, errors };
    }

    // What the screen shows of the element `selector`, as RGB.
    async function screenshotOf(page, selector) {
        const box = await (await page.$(selector)).boundingBox();
        const png = await page.screenshot({ clip: box, captureBeyondViewport: false });
        return decodePng(Buffer.from(png));
    }
    // How many pixels of the playfield rectangle show exactly `colour` on
    // the screen now (at one device pixel per playfield pixel).
    async function countColour(page, { x, y, w, h }, [r, g, b]) {
        const shot = await screenshotOf(page, '#playfield');
        let n = 0;
        for (let py = y; py < Math.min(y + h, shot.height); ++py) {
            for (let px = x; px < Math.min(x + w, shot.width); ++px) {
                const i = (py * shot.width + px) * 3;
                n += shot.rgb[i] === r && shot.rgb[i + 1] === g && shot.rgb[i + 2] === b ? 1 : 0;
            }
        }
        return n;
    }
    const shown = (page) => page.evaluate(() => window.zorukaminan.frame());
    const ticks = (page) => page.evaluate(() => window.zorukaminan.ticks());
    const dialogState = (page) => page.evaluate(() => {
        const box = document.getElementById('gameover');
        return { open: box.open, title: box.querySelector('h2').textContent, prompt: box.querySelector('p').textContent };
    });

    // Quick shots, each pressed and released at once, until the game asks
    // for the game-over box: some 140 ticks, 2 s on an idle machine. The
    // deadline is a failure bound only.
    async function playToGameOver(page) {
        await page.keyboard.press('KeyA');
        const deadline = Date.now() + 2 * kPatienceMs;
        while (!(await dialogState(page)).open) {
            assert.ok(Date.now() < deadline, `no game-over box within ${2 * kPatienceMs / 1000} s of quick shots`);
            await page.keyboard.press('ArrowDown');
            await sleep(40);
        }
    }

    // A file of the site that cannot be had: one line on the page and on
    // the console naming it, and no game.
    const missing = [
        ['a picture', /pictures\/ball\.png$/, /ball\.png/],
        ['the font', /\.woff2$/, /zorukaminan-gothic\.woff2/],
        ['the game', /zorukaminan\.wasm$/, /zorukaminan\.wasm/],
    ];
    for (const [what, url, named] of missing) {
        test(`without ${what} the page says which file it could not load`, async () => {
            const page = await browser.newPage({ type: 'window' });
            const errors = [];
            page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
            // From the network, not from an earlier page's service worker.
            await page.setBypassServiceWorker(true);
            await page.setRequestInterception(true);
            page.on('request', (r) => (url.test(r.url()) ? r.respond({ status: 404, body: '' }) : r.continue()));
            await page.goto(server.url, { waitUntil: 'load' });
            await page.waitForFunction(() => !document.getElementById('failure').hidden, { timeout: kPatienceMs });
            const note = await page.$eval('#failure', (e) => e.textContent);
            assert.match(note, named);
            assert.ok(errors.some((e) => /^zorukaminan: /.test(e) && named.test(e)), errors.join('\n'));
            assert.equal(await page.evaluate(() => window.zorukaminan), undefined);
            await page.close();
        });
    }

    // The browser's own keys (F11 fullscreen, Alt, Ctrl+...) never reach
    // the game: on the title they start no game, and across a charge they
    // leave it as it is, so one ball goes with the whole charge.
    test("the browser's own keys start no game and leave a charge as it is", async () => {
        const { page, errors } = await openPage();
        const browserKeys = async () => {
            // None that would reload the page or leave it in the browser
            // under test.
            for (const key of ['F11', 'F1', 'F2', 'Alt', 'Control', 'Meta']) await page.keyboard.press(key);
            await page.keyboard.down('Control');
            await page.keyboard.press('Digit0');
            await page.keyboard.up('Control');
        };
        await browserKeys();
        await drawn(page);
        assert.equal((await shown(page)).title.visible, true, 'a browser key started a game');
        await page.keyboard.press('KeyA');
        await page.waitForFunction(() => !window.zorukaminan.frame().title.visible);
        await chargedShot(page, async () => {
            await page.keyboard.down('ArrowDown');
            await browserKeys();
        }, () => page.keyboard.up('ArrowDown'));
        await balls(page, 29);
        assert.deepEqual(errors, []);
        await page.close();
    });

    // Each way to close the box; in every one, keys typed at the box reach
    // the game neither while it is open nor just after it closed.
    const closings = [
        ['Enter, held on so it repeats', async (page) => {
            await page.keyboard.down('Enter');
            await sleep(50);
            for (let i = 0; i < 3; ++i) await page.keyboard.down('Enter');  // auto-repeats
            await page.keyboard.up('Enter');
        }],
        ['Escape', (page) => page.keyboard.press('Escape')],
        ['Space', (page) => page.keyboard.press('Space')],
        ['a click on OK', (page) => page.click('#gameover-ok')],
    ];
    for (const [how, close] of closings) {
        test(`a game of quick shots ends in the GAME OVER box, closed by ${how}`, async () => {
            const { page, errors } = await openPage();
            await playToGameOver(page);
            const box = await dialogState(page);
            assert.equal(box.title, 'GAME OVER');
            assert.match(box.prompt, /^SCORE \d+$/);
            // Behind it the frame as it stood when the game asked: the
            // counter at 0 and the playfield, not the title panel.
            const behind = await shown(page);
            assert.equal(behind.label2, '持ち球 0');
            assert.equal(behind.title.visible, false);
            await drawn(page);
            assert.equal(await countColour(page, { x: 0, y: 0, w: kWidth, h: kHeight }, kTitleOrange), 0);
            assert.ok(await countColour(page, { x: 25, y: 100, w: 1, h: 150 }, kWallGrey) > 100);
            // No tick and no key reaches the game while the box is open.
            const ticksAtBox = await ticks(page);
            await page.keyboard.press('KeyB');
            await page.keyboard.down('ArrowDown');
            await page.keyboard.up('ArrowDown');
            await sleep(200);
            assert.equal(await ticks(page), ticksAtBox);
            assert.equal((await dialogState(page)).open, true);

            await close(page);
            await page.waitForFunction(() => !document.getElementById('gameover').open, { timeout: kPatienceMs });
            // The title panel is back, and still there a while later:
            // nothing typed at the box started a game.
            await sleep(200);
            const after = await shown(page);
            assert.equal(after.title.visible, true);
            assert.equal(await ticks(page), ticksAtBox);
            await drawn(page);
            assert.ok(await countColour(page, { x: 0, y: 20, w: kWidth, h: 70 }, kTitleOrange) > 500);
            // The next key is the game's again.
            await page.keyboard.press('KeyC');
            await page.waitForFunction(() => !window.zorukaminan.frame().title.visible, { timeout: kPatienceMs });
            assert.deepEqual(errors, []);
            await page.close();
        });
    }

    // A press on the playfield or on the Down button is the Down arrow.
    const presses = [
        ['a mouse held on the playfield', async (page) => {
            const box = await (await page.$('#playfield')).boundingBox();
            await page.mouse.move(box.x + 100, box.y + 100);
            await page.mouse.down();
            await sleep(120);
            await page.mouse.up();
        }],
        ['a finger held on the Down button', async (page) => {
            const box = await (await page.$('#down')).boundingBox();
            await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
            await sleep(120);
            await page.touchscreen.touchEnd();
        }],
    ];
    for (const [how, press] of presses) {
        test(`${how} leaves the title, then charges and fires`, async () => {
            const { page, errors } = await openPage({ touch: true });
            await watchShots(page);
            await press(page);  // leaves the title; its release fires a ball
            await page.waitForFunction(() => !window.zorukaminan.frame().title.visible);
            await balls(page, 29);
            await press(page);
            await fired(page, 1);
            assert.deepEqual(errors, []);
            await page.close();
        });
    }

    // ---- the Down button for everyone ----

    // Watches the page's own canvas at scale 1, from inside the page, at
    // every frame, for a ball on the top rail: light-grey ball pixels in
    // the rail's rows. A ball rides the rail for some ten ticks only, and a
    // look from here may come later than that on a loaded machine, so the
    // watch starts before the shot. Resolves to a wait for the sight.
    async function watchTopRail(page) {
        await page.evaluate(() => {
            window.onTopRailSeen = false;
            const context = document.querySelector('#playfield canvas').getContext('2d');
            const look = () => {
                const data = context.getImageData(70, 0, 170, 16).data;
                let n = 0;
                for (let i = 0; i < data.length; i += 4) n += data[i] === 198 && data[i + 1] === 198 && data[i + 2] === 198 ? 1 : 0;
                if (n > 20) window.onTopRailSeen = true;
                else requestAnimationFrame(look);
            };
            requestAnimationFrame(look);
        });
        return () => waitUntil(page, 'the ball on the top rail', () => window.onTopRailSeen);
    }
    // A shot held by `press` for some 16 ticks and fired by `release`: the
    // ball goes off the rail far along the top, and is seen on it. Every
    // ball fired before is let fall out of sight first, so the ball seen is
    // this one.
    async function chargedShot(page, press, release) {
        await waitUntil(page, 'every ball out of sight', (balls, h) =>
            window.zorukaminan.frame().sprites.slice(0, balls).every((s) => s.top >= h), kBalls, kHeight);
        await drawn(page);
        const seen = await watchTopRail(page);
        await holdForTicks(page, kChargeTicks, press, release);
        await seen();
    }
    // The Down arrow held for a charged shot: no pocket can catch the ball,
    // so the counter stays at what the shot left and the reels stay still.
    const roundTheRail = (page) => holdForTicks(page, kChargeTicks,
        () => page.keyboard.down('ArrowDown'), () => page.keyboard.up('ArrowDown'));
    const balls = (page, n) => waitUntil(page, `the counter at 持ち球 ${n}`,
        (n) => window.zorukaminan.frame().label2 === `持ち球 ${n}`, n);
    // Ball i has been fired: in the first game its sprite leaves the row
    // below the playfield where the window made it, whatever pockets pay
    // meanwhile (which the counter would show). A pocket that catches the
    // ball puts it back on that row a few ticks later, so the page is
    // watched from inside at every frame (watchShots, before the shots).
    const kParked = 500;
    async function watchShots(page) {
        await page.evaluate((parked, balls) => {
            window.ballsFired = new Set();
            const look = () => {
                window.zorukaminan.frame().sprites.slice(0, balls).forEach((s, i) => {
                    if (s.top !== parked) window.ballsFired.add(i);
                });
                requestAnimationFrame(look);
            };
            look();
        }, kParked, kBalls);
    }
    const fired = (page, i) => waitUntil(page, `ball ${i} fired`, (i) => window.ballsFired.has(i), i);
    // Ball i has never left its row, as far as the page showed.
    const stillParked = async (page, i) => page.evaluate((i, parked) =>
        !window.ballsFired.has(i) && window.zorukaminan.frame().sprites[i].top === parked, i, kParked);
    const pressed = (page) => page.$eval('#down', (b) => b.getAttribute('aria-pressed'));

    test('Tab reaches the Down button first, and its focus shows', async () => {
        const { page, errors } = await openPage();
        await page.keyboard.press('Tab');
        assert.equal(await page.evaluate(() => document.activeElement.id), 'down');
        const ring = await page.$eval('#down', (b) => {
            const s = getComputedStyle(b);
            return { visible: b.matches(':focus-visible'), style: s.outlineStyle, width: parseFloat(s.outlineWidth) };
        });
        assert.deepEqual(ring, { visible: true, style: 'solid', width: 3 });
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('Enter and Space held on the focused button charge, and their release fires', async () => {
        const { page, errors } = await openPage();
        await watchShots(page);
        // Focused as Tab focuses it, but with no key: Tab is a key too, and
        // any key starts the game from the title. The start here is Enter's,
        // which leaves ball 0 with no charge; a charge would be however many
        // ticks came between Enter's press and release.
        await page.focus('#down');
        assert.equal((await shown(page)).title.visible, true);
        // Enter on the title starts the game; its release fires ball 0.
        await page.keyboard.down('Enter');
        assert.equal(await pressed(page), 'true');
        await page.waitForFunction(() => !window.zorukaminan.frame().title.visible);
        await page.keyboard.up('Enter');
        assert.equal(await pressed(page), 'false');
        await balls(page, 29);
        // Space held: a charged shot, off the rail far along the top.
        await chargedShot(page, () => page.keyboard.down('Space'), () => page.keyboard.up('Space'));
        await fired(page, 1);
        assert.equal(await pressed(page), 'false');
        // No click of the browser's own came after any of it: one shot each.
        await sleep(300);
        assert.ok(await stillParked(page, 2), 'a third ball was fired');
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('clicks with no press before them take turns to charge and fire; a mouse click is a press', async () => {
        const { page, errors } = await openPage();
        await watchShots(page);
        // As switch access and voice control send them: a click event alone.
        const click = () => page.$eval('#down', (b) => b.click());
        await click();
        await page.waitForFunction(() => !window.zorukaminan.frame().title.visible);
        assert.equal(await pressed(page), 'true');
        await click();  // fires ball 0
        assert.equal(await pressed(page), 'false');
        await balls(page, 29);
        await chargedShot(page, async () => {
            await click();  // charges
            assert.equal(await pressed(page), 'true');
        }, async () => {
            await click();  // fires, charged
            assert.equal(await pressed(page), 'false');
        });
        await fired(page, 1);
        // A mouse press and release is one shot, and leaves the button up.
        await page.click('#down', { delay: 60 });
        await fired(page, 2);
        assert.equal(await pressed(page), 'false');
        await sleep(300);
        assert.ok(await stillParked(page, 3), 'the click after the press fired another ball');
        assert.deepEqual(errors, []);
        await page.close();
    });

    // ---- what assistive technology gets ----

    test('the ball count and the reel digits are text to assistive technology, written only when they change', async () => {
        const { page, errors } = await openPage();
        const axTexts = async () => {
            const texts = [];
            const walk = (node) => {
                if (node.name) texts.push(`${node.role}: ${node.name}${node.description ? ` (${node.description})` : ''}`);
                node.children?.forEach(walk);
            };
            walk(await page.accessibility.snapshot({ interestingOnly: false }));
            return texts;
        };
        assert.ok((await axTexts()).includes('heading: ゾルカミナン'));
        await page.keyboard.press('KeyA');
        await page.waitForFunction(() => document.getElementById('state-balls').getAttribute('aria-label') === '持ち球 30');
        // While nothing changes, nothing is written, though every tick
        // writes both labels.
        const writes = await page.evaluate(async () => {
            let n = 0;
            const observer = new MutationObserver((records) => { n += records.length; });
            observer.observe(document.getElementById('state'), { subtree: true, childList: true, characterData: true, attributes: true });
            await new Promise((r) => setTimeout(r, 500));
            observer.disconnect();
            return n;
        });
        assert.equal(writes, 0);
        await roundTheRail(page);
        await balls(page, 29);
        await page.waitForFunction(() => document.getElementById('state-balls').getAttribute('aria-label') === '持ち球 29');
        const texts = await axTexts();
        assert.ok(texts.includes('image: 持ち球 29'), texts.join('\n'));
        assert.ok(texts.includes('image: Reels 135'), texts.join('\n'));
        // Not a live region: nothing is read out on its own at every tick.
        assert.equal(await page.$eval('#state', (e) => e.closest('[aria-live], [role="status"], [role="log"], [role="alert"]')), null);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('the game-over box is announced as a dialog with its score', async () => {
        const { page } = await openPage();
        await playToGameOver(page);
        const nodes = [];
        const walk = (node) => { nodes.push(node); node.children?.forEach(walk); };
        walk(await page.accessibility.snapshot());
        const box = nodes.find((n) => n.role === 'dialog');
        assert.ok(box, 'no dialog');
        assert.equal(box.name, 'GAME OVER');
        assert.match(box.description ?? '', /^SCORE \d+$/);
        await page.close();
    });

    // axe-core, pinned by the lockfile, in the page as it stands.
    const axeSource = readFileSync(join(here, 'node_modules/axe-core/axe.min.js'), 'utf8');
    async function axeViolations(page) {
        if (!(await page.evaluate(() => typeof axe === 'object'))) await page.addScriptTag({ content: axeSource });
        const result = await page.evaluate(() => axe.run(document, { resultTypes: ['violations'] }));
        return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    }

    test('axe finds no violation on the title, in play, or with the game-over box open', async () => {
        const { page } = await openPage();
        assert.deepEqual(await axeViolations(page), [], 'on the title');
        await page.keyboard.press('KeyA');
        await page.waitForFunction(() => !window.zorukaminan.frame().title.visible);
        await roundTheRail(page);
        await balls(page, 29);
        assert.deepEqual(await axeViolations(page), [], 'in play');
        await playToGameOver(page);
        assert.deepEqual(await axeViolations(page), [], 'with the box open');
        await page.close();
    });

    // ---- gamepads ----

    // A stand-in for navigator.getGamepads, put in before the page's
    // scripts run: one pad in the standard mapping, plugged in and out when
    // the test says, buttons pressed as it says. It also keeps count of the
    // page's listening for pads (the browser polls the devices while a page
    // listens): how often it started and stopped, and how many reads came
    // while it did not listen, which would set the browser polling for good.
    function stubPads() {
        const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
        const pad = { id: 'stub pad', index: 0, connected: true, mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons };
        let pads = [null, null, null, null];
        const seen = window.testPad = { reads: 0, readsUnheard: 0, listeners: 0, looks: 0, stops: 0 };
        Object.defineProperty(Navigator.prototype, 'getGamepads', {
            configurable: true,
            value: () => {
                ++seen.reads;
                if (seen.listeners === 0) ++seen.readsUnheard;
                return pads;
            },
        });
        const isPadEvent = (type) => type === 'gamepadconnected' || type === 'gamepaddisconnected';
        const add = window.addEventListener;
        const remove = window.removeEventListener;
        window.addEventListener = function (type, ...rest) {
            if (isPadEvent(type) && seen.listeners++ === 0) ++seen.looks;
            return add.call(window, type, ...rest);
        };
        window.removeEventListener = function (type, ...rest) {
            if (isPadEvent(type) && --seen.listeners === 0) ++seen.stops;
            return remove.call(window, type, ...rest);
        };
        Object.assign(seen, {
            plug: () => {
                pads = [pad, null, null, null];
                dispatchEvent(new Event('gamepadconnected'));
            },
            unplug: () => {
                pads = [null, null, null, null];
                dispatchEvent(new Event('gamepaddisconnected'));
            },
            button: (i, down) => Object.assign(buttons[i], { pressed: down, touched: down, value: down ? 1 : 0 }),
        });
    }

    // A page with the stand-in pad, and what the test does with the pad.
    async function openPadPage() {
        const { page, errors } = await openPage({ init: stubPads });
        // Plugged in (un)heard: the page has it once it has read the pads
        // since, at once if it listens, else at its next look.
        const plug = async (how = 'plug') => {
            const reads = await page.evaluate((how) => { window.testPad[how](); return window.testPad.reads; }, how);
            await waitUntil(page, `the page reading the pads after the ${how}`, (n) => window.testPad.reads > n, reads);
        };
        // The page reads pads once a frame.
        const button = async (i, down) => {
            await page.evaluate((i, down) => window.testPad.button(i, down), i, down);
            await drawn(page);
        };
        return { page, errors, plug, button };
    }

    const padCases = [
        ['any button starts a game from the title', 'pad', 3],
        ['the D-pad down starts a game, and its release fires ball 0', 'pad', 13],
        ['a pad plugged in mid-game', 'key', null],
    ];
    for (const [what, start, startButton] of padCases) {
        test(`gamepad: ${what}; the south button and D-pad down charge and fire, the others do nothing in play`, async () => {
            const { page, errors, plug, button } = await openPadPage();
            await watchShots(page);
            if (start === 'pad') await plug();
            if (start === 'key') await page.keyboard.press('KeyA');
            if (startButton !== null) {
                await button(startButton, true);
                await page.waitForFunction(() => !window.zorukaminan.frame().title.visible);
                await button(startButton, false);
            }
            await page.waitForFunction(() => !window.zorukaminan.frame().title.visible);
            if (start === 'key') await plug();
            // Ball 0 goes if the Down arrow started the game; else it is still to go.
            let next = 0;
            if (startButton === 13) await fired(page, next++);
            await sleep(300);
            assert.ok(await stillParked(page, next), 'a button that is not the Down arrow fired');
            // The south button held: a charged shot.
            await chargedShot(page, () => button(0, true), () => button(0, false));
            await fired(page, next++);
            // The D-pad down, a quick one, on the next ball.
            await button(13, true);
            await button(13, false);
            await fired(page, next++);
            // Every other button: nothing.
            for (const other of [1, 2, 3, 9, 12, 14, 15]) {
                await button(other, true);
                await button(other, false);
            }
            await sleep(300);
            assert.ok(await stillParked(page, next), 'a button that is not the Down arrow fired');
            assert.deepEqual(errors, []);
            await page.close();
        });
    }

    test('gamepad: the south button and Start press OK at the game-over box, the east button closes it; that press starts no game', async () => {
        const { page, errors, plug, button } = await openPadPage();
        await plug();
        for (const closer of [0, 9, 1]) {
            await playToGameOver(page);
            // Any other button does nothing to the box.
            await button(3, true);
            await button(3, false);
            assert.equal((await dialogState(page)).open, true);
            await button(closer, true);
            await page.waitForFunction(() => !document.getElementById('gameover').open, { timeout: kPatienceMs });
            await sleep(200);
            assert.equal((await shown(page)).title.visible, true, `the press of ${closer} that closed the box started a game`);
            await button(closer, false);
            await sleep(200);
            assert.equal((await shown(page)).title.visible, true, `the release of ${closer} started a game`);
            // The next press is the game's again.
            await button(3, true);
            await page.waitForFunction(() => !window.zorukaminan.frame().title.visible, { timeout: kPatienceMs });
            await button(3, false);
        }
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('gamepad: with no pad the page listens only in short looks; a pad unplugged while it holds the Down arrow fires', async () => {
        const { page, errors, plug, button } = await openPadPage();
        const state = () => page.evaluate(() => ({ ...window.testPad }));
        await waitUntil(page, 'three looks for pads', () => window.testPad.stops >= 3);
        // Between looks nobody listens, so the browser polls no devices.
        assert.equal((await state()).readsUnheard, 0, 'the pads were read with no one listening');

        await watchShots(page);
        await page.keyboard.press('KeyA');
        await plug();
        // Found: the page listens for as long as the pad is there.
        const found = await state();
        assert.ok(found.listeners > 0, 'the page stopped listening with a pad there');
        await sleep(300);
        assert.equal((await state()).stops, found.stops, 'the page stopped listening with a pad there');

        // Unplugged while holding the Down arrow: the charge is fired, and
        // the page goes back to looking now and then.
        await holdForTicks(page, kChargeTicks, () => button(0, true), () => plug('unplug'));
        await fired(page, 0);
        await waitUntil(page, 'the page looking for pads again', (n) => window.testPad.stops > n + 1, found.stops);
        assert.equal((await state()).readsUnheard, 0, 'the pads were read with no one listening');
        assert.deepEqual(errors, []);
        await page.close();
    });

    // Timed against the page's own clock: a busy machine may run the
    // page's timers late, which only loosens what is allowed, never fails.
    test('a stall lays a fresh tick grid instead of a burst of ticks, and a hidden page gets none', async () => {
        const { page } = await openPage();
        await page.keyboard.press('KeyA');
        await page.waitForFunction(() => window.zorukaminan.ticks() > 5);
        const stall = await page.evaluate(async () => {
            const before = window.zorukaminan.ticks();
            const until = performance.now() + 300;  // some 19 periods
            while (performance.now() < until) { /* the page is busy */ }
            const end = performance.now();
            await new Promise((r) => setTimeout(r, 4));
            return { ticks: window.zorukaminan.ticks() - before, ms: performance.now() - end };
        });
        // The late tick and then one a period: a burst would run the 19.
        const allowed = 2 + Math.floor(stall.ms / kTickMs);
        assert.ok(stall.ticks <= allowed, `${stall.ticks} ticks ran in the ${stall.ms.toFixed(1)} ms after a stall`);

        const hidden = await page.evaluate(async () => {
            let isHidden = true;
            Object.defineProperty(document, 'hidden', { configurable: true, get: () => isHidden });
            document.dispatchEvent(new Event('visibilitychange'));
            const before = window.zorukaminan.ticks();
            await new Promise((r) => setTimeout(r, 300));
            const whileHidden = window.zorukaminan.ticks() - before;
            isHidden = false;
            const back = window.zorukaminan.ticks();
            const shown = performance.now();
            document.dispatchEvent(new Event('visibilitychange'));
            // When the first tick after coming back runs, by the page's clock.
            const giveUp = shown + 10000;
            while (window.zorukaminan.ticks() === back && performance.now() < giveUp) {
                await new Promise((r) => setTimeout(r, 1));
            }
            if (window.zorukaminan.ticks() === back) return { whileHidden, firstTickMs: null };
            return { whileHidden, firstTickMs: performance.now() - shown };
        });
        assert.equal(hidden.whileHidden, 0);
        assert.notEqual(hidden.firstTickMs, null, 'no tick within 10 s of coming back');
        assert.ok(hidden.firstTickMs >= kTickMs - 1,
            `the first tick came ${hidden.firstTickMs.toFixed(1)} ms after coming back: the fresh grid starts one period later`);
        await page.close();
    });

    // The page draws from a timer on the tick grid: an animation frame of
    // its own would cost a round of the whole page's lifecycle every time.
    test('in play the page draws after its ticks and asks for no animation frame', async () => {
        const { page, errors } = await openPage({
            init: () => {
                window.pageAnimationFrames = 0;
                const request = window.requestAnimationFrame.bind(window);
                window.requestAnimationFrame = (callback) => {
                    if (/\/main\.js|\/render\.js/.test(new Error().stack)) ++window.pageAnimationFrames;
                    return request(callback);
                };
            },
        });
        await page.keyboard.press('KeyA');
        const count = () => page.evaluate(() => ({
            ticks: window.zorukaminan.ticks(), frames: window.zorukaminan.framesDrawn(), asked: window.pageAnimationFrames,
        }));
        const before = await count();
        await waitUntil(page, 'some 30 ticks of play', (t) => window.zorukaminan.ticks() >= t + 30, before.ticks);
        const after = await count();
        assert.equal(after.asked, 0, 'the page asked for animation frames');
        // The pockets move on every tick, so every tick is drawn; a timer
        // run late may find two ticks due and draw them as one.
        const ticks = after.ticks - before.ticks;
        const frames = after.frames - before.frames;
        assert.ok(frames >= ticks / 2, `${frames} frames drawn for ${ticks} ticks`);
        assert.deepEqual(errors, []);
        await page.close();
    });

    test('the playfield is centred and scaled by the largest whole factor, its canvas in device pixels', async () => {
        // The factor below 1 is what leaves room for the button below:
        // (200 - 2 x 4 - 8 - 56) / 307.
        const cases = [
            { width: 400, height: 420, scale: 1, factor: 1 },
            { width: 1000, height: 800, scale: 1, factor: 2 },
            { width: 1000, height: 800, scale: 2, factor: 2 },
            { width: 1400, height: 1100, scale: 1.5, factor: 3 },
            { width: 200, height: 200, scale: 1, factor: 128 / 307 },
        ];
        for (const c of cases) {
            const { page } = await openPage(c);
            const got = await page.evaluate(() => {
                const r = document.getElementById('playfield').getBoundingClientRect();
                const canvas = document.querySelector('#playfield canvas');
                return {
                    left: r.left, right: innerWidth - r.right, width: r.width, height: r.height,
                    canvas: [canvas.width, canvas.height],
                };
            });
            assert.ok(Math.abs(got.width - kWidth * c.factor) < 0.05, `${JSON.stringify(c)}: ${JSON.stringify(got)}`);
            assert.ok(Math.abs(got.height - kHeight * c.factor) < 0.05, `${JSON.stringify(c)}: ${JSON.stringify(got)}`);
            assert.ok(Math.abs(got.left - got.right) <= 1, `not centred: ${JSON.stringify(got)}`);
            // Pictures and text alike in the device's own pixels.
            const devicePixels = c.factor * c.scale;
            assert.deepEqual(got.canvas, [Math.round(kWidth * devicePixels), Math.round(kHeight * devicePixels)]);
            await page.close();
        }
    });

    // ---- every screen ----

    describe('every screen, in portrait and landscape', () => {
        const sizes = [[320, 568], [360, 740], [390, 844], [844, 340], [1280, 720], [1920, 1080]];
        const screens = join(webDir, 'screens');
        const table = [];
        // The table of what each screen showed, beside the screenshots.
        after(() => {
            if (table.length === 0) return;
            mkdirSync(screens, { recursive: true });
            writeFileSync(join(screens, 'viewports.txt'), `${table.join('\n')}\n`);
        });
        // Where the playfield's art shows near its corners: the two bevels
        // at the top, the launch lane's wall at the bottom left.
        const landmarks = [[0, 70, kBevelWhite], [325, 65, kBevelWhite], [25, 286, kWallGrey]];
        for (const [a, b] of sizes) {
            for (const [width, height] of [[Math.min(a, b), Math.max(a, b)], [Math.max(a, b), Math.min(a, b)]]) {
                const phone = Math.min(width, height) < 600;
                const scale = phone ? 2 : 1;
                test(`${width}x${height}: the playfield's corners and the whole button on screen, nothing shifts`, async () => {
                    const page = await browser.newPage({ type: 'window' });
                    const errors = [];
                    page.on('pageerror', (e) => errors.push(e.message));
                    await page.evaluateOnNewDocument(() => {
                        window.layoutShift = 0;
                        new PerformanceObserver((list) => {
                            for (const e of list.getEntries()) if (!e.hadRecentInput) window.layoutShift += e.value;
                        }).observe({ type: 'layout-shift', buffered: true });
                        document.addEventListener('DOMContentLoaded', () => {
                            if (!document.getElementById('playfield')) return;  // not the game's page
                            const place = (id) => JSON.stringify(document.getElementById(id).getBoundingClientRect());
                            window.placesAtFirst = [place('playfield'), place('down')];
                        });
                    });
                    await page.emulate({
                        userAgent: await browser.userAgent(),
                        viewport: { width, height, deviceScaleFactor: scale, isMobile: phone, hasTouch: true, isLandscape: width > height },
                    });
                    await page.goto(server.url, { waitUntil: 'load' });
                    await page.waitForFunction(() => performance.getEntriesByName('zorukaminan-first-frame').length > 0,
                        { timeout: kPatienceMs });
                    // A tap on the playfield starts the game; the art shows.
                    const field = await (await page.$('#playfield')).boundingBox();
                    await page.touchscreen.tap(field.x + field.width / 2, field.y + field.height / 2);
                    await balls(page, 29);
                    // The ball the tap fired falls past the lane wall's foot,
                    // one of the sights looked for below: it is let come to
                    // rest under the playfield first.
                    await page.waitForFunction((h) => window.zorukaminan.frame().sprites[0].top >= h, { timeout: kPatienceMs }, kHeight);
                    await drawn(page);

                    const got = await page.evaluate(() => {
                        const rect = (id) => {
                            const r = document.getElementById(id).getBoundingClientRect();
                            return { x: r.x, y: r.y, w: r.width, h: r.height };
                        };
                        const p = rect('playfield');
                        const b = rect('down');
                        const hit = (x, y) => document.elementFromPoint(x, y)?.closest('#playfield, #down')?.id ?? null;
                        const corners = (r, inset) => [[r.x + inset, r.y + inset], [r.x + r.w - inset, r.y + inset],
                            [r.x + inset, r.y + r.h - inset], [r.x + r.w - inset, r.y + r.h - inset]];
                        return {
                            playfield: p, button: b,
                            playfieldHits: corners(p, 0.5).map(([x, y]) => hit(x, y)),
                            // Inside the button's rounded corners.
                            buttonHits: corners(b, 6).map(([x, y]) => hit(x, y)),
                            scale: Number(document.documentElement.dataset.zkScale),
                            layout: document.documentElement.dataset.zkLayout,
                            shift: window.layoutShift,
                            placesAtFirst: window.placesAtFirst,
                            placesNow: [JSON.stringify(document.getElementById('playfield').getBoundingClientRect()),
                                JSON.stringify(document.getElementById('down').getBoundingClientRect())],
                        };
                    });
                    const inside = (r) => r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height;
                    const what = JSON.stringify(got);
                    assert.ok(inside(got.playfield), `the playfield is cut: ${what}`);
                    assert.ok(inside(got.button), `the button is cut: ${what}`);
                    assert.deepEqual(got.playfieldHits, ['playfield', 'playfield', 'playfield', 'playfield'], what);
                    assert.deepEqual(got.buttonHits, ['down', 'down', 'down', 'down'], what);
                    // The largest whole scale where one fits, and no more
                    // shrinking than needed where none does.
                    if (width >= 334) {
                        assert.ok(Number.isInteger(got.scale) && got.scale >= 1, what);
                    } else {
                        assert.ok(got.scale < 1 && got.playfield.w >= width - 2 * 4 - 0.5, what);
                    }
                    const roomy = (s) => [[s * kWidth + 8 + 96, s * kHeight], [s * kWidth, s * kHeight + 8 + 56]]
                        .some(([w, h]) => w <= width - 8 && h <= height - 8);
                    assert.ok(!roomy(Math.max(1, Math.floor(got.scale) + 1)), `a larger scale would fit: ${what}`);
                    // Short screens get the button beside the playfield.
                    if (height < kHeight + 8 + 56 + 8) assert.equal(got.layout, 'beside', what);
                    // Nothing moved from the first layout on.
                    assert.equal(got.shift, 0, what);
                    assert.deepEqual(got.placesAtFirst, got.placesNow);

                    // On the screenshot: the art near the corners, the button's face.
                    const png = await page.screenshot({ captureBeyondViewport: false });
                    mkdirSync(screens, { recursive: true });
                    writeFileSync(join(screens, `${width}x${height}.png`), png);
                    const shot = decodePng(Buffer.from(png));
                    assert.equal(shot.width, width * scale);
                    const colourNear = (cx, cy, colour) => {
                        for (let y = Math.floor(cy) - 2; y <= Math.floor(cy) + 2; ++y) {
                            for (let x = Math.floor(cx) - 2; x <= Math.floor(cx) + 2; ++x) {
                                const i = (y * shot.width + x) * 3;
                                if (shot.rgb[i] === colour[0] && shot.rgb[i + 1] === colour[1] && shot.rgb[i + 2] === colour[2]) return true;
                            }
                        }
                        return false;
                    };
                    const k = got.playfield.w / kWidth;
                    for (const [x, y, colour] of landmarks) {
                        assert.ok(colourNear((got.playfield.x + (x + 0.5) * k) * scale, (got.playfield.y + (y + 0.5) * k) * scale, colour),
                            `(${x}, ${y}) of the playfield is not on the screenshot`);
                    }
                    assert.ok(colourNear((got.button.x + 10) * scale, (got.button.y + 10) * scale, [0x33, 0x33, 0x33]), 'the button is not on the screenshot');
                    const r = (v) => Math.round(v);
                    table.push(`${width}x${height} (${scale}x, touch): ${got.layout}, scale ${got.scale.toFixed(3)}; ` +
                        `playfield ${r(got.playfield.w)}x${r(got.playfield.h)} at ${r(got.playfield.x)},${r(got.playfield.y)}; ` +
                        `button at ${r(got.button.x)},${r(got.button.y)}; all on screen; layout shift 0`);
                    assert.deepEqual(errors, []);
                    await page.close();
                });
            }
        }
    });

    // ---- pixel for pixel with the desktop ----

    describe('the art, pixel for pixel with the desktop', () => {
        let frames;
        let page;
        before(async () => {
            frames = mkdtempSync(join(tmpdir(), 'zk-frames-'));
            const made = spawnSync(join(nativeBin, 'web_desktop_frames'), [frames]);
            assert.equal(made.status, 0, made.stderr.toString());
            ({ page } = await openPage({ width: 1000, height: 1000 }));
        });
        after(async () => {
            await page?.close();
            rmSync(frames, { recursive: true, force: true });
        });

        // The frames drawn one after another by a renderer of the page's own
        // at `scale`, the last as the screen shows it, as RGB.
        async function drawInPage(frames, scale) {
            await page.evaluate(async (fs, s) => {
                const { PlayfieldRenderer, loadPictures } = await import('./render.js');
                document.getElementById('known-frame')?.remove();
                const canvas = document.createElement('canvas');
                canvas.id = 'known-frame';
                document.body.appendChild(canvas);
                const { look, label1Pixels, pixelStore } = window.zorukaminan;
                const renderer = new PlayfieldRenderer(canvas, await loadPictures(document.baseURI), look, label1Pixels, pixelStore);
                Object.assign(canvas.style, {
                    position: 'fixed', left: '0px', top: '0px', zIndex: 10, width: `${look.width * s}px`, height: `${look.height * s}px`,
                });
                renderer.setScale(s, devicePixelRatio);
                for (const [i, f] of fs.entries()) {
                    // The game's memory grows before each later frame, as a
                    // label's new text may make it: the frame must reach the
                    // canvas from the grown memory.
                    if (i > 0) pixelStore.free(pixelStore.allocate(pixelStore.game.HEAPU8.length / 4, 1));
                    renderer.draw(f);
                    await new Promise((r) => requestAnimationFrame(r));
                }
                await new Promise((r) => requestAnimationFrame(r));
            }, frames, scale);
            return screenshotOf(page, '#known-frame');
        }

        const inside = (r, x, y) => x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;

        // Each frame alone, and each drawn over another, where only what
        // changed is drawn again.
        const cases = [
            [['play'], 1], [['spin'], 1], [['stack'], 1], [['play'], 3], [['stack'], 3],
            [['stack', 'play'], 1], [['play', 'spin'], 1], [['spin', 'stack'], 1], [['play', 'stack'], 3],
        ];
        for (const [names, scale] of cases) {
            {
                const name = names.at(-1);
                const over = names.length > 1 ? ` drawn over ${names[0]}` : '';
                test(`${name}${over}: the background lines, balls, pockets and spring at scale ${scale}`, async () => {
                    const desktop = readPpm(join(frames, `${name}.ppm`));
                    const web = await drawInPage(names.map((n) => JSON.parse(readFileSync(join(frames, `${n}.json`), 'utf8'))), scale);
                    assert.equal(web.width, kWidth * scale);
                    const wrong = [];
                    let compared = 0;
                    let differing = 0;
                    for (let y = 0; y < kHeight; ++y) {
                        for (let x = 0; x < kWidth; ++x) {
                            if (inside(kLabel1Inner, x, y) || inside(kLabel2Box, x, y)) continue;
                            // Nearest neighbour: every device pixel of the block
                            // is the playfield pixel; the middle one stands for it.
                            const wx = x * scale + (scale >> 1);
                            const wy = y * scale + (scale >> 1);
                            const w = (wy * web.width + wx) * 3;
                            const d = (y * kWidth + x) * 3;
                            ++compared;
                            if (web.rgb[w] !== desktop.rgb[d] || web.rgb[w + 1] !== desktop.rgb[d + 1] || web.rgb[w + 2] !== desktop.rgb[d + 2]) {
                                if (++differing <= 5) wrong.push(`(${x},${y}) web ${[...web.rgb.subarray(w, w + 3)]} desktop ${[...desktop.rgb.subarray(d, d + 3)]}`);
                            }
                        }
                    }
                    assert.ok(compared > 90000);
                    assert.equal(differing, 0, `${differing} pixels differ: ${wrong.join('; ')}`);
                    // The known sprites are there at all (not a blank frame on both sides).
                    let ballPixels = 0;
                    for (let i = 0; i < desktop.rgb.length; i += 3) ballPixels += desktop.rgb[i] === kBallGrey[0] && desktop.rgb[i + 1] === kBallGrey[1] ? 1 : 0;
                    assert.ok(ballPixels > 100);
                });
            }
        }

        // Every reel text in Label1: whole, one pixel clear of the border all
        // round, the border intact; and the size is the largest that does so.
        test('every reel text fits Label1 whole at one size, the largest that fits', async () => {
            const frame = JSON.parse(readFileSync(join(frames, 'play.json'), 'utf8'));
            const fitted = await page.evaluate(() => window.zorukaminan.label1Pixels);
            assert.ok(fitted >= 20 && fitted <= 32, `Label1 at ${fitted} px`);
            // The faults of every reel text drawn at `pixels` and `scale`: in
            // the page, so only the faults come back.
            const ringFaults = (pixels, scale) => page.evaluate(async (f, pixels, scale) => {
                const { PlayfieldRenderer, loadPictures, everyReelText } = await import('./render.js');
                const canvas = document.createElement('canvas');
                const renderer = new PlayfieldRenderer(canvas, await loadPictures(document.baseURI), window.zorukaminan.look, pixels,
                    window.zorukaminan.pixelStore);
                renderer.setScale(scale, 1);
                const context = canvas.getContext('2d');
                const box = { x: 152 * scale, y: 152 * scale, w: 57 * scale, h: 35 * scale };
                const faults = [];
                for (const text of everyReelText()) {
                    renderer.draw({ ...f, label1: text });
                    const data = context.getImageData(box.x, box.y, box.w, box.h).data;
                    let ink = 0;
                    for (let y = 0; y < box.h; ++y) {
                        for (let x = 0; x < box.w; ++x) {
                            const i = (y * box.w + x) * 4;
                            const [r, g, b] = [data[i], data[i + 1], data[i + 2]];
                            const edge = Math.min(x, box.w - 1 - x, y, box.h - 1 - y);
                            if (edge < scale) {
                                if (r !== 64 || g !== 64 || b !== 64) faults.push(`${text}: border at (${x},${y}) is ${[r, g, b]}`);
                            } else if (edge < 2 * scale) {
                                if (r !== 255 || g !== 255 || b !== 255) faults.push(`${text}: ink at (${x},${y}) next to the border`);
                            } else if (g < 128) {
                                ++ink;
                            }
                        }
                    }
                    if (ink < 50 * scale * scale) faults.push(`${text}: hardly any ink (${ink})`);
                }
                return faults;
            }, frame, pixels, scale);
            for (const scale of [1, 2]) {
                const faults = await ringFaults(fitted, scale);
                assert.deepEqual(faults.slice(0, 5), [], `at ${fitted} px, scale ${scale}`);
            }
            assert.ok((await ringFaults(fitted + 1, 1)).length > 0, `${fitted + 1} px would fit too`);
        });
    });
});
