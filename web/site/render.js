// The playfield drawn from a frame of the game's scene onto one canvas, as
// the desktop window draws it: the background, the two labels, the sprites
// in their stacking order and the title panel over all of them.
//
// A frame is a plain object, read from the game (main.js) or from a file:
//   { sprites: [{ left, top, picture }]  indexed by SpriteId, picture a
//                                        PictureId or -1 for none
//     label1, label2: strings
//     title: { visible, left, top, width, height, back: [r, g, b], revision,
//              lines: [{ x, y, points, bold, italic, colour: [r, g, b], text }] } }
//
// How the playfield is put together (its size, the stacking order, the
// labels' looks) is not written here: the game hands it over (web/glue.cpp,
// read by main.js), from the definition the desktop draws from too.
//
// One opaque canvas whose backing store is in the device's own pixels:
// pictures are enlarged nearest-neighbour (pixel for pixel the desktop's at
// a whole number of device pixels per playfield pixel), text is set at the
// device's resolution, so it stays crisp at any zoom. One canvas costs the
// browser less than a stack of transparent ones would, and each frame only
// the rectangles that changed are painted again.
import { kAscender, kFontFamily, kUnitsPerEm } from './font_metrics.js';

// The pictures by PictureId (ui/picture_list.h), files in pictures/.
export const kPictureNames = ['background', 'ball', 'in_pocket', 'start_open', 'start_closed', 'spring', 'icon'];
const kBackground = 0;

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

// The look of a label as main.js reads it from the game: { box: [x, y, w,
// h], back, text: [r, g, b], points, bold, centred, border }; here, the box
// { x, y, w, h } the drawing uses.
function boxOf(label) {
    const [x, y, w, h] = label.box;
    return { x, y, w, h };
}

