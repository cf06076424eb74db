// The page of ゾルカミナン: the game (zorukaminan.js + .wasm, the same game as
// the desktop's) gets the page's keys, presses and ticks, and after every
// event the page draws what the game's scene shows (render.js).
//
// Ticks: 64 a second on an absolute grid of performance.now(), kept by the
// game's own tick schedule, run in order before each frame and each input
// event; a hidden page gets none and resumes on a fresh grid. Frames are
// drawn on requestAnimationFrame, showing the latest state, and only what
// changed is drawn.
//
// The game-over box is a modal <dialog> over the frame as it stood when the
// game asked for it; while it is open no tick and no key reaches the game,
// and the keys typed at it stay away from the game after it closes too.
import { fitLabel1Pixels, kClientHeight, kClientWidth, kSpriteCount, loadPictures, PlayfieldRenderer } from './render.js';
import { kFontFamily } from './font_metrics.js';

// The Down arrow's virtual key code: charges on press, fires on release.
const kDownArrowKey = 40;
// Keys that would scroll the page rather than play.
const kScrollKeys = new Set([32, 33, 34, 35, 36, 37, 38, 39, 40]);
// Room kept around the Down button, in CSS pixels (the gap above it and a
// margin below).
const kButtonRoom = 16;
// Which frame to read: the game's own, or the one behind the open box.
const kGameFrame = 0;
const kBehindBox = 1;

const playfield = document.getElementById('playfield');
const downButton = document.getElementById('down');
const dialog = document.getElementById('gameover');
const dialogTitle = document.getElementById('gameover-title');
const dialogPrompt = document.getElementById('gameover-prompt');

function fail(message) {
    console.error(`zorukaminan: ${message}`);
    const note = document.getElementById('failure');
    note.textContent = message;
    note.hidden = false;
}

// ---- reading the game's frame ----

function readFrame(game, which, into) {
    for (let i = 0; i < kSpriteCount; ++i) {
        const sprite = into.sprites[i];
        sprite.left = game._zk_sprite_left(which, i);
        sprite.top = game._zk_sprite_top(which, i);
        sprite.picture = game._zk_sprite_picture(which, i);
    }
    into.label1 = game.UTF8ToString(game._zk_label(which, 0));
    into.label2 = game.UTF8ToString(game._zk_label(which, 1));
    const title = into.title;
    title.visible = game._zk_title_visible(which) !== 0;
    title.left = game._zk_title_left(which);
    title.top = game._zk_title_top(which);
    // The panel's drawing is read again only when it changed.
    const revision = game._zk_title_revision(which);
    if (revision !== title.revision || which !== title.which) {
        title.revision = revision;
        title.which = which;
        title.width = game._zk_title_width(which);
        title.height = game._zk_title_height(which);
        title.back = unpack(game._zk_title_back(which));
        title.lines = [];
        const count = game._zk_title_line_count(which);
        for (let i = 0; i < count; ++i) {
            const style = game._zk_title_line_style(which, i);
            title.lines.push({
                x: game._zk_title_line_x(which, i),
                y: game._zk_title_line_y(which, i),
                points: game._zk_title_line_points(which, i),
                bold: (style & 1) !== 0,
                italic: (style & 2) !== 0,
                colour: unpack(game._zk_title_line_colour(which, i)),
                text: game.UTF8ToString(game._zk_title_line_text(which, i)),
            });
        }
    }
    return into;
}

