// The three browser engines a player meets, each driven the way its driver
// allows, behind one small interface, so that one table of cases
// (engine_cases.mjs) runs in every engine:
//
// - Chromium: Debian's `chromium`, headless, over the DevTools protocol
//   (puppeteer-core, launchBrowser in lib.mjs).
// - Firefox: Debian's `firefox-esr`, headless, over WebDriver BiDi
//   (puppeteer-core with browser 'firefox'; no geckodriver).
// - WebKit: Debian's WebKitGTK, the engine of Safari: its MiniBrowser in
//   automation mode on an Xvfb of its own, through `WebKitWebDriver`
//   (classic WebDriver over HTTP, selenium-webdriver as the client). GTK
//   takes the device pixel ratio from GDK_SCALE, for the whole browser, so
//   each ratio gets a browser of its own.
//
// A browser is started once per run (per ratio, for WebKit) and every case
// opens a page of its own in it.
//
// What a tab offers: evaluate(fn, ...args) in the page (promises awaited),
// waitUntil(what, fn, ...args), keyDown/keyUp/press(key) with puppeteer's
// key names, pointerDown(x, y)/pointerUp() for the mouse's left button at
// CSS pixels of the viewport, screenshot() of the whole viewport in device
// pixels as { width, height, rgb }, goto(url), reload(), errors() and
// close().
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { Builder, Button, Key, Origin } from 'selenium-webdriver';
import { decodePng, kPatienceMs, launchBrowser, sleep } from './lib.mjs';

export const kEngineNames = ['chromium', 'firefox', 'webkit'];

const kFirefox = process.env.ZK_FIREFOX || '/usr/bin/firefox-esr';
const kWebKitDriver = process.env.ZK_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const kMiniBrowser = process.env.ZK_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The X screen the WebKit windows are on: room for the largest window a
// case asks for, at device pixel ratio 2.
const kXScreen = '1600x1200x24';

// WebDriver classic has no console events: the page's errors are kept by
// this recorder, which the test's web server puts first in the page's
// <head> (a test copy of the page; the site itself is not changed). It
// keeps what the page logs as an error, uncaught exceptions and
// rejections, and files that could not be loaded.
export const kErrorRecorder = `<script>
// The test copy of the page: its errors, for a driver with no console events.
(() => {
    const seen = window.testErrors = [];
    const error = console.error;
    console.error = function (...args) {
        seen.push(args.map(String).join(' '));
        return error.apply(this, args);
    };
    addEventListener('error', (e) => {
        const file = e.target && (e.target.src || e.target.href);
        seen.push(e.error ? String(e.error.message || e.error) : e.message || \`cannot load \${file}\`);
    }, true);
    addEventListener('unhandledrejection', (e) => seen.push(\`unhandled rejection: \${(e.reason && e.reason.message) || e.reason}\`));
})();
</script>`;

// Fails with `what` past kPatienceMs; the waits themselves are the driver's.
function patience(what, error) {
    if (error?.name === 'TimeoutError') return new Error(`${what}: not within ${kPatienceMs / 1000} s`);
    return error;
}

// ---- Chromium and Firefox, through puppeteer-core ----

class PuppeteerTab {
    constructor(page) {
        this.page = page;
        this.seen = [];
        page.on('console', (m) => { if (m.type() === 'error') this.seen.push(`${m.text()} ${m.location()?.url ?? ''}`.trim()); });
        page.on('pageerror', (e) => this.seen.push(e.message));
        page.on('requestfailed', (r) => this.seen.push(`${r.url()}: ${r.failure()?.errorText}`));
    }

    evaluate(fn, ...args) {
        return this.page.evaluate(fn, ...args);
    }

    async waitUntil(what, fn, ...args) {
        try {
            await this.page.waitForFunction(fn, { timeout: kPatienceMs }, ...args);
        } catch (error) {
            throw patience(what, error);
        }
    }

    // puppeteer over BiDi knows the space bar only as ' '.
    keyDown(key) { return this.page.keyboard.down(key === 'Space' ? ' ' : key); }
    keyUp(key) { return this.page.keyboard.up(key === 'Space' ? ' ' : key); }
    press(key) { return this.page.keyboard.press(key === 'Space' ? ' ' : key); }

