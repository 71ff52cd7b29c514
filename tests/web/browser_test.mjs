// The browser build played in Debian's chromium, headless, the way a player plays it: the page
// loads, the start screen comes, a click on "PLAY" opens level 1, clicks on board cells blast
// groups (where the tutorial's hand points while it does) until the level is won, a reload finds the progress kept, and the returning player's
// "PLAY" leads to the map, where level 2's button opens its dialog (Escape closes it) and
// that level.
//
// The page's debug hook (hosts/web/WebDebug.h) reads the game's state, the same object the
// script driver's `dump` prints, and says where a cell or button is; every action is a real
// mouse click on the canvas.
//
//   node tests/web/browser_test.mjs BUILD_DIR [--times] [--shots DIR]
//
// BUILD_DIR holds index.html, tavrona.js, tavrona.wasm and tavrona.data (build/web). With
// --times it prints how long the page took to its first frame and to the start screen, and
// the frame time while playing (for BENCHMARKS.md; nothing here checks a time). With --shots
// it saves the page as each screen first shows it (start.png, level1.png, win.png, map.png,
// level2.png) in DIR, to look at.
// Exit status: 0 passed, 1 failed, 77 skipped (no build or no browser: the reason is printed).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const SKIP = 77;
const args = process.argv.slice(2);
const buildDir = args[0];
const printTimes = args.includes('--times');
const shotsAt = args.indexOf('--shots');
const shotsDir = shotsAt >= 0 ? args[shotsAt + 1] : null;

function skip(why) {
    console.log(`SKIPPED: ${why}`);
    process.exit(SKIP);
}

function fail(why) {
    throw new Error(why);
}

if (!buildDir || buildDir.startsWith('--')) {
    console.error('usage: node tests/web/browser_test.mjs BUILD_DIR [--times] [--shots DIR]');
    process.exit(2);
}
for (const file of ['index.html', 'tavrona.js', 'tavrona.wasm', 'tavrona.data']) {
    if (!fs.existsSync(path.join(buildDir, file))) {
        skip(`no browser build in ${buildDir} (${file} is missing): make it with ` +
             'scripts/web.sh --build-only');
    }
}
const browserPath = process.env.TAVRONA_CHROMIUM || '/usr/bin/chromium';
if (!fs.existsSync(browserPath)) {
    skip(`no browser at ${browserPath} (Debian package chromium; scripts/deps.sh installs it)`);
}
let chromium;
try {
    ({ chromium } = await import('playwright-core'));
} catch (error) {
    const here = path.dirname(fileURLToPath(import.meta.url));
    skip(`playwright-core is not installed in ${here}/node_modules (scripts/deps.sh runs ` +
         `npm ci there): ${error.message}`);
}

// --- A static server for the build folder --------------------------------------------------

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
};

function serve(folder) {
    const root = path.resolve(folder);
    const server = http.createServer((request, response) => {
        const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        const file = path.join(root, name === '/' ? 'index.html' : name);
        // Only the build's own top-level files are served.
        if (path.dirname(file) !== root || !fs.existsSync(file) ||
            !fs.statSync(file).isFile()) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, {
            'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
            'Cache-Control': 'no-store',
        });
        fs.createReadStream(file).pipe(response);
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve(server));
    });
}

// --- The page ------------------------------------------------------------------------------

const STEP_MS = 100;

async function dump(page) {
    const text = await page.evaluate(() => {
        if (typeof Module === 'undefined' || !Module.calledRun || !Module.ccall) {
            return null;
        }
        return Module.ccall('tavronaDebugState', 'string', [], []);
    });
    return text ? JSON.parse(text) : null;
}

async function waitFor(page, what, test, timeoutMs) {
    const deadline = Date.now() + timeoutMs;
    let last = null;
    while (Date.now() < deadline) {
        last = await dump(page);
        if (last && test(last)) {
            return last;
        }
        await page.waitForTimeout(STEP_MS);
    }
    fail(`timed out waiting for ${what}; last state: ${JSON.stringify(last)?.slice(0, 400)}`);
}

async function pointOf(page, call, callArgs) {
    const text = await page.evaluate(
        ([name, values]) => Module.ccall(name, 'string', values.map((v) => typeof v), values),
        [call, callArgs]);
    return JSON.parse(text);
}

async function clickAt(page, point) {
    const box = await page.locator('#canvas').boundingBox();
    await page.mouse.click(box.x + point.x, box.y + point.y);
}

