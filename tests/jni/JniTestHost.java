import com.rezizerodi.wrapper.CreativeWrapper;
import com.semba.engine.Engine;

/**
 * Loads the app's native library in a real JVM and checks both directions of the bridge: the launch
 * asks the host for its package name (native to Java), and the host's pause, resume and copy
 * notifications reach the engine (Java to native). Exits with status 1 on the first failed check.
 */
public final class JniTestHost {
    private static void check(boolean ok, String what) {
        if (!ok) {
            System.err.println("FAILED: " + what);
            System.exit(1);
        }
        System.out.println("ok: " + what);
    }

    private static void frames(int n) {
        for (int i = 0; i < n; i++) Engine.frame(1.0 / 60.0);
    }

    public static void main(String[] args) {
        System.loadLibrary("semba_jni");
        check(Engine.launch(1920, 1080), "the app launches");
        check(CreativeWrapper.calls.contains("getPackageName"), "the launch asked the host for the package name");
        frames(5);
        check(Engine.frameCount() == 5, "frames run");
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
        check(Engine.messagesShown() == 1, "the copy notification shows a message");
        System.out.println("JNI host: all checks passed");
    }
}