    async pointerDown(x, y) {
        await this.page.mouse.move(x, y);
        await this.page.mouse.down();
    }

    pointerUp() { return this.page.mouse.up(); }

    async screenshot() {
        return decodePng(Buffer.from(await this.page.screenshot({ captureBeyondViewport: false })));
    }

    goto(url) { return this.page.goto(url, { waitUntil: 'load' }); }
    reload() { return this.page.reload({ waitUntil: 'load' }); }
    async errors() { return [...this.seen]; }
    close() { return this.page.close(); }
}

class PuppeteerEngine {
    constructor(name, browser) {
        this.name = name;
        this.browser = browser;
    }

    async version() {
        return this.browser.version();
    }

    // The processes whose trees are the browser (for its CPU time).
    processIds() {
        return [this.browser.process().pid];
    }

    // A page of its own at `scale` device pixels a CSS pixel, in front: a
    // hidden page runs no ticks.
    async open(url, { width, height, scale = 1 }) {
        const page = await this.browser.newPage();
        const tab = new PuppeteerTab(page);
        await page.setViewport({ width, height, deviceScaleFactor: scale });
        await page.bringToFront();
        await tab.goto(url);
        return tab;
    }

    close() { return this.browser.close(); }
}

async function launchFirefox() {
    const profile = mkdtempSync(join(tmpdir(), 'zk-firefox-'));
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: kFirefox,
        headless: true,
        userDataDir: profile,
        // Nothing of its own over the network: this machine has none.
        extraPrefsFirefox: {
            'app.normandy.enabled': false,
            'browser.safebrowsing.downloads.remote.enabled': false,
            'network.captive-portal-service.enabled': false,
            'network.connectivity-service.enabled': false,
        },
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        rmSync(profile, { recursive: true, force: true });
    };
    return browser;
}

// ---- WebKit, through WebKitWebDriver ----

// puppeteer's key names as WebDriver's.
const kWebDriverKeys = {
    ArrowDown: Key.ARROW_DOWN, Enter: Key.ENTER, Escape: Key.ESCAPE, Space: ' ', Tab: Key.TAB,
};
function webDriverKey(key) {
    if (kWebDriverKeys[key]) return kWebDriverKeys[key];
    const letter = /^Key([A-Z])$/.exec(key);
    if (letter) return letter[1].toLowerCase();
    throw new Error(`no WebDriver key for ${key}`);
}

// Runs `fn(...args)` in the page; a promise it returns is awaited, as
// WebDriver awaits one a script returns.
const kEvaluate = 'const [source, args] = arguments; return eval(`(${source})`)(...args);';
// Polls `fn(...args)` in the page (awaited, if it is async), every few
// milliseconds, for at most `ms`; answers whether it came true. A wait
// longer than WebDriver's script timeout is made of several of these.
const kPoll = `const [source, args, ms, done] = arguments;
const fn = eval(\`(\${source})\`);
const until = performance.now() + ms;
const look = () => Promise.resolve().then(() => fn(...args)).then((value) => {
    if (value) done({ value: true });
    else if (performance.now() > until) done({ value: false });
    else setTimeout(look, 4);
}, (e) => done({ error: String((e && e.message) || e) }));
look();`;
const kPollMs = 5000;
// How long a resized window is given to tell its page.
const kResizeMs = 2000;

class WebDriverTab {
    constructor(browser) {
        this.browser = browser;
        this.driver = browser.driver;
        this.before = [];  // the errors of documents left
    }

    evaluate(fn, ...args) {
        return this.driver.executeScript(kEvaluate, fn.toString(), args);
    }

    async waitUntil(what, fn, ...args) {
        const until = Date.now() + kPatienceMs;
        for (;;) {
            const left = until - Date.now();
            const got = await this.driver.executeAsyncScript(kPoll, fn.toString(), args, Math.max(0, Math.min(kPollMs, left)));
            if (got.error) throw new Error(`${what}: ${got.error}`);
            if (got.value) return;
            if (Date.now() >= until) throw new Error(`${what}: not within ${kPatienceMs / 1000} s`);
        }
    }

