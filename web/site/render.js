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
// the rectangles that changed are put together again and handed to it.
import { kAscender, kFontFamily, kUnitsPerEm } from './font_metrics.js';

// The pictures by PictureId (ui/contract/picture_list.h), files in pictures/.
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

// A drawing surface off the page.
function scratch(width, height) {
    const canvas = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(width, height) : document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return { canvas, context: canvas.getContext('2d', { alpha: false, willReadFrequently: true }) };
}

// Pixels kept in the game's memory (web/glue.cpp), where the frame is put
// together: the game's compiled code copies a row of pixels in a fraction
// of the time a loop of script takes, and the canvas takes the frame
// straight from there. An image is { width, height, address }, one
// 32-bit word a pixel in the canvas's own byte order from `address` on.
export class PixelStore {
    // `game` is the loaded game module (zorukaminan.js).
    constructor(game) {
        this.game = game;
    }

    // An image of `width` x `height` pixels, its pixels not yet set.
    allocate(width, height) {
        const address = this.game._zk_pixels_new(width * height);
        if (!address) throw new Error(`no memory for ${width}x${height} pixels`);
        return { width, height, address };
    }

    free(image) {
        if (image) this.game._zk_pixels_free(image.address);
    }

    // The image's pixels as bytes, for the canvas: a view of the game's
    // memory, made again whenever the memory has grown, which leaves
    // older views empty.
    bytes(image) {
        return new Uint8ClampedArray(this.game.HEAPU8.buffer, image.address, image.width * image.height * 4);
    }

    // What a drawing surface shows, as an image.
    adopt({ canvas, context }) {
        const image = this.allocate(canvas.width, canvas.height);
        this.bytes(image).set(context.getImageData(0, 0, canvas.width, canvas.height).data);
        return image;
    }

    // Room for `count` layers of a frame, each set with setLayer() and
    // put together with compose().
    layers(count) {
        const address = this.game._zk_pixels_new(count * kLayerWords);
        if (!address) throw new Error(`no memory for ${count} layers`);
        return { count, address, words: null };
    }

    // Layer `i` of `layers`: `image` with its top-left corner at device
    // pixel (left, top), showing only within x0 <= x < x1, y0 <= y < y1
    // (zk::web::Layer, web/frame_pixels.h).
    setLayer(layers, i, image, left, top, x0, y0, x1, y1) {
        if (layers.words?.buffer !== this.game.HEAP32.buffer) {
            layers.words = new Int32Array(this.game.HEAP32.buffer, layers.address, layers.count * kLayerWords);
        }
        const w = layers.words;
        const at = i * kLayerWords;
        w[at] = image.address;
        w[at + 1] = image.width;
        w[at + 2] = image.height;
        w[at + 3] = left;
        w[at + 4] = top;
        w[at + 5] = x0;
        w[at + 6] = y0;
        w[at + 7] = x1;
        w[at + 8] = y1;
    }

    // zk::web::composePixels (web/frame_pixels.h): the rectangle x0 <= x <
    // x1, y0 <= y < y1 of `target` put together from the layers `first`
    // up to `end` of `layers`, bottom first.
    compose(target, layers, first, end, x0, y0, x1, y1) {
        this.game._zk_pixels_compose(target.address, target.width, layers.address + first * kLayerWords * 4, end - first, x0, y0, x1, y1);
    }
}

// The 32-bit words of a layer in the game's memory.
const kLayerWords = 9;

// How many images of its texts a label keeps: every reel text, and the
// counts of a few games.
const kLabelImagesKept = 160;

