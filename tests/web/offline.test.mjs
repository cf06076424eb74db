// The site as an installable app that plays offline, in Debian's headless
// Chromium: the manifest and its icons, the service worker and its cache,
// and a new build taking the old one's place.
//
//   ZK_WEB_DIR=build-web node --test tests/web/offline.test.mjs
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import {
    decodePng, holdForTicks, kChargeTicks, kPatienceMs, launchBrowser, sleep, startSiteServer,
} from './lib.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = resolve(here, '../..');
const webDir = resolve(root, process.env.ZK_WEB_DIR || 'build-web');
const site = join(webDir, 'site');

const everyFile = (dir) => readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((e) => e.isFile())
    .map((e) => join(e.parentPath ?? e.path, e.name).slice(dir.length + 1));
const buildOf = (dir) => /const kBuild = "([0-9a-f]+)";/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))?.[1];

describe('the site as an app', () => {
    test('has a manifest with the name, relative start and scope, black colours and the icons', () => {
        const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
        assert.equal(manifest.name, 'ゾルカミナン');
        assert.ok(manifest.short_name && manifest.short_name.length <= 12);
        assert.equal(manifest.lang, 'ja');
        assert.equal(manifest.display, 'standalone');
        assert.equal(manifest.start_url, './');
        assert.equal(manifest.scope, './');
        assert.equal(manifest.background_color, '#000000');
        assert.equal(manifest.theme_color, '#000000');
        const icons = manifest.icons.map((i) => [i.sizes, i.purpose ?? 'any']);
        assert.deepEqual(icons.sort(), [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]);
        for (const icon of manifest.icons) assert.ok(!icon.src.startsWith('/') && !/^[a-z]+:/.test(icon.src), icon.src);
    });

    // Each icon is the 32 x 32 window icon enlarged pixel for pixel: every
    // block of `scale` x `scale` one colour, the colour of the icon's pixel,
    // and the maskable one's picture inside the middle 80 % circle.
    test('its icons are the window icon enlarged nearest-neighbour', () => {
        const icon = decodePng(readFileSync(join(site, 'pictures/icon.png')));
        const cases = [['icon-192.png', 192, 6], ['icon-512.png', 512, 16], ['icon-maskable-512.png', 512, 9]];
        for (const [name, size, scale] of cases) {
            const png = decodePng(readFileSync(join(site, 'icons', name)));
            assert.equal(png.width, size, name);
            assert.equal(png.height, size, name);
            const offset = (size - 32 * scale) / 2;
            let wrong = 0;
            for (let y = 0; y < size; ++y) {
                for (let x = 0; x < size; ++x) {
                    const ix = Math.floor((x - offset) / scale);
                    const iy = Math.floor((y - offset) / scale);
                    const inside = ix >= 0 && iy >= 0 && ix < 32 && iy < 32;
                    const want = inside ? icon.rgb.subarray((iy * 32 + ix) * 3, (iy * 32 + ix) * 3 + 3) : [0, 0, 0];
                    const got = png.rgb.subarray((y * size + x) * 3, (y * size + x) * 3 + 3);
                    if (got[0] !== want[0] || got[1] !== want[1] || got[2] !== want[2]) ++wrong;
                }
            }
            assert.equal(wrong, 0, `${name}: ${wrong} pixels are not the icon's`);
        }
        // The maskable picture's corners are inside the safe circle.
        const half = (32 * 9) / 2;
        assert.ok(Math.hypot(half, half) <= 0.4 * 512);
    });

    test('names its files by relative paths only, so it works from any folder', () => {
        const texts = ['index.html', 'manifest.webmanifest', 'sw.js', 'main.js', 'render.js', 'style.css']
            .map((f) => [f, readFileSync(join(site, f), 'utf8')]);
        for (const [file, text] of texts) {
            const refs = [...text.matchAll(/(?:href|src)="([^"]*)"|url\("([^"]*)"\)|"(?:src|start_url|scope|id)": "([^"]*)"|import [^;]*? from '([^']*)'/g)]
                .map((m) => m[1] ?? m[2] ?? m[3] ?? m[4]);
            for (const ref of refs) assert.ok(!ref.startsWith('/') && !/^[a-z]+:/i.test(ref), `${file} names ${ref}`);
        }
    });

    test('its service worker holds every file of the site, under the build content hash', () => {
        const worker = readFileSync(join(site, 'sw.js'), 'utf8');
        const listed = JSON.parse(/const kFiles = (\[[^\]]*\]);/.exec(worker)[1].replace(/,\s*\]$/, ']'));
        const files = everyFile(site).filter((f) => f !== 'sw.js');
        assert.deepEqual(listed.filter((f) => f !== './').sort(), files.sort());
        assert.ok(listed.includes('./'));
        assert.match(buildOf(site), /^[0-9a-f]{16}$/);
        // The same files give the same hash; another byte in any, another.
        const copy = mkdtempSync(join(tmpdir(), 'zk-site-'));
        try {
            cpSync(site, copy, { recursive: true });
            const make = () => spawnSync(process.execPath, [join(root, 'web/tools/make_service_worker.mjs'),
                '--site', copy, '--template', join(root, 'web/site/sw.js'), '--out', join(copy, 'sw.js')]);
            assert.equal(make().status, 0);
            assert.equal(buildOf(copy), buildOf(site));
            appendFileSync(join(copy, 'fonts/README.txt'), '\n');
            assert.equal(make().status, 0);
            assert.notEqual(buildOf(copy), buildOf(site));
        } finally {
            rmSync(copy, { recursive: true, force: true });
        }
    });
});

