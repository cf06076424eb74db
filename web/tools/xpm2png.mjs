// Converts one of the game's XPM pictures (assets/*.xpm) to PNG for the
// browser, pixel for pixel: 8-bit RGB, no transparency, no colour profile,
// so the page draws exactly the colours the XPM names.
//
//   node xpm2png.mjs IN.xpm OUT.png [--scale N] [--size N]
//
// --scale enlarges the picture N times, nearest-neighbour (each pixel an
// N x N block), as the desktop's icons are made; --size then puts it in the
// middle of a black square N pixels a side (a maskable icon keeps its
// picture inside the middle of the square).
//
// The pictures are the game's own simple XPMs: one "W H COLOURS CHARS"
// line, one "#RRGGBB" colour per key, one quoted string per row. Anything
// else is refused with a message naming the file.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { pathToFileURL } from 'node:url';
import { deflateSync } from 'node:zlib';

function fail(message) {
    process.stderr.write(`xpm2png: ${message}\n`);
    process.exit(1);
}

// The picture's width, height and rows of [r, g, b] pixels.
export function parseXpm(text, name) {
    const strings = [...text.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => m[1]);
    if (strings.length === 0) throw new Error(`${name}: no XPM data`);
    const header = strings[0].trim().split(/\s+/).map(Number);
    const [width, height, colours, chars] = header;
    if (header.length < 4 || !header.every(Number.isInteger) || width < 1 || height < 1 || chars < 1) {
        throw new Error(`${name}: bad XPM header "${strings[0]}"`);
    }
    if (strings.length !== 1 + colours + height) {
        throw new Error(`${name}: expected ${colours} colours and ${height} rows, found ${strings.length - 1} strings`);
    }
    const palette = new Map();
    for (const line of strings.slice(1, 1 + colours)) {
        const key = line.slice(0, chars);
        const m = /\sc\s+#([0-9A-Fa-f]{6})\b/.exec(line.slice(chars));
        if (!m) throw new Error(`${name}: colour "${line}" is not an opaque #RRGGBB colour`);
        const v = parseInt(m[1], 16);
        palette.set(key, [v >> 16, (v >> 8) & 0xff, v & 0xff]);
    }
    const rows = strings.slice(1 + colours).map((row, y) => {
        if (row.length !== width * chars) throw new Error(`${name}: row ${y} is ${row.length / chars} pixels wide, not ${width}`);
        const pixels = [];
        for (let x = 0; x < width; ++x) {
            const colour = palette.get(row.slice(x * chars, (x + 1) * chars));
            if (!colour) throw new Error(`${name}: row ${y} column ${x} uses a colour that is not listed`);
            pixels.push(colour);
        }
        return pixels;
    });
    return { width, height, rows };
}

// The picture enlarged `scale` times, in the middle of a black square of
// `size` (or just enlarged, without a size).
export function enlarge({ width, height, rows }, scale, size) {
    const w = width * scale;
    const h = height * scale;
    const outW = size ?? w;
    const outH = size ?? h;
    if (w > outW || h > outH) throw new Error(`${w}x${h} does not fit a square of ${size}`);
    const left = Math.floor((outW - w) / 2);
    const top = Math.floor((outH - h) / 2);
    const out = Array.from({ length: outH }, (_, y) => Array.from({ length: outW }, (_, x) => {
        const px = x - left;
        const py = y - top;
        return px >= 0 && py >= 0 && px < w && py < h ? rows[Math.floor(py / scale)][Math.floor(px / scale)] : [0, 0, 0];
    }));
    return { width: outW, height: outH, rows: out };
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
});

function crc32(bytes) {
    let c = 0xffffffff;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([length, body, crc]);
}

export function encodePng({ width, height, rows }) {
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8; // bits per channel
    header[9] = 2; // truecolour, no alpha
    // Each row: filter type 0, then its pixels.
    const raw = Buffer.alloc(height * (1 + 3 * width));
    rows.forEach((pixels, y) => {
        let at = y * (1 + 3 * width) + 1;
        for (const [r, g, b] of pixels) {
            raw[at++] = r;
            raw[at++] = g;
            raw[at++] = b;
        }
    });
    return Buffer.concat([
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header),
        chunk('IDAT', deflateSync(raw, { level: 9 })),
        chunk('IEND', Buffer.alloc(0)),
    ]);
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
    const args = process.argv.slice(2);
    const number = (name) => {
        const at = args.indexOf(`--${name}`);
        if (at < 0) return undefined;
        const value = Number(args.splice(at, 2)[1]);
        if (!Number.isInteger(value) || value < 1) fail(`--${name} takes a whole number above 0`);
        return value;
    };
    const scale = number('scale') ?? 1;
    const size = number('size');
    const [input, output] = args;
    if (!input || !output || args.length !== 2) fail('usage: node xpm2png.mjs IN.xpm OUT.png [--scale N] [--size N]');
    let text;
    try {
        text = readFileSync(input, 'utf8');
    } catch (e) {
        fail(`cannot read ${input}: ${e.message}`);
    }
    try {
        const png = encodePng(enlarge(parseXpm(text, input), scale, size));
        mkdirSync(dirname(output), { recursive: true });
        writeFileSync(output, png);
    } catch (e) {
        fail(e.message);
    }
}
