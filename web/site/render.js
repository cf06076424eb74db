// The playfield drawn from a frame of the game's scene onto canvases, as the
// desktop window draws it: the background, the two labels, the sprites in
// their stacking order and the title panel over all of them.
//
// A frame is a plain object, read from the game (main.js) or from a file:
//   { sprites: [{ left, top, picture }]  indexed by SpriteId, picture a
//                                        PictureId or -1 for none
//     label1, label2: strings
//     title: { visible, left, top, width, height, back: [r, g, b], revision,
//              lines: [{ x, y, points, bold, italic, colour: [r, g, b], text }] } }
//
// Pictures are scaled nearest-neighbour and are pixel for pixel the
// desktop's at scale 1; text is set at the device's own resolution, so it
// stays crisp at any zoom.
import { kAscender, kFontFamily, kUnitsPerEm } from './font_metrics.js';

// The client area of the window, in pixels.
export const kClientWidth = 326;
export const kClientHeight = 307;

// The pictures by PictureId (ui/picture_list.h), files in pictures/.
export const kPictureNames = ['background', 'ball', 'in_pocket', 'start_open', 'start_closed', 'spring', 'icon'];
const kBackground = 0;

// The sprites by SpriteId (ui/scene.h).
export const kSprite = {
    ball: (i) => i, gate: (i) => 5 + i, star: (i) => 8 + i, cue: 11,
};
export const kSpriteCount = 12;

// The stacking order, bottom first, as the desktop stacks them: labels
// lowest (drawn first), then the pockets, the launch spring, and the balls
// on top, lower-numbered balls over higher ones.
const kSpriteStack = [
    kSprite.star(2), kSprite.star(1), kSprite.star(0),
    kSprite.gate(2), kSprite.gate(1), kSprite.gate(0), kSprite.cue,
    kSprite.ball(4), kSprite.ball(3), kSprite.ball(2), kSprite.ball(1), kSprite.ball(0),
];

// The two labels: place and size in client pixels (the text is clipped to
// the box), colours, font size in points and style, and whether the text
// is centred and the box framed by a 1-pixel border.
const kLabel1 = {
    box: { x: 152, y: 152, w: 57, h: 35 }, back: 'rgb(255,255,255)', text: 'rgb(255,0,0)',
    points: 24, bold: true, centred: true, border: true,
};
const kLabel2 = {
    box: { x: 0, y: 288, w: 97, h: 25 }, back: 'rgb(0,0,0)', text: 'rgb(255,255,255)',
    points: 14.25, bold: false, centred: false, border: false,
};
const kLabelBorder = 'rgb(64,64,64)';

// The em height in whole pixels of `points` on a 96-DPI screen, rounded
// half away from zero as the desktop does.
export function pixelsForPoints(points) {
    const exact = (points * 96) / 72;
    return Math.sign(exact) * Math.round(Math.abs(exact));
}

// How far the desktop's text renderer puts the baseline below the top of a
// line: the face's ascender at `pixels`, rounded up to a whole pixel (a
// whole number of pixels stays as it is, whatever the rounding of the sum).
const kRoundingSlack = 1e-9;
export function ascentFor(pixels) {
    return Math.ceil((kAscender * pixels) / kUnitsPerEm - kRoundingSlack);
}

export function fontFor(pixels, bold, italic) {
    return `${italic ? 'italic ' : ''}${bold ? 'bold ' : ''}${pixels}px "${kFontFamily}"`;
}

function rgb([r, g, b]) {
    return `rgb(${r},${g},${b})`;
}

// Every text Label1 can show: three odd reel digits.
export function everyReelText() {
    const odd = [1, 3, 5, 7, 9];
    return odd.flatMap((a) => odd.flatMap((b) => odd.map((c) => `${a}${b}${c}`)));
}

// The largest size, in pixels and not above the label's own 24 points, at
// which every reel text shows whole in Label1: centred, and its ink at
// least one pixel clear of the border on every side. One size for all, so
// the digits do not jump as the reels turn. The font must be loaded.
export function fitLabel1Pixels(context) {
    const { box } = kLabel1;
    const inner = { left: box.x + 2, right: box.x + box.w - 2, top: box.y + 2, bottom: box.y + box.h - 2 };
    const texts = everyReelText();
    for (let pixels = pixelsForPoints(kLabel1.points); pixels > 1; --pixels) {
        context.font = fontFor(pixels, kLabel1.bold, false);
        // The measured ink includes the thickening of the drawn bold.
        const baseline = box.y + 1 + ascentFor(pixels);
        const fits = texts.every((text) => {
            const m = context.measureText(text);
            const left = box.x + (box.w - m.width) / 2;
            return left - m.actualBoundingBoxLeft >= inner.left &&
                left + m.actualBoundingBoxRight <= inner.right &&
                baseline - m.actualBoundingBoxAscent >= inner.top &&
                baseline + m.actualBoundingBoxDescent <= inner.bottom;
        });
        if (fits) return pixels;
    }
    return 1;
}