async function clickButton(page, name, call = 'tavronaDebugButton') {
    const point = await pointOf(page, call, [name]);
    if (!point) {
        fail(`no button "${name}" to click`);
    }
    await clickAt(page, point);
}

// Clicks where `where()` says (again, a second apart, while a transition or a dialog's
// entrance lets no touch through) until the state passes `test`.
async function clickUntil(page, what, where, test) {
    let state = null;
    for (let attempt = 0; attempt < 10; ++attempt) {
        const point = await where();
        if (point) {
            await clickAt(page, point);
        }
        const deadline = Date.now() + 1000;
        while (Date.now() < deadline) {
            state = await dump(page);
            if (state && test(state)) {
                return state;
            }
            await page.waitForTimeout(STEP_MS);
        }
    }
    fail(`clicks never led to ${what}; last state: ${JSON.stringify(state)?.slice(0, 400)}`);
}

// The distinct colours of the canvas as the page shows it.
async function canvasColours(page) {
    const png = await page.locator('#canvas').screenshot();
    const colours = await page.evaluate(async (bytes) => {
        const image = await createImageBitmap(new Blob([new Uint8Array(bytes)]));
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, image.width, image.height).data;
        const seen = new Set();
        for (let i = 0; i < pixels.length; i += 4) {
            seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
        }
        return seen.size;
    }, [...png]);
    return colours;
}

// The canvas must show a picture: many colours, once a fade from black has had time to end.
const MIN_COLOURS = 64;

async function expectPicture(page, what, shot) {
    const deadline = Date.now() + 10000;
    let colours = 0;
    while (Date.now() < deadline) {
        colours = await canvasColours(page);
        if (colours >= MIN_COLOURS) {
            if (shotsDir && shot) {
                fs.mkdirSync(shotsDir, { recursive: true });
                await page.screenshot({ path: path.join(shotsDir, `${shot}.png`) });
            }
            return colours;
        }
        await page.waitForTimeout(500);
    }
    fail(`${what} shows ${colours} colours: the canvas is blank or flat`);
}

// --- Playing ----------------------------------------------------------------------------------

const isSpecial = (t) => (t >= 131 && t <= 133) || (t >= 61 && t <= 66);
const colourOf = (t) => ((t >= 1 && t <= 6) || (t >= 11 && t <= 16) || (t >= 21 && t <= 26) ?
    t % 10 : 0);

// The cell to tap: a special piece if there is one (it fires alone), else a cell of the largest
// group of one colour (two or more side by side), of a colour the targets still want if two
// are as large. With `aside`, groups of the wanted colours are left for later when there are
// others (level 1 opens on one large group that would win it at once).
function chooseTap(state, aside = false) {
    const grid = state.pieces;
    const wanted = new Set(state.targets.filter((t) => t.count > 0).map((t) => t.id));
    let best = null;
    let bestSize = 1;
    const seen = grid.map((row) => row.map(() => false));
    for (let r = 0; r < grid.length; ++r) {
        for (let c = 0; c < grid[r].length; ++c) {
            if (isSpecial(grid[r][c])) {
                return [r, c];
            }
            const colour = colourOf(grid[r][c]);
            if (!colour || seen[r][c]) {
                continue;
            }
            let size = 0;
            const stack = [[r, c]];
            seen[r][c] = true;
            while (stack.length) {
                const [y, x] = stack.pop();
                ++size;
                for (const [dy, dx] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
                    const ny = y + dy;
                    const nx = x + dx;
                    if (ny >= 0 && ny < grid.length && nx >= 0 && nx < grid[ny].length &&
                        !seen[ny][nx] && colourOf(grid[ny][nx]) === colour) {
                        seen[ny][nx] = true;
                        stack.push([ny, nx]);
                    }
                }
            }
            if (wanted.has(colour)) {
                size += aside ? -100 : 0.5;
            }
            if (size > bestSize) {
                bestSize = size;
                best = [r, c];
            }
        }
    }
    return best;
}

const targetsLeft = (state) => state.targets.reduce((sum, t) => sum + t.count, 0);