// The largest size, in pixels and not above the label's own points, at
// which every reel text shows whole in Label1 (`look.labels[0]`): centred,
// and its ink at least one pixel clear of the border on every side. One
// size for all, so the digits do not jump as the reels turn. The font must
// be loaded.
export function fitLabel1Pixels(context, look) {
    const label = look.labels[0];
    const box = boxOf(label);
    const clear = (label.border ? 1 : 0) + 1;
    const inner = { left: box.x + clear, right: box.x + box.w - clear, top: box.y + clear, bottom: box.y + box.h - clear };
    const texts = everyReelText();
    for (let pixels = pixelsForPoints(label.points); pixels > 1; --pixels) {
        context.font = fontFor(pixels, label.bold, false);
        // The measured ink includes the thickening of the drawn bold.
        const baseline = box.y + (label.border ? 1 : 0) + ascentFor(pixels);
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

// A drawing surface off the page, and what it shows as an image to copy
// from. An ImageBitmap: a canvas drawn from would be copied whole by the
// browser for every copy taken of any part of it.
function scratch(width, height) {
    const canvas = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(width, height) : document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return { canvas, context: canvas.getContext('2d', { alpha: false }) };
}

function bitmapOf(canvas) {
    // Where there is no OffscreenCanvas, the canvas itself.
    return canvas.transferToImageBitmap ? canvas.transferToImageBitmap() : canvas;
}

// Lets go of the images in `map`.
function forget(map) {
    map.forEach((image) => image.close?.());
    map.clear();
}

// How many images of its texts a label keeps: every reel text, and the
// counts of a few games.
const kLabelImagesKept = 256;

const intersects = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
const contains = (outer, inner) => inner.x >= outer.x && inner.y >= outer.y &&
    inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;

// The rectangles joined wherever one rectangle round two costs no more
// than the two: a sprite's old and new place, a step apart, become one.
function merged(rects) {
    const out = [...rects];
    const area = (r) => r.w * r.h;
    for (let i = 0; i < out.length; ++i) {
        for (let j = i + 1; j < out.length; ++j) {
            const a = out[i];
            const b = out[j];
            const x = Math.min(a.x, b.x);
            const y = Math.min(a.y, b.y);
            const u = { x, y, w: Math.max(a.x + a.w, b.x + b.w) - x, h: Math.max(a.y + a.h, b.y + b.h) - y };
            if (area(u) <= area(a) + area(b)) {
                out[i] = u;
                out.splice(j, 1);
                j = i;  // the larger one may now join those passed over
            }
        }
    }
    return out;
}

// The playfield on `canvas`, whose size on the page is set by the page's
// layout (style.css); the renderer sizes only its backing store.
export class PlayfieldRenderer {
    // `look` is the playfield's make-up as the game has it: { width, height,
    // stack: SpriteIds bottom first, labels: [Label1, Label2], border:
    // [r, g, b] } (main.js, readLook); `label1Pixels` is
    // fitLabel1Pixels() of the loaded font.
    constructor(canvas, pictures, look, label1Pixels) {
        this.canvas = canvas;
        this.context = canvas.getContext('2d', { alpha: false });
        this.pictures = pictures;
        this.client = { x: 0, y: 0, w: look.width, h: look.height };
        this.stack = look.stack;
        this.border = rgb(look.border);
        this.labels = look.labels.map((label, i) => ({
            box: boxOf(label),
            back: rgb(label.back),
            text: rgb(label.text),
            pixels: i === 0 ? label1Pixels : pixelsForPoints(label.points),
            bold: label.bold,
            centred: label.centred,
            inset: label.border ? 1 : 0,
            border: label.border,
            images: new Map(),
        }));
        this.last = null;  // the frame on the canvas, as far as drawing goes
        this.setScale(1, 1);
    }

    // `factor` CSS pixels a playfield pixel (a whole number, or less than 1
    // where not even the playfield's own size fits), and the device's
    // pixels a CSS pixel. The next frame is drawn whole.
    setScale(factor, devicePixels) {
        const k = factor * devicePixels;
        if (k === this.k) return;
        this.k = k;
        this.canvas.width = this.edge(this.client.w);
        this.canvas.height = this.edge(this.client.h);
        // Sized anew, the context forgets its settings.
        this.context.imageSmoothingEnabled = false;
        // The pictures enlarged once for this scale, so a frame copies
        // pixels and scales nothing.
        this.scaled?.forEach((image) => image.close?.());
        this.scaled = this.pictures.map((picture, id) => {
            const w = id === kBackground ? this.client.w : picture.width;
            const h = id === kBackground ? this.client.h : picture.height;
            const { canvas, context } = scratch(this.edge(w), this.edge(h));
            context.imageSmoothingEnabled = false;
            context.drawImage(picture, 0, 0, w, h, 0, 0, canvas.width, canvas.height);
            return bitmapOf(canvas);
        });
        for (const label of this.labels) forget(label.images);
        this.last = null;
    }

    // A playfield coordinate as a device pixel edge.
    edge(v) {
        return Math.round(v * this.k);
    }

    // Draws what changed since the last frame drawn.
    draw(frame) {
        const last = this.last;
        const dirty = [];
        if (!last) {
            dirty.push(this.client);
        } else {
            const title = this.titleArea(frame.title);
            const titleSame = frame.title.visible === last.title.visible && (!frame.title.visible ||
                (frame.title.revision === last.title.revision && frame.title.left === last.title.left &&
                 frame.title.top === last.title.top && frame.title.width === last.title.width &&
                 frame.title.height === last.title.height));
            const add = (r) => {
                // Whatever changes under a title panel that stays as it was stays hidden.
                if (r && !(titleSame && title && contains(title, r))) dirty.push(r);
            };
            frame.sprites.forEach((sprite, i) => {
                const before = last.sprites[i];
                if (sprite.left === before.left && sprite.top === before.top && sprite.picture === before.picture) return;
                add(this.spriteArea(before));
                add(this.spriteArea(sprite));
            });
            if (frame.label1 !== last.label1) add(this.labels[0].box);
            if (frame.label2 !== last.label2) add(this.labels[1].box);
            if (!titleSame) {
                dirty.push(...[this.titleArea(last.title), title].filter(Boolean));
            }
        }
        for (const r of merged(dirty)) this.paint(frame, r);
        this.keep(frame);
    }

    // What is needed of `frame` to tell what the next one changed.
    keep(frame) {
        if (!this.last) {
            this.last = {
                sprites: frame.sprites.map(() => ({})),
                label1: '', label2: '',
                title: {},
            };
        }
        frame.sprites.forEach((sprite, i) => Object.assign(this.last.sprites[i], sprite));
        this.last.label1 = frame.label1;
        this.last.label2 = frame.label2;
        const { visible, revision, left, top, width, height } = frame.title;
        Object.assign(this.last.title, { visible, revision, left, top, width, height });
    }

    // The part of the playfield a sprite covers, or null if none.
    spriteArea(sprite) {
        if (sprite.picture === undefined || sprite.picture < 0) return null;
        const { width, height } = this.pictures[sprite.picture];
        return this.seen({ x: sprite.left, y: sprite.top, w: width, h: height });
    }

    titleArea(title) {
        if (!title.visible) return null;
        return this.seen({ x: title.left, y: title.top, w: Math.max(1, title.width), h: Math.max(1, title.height) });
    }

    // The part of `r` inside the client area, or null.
    seen(r) {
        const x0 = Math.max(r.x, 0);
        const y0 = Math.max(r.y, 0);
        const x1 = Math.min(r.x + r.w, this.client.w);
        const y1 = Math.min(r.y + r.h, this.client.h);
        return x0 < x1 && y0 < y1 ? { x: x0, y: y0, w: x1 - x0, h: y1 - y0 } : null;
    }

    // Paints the playfield rectangle `area` afresh from the bottom up.
    //
    // At a whole number of device pixels a playfield pixel, every layer is
    // copied whole pixels to whole pixels and only the part of it inside
    // the area: no clipping, which costs the canvas more than the copies.
    // Below that, a sprite's pixels are not whole, and the area clips.
    paint(frame, area) {
        const c = this.context;
        const title = this.titleArea(frame.title);
        if (title && contains(title, area)) {
            // Nothing else shows under the panel.
            this.paintTitle(frame.title, area);
            return;
        }
        const whole = Number.isInteger(this.k);
        const clipped = !whole || (title && intersects(title, area));
        if (clipped) {
            c.save();
            c.beginPath();
            c.rect(this.edge(area.x), this.edge(area.y),
                this.edge(area.x + area.w) - this.edge(area.x), this.edge(area.y + area.h) - this.edge(area.y));
            c.clip();
        }
        this.copy(this.scaled[kBackground], 0, 0, this.client.w, this.client.h, area);
        this.labels.forEach((label, i) => {
            if (intersects(label.box, area)) {
                const image = this.labelImage(label, i === 0 ? frame.label1 : frame.label2);
                this.copy(image, label.box.x, label.box.y, label.box.w, label.box.h, area);
            }
        });
        for (const id of this.stack) {
            const sprite = frame.sprites[id];
            if (sprite.picture < 0) continue;
            const picture = this.pictures[sprite.picture];
            this.copy(this.scaled[sprite.picture], sprite.left, sprite.top, picture.width, picture.height, area);
        }
        if (clipped) {
            if (title && intersects(title, area)) this.paintTitle(frame.title, area);
            c.restore();
        }
    }

    // Copies `image`, which shows the playfield rectangle (x, y, w, h) at
    // this scale, where it lies in `area`.
    copy(image, x, y, w, h, area) {
        const x0 = Math.max(x, area.x);
        const y0 = Math.max(y, area.y);
        const x1 = Math.min(x + w, area.x + area.w);
        const y1 = Math.min(y + h, area.y + area.h);
        if (x0 >= x1 || y0 >= y1) return;
        if (Number.isInteger(this.k)) {
            const k = this.k;
            this.context.drawImage(image, (x0 - x) * k, (y0 - y) * k, (x1 - x0) * k, (y1 - y0) * k,
                x0 * k, y0 * k, (x1 - x0) * k, (y1 - y0) * k);
        } else {
            // Whole, into its own whole device pixels (the same that clear
            // it when it moves on; they may be a pixel off the enlarged
            // image's size); the area clips.
            const left = this.edge(x);
            const top = this.edge(y);
            this.context.drawImage(image, left, top, this.edge(x + w) - left, this.edge(y + h) - top);
        }
    }

    // A label showing `text`, as an image of its box at this scale: drawn
    // once for each text, since Label1 turns through the same few texts on
    // every spin and Label2 steps through the counts.
    labelImage(label, text) {
        let image = label.images.get(text);
        if (image) return image;
        // Kept for the texts of a few games; a long session starts afresh.
        if (label.images.size >= kLabelImagesKept) forget(label.images);
        const { box } = label;
        // One drawing surface a label, drawn on again for each text.
        const width = this.edge(box.x + box.w) - this.edge(box.x);
        const height = this.edge(box.y + box.h) - this.edge(box.y);
        if (label.scratch?.canvas.width !== width || label.scratch?.canvas.height !== height) label.scratch = scratch(width, height);
        const { canvas, context: c } = label.scratch;
        image = { width, height };
        c.fillStyle = label.back;
        c.fillRect(0, 0, image.width, image.height);
        if (text.length > 0) {
            // The label's own pixels, its top-left corner at (0, 0).
            c.setTransform(image.width / box.w, 0, 0, image.height / box.h, 0, 0);
            c.font = fontFor(label.pixels, label.bold, false);
            c.fillStyle = label.text;
            const left = label.centred ? (box.w - c.measureText(text).width) / 2 : label.inset;
            c.fillText(text, left, label.inset + ascentFor(label.pixels));
            c.setTransform(1, 0, 0, 1, 0, 0);
        }
        if (label.border) {
            // One playfield pixel, in whole device pixels.
            const t = this.edge(box.x + 1) - this.edge(box.x);
            c.fillStyle = this.border;
            c.fillRect(0, 0, image.width, t);
            c.fillRect(0, image.height - t, image.width, t);
            c.fillRect(0, 0, t, image.height);
            c.fillRect(image.width - t, 0, t, image.height);
        }
        image = bitmapOf(canvas);
        label.images.set(text, image);
        return image;
    }

    // The title panel's part in `area`: its back colour and its lines.
    paintTitle(title, area) {
        const c = this.context;
        const x0 = this.edge(area.x);
        const y0 = this.edge(area.y);
        c.save();
        c.beginPath();
        c.rect(x0, y0, this.edge(area.x + area.w) - x0, this.edge(area.y + area.h) - y0);
        c.clip();
        c.fillStyle = rgb(title.back);
        c.fillRect(this.edge(title.left), this.edge(title.top),
            this.edge(title.left + title.width) - this.edge(title.left), this.edge(title.top + title.height) - this.edge(title.top));
        // The panel's own pixels.
        c.setTransform(this.k, 0, 0, this.k, this.edge(title.left), this.edge(title.top));
        for (const line of title.lines) {
            if (line.text.length === 0) continue;
            const pixels = pixelsForPoints(line.points);
            c.font = fontFor(pixels, line.bold, line.italic);
            c.fillStyle = rgb(line.colour);
            // The cursor is the top-left corner of the first character cell.
            c.fillText(line.text, line.x, line.y + ascentFor(pixels));
        }
        c.restore();
    }
}