// Loads the pictures from `base` (a URL ending in /), decoded and ready to
// draw; rejects naming a picture that cannot be had.
export async function loadPictures(base) {
    return Promise.all(kPictureNames.map(async (name) => {
        const url = new URL(`pictures/${name}.png`, base);
        const response = await fetch(url);
        if (!response.ok) throw new Error(`cannot load picture ${name}.png: HTTP ${response.status}`);
        return createImageBitmap(await response.blob());
    }));
}

// The playfield as a stack of canvases in `container`, bottom first, as the
// desktop stacks what it draws:
//   the background picture             playfield pixels, drawn once
//   Label1, Label2                     device pixels, drawn when their text changes
//   the sprites                        playfield pixels, clear around them
//   the title panel                    device pixels, drawn when its drawing changes
// The pictures' layers are scaled nearest-neighbour by the browser; the text
// layers are set at the device's own resolution. Each frame only what
// changed is drawn again, so a frame of play touches a few small rectangles
// of one small canvas.
export class PlayfieldRenderer {
    // `label1Pixels` is fitLabel1Pixels() of the loaded font.
    constructor(container, pictures, label1Pixels) {
        this.container = container;
        this.pictures = pictures;
        this.label1Pixels = label1Pixels;
        const layer = (name, alpha, desynchronized = false) => {
            const canvas = document.createElement('canvas');
            canvas.className = `zk-layer zk-${name}`;
            canvas.style.position = 'absolute';
            container.appendChild(canvas);
            return { canvas, context: canvas.getContext('2d', { alpha, desynchronized }) };
        };
        container.style.position = 'relative';
        container.style.overflow = 'hidden';
        this.background = layer('background', false);
        this.labels = [
            { look: kLabel1, pixels: label1Pixels, ...layer('label1', false) },
            { look: kLabel2, pixels: pixelsForPoints(kLabel2.points), ...layer('label2', false) },
        ];
        // The one layer that changes on every tick of play: drawn straight
        // to the screen where the browser can, rather than through its
        // compositor's commit of the page.
        this.sprites = layer('sprites', true, true);
        this.title = { revision: -1, place: null, ...layer('title', false) };
        for (const pictureLayer of [this.background, this.sprites]) {
            pictureLayer.canvas.width = kClientWidth;
            pictureLayer.canvas.height = kClientHeight;
            pictureLayer.canvas.style.imageRendering = 'pixelated';
        }
        // The background covers the whole client area and never changes.
        this.background.context.drawImage(this.pictures[kBackground], 0, 0);
        this.last = null;  // what the sprite layer shows, once drawn
        this.setScale(1, 1);
    }

    // `factor` CSS pixels a playfield pixel, and the device's pixels a CSS
    // pixel: the text layers' backing stores are sized in device pixels.
    setScale(factor, devicePixels) {
        if (factor === this.factor && devicePixels === this.devicePixels) return;
        this.factor = factor;
        this.devicePixels = devicePixels;
        const place = (canvas, x, y, w, h) => {
            Object.assign(canvas.style, { left: `${x * factor}px`, top: `${y * factor}px`, width: `${w * factor}px`, height: `${h * factor}px` });
        };
        this.container.style.width = `${kClientWidth * factor}px`;
        this.container.style.height = `${kClientHeight * factor}px`;
        place(this.background.canvas, 0, 0, kClientWidth, kClientHeight);
        place(this.sprites.canvas, 0, 0, kClientWidth, kClientHeight);
        const scale = factor * devicePixels;
        for (const label of this.labels) {
            const { box } = label.look;
            place(label.canvas, box.x, box.y, box.w, box.h);
            label.canvas.width = Math.round(box.w * scale);
            label.canvas.height = Math.round(box.h * scale);
            label.text = null;
        }
        this.title.revision = -1;
        this.title.place = null;
    }

    // Draws what changed since the last frame drawn.
    draw(frame) {
        for (const label of this.labels) {
            const text = label.look === kLabel1 ? frame.label1 : frame.label2;
            if (text !== label.text) this.drawLabel(label, text);
        }
        this.drawSprites(frame);
        this.drawTitle(frame.title);
    }

