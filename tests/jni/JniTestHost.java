import com.rezizerodi.wrapper.CreativeWrapper;
import com.semba.engine.Engine;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Comparator;
import java.util.stream.Stream;

/**
 * Loads the app's native library in a real JVM and launches the app as a device does: with the
 * shipped asset tree and a fresh writable directory, through the splash (which unpacks the sounds)
 * and the opening to the main menu. Checks both directions of the bridge: the launch asks the host for
 * its package name (native to Java), the host's pause, resume and copy notifications (copied and
 * failed) reach the engine (Java to native), and the copy notice comes back through the engine's Java
 * class; a failed copy shows none. The writable
 * directory is removed at the end. Exits with status 1 on the first failed check.
 * Arguments: the shipped asset directory.
 */
public final class JniTestHost {
    private static Path data;

    private static void check(boolean ok, String what) {
        if (!ok) {
            System.err.println("FAILED: " + what);
            cleanUp();
            System.exit(1);
        }
        System.out.println("ok: " + what);
    }

    private static void cleanUp() {
        if (data == null) return;
        try (Stream<Path> files = Files.walk(data)) {
            files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        } catch (IOException e) {
            System.err.println("cannot remove " + data + ": " + e);
        }
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) Engine.frame(1.0 / 60.0);
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("semba_jni");
        data = Files.createTempDirectory("semba-jni-");
        check(Engine.launch(1920, 1080, Paths.get(args[0]).toAbsolutePath().toString(), data.toString()),
              "the app launches with its assets and a writable directory");
        check(CreativeWrapper.calls.contains("getPackageName"), "the launch asked the host for the package name");
        check("splash".equals(Engine.sceneName()), "the first screen is the splash screen");
        long deadline = System.nanoTime() + 120_000_000_000L;
        while (!"menu".equals(Engine.sceneName()) && System.nanoTime() < deadline) {
            frames(1);
            Thread.sleep(1);  // unpacking runs on a worker thread
        }
        check("menu".equals(Engine.sceneName()), "the app reaches the main menu");
        check(Files.isDirectory(data.resolve("Resources/sfx")), "the sounds were unpacked into the writable directory");
        long before = Engine.frameCount();
        frames(5);
        check(Engine.frameCount() == before + 5, "frames run");
        CreativeWrapper.onAppPaused();
        frames(10);
        long paused = Engine.frameCount();
        frames(10);
        check(Engine.frameCount() == paused, "a paused app runs no frames");
        CreativeWrapper.onAppResumed();
        frames(3);
        check(Engine.frameCount() > paused, "a resumed app runs frames again");
        CreativeWrapper.onCopyFileToSDSuccess("Pictures/coloring.png");
        frames(1);
        check(Engine.messages.size() == 1, "the copy notification shows a notice through the host");
        CreativeWrapper.onCopyFileToSDFailed("the storage is full");
        frames(1);
        check(Engine.messages.size() == 1, "a failed copy reaches the engine and shows no notice");
        cleanUp();
        System.out.println("JNI host: all checks passed");
    }
}