    keyDown(key) { return this.driver.actions().keyDown(webDriverKey(key)).perform(); }
    keyUp(key) { return this.driver.actions().keyUp(webDriverKey(key)).perform(); }
    press(key) { return this.driver.actions().keyDown(webDriverKey(key)).keyUp(webDriverKey(key)).perform(); }

    pointerDown(x, y) {
        return this.driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).press(Button.LEFT).perform();
    }

    pointerUp() { return this.driver.actions().release(Button.LEFT).perform(); }

    async screenshot() {
        return decodePng(Buffer.from(await this.driver.takeScreenshot(), 'base64'));
    }

    async goto(url) {
        await this.keepErrors();
        await this.driver.get(url);
    }

    async reload() {
        await this.keepErrors();
        await this.driver.navigate().refresh();
    }

    // What the recorder has kept in the page now on show.
    async pageErrors() {
        return this.driver.executeScript(() => (window.testErrors ? [...window.testErrors] : null));
    }

    async keepErrors() {
        const errors = await this.pageErrors().catch(() => []);
        if (errors) this.before.push(...errors);
    }

    async errors() {
        const errors = await this.pageErrors();
        const url = await this.driver.getCurrentUrl();
        if (errors === null && url.startsWith('http')) return [...this.before, `no error recorder in ${url}`];
        return [...this.before, ...(errors ?? [])];
    }

    // The window stays for the next case: a blank page stops this one.
    async close() {
        await this.driver.get('about:blank');
        this.browser.inUse = false;
    }
}

// A free port on loopback, for a server that wants to be told one.
function freePort() {
    return new Promise((resolve, reject) => {
        const server = createServer();
        server.on('error', reject);
        server.listen(0, '127.0.0.1', () => {
            const { port } = server.address();
            server.close(() => resolve(port));
        });
    });
}

// A child process's output, kept for the message of a failure.
function keepOutput(child) {
    let text = '';
    const keep = (data) => { text = (text + data).slice(-4000); };
    child.stdout?.on('data', keep);
    child.stderr?.on('data', keep);
    return () => text;
}

// An X server of its own, on a free display it names itself.
async function startXvfb() {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', kXScreen, '-nolisten', 'tcp', '-noreset'],
        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    const output = keepOutput(xvfb);
    const display = await new Promise((resolve, reject) => {
        let said = '';
        const timer = setTimeout(() => reject(new Error(`Xvfb did not start: ${output()}`)), kPatienceMs);
        xvfb.stdio[3].on('data', (data) => {
            said += data;
            if (said.includes('\n')) {
                clearTimeout(timer);
                resolve(`:${said.trim()}`);
            }
        });
        xvfb.on('error', (error) => { clearTimeout(timer); reject(new Error(`cannot start Xvfb: ${error.message}`)); });
        xvfb.on('exit', (code) => { clearTimeout(timer); reject(new Error(`Xvfb exited (${code}): ${output()}`)); });
    });
    return { display, pid: xvfb.pid, stop: () => stopChild(xvfb) };
}

// Ends a child and waits until it has gone.
async function stopChild(child) {
    if (child.exitCode !== null || child.signalCode !== null) return;
    const gone = new Promise((resolve) => child.once('exit', resolve));
    child.kill();
    await gone;
}

