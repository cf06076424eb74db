// Helpers for driving the browser front end: the site served on loopback by
// the same server `./dev web` uses, and Debian's Chromium, headless, driven
// over the DevTools protocol by puppeteer-core. Shared by the tests
// (web.test.mjs) and the measurements (measure.mjs).
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const kChromium = process.env.ZK_CHROMIUM || '/usr/bin/chromium';

// Debian's python serves .wasm as application/wasm, which streaming
// compilation needs.
export async function startServer(root) {
    const server = spawn('/usr/bin/python3', ['-u', '-m', 'http.server', '--bind', '127.0.0.1', '--directory', root, '0'],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    const url = await new Promise((resolve, reject) => {
        let seen = '';
        const timer = setTimeout(() => reject(new Error(`the web server did not start: ${seen}`)), 10000);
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