// Taps until the level's verdict (or, with `tutorialOnly`, until its tutorial is over). While a
// tutorial runs, the tap goes where its hand points, the one group it lets a player blast.
async function playToTheEnd(page, start, tutorialOnly = false) {
    let state = start;
    let moves = 0;
    let scored = false;
    let targetsMoved = false;
    while (state.verdict === 'none' && moves < 60) {
        const tutorial = await pointOf(page, 'tavronaDebugTutorial', []);
        const pointed = tutorial && tutorial.turns > 0 ? tutorial.cells[0] : null;
        if (tutorialOnly && !pointed) {
            break;
        }
        const tap = pointed || chooseTap(state, moves < 3) || chooseTap(state);
        if (!tap) {
            fail(`no group to tap on ${JSON.stringify(state.pieces)}`);
        }
        const before = state;
        state = await clickUntil(page, `the move at ${tap}`,
                                 () => pointOf(page, 'tavronaDebugCell', tap),
                                 (s) => s.moves !== before.moves || s.verdict !== 'none');
        ++moves;
        if (state.moves !== before.moves - 1 && state.verdict === 'none') {
            fail(`a tap took ${before.moves - state.moves} moves`);
        }
        state = await waitFor(page, 'the board to settle',
                              (s) => s.atRest || s.verdict !== 'none', 30000);
        scored ||= state.score > before.score;
        targetsMoved ||= targetsLeft(state) < targetsLeft(before);
    }
    return { state, moves, scored, targetsMoved };
}

// --- The test ---------------------------------------------------------------------------------

