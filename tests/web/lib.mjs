// Helpers for driving the browser front end: the site served on loopback by
// the same server `./dev web` uses, and Debian's Chromium, headless, driven
// over the DevTools protocol by puppeteer-core. Shared by the tests
// (web.test.mjs) and the measurements (measure.mjs).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const kChromium = process.env.ZK_CHROMIUM || '/usr/bin/chromium';

// How long a test waits for what it looks for before it fails: a failure
// bound, never how long anything should take. CI builds beside these tests
// on two cores, and a page (or this process) can go without the CPU for
// seconds; a passing test never waits this long.
export const kPatienceMs = 30000;

// page.waitForFunction(fn, ...args) within kPatienceMs; past it, an error
// that says `what` was awaited.
export async function waitUntil(page, what, fn, ...args) {
    try {
        return await page.waitForFunction(fn, { timeout: kPatienceMs }, ...args);
    } catch (error) {
        if (error.name === 'TimeoutError') throw new Error(`${what}: not within ${kPatienceMs / 1000} s`);
        throw error;
    }
}

// The ticks a charged shot is held for, some quarter of a second of play.
// The ball leaves the rail past 30 pixels a tick of charge, so from 11 on
// it rides the whole outer rail and falls down the right wall, out of reach
// of every pocket: the counter then stays where the shot put it.
export const kChargeTicks = 16;

// Holds a press for `ticks` of the page's own ticks rather than for a set
// time: the charge counts ticks, and a page left without the CPU runs fewer
// of them in a given time (after a stall it lays a fresh grid and drops the
// ones it missed). `press` must have reached the page when it resolves, as
// puppeteer's keys and mouse buttons have (Chromium answers them once the
// page has handled them), so the count read after it is at least the count
// the press came at.
export async function holdForTicks(page, ticks, press, release) {
    await press();
    const from = await page.evaluate(() => window.zorukaminan.ticks());
    await waitUntil(page, `${ticks} ticks of a held press`, (until) => window.zorukaminan.ticks() >= until, from + ticks);
    await release();
}

// Resolves once the page has drawn what it had been asked to draw before
// the call.
export const drawn = (page) => page.evaluate(() => window.zorukaminan.drawn());

// Debian's python serves .wasm as application/wasm, which streaming
// compilation needs.
export async function startServer(root) {
    const server = spawn('/usr/bin/python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', root, '0'],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    const url = await new Promise((resolve, reject) => {
        let seen = '';
        const timer = setTimeout(() => reject(new Error(`the web server did not start: ${seen}`)), kPatienceMs);
        server.stdout.on('data', (data) => {
            seen += data;
            const m = /port (\d+)/.exec(seen);
            if (m) {
                clearTimeout(timer);
                resolve(`http://127.0.0.1:${m[1]}/`);
            }
        });
        server.on('exit', (code) => reject(new Error(`the web server exited (${code}): ${seen}`)));
    });
    server.stderr.resume();  // the request log
    return { url, stop: () => server.kill() };
}

// The types a static host sends for the site's files.
const kTypes = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
    '.wasm': 'application/wasm', '.png': 'image/png', '.woff2': 'font/woff2',
    '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

// A static host for the offline tests, on loopback: it can be given
// another build to serve (setRoot) and be cut off (setOffline), when every
// connection is dropped as a lost network would drop it. It sends no
// validators, so the browser's HTTP cache keeps nothing of its own.
// `inject`, if given, goes first in every page's <head>: a test copy of the
// page, the site's files untouched.
export async function startSiteServer(root, { inject = '' } = {}) {
    const state = { root, offline: false };
    const sockets = new Set();
    const server = createServer((request, response) => {
        if (state.offline) {
            request.socket.destroy();
            return;
        }
        const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
        const file = normalize(join(state.root, path.endsWith('/') ? `${path}index.html` : path));
        let body;
        try {
            if (!file.startsWith(state.root + sep)) throw new Error('outside the site');
            body = readFileSync(file);
        } catch {
            response.writeHead(404).end();
            return;
        }
        if (inject && extname(file) === '.html') body = body.toString('utf8').replace('<head>', `<head>\n${inject}`);
        response.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream' }).end(body);
    });
    server.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        setRoot: (dir) => { state.root = dir; },
        setOffline: (offline) => {
            state.offline = offline;
            if (offline) for (const socket of sockets) socket.destroy();
        },
        stop: () => new Promise((resolve) => {
            for (const socket of sockets) socket.destroy();
            server.close(resolve);
        }),
    };
}

// Chromium as root on a machine without a network: no sandbox, no GPU, and
// none of the background connections it would try and be refused.
export async function launchBrowser() {
    const profile = mkdtempSync(join(tmpdir(), 'zk-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: kChromium,
        headless: true,
        userDataDir: profile,
        args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
            '--disable-background-networking', '--disable-component-update', '--disable-sync',
            '--hide-scrollbars', '--mute-audio'],
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        rmSync(profile, { recursive: true, force: true });
    };
    return browser;
}

// A binary PPM (P6, 8 bits) as { width, height, rgb }.
export function readPpm(path) {
    const data = readFileSync(path);
    const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(data.subarray(0, 64).toString('latin1'));
    if (!header) throw new Error(`${path} is not an 8-bit binary PPM`);
    const width = Number(header[1]);
    const height = Number(header[2]);
    return { width, height, rgb: data.subarray(header[0].length, header[0].length + width * height * 3) };
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// A PNG as { width, height, rgb }: 8-bit RGB or RGBA, not interlaced, as
// Chromium writes its screenshots.
export function decodePng(png) {
    if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
    let at = 8;
    let width = 0;
    let height = 0;
    let channels = 0;
    const data = [];
    while (at < png.length) {
        const length = png.readUInt32BE(at);
        const type = png.toString('latin1', at + 4, at + 8);
        const body = png.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colour, , , interlace] = body.subarray(8, 13);
            channels = { 2: 3, 6: 4 }[colour];
            if (depth !== 8 || !channels || interlace !== 0) throw new Error(`unsupported PNG (depth ${depth}, colour type ${colour}, interlace ${interlace})`);
        } else if (type === 'IDAT') {
            data.push(body);
        }
        at += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const pixels = Buffer.alloc(height * stride);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = pixels.subarray(y * stride, (y + 1) * stride);
        const up = y > 0 ? pixels.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? out[i - channels] : 0;
            const b = up[i];
            const c = i >= channels ? up[i - channels] : 0;
            let predicted = 0;
            if (filter === 1) predicted = a;
            else if (filter === 2) predicted = b;
            else if (filter === 3) predicted = (a + b) >> 1;
            else if (filter === 4) {
                const p = a + b - c;
                const pa = Math.abs(p - a);
                const pb = Math.abs(p - b);
                const pc = Math.abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            out[i] = (line[i] + predicted) & 0xff;
        }
    }
    const rgb = Buffer.alloc(width * height * 3);
    for (let i = 0, j = 0; i < pixels.length; i += channels) {
        rgb[j++] = pixels[i];
        rgb[j++] = pixels[i + 1];
        rgb[j++] = pixels[i + 2];
    }
    return { width, height, rgb };
}
