package com.marigold.test;

import com.marigold.Game.AndroidCode;
import com.marigold.Game.GameRenderer;

// Plays the game the way the phone's host does, through the renderer's native
// entry points only: start, frames, touches, the back key, going to the
// background with the GL context lost in the middle of a spin, and back.
public final class PhoneHarness {
    static final float FRAME = 1f / 60f;
    static final int WIDTH = 960, HEIGHT = 640;
    public static final String LOGIN = "**/LoginScene/Sprite#2/Menu#1/MenuItemImage#2";
    public static final String GUEST = "**/LoginScene/Sprite#2/Menu#1/MenuItemImage#3";
    public static final String NAME_FIELD = "**/LoginScene/Sprite#2/TextField[0]";
    public static final String FORM_BACK = "**/LoginScene/Sprite#2/Menu#2/MenuItemImage#1";
    public static final String MACHINE_ONE = "**/SelectMap/ScrollView/Node/ScrollMenu#12001/MenuItemImage";
    public static final String SPIN = "**/UserInterfaceLayer/Menu#3/MenuItemSprite#5";
    // The lobby's promotion, shown over it once per login: a player closes it.
    public static final String PROMOTION_CLOSE = "**/PromotionLayer/Menu#3/MenuItemImage#1";

    // A wait for something that must happen gives up only after this much real
    // time as well as its game time: a busy machine slows frames and replies.
    static final long PATIENCE_NANOS = 60_000_000_000L;

    private PhoneHarness() {}

    // Whether a wait of `frames` frames begun at `start` (System.nanoTime) goes on
    // at frame `i`; a wait of no frames at all is a single look.
    static boolean goesOn(long i, long frames, long start) {
        return i <= frames || (frames > 0 && System.nanoTime() - start < PATIENCE_NANOS);
    }

    // Frames until a shown node matches; real time passes between frames so
    // that the server's replies arrive.
    static float[] waitFor(String path, double seconds) throws InterruptedException {
        long frames = Math.round(seconds / FRAME), start = System.nanoTime();
        for (long i = 0; goesOn(i, frames, start); ++i) {
            float[] at = GameRenderer.nativeNodeCenter(path);
            if (at != null) return at;
            GameRenderer.nativeRender(FRAME);
            Thread.sleep(1);
        }
        throw new IllegalStateException("no shown " + path + " after " + seconds + " s; the scene:\n"
                                        + GameRenderer.nativeDumpScene());
    }

    static void frames(double seconds) throws InterruptedException {
        for (long i = Math.round(seconds / FRAME); i > 0; --i) {
            GameRenderer.nativeRender(FRAME);
            Thread.sleep(1);
        }
    }

    static void tap(float[] at) {
        GameRenderer.nativeTouchBegan(1, at[0], at[1]);
        GameRenderer.nativeTouchEnded(1, at[0], at[1]);
        GameRenderer.nativeRender(FRAME);
    }

    // Presses `target` until `next` shows, as a player presses again (every
    // 4 s) while a waiting view still holds the screen, and closes the
    // promotion when it covers the screen; at most `seconds`.
    static float[] pressUntil(String target, String next, double seconds) throws InterruptedException {
        long frames = Math.round(seconds / FRAME), again = Math.round(4 / FRAME), lastPress = -again;
        long start = System.nanoTime();
        for (long i = 0; goesOn(i, frames, start); ++i) {
            float[] done = GameRenderer.nativeNodeCenter(next);
            if (done != null) return done;
            float[] close = GameRenderer.nativeNodeCenter(PROMOTION_CLOSE);
            if (close != null) {
                tap(close);
                lastPress = i - again;  // the target may be pressed at once
                continue;
            }
            float[] at = i - lastPress >= again ? GameRenderer.nativeNodeCenter(target) : null;
            if (at != null) {
                tap(at);
                lastPress = i;
            } else {
                GameRenderer.nativeRender(FRAME);
            }
            Thread.sleep(1);
        }
        return waitFor(next, 0);
    }

    // The top bar's experience text in a scene dump ("" when not shown).
    static String experience(String dump) {
        int bar = dump.indexOf("\"class\": \"UserInterfaceTopLayer\"");
        int label = bar < 0 ? -1 : dump.indexOf("{\"class\": \"Label\", \"tag\": 6,", bar);
        int text = label < 0 ? -1 : dump.indexOf("\"text\": \"", label);
        return text < 0 ? "" : dump.substring(text + 9, dump.indexOf('"', text + 9));
    }

    // Frames until the server's answer to a spin shows in the top bar's
    // experience, bounded like every wait.
    static void waitForExperience() throws InterruptedException {
        long start = System.nanoTime();
        for (long i = 0; goesOn(i, 40, start); ++i) {  // 40 looks: 10 s of game time
            String shown = experience(GameRenderer.nativeDumpScene());
            if (!shown.isEmpty() && !shown.equals("0")) return;
            frames(0.25);
        }
    }

    static void write(String path, String text) throws java.io.IOException {
        java.nio.file.Files.write(java.nio.file.Paths.get(path), text.getBytes("UTF-8"));
    }

    static void shot(String path) {
        if (!GameRenderer.nativeScreenshot(path)) throw new IllegalStateException("no screenshot " + path);
    }

    // Writes form.json, idle.png, before-loss.png, after-rebuild.png,
    // settled.png and settled.json into `out`; returns the lobby's dump after
    // the back key.
    public static String play(String library, String data, String content, String out) throws Exception {
        AndroidCode.sandbox = data;
        GameRenderer.load(library);
        GameRenderer.nativeSetDirectories(data, content);
        GameRenderer.nativeInit(WIDTH, HEIGHT);

        // The login form: a name typed with the keyboard and corrected, a
        // finger that slides off and is cancelled, then back to the choice.
        float[] field = pressUntil(LOGIN, NAME_FIELD, 60);
        tap(field);
        GameRenderer.nativeInsertText("annie");
        GameRenderer.nativeDeleteBackward();
        GameRenderer.nativeRender(FRAME);
        GameRenderer.nativeTouchBegan(2, field[0], field[1]);
        GameRenderer.nativeTouchMoved(2, field[0] + 200, field[1]);
        GameRenderer.nativeTouchCancelled(2, field[0] + 200, field[1]);
        GameRenderer.nativeRender(FRAME);
        write(out + "/form.json", GameRenderer.nativeDumpScene());
        GameRenderer.nativeInsertText("\n");  // the keyboard's return key ends editing
        tap(waitFor(FORM_BACK, 10));

        pressUntil(GUEST, MACHINE_ONE, 60);
        float[] spin = pressUntil(MACHINE_ONE, SPIN, 60);
        frames(1);
        shot(out + "/idle.png");
        tap(spin);
        frames(0.4);  // the reels are turning

        shot(out + "/before-loss.png");
        GameRenderer.nativeOnPause();
        GameRenderer.nativeContextLost();
        GameRenderer.nativeRender(FRAME);  // a frame asked for while lost draws nothing and moves nothing
        GameRenderer.nativeOnResume();
        GameRenderer.nativeInit(WIDTH, HEIGHT);
        shot(out + "/after-rebuild.png");

        // The spin goes on in the new context and ends; Spin presses again.
        frames(8);
        tap(spin);
        frames(8);
        waitForExperience();
        shot(out + "/settled.png");
        write(out + "/settled.json", GameRenderer.nativeDumpScene());

        GameRenderer.nativeBackKey();
        waitFor(MACHINE_ONE, 30);
        return GameRenderer.nativeDumpScene();
    }
}