// What is left of an idle period when the page stops setting texts ahead.
const kIdleMarginMs = 1;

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
//
// The frame is put together in a buffer of the canvas's pixels, from
// pictures enlarged once per scale, labels drawn once per text and the
// title panel drawn once per drawing, all kept as pixels in the game's
// memory (PixelStore); each frame the rectangles that changed are put
// together afresh from the bottom up and handed to the canvas, one call
// each. The canvas itself is drawn on by nothing else: a few calls a frame
// cost the browser less than a draw call for every layer of every
// rectangle would.
export class PlayfieldRenderer {
    // `look` is the playfield's make-up as the game has it: { width, height,
    // stack: SpriteIds bottom first, labels: [Label1, Label2], border:
    // [r, g, b] } (main.js, readLook); `label1Pixels` is
    // fitLabel1Pixels() of the loaded font; `store` the PixelStore the
    // frame is put together in.
    constructor(canvas, pictures, look, label1Pixels, store) {
        this.canvas = canvas;
        this.store = store;
        // Desynchronized: handed to the screen without waiting on the rest
        // of the page, which measurably costs the page less a frame. Its
        // pixels are the CPU's (willReadFrequently): all it is ever given is
        // putImageData, which on a canvas kept on the GPU uploads and waits
        // every call (WebKit: some 0.3 ms each, 7 a frame, twice the CPU of
        // the whole page's drawing).
        this.context = canvas.getContext('2d', { alpha: false, desynchronized: true, willReadFrequently: true });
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
        this.title = { key: null, image: null };
        // Room for every layer a frame can have: the background, the
        // labels, the sprites and the title panel.
        this.layers = store.layers(1 + this.labels.length + this.stack.length + 1);
        this.output = null;  // the frame put together, as an image and as the canvas takes it
        this.scaled = [];
        this.last = null;  // the frame on the canvas, as far as drawing goes
        this.setScale(1, 1);
    }

    // Whether what is drawn goes to the screen without waiting for the
    // browser's next frame, as the browser says.
    get desynchronized() {
        return this.context.getContextAttributes?.().desynchronized === true;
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
        const store = this.store;
        for (const image of this.scaled) store.free(image);
        for (const label of this.labels) this.forgetLabelImages(label);
        store.free(this.title.image);
        this.title = { key: null, image: null };
        store.free(this.output?.image);
        this.output = { image: store.allocate(this.canvas.width, this.canvas.height), data: null };
        // The pictures enlarged once for this scale, so a frame copies
        // pixels and scales nothing. The background as the client area
        // shows it; the others whole, from their top-left corner.
        this.scaled = this.pictures.map((picture, id) => {
            const w = id === kBackground ? this.client.w : picture.width;
            const h = id === kBackground ? this.client.h : picture.height;
            const surface = scratch(this.edge(w), this.edge(h));
            surface.context.imageSmoothingEnabled = false;
            surface.context.drawImage(picture, 0, 0, w, h, 0, 0, surface.canvas.width, surface.canvas.height);
            return store.adopt(surface);
        });
        this.last = null;
        this.prepareReels();
    }