function unpack(rgb) {
    return [(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff];
}

function emptyFrame() {
    return {
        sprites: Array.from({ length: kSpriteCount }, () => ({ left: 0, top: 0, picture: -1 })),
        label1: '',
        label2: '',
        title: { visible: false, left: 0, top: 0, width: 0, height: 0, back: [0, 0, 0], revision: -1, which: -1, lines: [] },
    };
}

// ---- the page ----

class Page {
    constructor(game, renderer) {
        this.game = game;
        this.renderer = renderer;
        this.frame = emptyFrame();
        this.frameRequest = 0;
        this.changed = true;    // the game may show something not drawn yet
        this.pressing = new Set();  // pointers holding the Down arrow
        this.keptFromGame = new Set();  // keys typed at the box, until released
        this.boxOpen = false;   // from the game's request until the box closed
        this.resolution = null; // the media query that tells a change of zoom
        this.firstFrameDrawn = false;
    }

    start() {
        this.game._zk_load(performance.now());
        this.layOut();
        addEventListener('resize', () => this.layOut());
        document.addEventListener('keydown', (e) => this.onKey(e, true));
        document.addEventListener('keyup', (e) => this.onKey(e, false));
        for (const target of [playfield, downButton]) {
            target.addEventListener('pointerdown', (e) => this.onPress(e));
            target.addEventListener('pointerup', (e) => this.onRelease(e));
            target.addEventListener('pointercancel', (e) => this.onRelease(e));
            target.addEventListener('contextmenu', (e) => e.preventDefault());
        }
        document.addEventListener('visibilitychange', () => this.onVisibility());
        dialog.addEventListener('close', () => this.onBoxClosed());
        this.afterEvent();
    }

    // The playfield centred and scaled by the largest whole factor that
    // fits the window above the Down button (at least 1), its text in the
    // device's own pixels.
    layOut() {
        const room = document.documentElement;
        const buttonRow = downButton.offsetHeight + kButtonRoom;
        const factor = Math.max(1, Math.floor(Math.min(room.clientWidth / kClientWidth,
            (room.clientHeight - buttonRow) / kClientHeight)));
        this.renderer.setScale(factor, devicePixelRatio || 1);
        this.changed = true;
        this.requestFrame();
        // A change of zoom changes devicePixelRatio without always resizing.
        this.resolution?.removeEventListener('change', this.onResolution);
        this.onResolution = () => this.layOut();
        this.resolution = matchMedia(`(resolution: ${devicePixelRatio}dppx)`);
        this.resolution.addEventListener('change', this.onResolution);
    }

    // ---- ticks ----
    //
    // Tick n is due at the grid's start + n periods. The ticks due are run
    // in order before every frame and before every input event, so each
    // key comes between the ticks it came between in time, and each frame
    // shows the state as of its own time. A page that draws no frames (a
    // hidden one) runs no ticks; it comes back on a fresh grid.

    catchUp() {
        if (this.boxOpen || document.hidden) return;
        if (this.game._zk_advance(performance.now()) > 0) this.afterEvent();
    }

    onVisibility() {
        if (document.hidden) return;
        this.game._zk_resume(performance.now());
        this.changed = true;
        this.requestFrame();
    }

    // ---- input ----

    onKey(event, down) {
        this.catchUp();
        const code = event.keyCode;
        if (this.boxOpen) {
            // Typed at the box, which does with it what it will: its
            // repeats and its release, also once the box has closed, are the
            // box's too.
            if (down) this.keptFromGame.add(code);
            else this.keptFromGame.delete(code);
            return;
        }
        if (kScrollKeys.has(code)) event.preventDefault();
        if (this.keptFromGame.has(code)) {
            if (!down) this.keptFromGame.delete(code);
            return;
        }
        const shift = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
        // Auto-repeats come as key-downs too: the game counts on them.
        if (down) this.game._zk_keydown(code, shift, performance.now());
        else this.game._zk_keyup(code, shift, performance.now());
        this.afterEvent();
    }

    // A press on the playfield or the Down button is the Down arrow, held
    // as long as any finger or button is.
    onPress(event) {
        event.preventDefault();
        this.catchUp();
        if (this.boxOpen || event.button !== 0) return;
        event.currentTarget.setPointerCapture(event.pointerId);
        const first = this.pressing.size === 0;
        this.pressing.add(event.pointerId);
        if (first) {
            this.game._zk_keydown(kDownArrowKey, 0, performance.now());
            this.afterEvent();
        }
    }

    onRelease(event) {
        if (!this.pressing.delete(event.pointerId) || this.pressing.size > 0) return;
        this.catchUp();
        if (this.boxOpen) return;
        this.game._zk_keyup(kDownArrowKey, 0, performance.now());
        this.afterEvent();
    }

    // ---- after every event ----

    afterEvent() {
        this.changed = true;
        if (this.game._zk_box_open() && !this.boxOpen) this.openBox();
        this.requestFrame();
    }

    openBox() {
        dialogTitle.textContent = this.game.UTF8ToString(this.game._zk_box_title());
        dialogPrompt.textContent = this.game.UTF8ToString(this.game._zk_box_prompt());
        // The Down arrow held by a finger is the box's now.
        this.pressing.clear();
        this.boxOpen = true;
        dialog.showModal();
    }

    onBoxClosed() {
        // However long the box was open, the ticks go on one period from now.
        this.boxOpen = false;
        this.game._zk_box_close(performance.now());
        this.afterEvent();
    }

    // ---- frames ----

    requestFrame() {
        if (!this.frameRequest) this.frameRequest = requestAnimationFrame(() => this.onFrame());
    }

    // Runs the ticks due, draws what changed, and asks for the next frame
    // while the ticks run.
    onFrame() {
        this.frameRequest = 0;
        if (document.hidden) return;
        this.catchUp();
        if (this.changed) {
            this.changed = false;
            this.renderer.draw(readFrame(this.game, this.boxOpen ? kBehindBox : kGameFrame, this.frame));
            if (!this.firstFrameDrawn) {
                this.firstFrameDrawn = true;
                performance.mark('zorukaminan-first-frame');
            }
        }
        if (!this.boxOpen && this.game._zk_next_deadline() >= 0) this.requestFrame();
    }

    // What the playfield shows now, for a look from outside (the page's tests).
    shownFrame() {
        return readFrame(this.game, this.boxOpen ? kBehindBox : kGameFrame, emptyFrame());
    }
}

async function loadGame(base) {
    if (typeof createZorukaminan !== 'function') throw new Error('cannot load zorukaminan.js');
    try {
        return await createZorukaminan({ locateFile: (file) => new URL(file, base).href });
    } catch (error) {
        throw new Error(`cannot load zorukaminan.wasm: ${error.message || error}`);
    }
}

// The font's glyphs are all in one file, so one load brings every face.
async function loadFont() {
    const failure = new Error('cannot load the font fonts/zorukaminan-gothic.woff2');
    const faces = await document.fonts.load(`16px "${kFontFamily}"`).catch(() => { throw failure; });
    if (faces.length === 0) throw failure;
}

async function main() {
    const base = new URL('./', import.meta.url);
    const [game, pictures] = await Promise.all([loadGame(base), loadPictures(base), loadFont()]);
    const label1Pixels = fitLabel1Pixels(document.createElement('canvas').getContext('2d'));
    const page = new Page(game, new PlayfieldRenderer(playfield, pictures, label1Pixels));
    page.start();
    window.zorukaminan = {
        frame: () => page.shownFrame(),
        ticks: () => game._zk_ticks(),
        interval: () => game._zk_interval(),
        label1Pixels,
    };
}

main().catch((error) => fail(`the game could not start: ${error.message || error}`));