// WebKitWebDriver and, through it, one MiniBrowser at `scale`.
async function startWebKit(display, scale) {
    const port = await freePort();
    const driverProcess = spawn(kWebKitDriver, [`--port=${port}`, '--host=127.0.0.1'], {
        stdio: ['ignore', 'pipe', 'pipe'],
        env: { ...process.env, DISPLAY: display, GDK_SCALE: String(scale), GDK_DPI_SCALE: '1', WAYLAND_DISPLAY: '' },
    });
    const output = keepOutput(driverProcess);
    const exited = new Promise((resolve) => driverProcess.once('exit', (code) => resolve(code)));
    driverProcess.on('error', () => {});
    try {
        // Up once it answers.
        const until = Date.now() + kPatienceMs;
        for (;;) {
            const status = await fetch(`http://127.0.0.1:${port}/status`).then((r) => r.ok, () => false);
            if (status) break;
            if (driverProcess.exitCode !== null) throw new Error(`WebKitWebDriver exited (${driverProcess.exitCode}): ${output()}`);
            if (Date.now() > until) throw new Error(`WebKitWebDriver did not answer within ${kPatienceMs / 1000} s: ${output()}`);
            await Promise.race([sleep(50), exited]);
        }
        const driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: kMiniBrowser, args: ['--automation'] },
        }).build();
        await driver.manage().setTimeouts({ script: kPollMs + kPatienceMs, pageLoad: kPatienceMs });
        return {
            driver, scale, inUse: false, output, pid: driverProcess.pid,
            stop: async () => {
                await driver.quit().catch(() => {});
                await stopChild(driverProcess);
            },
        };
    } catch (error) {
        await stopChild(driverProcess);
        throw error;
    }
}

class WebKitEngine {
    constructor(xvfb) {
        this.name = 'webkit';
        this.xvfb = xvfb;
        this.browsers = new Map();  // by scale
    }

    async browser(scale) {
        if (!this.browsers.has(scale)) this.browsers.set(scale, startWebKit(this.xvfb.display, scale));
        return this.browsers.get(scale);
    }

    async version() {
        const { driver } = await this.browser(1);
        return `WebKitGTK ${(await driver.getCapabilities()).get('browserVersion')}`;
    }

    // The browsers' trees (each under its driver) and the X server they
    // show on, which draws what they show.
    async processIds() {
        const browsers = await Promise.all([...this.browsers.values()]);
        return [this.xvfb.pid, ...browsers.map((b) => b.pid)];
    }

    // The viewport is what the window leaves inside its own frame and
    // toolbar: the window is sized so that the viewport comes out at
    // `width` x `height` CSS pixels, or as near as the toolbar's least
    // width lets it.
    async open(url, { width, height, scale = 1 }) {
        const browser = await this.browser(scale);
        if (browser.inUse) throw new Error('one page at a time in a WebKit browser');
        browser.inUse = true;
        try {
            const tab = new WebDriverTab(browser);
            const window = browser.driver.manage().window();
            const inner = () => browser.driver.executeScript(() => [innerWidth, innerHeight]);
            // A window still being shown may tell sizes of nothing yet, or
            // of a half pixel: whole sizes, never below the viewport's.
            const size = (outer, viewport, want) => Math.max(want, Math.round(outer + want - viewport));
            for (let tries = 0; tries < 4; ++tries) {
                const [w, h] = await inner();
                if (w === width && h === height) break;
                const outer = await window.getRect();
                await window.setRect({ width: size(outer.width, w, width), height: size(outer.height, h, height) });
                // The page hears of its new size a moment later (if at all:
                // the toolbar may keep the window wider).
                await browser.driver.executeAsyncScript(kPoll, ((w, h) => innerWidth !== w || innerHeight !== h).toString(),
                    [w, h], kResizeMs);
            }
            await tab.goto(url);
            return tab;
        } catch (error) {
            browser.inUse = false;
            throw error;
        }
    }

    async close() {
        for (const browser of this.browsers.values()) await (await browser.catch(() => null))?.stop();
        await this.xvfb.stop();
    }
}

// Starts `name`'s browser; the page's errors come from the driver's
// console events, or, where it has none, from kErrorRecorder, which the
// caller's server must then put in the page (`needsRecorder`).
export async function launchEngine(name) {
    if (name === 'chromium') return new PuppeteerEngine(name, await launchBrowser());
    if (name === 'firefox') return new PuppeteerEngine(name, await launchFirefox());
    if (name === 'webkit') {
        const xvfb = await startXvfb();
        try {
            const engine = new WebKitEngine(xvfb);
            await engine.browser(1);
            return engine;
        } catch (error) {
            await xvfb.stop();
            throw error;
        }
    }
    throw new Error(`no engine ${name}: one of ${kEngineNames.join(', ')}`);
}

export const needsRecorder = (name) => name === 'webkit';