const server = await serve(buildDir);
const url = `http://127.0.0.1:${server.address().port}/index.html`;
let browser;
let status = 0;
const problems = [];
try {
    try {
        browser = await chromium.launch({
            executablePath: browserPath,
            headless: true,
            // WebGL on the CPU (no GPU on a build machine); audio plays before any gesture so
            // the sound starts as it would after a player's tap.
            args: ['--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                   '--autoplay-policy=no-user-gesture-required', '--disable-dev-shm-usage',
                   '--no-first-run', '--disable-background-networking'],
        });
    } catch (error) {
        skip(`${browserPath} does not start headless here: ${error.message.split('\n')[0]}`);
    }
    const context = await browser.newContext({ viewport: { width: 450, height: 800 } });
    const page = await context.newPage();
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    // The game's log reaches the console as "LEVEL [TAG] text": a warning there (an asset the
    // browser build lacks, a sound it cannot decode) fails the test like an error.
    page.on('console', (message) => {
        const text = message.text();
        if (message.type() === 'error' || /^(warning|error) \[/.test(text) ||
            /\babort/i.test(text)) {
            problems.push(`console: ${text}`);
        }
    });

    const loadStart = Date.now();
    await page.goto(url);
    const first = await waitFor(page, 'the first frame', (s) => s.frame >= 1, 60000);
    const firstFrameMs = Date.now() - loadStart;
    const start = await waitFor(page, 'the start screen', (s) => s.scene === 'start', 60000);
    const startMs = Date.now() - loadStart;
    if (start.topLevel !== 1) {
        fail(`a fresh page starts at level ${start.topLevel}`);
    }
    const startColours = await expectPicture(page, 'the start screen', 'start');

    await clickButton(page, 'btnPlay');
    let level = await waitFor(page, 'level 1',
                              (s) => s.scene === 'play' && s.level === 1 && s.atRest, 30000);
    if (!(level.moves > 0) || targetsLeft(level) <= 0) {
        fail(`level 1 opens with ${level.moves} moves and ${targetsLeft(level)} to collect`);
    }
    const levelColours = await expectPicture(page, 'level 1', 'level1');

    // Level 1 opens with the tutorial of the tap: its moves first, where the hand points (the
    // level's target banner takes the first touches while it passes).
    const taught = await playToTheEnd(page, level, true);
    level = taught.state;
    if (level.verdict !== 'none') {
        fail(`the tutorial's ${taught.moves} moves ended level 1 "${level.verdict}"`);
    }

    // The hammer on one piece: it costs no move, and its stock is progress the page must keep.
    await clickUntil(page, 'the hammer armed', () => pointOf(page, 'tavronaDebugBooster', ['hammer']),
                     (s) => s.armed === 'hammer');
    await clickAt(page, await pointOf(page, 'tavronaDebugCell', [level.rows - 1, 0]));
    level = await waitFor(page, 'the hammer to strike',
                          (s) => s.boosters.hammer === start.boosters.hammer - 1 && s.atRest &&
                                 s.armed === null, 30000);
    if (level.moves !== (await dump(page)).moves || level.verdict !== 'none') {
        fail('the hammer changed the moves or ended the level');
    }

    const frameBefore = (await dump(page)).frame;
    const playStart = Date.now();
    const played = await playToTheEnd(page, level);
    const { state } = played;
    const moves = taught.moves + played.moves;
    if (!taught.scored && !played.scored) {
        fail(`${moves} moves scored nothing`);
    }
    if (!taught.targetsMoved && !played.targetsMoved) {
        fail(`${moves} moves moved no target`);
    }
    const frameMs = (Date.now() - playStart) / Math.max(1, (await dump(page)).frame - frameBefore);
    if (state.verdict !== 'won') {
        fail(`level 1 ended "${state.verdict}" after ${moves} moves`);
    }
    // Bonus time, then the win dialog, which has stored the win: level 2 is unlocked.
    const won = await waitFor(page, 'the win dialog',
                              (s) => s.dialogs.includes('GameWinDlg'), 120000);
    if (won.topLevel !== 2) {
        fail(`the win left the top level at ${won.topLevel}`);
    }
    // Whatever the win wrote (and the hammer's stock) must be in IndexedDB before the reload.
    await page.waitForFunction(() => Module.ccall('tavronaDebugStoreKept', 'boolean', [], []),
                               null, { timeout: 10000 });
    const kept = await dump(page);
    const winColours = await expectPicture(page, 'the win dialog', 'win');

    await page.reload();
    const again = await waitFor(page, 'the start screen after the reload',
                                (s) => s.scene === 'start', 60000);
    const progress = (s) => JSON.stringify({ topLevel: s.topLevel, coins: s.coins,
                                             boosters: s.boosters });
    if (progress(again) !== progress(kept)) {
        fail(`after the reload the progress is ${progress(again)}, not ${progress(kept)}`);
    }

    // Now a returning player: the start screen's play leads to the map, level 2's button
    // there to its dialog, and the dialog's play button to the level.
    await expectPicture(page, 'the start screen after the reload');
    await clickUntil(page, 'the map', () => pointOf(page, 'tavronaDebugButton', ['btnPlay']),
                     (s) => s.scene === 'map');
    const map = await waitFor(page, 'level 2 on the map',
                              (s) => s.scene === 'map' && s.mapTop === 2 &&
                                     s.mapLevels && s.mapLevels[0] <= 2 && s.mapLevels[1] >= 2, 30000);
    const mapColours = await expectPicture(page, 'the map', 'map');
    await clickUntil(page, "level 2's dialog", () => pointOf(page, 'tavronaDebugMapLevel', [2]),
                     (s) => s.dialogs.includes('OpenLevelDlg'));
    // The browser's Escape is the back key: it closes the dialog, and the map is left as it was.
    await page.keyboard.press('Escape');
    await waitFor(page, 'Escape to close the dialog',
                  (s) => s.scene === 'map' && !s.dialogs.includes('OpenLevelDlg'), 10000);
    await clickUntil(page, "level 2's dialog again",
                     () => pointOf(page, 'tavronaDebugMapLevel', [2]),
                     (s) => s.dialogs.includes('OpenLevelDlg'));
    await clickUntil(page, 'level 2', () => pointOf(page, 'tavronaDebugButton', ['btn_play']),
                     (s) => s.scene === 'play' && s.level === 2);
    const second = await waitFor(page, 'level 2 at rest',
                                 (s) => s.scene === 'play' && s.level === 2 && s.atRest, 30000);
    // (The level's target banner takes the first touches while it shows.)
    const tap = chooseTap(second);
    await clickUntil(page, 'the first move of level 2',
                     () => pointOf(page, 'tavronaDebugCell', tap),
                     (s) => s.moves < second.moves);
    const secondColours = await expectPicture(page, 'level 2', 'level2');

    if (problems.length) {
        fail(`the page reported:\n  ${problems.join('\n  ')}`);
    }
    console.log(`passed: start screen (${startColours} colours), level 1 won in ${moves} moves ` +
                `(${levelColours} colours; the win dialog ${winColours}), progress kept across a reload (${progress(again)}), ` +
                `the map (${mapColours} colours, levels ${map.mapLevels.join(' to ')} on screen) ` +
                `to level 2 and a move there (${secondColours} colours)`);
    if (printTimes) {
        const size = (name) => fs.statSync(path.join(buildDir, name)).size;
        console.log(`first frame ${firstFrameMs} ms (frame ${first.frame} seen), start screen ` +
                    `${startMs} ms, ${frameMs.toFixed(1)} ms a frame while playing; wasm ` +
                    `${size('tavrona.wasm')} B, data ${size('tavrona.data')} B, js ` +
                    `${size('tavrona.js')} B`);
    }
} catch (error) {
    console.error(`FAILED: ${error.message}`);
    if (problems.length) {
        console.error(`the page reported:\n  ${problems.join('\n  ')}`);
    }
    status = 1;
} finally {
    if (browser) {
        await browser.close();
    }
    server.close();
}
process.exit(status);