    // Sets every text the reels can show in Label1 ahead of play, a few at
    // a time while the page is idle: each costs a few tenths of a
    // millisecond, which a spin would otherwise pay on its frames the
    // first time the text comes up.
    prepareReels() {
        if (typeof requestIdleCallback !== 'function') return;
        const k = this.k;
        const label = this.labels[0];
        const texts = everyReelText();
        let next = 0;
        const work = (idle) => {
            if (this.k !== k) return;  // set again for the new scale
            while (next < texts.length && idle.timeRemaining() > kIdleMarginMs) this.labelImage(label, texts[next++]);
            if (next < texts.length) requestIdleCallback(work);
        };
        requestIdleCallback(work);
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
            for (let i = 0; i < frame.sprites.length; ++i) {
                const sprite = frame.sprites[i];
                const before = last.sprites[i];
                if (sprite.left === before.left && sprite.top === before.top && sprite.picture === before.picture) continue;
                add(this.spriteArea(before));
                add(this.spriteArea(sprite));
            }
            if (frame.label1 !== last.label1) add(this.seen(this.labels[0].box));
            if (frame.label2 !== last.label2) add(this.seen(this.labels[1].box));
            if (!titleSame) {
                dirty.push(...[this.titleArea(last.title), title].filter(Boolean));
            }
        }
        const rects = merged(dirty);
        if (rects.length > 0) {
            const title = this.titleArea(frame.title);
            const layers = this.setLayers(frame, title);
            for (const r of rects) {
                const x0 = this.edge(r.x);
                const y0 = this.edge(r.y);
                const x1 = this.edge(r.x + r.w);
                const y1 = this.edge(r.y + r.h);
                // Under a panel that covers the rectangle nothing else shows.
                const first = title && contains(title, r) ? layers - 1 : 0;
                this.store.compose(this.output.image, this.layers, first, layers, x0, y0, x1, y1);
                this.context.putImageData(this.frameData(), 0, 0, x0, y0, x1 - x0, y1 - y0);
            }
        }
        this.keep(frame);
    }

    // The frame's pixels as the canvas takes them, over the game's memory.
    frameData() {
        const { image } = this.output;
        if (this.output.data?.data.byteLength !== image.width * image.height * 4) {
            this.output.data = new ImageData(this.store.bytes(image), image.width, image.height);
        }
        return this.output.data;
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
        for (let i = 0; i < frame.sprites.length; ++i) {
            const { left, top, picture } = frame.sprites[i];
            const kept = this.last.sprites[i];
            kept.left = left;
            kept.top = top;
            kept.picture = picture;
        }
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

    // The layers of `frame` bottom up, in device pixels, as the game's
    // memory holds them for compose(): the background as the client area
    // shows it, the labels, the sprites in their stacking order and, last,
    // the title panel where it shows (`title`, its titleArea()). Each shows
    // from edge(x) and edge(y) as far as edge(x + w) and edge(y + h) of
    // the playfield rectangle (x, y, w, h) it covers; below scale 1 those
    // may be a pixel off the image's size, which then stretches its last
    // row or column by that pixel. Returns how many there are.
    setLayers(frame, title) {
        const store = this.store;
        let n = 0;
        const add = (image, x, y, w, h) => {
            const left = this.edge(x);
            const top = this.edge(y);
            store.setLayer(this.layers, n++, image, left, top, left, top, this.edge(x + w), this.edge(y + h));
        };
        add(this.scaled[kBackground], 0, 0, this.client.w, this.client.h);
        this.labels.forEach((label, i) => {
            const { x, y, w, h } = label.box;
            add(this.labelImage(label, i === 0 ? frame.label1 : frame.label2), x, y, w, h);
        });
        for (const id of this.stack) {
            const sprite = frame.sprites[id];
            if (sprite.picture < 0) continue;
            const picture = this.pictures[sprite.picture];
            add(this.scaled[sprite.picture], sprite.left, sprite.top, picture.width, picture.height);
        }
        if (title) {
            // The panel's image is the client area's; it shows only on the panel.
            const image = this.titleImage(frame.title);
            const x0 = this.edge(title.x);
            const y0 = this.edge(title.y);
            store.setLayer(this.layers, n++, image, 0, 0, x0, y0, this.edge(title.x + title.w), this.edge(title.y + title.h));
        }
        return n;
    }

    // A label showing `text`, as the pixels of its box at this scale:
    // drawn once for each text, since Label1 turns through the same few
    // texts on every spin and Label2 steps through the counts.
    labelImage(label, text) {
        let image = label.images.get(text);
        if (image) return image;
        // Kept for the texts of a few games; a long session starts afresh.
        if (label.images.size >= kLabelImagesKept) this.forgetLabelImages(label);
        const { box } = label;
        // One drawing surface a label, drawn on again for each text.
        const width = this.edge(box.x + box.w) - this.edge(box.x);
        const height = this.edge(box.y + box.h) - this.edge(box.y);
        if (label.scratch?.canvas.width !== width || label.scratch?.canvas.height !== height) label.scratch = scratch(width, height);
        const c = label.scratch.context;
        c.fillStyle = label.back;
        c.fillRect(0, 0, width, height);
        if (text.length > 0) {
            // The label's own pixels, its top-left corner at (0, 0).
            c.setTransform(width / box.w, 0, 0, height / box.h, 0, 0);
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
            c.fillRect(0, 0, width, t);
            c.fillRect(0, height - t, width, t);
            c.fillRect(0, 0, t, height);
            c.fillRect(width - t, 0, t, height);
        }
        image = this.store.adopt(label.scratch);
        label.images.set(text, image);
        return image;
    }

    forgetLabelImages(label) {
        for (const image of label.images.values()) this.store.free(image);
        label.images.clear();
    }

    // The title panel as the client area shows it, as pixels at this
    // scale: its back colour and its lines, drawn again when its drawing
    // changes.
    titleImage(title) {
        const key = [title.revision, title.which, title.left, title.top, title.width, title.height].join();
        if (this.title.key === key) return this.title.image;
        const surface = scratch(this.canvas.width, this.canvas.height);
        const c = surface.context;
        c.fillStyle = 'rgb(0,0,0)';
        c.fillRect(0, 0, surface.canvas.width, surface.canvas.height);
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
        this.store.free(this.title.image);
        this.title = { key, image: this.store.adopt(surface) };
        return this.title.image;
    }
}