    drawSprites(frame) {
        const c = this.sprites.context;
        const last = this.last;
        if (!last) {
            this.last = frame.sprites.map(() => ({ left: 0, top: 0, picture: -1 }));
            c.clearRect(0, 0, kClientWidth, kClientHeight);
            for (const id of kSpriteStack) this.drawSprite(frame.sprites[id]);
        } else {
            // The places sprites left and took: each cleared, and every
            // sprite that touches it drawn again there, in stacking order.
            // Plain copies of rectangles, no clipping path.
            const dirty = [];
            frame.sprites.forEach((sprite, i) => {
                const before = last[i];
                if (sprite.left === before.left && sprite.top === before.top && sprite.picture === before.picture) return;
                this.addSpriteRect(dirty, before);
                this.addSpriteRect(dirty, sprite);
            });
            for (const r of dirty) {
                c.clearRect(r.x, r.y, r.w, r.h);
                for (const id of kSpriteStack) {
                    const sprite = frame.sprites[id];
                    if (sprite.picture < 0) continue;
                    const picture = this.pictures[sprite.picture];
                    const x0 = Math.max(r.x, sprite.left);
                    const y0 = Math.max(r.y, sprite.top);
                    const x1 = Math.min(r.x + r.w, sprite.left + picture.width);
                    const y1 = Math.min(r.y + r.h, sprite.top + picture.height);
                    if (x0 < x1 && y0 < y1) {
                        c.drawImage(picture, x0 - sprite.left, y0 - sprite.top, x1 - x0, y1 - y0, x0, y0, x1 - x0, y1 - y0);
                    }
                }
            }
        }
        frame.sprites.forEach((sprite, i) => Object.assign(this.last[i], sprite));
    }

    drawSprite(sprite) {
        if (sprite.picture >= 0) this.sprites.context.drawImage(this.pictures[sprite.picture], sprite.left, sprite.top);
    }

    addSpriteRect(dirty, sprite) {
        if (sprite.picture < 0) return;
        const { width, height } = this.pictures[sprite.picture];
        // Out of sight (a parked ball) needs no drawing.
        if (sprite.left >= kClientWidth || sprite.top >= kClientHeight || sprite.left + width <= 0 || sprite.top + height <= 0) return;
        dirty.push({ x: sprite.left, y: sprite.top, w: width, h: height });
    }

    // A label: its box filled, the text clipped to it, and the border.
    drawLabel(label, text) {
        const { look, context: c, canvas } = label;
        const { box } = look;
        label.text = text;
        // The label's own pixels, box.x and box.y at its top-left corner.
        c.setTransform(canvas.width / box.w, 0, 0, canvas.height / box.h, 0, 0);
        c.fillStyle = look.back;
        c.fillRect(0, 0, box.w, box.h);
        if (text.length > 0) {
            c.font = fontFor(label.pixels, look.bold, false);
            c.fillStyle = look.text;
            const inset = look.border ? 1 : 0;
            const left = look.centred ? (box.w - this.widthOf(label, text)) / 2 : inset;
            c.fillText(text, left, inset + ascentFor(label.pixels));
        }
        if (look.border) {
            c.fillStyle = kLabelBorder;
            c.fillRect(0, 0, box.w, 1);
            c.fillRect(0, box.h - 1, box.w, 1);
            c.fillRect(0, 0, 1, box.h);
            c.fillRect(box.w - 1, 0, 1, box.h);
        }
    }

    // The width of a label's text, measured once: Label1 turns through the
    // same few texts on every spin.
    widthOf(label, text) {
        label.widths ??= new Map();
        let width = label.widths.get(text);
        if (width === undefined) {
            width = label.context.measureText(text).width;
            label.widths.set(text, width);
        }
        return width;
    }

    // The title panel, over everything while visible; its drawing is
    // rendered again only when it changed.
    drawTitle(title) {
        const { canvas, context: c } = this.title;
        const width = Math.max(1, title.width);
        const height = Math.max(1, title.height);
        // Its place and size in the page, written only when they change.
        const place = title.visible ? [title.left, title.top, width, height, this.factor].join() : 'hidden';
        if (place !== this.title.place) {
            this.title.place = place;
            Object.assign(canvas.style, title.visible ? {
                display: 'block',
                left: `${title.left * this.factor}px`, top: `${title.top * this.factor}px`,
                width: `${width * this.factor}px`, height: `${height * this.factor}px`,
            } : { display: 'none' });
        }
        if (!title.visible || title.revision === this.title.revision) return;
        this.title.revision = title.revision;
        const scale = this.factor * this.devicePixels;
        canvas.width = Math.round(width * scale);
        canvas.height = Math.round(height * scale);
        c.setTransform(scale, 0, 0, scale, 0, 0);
        c.fillStyle = rgb(title.back);
        c.fillRect(0, 0, width, height);
        for (const line of title.lines) {
            if (line.text.length === 0) continue;
            const pixels = pixelsForPoints(line.points);
            c.font = fontFor(pixels, line.bold, line.italic);
            c.fillStyle = rgb(line.colour);
            // The cursor is the top-left corner of the first character cell.
            c.fillText(line.text, line.x, line.y + ascentFor(pixels));
        }
    }
}
