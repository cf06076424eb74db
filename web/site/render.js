// The playfield drawn from a frame of the game's scene onto a canvas, as the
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
// The canvas's backing store has `scale` device pixels per playfield pixel.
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
export const kLabelBoxes = { label1: kLabel1.box, label2: kLabel2.box };

// The em height in whole pixels of `points` on a 96-DPI screen, rounded
// half away from zero as the desktop does.
export function pixelsForPoints(points) {
    const exact = (points * 96) / 72;
    return Math.sign(exact) * Math.round(Math.abs(exact));
}

// How far the desktop's text renderer puts the baseline below the top of a
// line: the face's ascender at `pixels`, rounded up to a whole pixel.
export function ascentFor(pixels) {
    return Math.ceil((kAscender * pixels * 64) / kUnitsPerEm / 64 - 1e-9);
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

export class PlayfieldRenderer {
    // `label1Pixels` is fitLabel1Pixels() of the loaded font.
    constructor(canvas, pictures, label1Pixels) {
        this.canvas = canvas;
        this.context = canvas.getContext('2d', { alpha: false });
        this.pictures = pictures;
        this.label1Pixels = label1Pixels;
        this.scale = 0;
        this.title = { image: null, revision: -1, scale: 0 };
        this.setScale(1);
    }

    // Device pixels per playfield pixel; sizes the backing store to match.
    setScale(scale) {
        if (scale === this.scale) return;
        this.scale = scale;
        this.canvas.width = Math.round(kClientWidth * scale);
        this.canvas.height = Math.round(kClientHeight * scale);
        this.title.image = null;
    }

    draw(frame) {
        const c = this.context;
        c.setTransform(this.scale, 0, 0, this.scale, 0, 0);
        c.imageSmoothingEnabled = false;
        // The background is opaque and covers the whole client area.
        c.drawImage(this.pictures[kBackground], 0, 0);
        this.drawLabel(kLabel1, frame.label1, this.label1Pixels);
        this.drawLabel(kLabel2, frame.label2, pixelsForPoints(kLabel2.points));
        for (const id of kSpriteStack) {
            const sprite = frame.sprites[id];
            if (sprite.picture >= 0) c.drawImage(this.pictures[sprite.picture], sprite.left, sprite.top);
        }
        if (frame.title.visible) {
            const image = this.titleImage(frame.title);
            c.setTransform(1, 0, 0, 1, 0, 0);
            c.drawImage(image, Math.round(frame.title.left * this.scale), Math.round(frame.title.top * this.scale));
        }
    }

    drawLabel(look, text, pixels) {
        const c = this.context;
        const { box } = look;
        c.fillStyle = look.back;
        c.fillRect(box.x, box.y, box.w, box.h);
        if (text.length > 0) {
            c.save();
            c.beginPath();
            c.rect(box.x, box.y, box.w, box.h);
            c.clip();
            c.font = fontFor(pixels, look.bold, false);
            c.fillStyle = look.text;
            const inset = look.border ? 1 : 0;
            const left = look.centred ? box.x + (box.w - c.measureText(text).width) / 2 : box.x + inset;
            c.fillText(text, left, box.y + inset + ascentFor(pixels));
            c.restore();
        }
        if (look.border) {
            c.fillStyle = kLabelBorder;
            c.fillRect(box.x, box.y, box.w, 1);
            c.fillRect(box.x, box.y + box.h - 1, box.w, 1);
            c.fillRect(box.x, box.y, 1, box.h);
            c.fillRect(box.x + box.w - 1, box.y, 1, box.h);
        }
    }

    // The panel's drawing at the current scale, kept until it changes.
    titleImage(title) {
        const kept = this.title;
        if (kept.image && kept.revision === title.revision && kept.scale === this.scale) return kept.image;
        const width = Math.max(1, title.width);
        const height = Math.max(1, title.height);
        const image = kept.image && kept.scale === this.scale ? kept.image : document.createElement('canvas');
        image.width = Math.round(width * this.scale);
        image.height = Math.round(height * this.scale);
        const c = image.getContext('2d', { alpha: false });
        c.setTransform(this.scale, 0, 0, this.scale, 0, 0);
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
        this.title = { image, revision: title.revision, scale: this.scale };
        return image;
    }
}
