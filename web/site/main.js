// The page of ゾルカミナン: the game (zorukaminan.js + .wasm, the same game as
// the desktop's) gets the page's keys, presses, clicks, gamepads and ticks,
// and after every event the page draws what the game's scene shows
// (render.js).
//
// Ticks: 64 a second on an absolute grid of performance.now(), kept by the
// game's own tick schedule, run in order before each frame and each input
// event; a hidden page gets none and resumes on a fresh grid. A frame is
// drawn right after each tick and at once after an event that changed
// what the game shows (where the canvas is not desynchronized, at the
// browser's next frame), and only what changed is drawn.
//
// The game-over box is a modal <dialog> over the frame as it stood when the
// game asked for it; while it is open no tick and no key reaches the game,
// and the keys typed at it stay away from the game after it closes too.
import { fitLabel1Pixels, loadPictures, PixelStore, PlayfieldRenderer } from './render.js';
import { kFontFamily } from './font_metrics.js';

// The Down arrow's virtual key code: charges on press, fires on release.
const kDownArrowKey = 40;
// The code of a key that has none, which no game key uses: what a
// gamepad's other buttons are to the game (any of them starts a game from
// the title, as any key does, and does nothing in play).
const kNoKeyCode = 0;
// Keys that would scroll the page rather than play.
const kScrollKeys = new Set([32, 33, 34, 35, 36, 37, 38, 39, 40]);
// The keys that press a focused button.
const kButtonKeys = new Set(['Enter', ' ']);
// The browser's own keys: the function keys (F11 fullscreen, F5 reload,
// F12 its tools...), Ctrl, Alt and the system keys themselves, and any key
// pressed with Ctrl, Alt or the system key (zoom, new tab, back...). The
// game hears neither their press nor their release, so they start no game
// on the title and leave a charge as it is; the browser does with them
// what it does.
const kBrowserKeys = new Set([17, 18, 91, 92, 93, 224, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123]);
const isBrowserKey = (e) => kBrowserKeys.has(e.keyCode) || e.ctrlKey || e.altKey || e.metaKey;
// The gamepad buttons that are the Down arrow, in the standard mapping:
// the south face button and the D-pad's down.
const kPadDownButtons = new Set([0, 13]);
// The buttons that close the game-over box, as on the desktop: the south
// face button and Start press its OK, the east face button closes it.
const kPadBoxButtons = new Set([0, 1, 9]);
// While a page listens for gamepads, the browser polls every device sixty
// times a second, pad or no pad: some 17 ms of CPU a second here, more than
// the page's own drawing, and each start of it costs some 4 ms more. So
// while no pad is known the page only looks for one now and then: it
// listens for kPadLookMs in every kPadLookEveryMs (about 5 ms of CPU a
// second), and keeps listening once it has found one.
const kPadLookMs = 50;
const kPadLookEveryMs = 1000;
// How often a known pad is read while no ticks run (on the title, say):
// as often as a screen shows a frame.
const kPadReadEveryMs = 1000 / 60;
// Which frame to read: the game's own, or the one behind the open box.
const kGameFrame = 0;
const kBehindBox = 1;

const root = document.documentElement;
const playfield = document.getElementById('playfield');
const canvas = playfield.querySelector('canvas');
const downButton = document.getElementById('down');
const dialog = document.getElementById('gameover');
const dialogTitle = document.getElementById('gameover-title');
const dialogPrompt = document.getElementById('gameover-prompt');
const stateBalls = document.getElementById('state-balls');
const stateReels = document.getElementById('state-reels');

function fail(message) {
    console.error(`zorukaminan: ${message}`);
    const note = document.getElementById('failure');
    note.textContent = message;
    note.hidden = false;
}

// ---- reading the game's frame ----