describe('the app in Chromium', () => {
    let browser;
    let server;
    let dirs = [];
    before(async () => {
        browser = await launchBrowser();
    });
    after(async () => {
        await browser?.close();
        await server?.stop();
        for (const dir of dirs) rmSync(dir, { recursive: true, force: true });
    });

    // A copy of the built site, as a host would serve it.
    function copyOfSite() {
        const dir = mkdtempSync(join(tmpdir(), 'zk-site-'));
        dirs.push(dir);
        cpSync(site, dir, { recursive: true });
        return dir;
    }

    async function open(url) {
        const page = await browser.newPage({ type: 'window' });
        const errors = [];
        page.on('pageerror', (e) => errors.push(e.message));
        page.on('console', (m) => {
            // The file the test asks for to tell the host is gone.
            if (m.type() === 'error' && !/not-in-the-site/.test(m.location()?.url ?? '')) errors.push(`${m.text()} ${m.location()?.url}`);
        });
        await page.setViewport({ width: 400, height: 420 });
        await page.goto(url, { waitUntil: 'load' });
        await firstFrame(page);
        return { page, errors };
    }
    const firstFrame = (page) => page.waitForFunction(
        () => performance.getEntriesByName('zorukaminan-first-frame').length > 0, { timeout: kPatienceMs });
    // Each cache's name and how many files it holds.
    const cached = (page) => page.evaluate(async () => {
        const names = await caches.keys();
        return Promise.all(names.map(async (name) => [name, (await (await caches.open(name)).keys()).length]));
    });

    // A charged shot: round the whole rail, where no pocket catches it, so
    // the counter stays at 29.
    async function playOneShot(page) {
        await page.keyboard.press('KeyA');
        await page.waitForFunction(() => !window.zorukaminan.frame().title.visible);
        await holdForTicks(page, kChargeTicks, () => page.keyboard.down('ArrowDown'), () => page.keyboard.up('ArrowDown'));
        await page.waitForFunction(() => window.zorukaminan.frame().label2 === '持ち球 29', { timeout: kPatienceMs });
    }

    test('installs, then after one visit loads and plays with the host gone; a new build replaces the old at the next load', async () => {
        const first = copyOfSite();
        server = await startSiteServer(first);
        const { page, errors } = await open(server.url);

        // Installable: Chromium has nothing against it.
        const session = await page.createCDPSession();
        const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);

        // The worker has kept every file.
        await page.evaluate(() => navigator.serviceWorker.ready);
        const files = JSON.parse(/const kFiles = (\[[^\]]*\]);/.exec(readFileSync(join(first, 'sw.js'), 'utf8'))[1].replace(/,\s*\]$/, ']'));
        await page.waitForFunction(async (n) => {
            const names = await caches.keys();
            return names.length === 1 && (await (await caches.open(names[0])).keys()).length === n;
        }, { timeout: kPatienceMs }, files.length);
        const [[oldCache]] = await cached(page);
        assert.ok(oldCache.endsWith(buildOf(first)), oldCache);

        // Offline: every connection to the host is dropped.
        server.setOffline(true);
        await page.reload({ waitUntil: 'load' });
        await firstFrame(page);
        assert.equal(await page.evaluate(() => window.zorukaminan.frame().title.visible), true);
        assert.equal(await page.evaluate(() => fetch('not-in-the-site.txt').then(() => 'fetched', () => 'failed')), 'failed',
            'the host is still there');
        await playOneShot(page);

        // A second build, one file changed, on the same host; a game runs
        // in one window while another loads the site.
        const second = copyOfSite();
        appendFileSync(join(second, 'style.css'), '\n/* the second build */\n');
        const made = spawnSync(process.execPath, [join(root, 'web/tools/make_service_worker.mjs'),
            '--site', second, '--template', join(root, 'web/site/sw.js'), '--out', join(second, 'sw.js')]);
        assert.equal(made.status, 0, made.stderr.toString());
        assert.notEqual(buildOf(second), buildOf(first));
        server.setRoot(second);
        server.setOffline(false);
        await page.evaluate(() => { window.sameDocument = true; });
        const other = await open(server.url);
        await other.page.waitForFunction(async (build) => {
            const names = await caches.keys();
            return names.length === 1 && names[0].endsWith(build);
        }, { timeout: kPatienceMs }, buildOf(second));
        // The game in the first window plays on, in the same document: it
        // is not reloaded a while after the new build took over, and it
        // runs ticks after that.
        const ticksAtTakeOver = await page.evaluate(() => window.zorukaminan.ticks());
        await sleep(200);
        assert.equal(await page.evaluate(() => window.sameDocument), true);
        await page.waitForFunction((before) => window.zorukaminan.ticks() > before, { timeout: kPatienceMs }, ticksAtTakeOver);
        assert.equal(await page.evaluate(() => window.sameDocument), true);

        // The next load is the new build, even with the host gone again.
        server.setOffline(true);
        await other.page.reload({ waitUntil: 'load' });
        await firstFrame(other.page);
        const css = await other.page.evaluate(() => fetch('style.css').then((r) => r.text()));
        assert.match(css, /the second build/);
        await playOneShot(other.page);
        assert.deepEqual([...errors, ...other.errors], []);
        await other.page.close();
        await page.close();
    });
});