function readFrame(game, which, into, follow = false) {
    for (let i = 0; i < into.sprites.length; ++i) {
        const sprite = into.sprites[i];
        sprite.left = game._zk_sprite_left(which, i);
        sprite.top = game._zk_sprite_top(which, i);
        sprite.picture = game._zk_sprite_picture(which, i);
    }
    // The page's own frame (`follow`), read after every change, makes a
    // string of a label's text only when it changed; any other read takes
    // it whole.
    const whole = !follow || into.which !== which;
    const remember = follow ? 1 : 0;
    if (whole || game._zk_label_changed(which, 0)) into.label1 = game.UTF8ToString(game._zk_label(which, 0, remember));
    if (whole || game._zk_label_changed(which, 1)) into.label2 = game.UTF8ToString(game._zk_label(which, 1, remember));
    into.which = which;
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

// How the playfield is put together, as the game defines it for the
// desktop too: its size, the sprites' stacking order and the labels' looks.
function readLook(game) {
    return {
        width: game._zk_client_width(),
        height: game._zk_client_height(),
        stack: Array.from({ length: game._zk_sprite_count() }, (_, i) => game._zk_stack_sprite(i)),
        labels: [0, 1].map((label) => {
            const style = game._zk_label_style(label);
            return {
                box: [game._zk_label_x(label), game._zk_label_y(label), game._zk_label_width(label), game._zk_label_height(label)],
                back: unpack(game._zk_label_back(label)),
                text: unpack(game._zk_label_text(label)),
                points: game._zk_label_centipoints(label) / 100,
                bold: (style & 1) !== 0,
                centred: (style & 2) !== 0,
                border: (style & 4) !== 0,
            };
        }),
        border: unpack(game._zk_label_border()),
    };
}

function unpack(rgb) {
    return [(rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff];
}

function emptyFrame(spriteCount) {
    return {
        sprites: Array.from({ length: spriteCount }, () => ({ left: 0, top: 0, picture: -1 })),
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
        this.spriteCount = game._zk_sprite_count();
        this.frame = emptyFrame(this.spriteCount);
        this.frameRequest = 0;  // the timer or animation frame of the next frame, if any
        // Where the canvas is not desynchronized, a drawing shows only at
        // the browser's next frame, so the page draws on those (below).
        this.onAnimationFrames = !renderer.desynchronized;
        this.frameDue = 0;      // when it is due, on the page's clock
        this.inFrame = false;
        this.framesDrawn = 0;   // the first is marked as the page's first frame
        this.drawnWaiters = [];
        this.changed = true;    // the game may show something not drawn yet
        // What holds the Down arrow for the page: pointers on the playfield
        // or the button, a key on the focused button, a click's toggle, a
        // gamepad. The game hears a press when the first takes hold and the
        // release when the last lets go.
        this.holding = new Set();
        this.pressBeforeClick = false;  // a pointer press on the button, whose click follows
        this.keptFromGame = new Set();  // keys typed at the box, until released
        this.browsers = new Set();      // the browser's keys held, until released
        this.pads = { active: false, listening: false, down: false, pressed: new Set(), kept: new Set() };
        this.boxOpen = false;   // from the game's request until the box closed
        this.resolution = null; // the media query that tells a change of zoom
        this.shownTexts = { balls: null, reels: null };
    }

    start() {
        this.game._zk_load(performance.now());
        this.layOut();
        // After the layout script's own handler (index.html), which sets the scale.
        addEventListener('resize', () => this.layOut());
        document.addEventListener('keydown', (e) => this.onKey(e, true));
        document.addEventListener('keyup', (e) => this.onKey(e, false));
        for (const target of [playfield, downButton]) {
            target.addEventListener('pointerdown', (e) => this.onPress(e));
            target.addEventListener('pointerup', (e) => this.onRelease(e));
            target.addEventListener('pointercancel', (e) => this.onRelease(e));
            target.addEventListener('contextmenu', (e) => e.preventDefault());
        }
        downButton.addEventListener('click', () => this.onClick());
        document.addEventListener('visibilitychange', () => this.onVisibility());
        dialog.addEventListener('close', () => this.onBoxClosed());
        this.watchPads();
        this.afterEvent();
    }

    // The canvas's pixels follow the playfield's size on the page (set by
    // the layout script in index.html before the first frame) and the
    // device's pixels.
    layOut() {
        const scale = Number(root.dataset.zkScale) || 1;
        this.renderer.setScale(scale, devicePixelRatio || 1);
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
        // A hidden page gets no animation frames: nothing is left to draw.
        if (document.hidden && this.onAnimationFrames) this.settleDrawnWaiters();
        if (document.hidden) return;
        this.game._zk_resume(performance.now());
        this.changed = true;
        this.requestFrame();
    }

    // ---- input ----

    keyDown(code) {
        this.game._zk_keydown(code, 0, performance.now());
        this.afterEvent();
    }

    keyUp(code) {
        this.game._zk_keyup(code, 0, performance.now());
        this.afterEvent();
    }

    // `source` takes hold of the Down arrow, or lets go of it.
    hold(source) {
        const first = this.holding.size === 0;
        this.holding.add(source);
        if (first) this.keyDown(kDownArrowKey);
        this.showHeld();
    }

    letGo(source) {
        if (!this.holding.delete(source)) return;
        if (this.holding.size === 0) this.keyUp(kDownArrowKey);
        this.showHeld();
    }

    showHeld() {
        downButton.setAttribute('aria-pressed', this.holding.size > 0 ? 'true' : 'false');
    }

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
        if (this.keptFromGame.has(code)) {
            if (!down) this.keptFromGame.delete(code);
            return;
        }
        // A repeat of a key the game heard stays the game's, Ctrl held or not.
        if (this.browsers.has(code) || (down && !event.repeat && isBrowserKey(event))) {
            if (down) this.browsers.add(code);
            else this.browsers.delete(code);
            return;
        }
        if (event.target === downButton && kButtonKeys.has(event.key)) {
            // Enter or Space on the focused button press it as a finger
            // does: held, it charges; released, it fires. The browser's own
            // click for the key is not wanted.
            event.preventDefault();
            const source = `key ${event.key}`;
            if (down && !event.repeat) this.hold(source);
            else if (!down) this.letGo(source);
            return;
        }
        if (kScrollKeys.has(code)) event.preventDefault();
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
        // The click that ends this press is the press's.
        if (event.currentTarget === downButton) this.pressBeforeClick = true;
        event.currentTarget.setPointerCapture(event.pointerId);
        this.hold(`pointer ${event.pointerId}`);
    }

    onRelease(event) {
        if (event.type === 'pointercancel') this.pressBeforeClick = false;
        this.catchUp();
        if (this.boxOpen) return;
        this.letGo(`pointer ${event.pointerId}`);
    }

    // A click with no press before it, as switch access and voice control
    // send, cannot be held: such clicks take turns to hold the Down arrow
    // and to let it go, so a charge can be made and fired. A click that
    // ends a press of the button was that press.
    onClick() {
        if (this.pressBeforeClick) {
            this.pressBeforeClick = false;
            return;
        }
        this.catchUp();
        if (this.boxOpen) return;
        if (this.holding.has('click')) this.letGo('click');
        else this.hold('click');
    }

    // ---- gamepads, the standard mapping ----
    //
    // Any button starts a game from the title, as any key does; the south
    // face button and the D-pad's down are the Down arrow; the others do
    // nothing in play. At the game-over box the south button and Start are
    // its OK, as Enter is, and the east button closes it, as Escape does.
    // The pads are read once a frame while there are any. A pad plugged in
    // at any time is found at a look that one of its buttons is held
    // through: a browser shows a pad to a page only once a button of it has
    // been pressed. A press shorter than the gap between looks may go by
    // unseen; the pad is then found at the next.

    watchPads() {
        if (!navigator.getGamepads) return;
        this.onPadsChanged = () => this.findPads();
        this.lookForPads();
        setInterval(() => this.lookForPads(), kPadLookEveryMs);
    }

    // One look: listen for a while, then read the pads.
    lookForPads() {
        if (this.pads.active || this.pads.listening || document.hidden) return;
        this.listenForPads(true);
        setTimeout(() => this.findPads(), kPadLookMs);
    }

    listenForPads(on) {
        if (on === this.pads.listening) return;
        this.pads.listening = on;
        const listen = on ? addEventListener : removeEventListener;
        listen('gamepadconnected', this.onPadsChanged);
        listen('gamepaddisconnected', this.onPadsChanged);
    }

    // Reads the pads and keeps listening only if there are any. Read before
    // the page stops listening: a read with no one listening would keep the
    // browser polling for good. A pad gone while it held the Down arrow lets
    // go of it, so the shot fires rather than charging for ever.
    findPads() {
        this.readPads();
        this.listenForPads(this.pads.active);
        this.requestFrame();
    }

    readPads() {
        const pads = this.pads;
        const now = new Set();
        let down = false;
        let any = false;
        for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
            if (!pad) continue;
            any = true;
            pad.buttons.forEach((button, i) => {
                if (!button.pressed) return;
                const id = `${pad.index} ${i}`;
                now.add(id);
                // Pressed at the box: the box's until released.
                if (this.boxOpen && !pads.kept.has(id)) {
                    pads.kept.add(id);
                    if (kPadBoxButtons.has(i) && !pads.pressed.has(id)) dialog.close('ok');
                }
                if (pads.kept.has(id)) return;
                if (kPadDownButtons.has(i)) down = true;
                else if (!pads.pressed.has(id)) this.keyDown(kNoKeyCode);
            });
        }
        for (const id of pads.kept) if (!now.has(id)) pads.kept.delete(id);
        for (const id of pads.pressed) {
            const button = Number(id.split(' ')[1]);
            if (!now.has(id) && !kPadDownButtons.has(button) && !this.boxOpen) this.keyUp(kNoKeyCode);
        }
        pads.pressed = new Set([...now].filter((id) => !pads.kept.has(id)));
        if (down !== pads.down && !this.boxOpen) {
            pads.down = down;
            if (down) this.hold('pad');
            else this.letGo('pad');
        }
        pads.active = any;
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
        // Whatever held the Down arrow is the box's now.
        this.holding.clear();
        this.pads.down = false;
        this.pads.pressed.forEach((id) => this.pads.kept.add(id));
        this.showHeld();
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
    //
    // The canvas is desynchronized: what is drawn on it goes to the screen
    // from the task that drew it, without a frame of the page's own. So the
    // page draws on its own clock, from a timer: on the tick grid while the
    // ticks run, so each tick is shown as soon as it has run, and at once
    // after an event. An animation frame (requestAnimationFrame) would cost
    // a round of style, layout and commit of the whole page every time,
    // which measured a fifth of the page's CPU.
    //
    // A browser that does not desynchronize canvases (Firefox says so in
    // the context's attributes) shows a drawing only at its next frame,
    // with that round of the page's own: there the page draws on animation
    // frames, running the ticks due by each. Drawing on a timer there
    // draws ticks the screen never shows, in tasks of their own.

    // Asks for a frame at `at` on the page's clock (at once if now or
    // past), unless one is asked for by then already; on animation frames,
    // the next one.
    requestFrame(at = performance.now()) {
        if (this.onAnimationFrames) {
            if (!this.inFrame && !this.frameRequest) this.frameRequest = requestAnimationFrame(() => this.onFrame());
            return;
        }
        if (this.inFrame || (this.frameRequest && this.frameDue <= at)) return;
        clearTimeout(this.frameRequest);
        this.frameDue = at;
        // A timer never runs early, but it counts whole milliseconds.
        this.frameRequest = setTimeout(() => this.onFrame(), Math.max(0, Math.ceil(at - performance.now())));
    }

    // Resolves once the page has drawn all it has been asked to draw so
    // far (for a look from outside: the page's tests).
    whenDrawn() {
        if (!this.frameRequest && !this.changed) return Promise.resolve();
        return new Promise((resolve) => this.drawnWaiters.push(resolve));
    }

    // Runs the ticks due, reads the pads, draws what changed, and asks for
    // the next frame: at the next tick while the ticks run, soon while a
    // pad is about, else when an event asks.
    onFrame() {
        this.frameRequest = 0;
        if (document.hidden) {
            // Nothing more is drawn until the page is shown again.
            this.settleDrawnWaiters();
            return;
        }
        // What the frame's events ask for is this frame.
        this.inFrame = true;
        try {
            this.catchUp();
            if (this.pads.active) {
                this.readPads();
                if (!this.pads.active) this.listenForPads(false);  // the last pad went
            }
            if (this.changed) {
                this.changed = false;
                const frame = readFrame(this.game, this.boxOpen ? kBehindBox : kGameFrame, this.frame, true);
                this.renderer.draw(frame);
                this.tell(frame);
                if (++this.framesDrawn === 1) performance.mark('zorukaminan-first-frame');
            }
        } finally {
            this.inFrame = false;
        }
        const nextTick = this.boxOpen ? -1 : this.game._zk_next_deadline();
        if (nextTick >= 0) this.requestFrame(nextTick);
        else if (this.pads.active) this.requestFrame(performance.now() + kPadReadEveryMs);
        this.settleDrawnWaiters();
    }

    settleDrawnWaiters() {
        for (const resolve of this.drawnWaiters.splice(0)) resolve();
    }

    // The ball counter and the reel digits as text for assistive
    // technology, written only when they change. Not a live region: the
    // counter steps and the reels turn on every tick, too fast to be read
    // out; they are there to be read when the player asks. Held as the
    // names of two images rather than as text, since a name costs the
    // page no layout when it changes, and text written on every tick of a
    // spin would.
    tell(frame) {
        if (frame.label2 !== this.shownTexts.balls) {
            this.shownTexts.balls = frame.label2;
            // The counter is empty until the first tick of the first game.
            stateBalls.hidden = frame.label2.length === 0;
            if (frame.label2.length > 0) stateBalls.setAttribute('aria-label', frame.label2);
        }
        if (frame.label1 !== this.shownTexts.reels) {
            this.shownTexts.reels = frame.label1;
            stateReels.setAttribute('aria-label', `Reels ${frame.label1}`);
        }
    }

    // What the playfield shows now, for a look from outside (the page's tests).
    shownFrame() {
        return readFrame(this.game, this.boxOpen ? kBehindBox : kGameFrame, emptyFrame(this.spriteCount));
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

// Every file of the site is kept by a service worker (sw.js), so the game
// installs and plays offline. A new build's worker fetches the new files
// beside the old ones; it takes over only when this page tells it to,
// which it does once it has every file it needs in hand, so no page ever
// mixes two builds. The page that is running plays on; the next load is
// the new build.
function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    const takeOver = (worker) => worker.postMessage('take-over');
    const whenInstalled = (worker) => {
        if (!worker) return;
        if (worker.state === 'installed') takeOver(worker);
        else worker.addEventListener('statechange', () => { if (worker.state === 'installed') takeOver(worker); });
    };
    navigator.serviceWorker.register('sw.js').then((registration) => {
        if (registration.waiting) takeOver(registration.waiting);
        whenInstalled(registration.installing);
        registration.addEventListener('updatefound', () => whenInstalled(registration.installing));
    }, (error) => console.warn(`zorukaminan: no offline copy: ${error.message || error}`));
}

async function main() {
    const base = new URL('./', import.meta.url);
    const [game, pictures] = await Promise.all([loadGame(base), loadPictures(base), loadFont()]);
    const look = readLook(game);
    const label1Pixels = fitLabel1Pixels(document.createElement('canvas').getContext('2d'), look);
    const pixelStore = new PixelStore(game);
    const page = new Page(game, new PlayfieldRenderer(canvas, pictures, look, label1Pixels, pixelStore));
    page.start();
    window.zorukaminan = {
        frame: () => page.shownFrame(),
        drawn: () => page.whenDrawn(),
        framesDrawn: () => page.framesDrawn,
        ticks: () => game._zk_ticks(),
        interval: () => game._zk_interval(),
        look,
        label1Pixels,
        pixelStore,
    };
    keepOffline();
}

main().catch((error) => fail(`the game could not start: ${error.message || error}`));
