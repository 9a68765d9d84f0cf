/*
 * Each host call builds a short-lived Call, which gets this thread's JNIEnv, looks up the Java
 * class and static method, and tests false when any of that fails. The bridge method then makes
 * Java strings of its arguments, calls, checks for an exception and frees what it made. Lookups
 * are repeated on every call, so vm_ is the only state and a copied bridge works like the first.
 * Names and signatures must match the Java side exactly; a mismatch shows only at run time, as a
 * log line and a default answer.
 */
#include "host/jni/jni_host_bridge.h"

#include "engine/base/log.h"

// One host call: finds the class and the static method, and owns the local references it makes.
struct JniHostBridge::Call {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID method = nullptr;

    Call(JavaVM* vm, const char* className, const char* name, const char* signature) {
        if (!vm) return;
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK &&
            vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            // Null again, because the destructor and failed() test env before using it.
            env = nullptr;
            engine::log("JniHostBridge", "cannot attach to the Java VM");
            return;
        }
        cls = env->FindClass(className);
        // A missing class leaves method null as well, so both lookup failures end in the branch
        // below, where the pending Java exception is cleared.
        if (cls) method = env->GetStaticMethodID(cls, name, signature);
        if (!method) {
            failed();
            engine::log("JniHostBridge", "no host method %s.%s%s", className, name, signature);
        }
    }
    ~Call() {
        // Also frees a class whose method was not found. On an attached native thread, local
        // references would otherwise pile up until it detaches.
        if (env && cls) env->DeleteLocalRef(cls);
    }
    // True implies that env and cls are set too, since method is looked up through both.
    explicit operator bool() const { return method != nullptr; }
    // The caller must delete the returned reference; the destructor frees only cls.
    jstring string(const std::string& s) { return env->NewStringUTF(s.c_str()); }
    // Logs and clears a pending Java exception; answers whether there was one.
    bool failed() {
        if (!env || !env->ExceptionCheck()) return false;
        env->ExceptionDescribe();
        // Most JNI functions may not be called while an exception is pending, so this must happen
        // before the next host call.
        env->ExceptionClear();
        return true;
    }
    std::string text(jobject result) {
        std::string out;
        // failed() is tested first so that a throw is cleared even though the result is then null.
        if (failed() || !result) return out;
        auto js = static_cast<jstring>(result);
        if (const char* chars = env->GetStringUTFChars(js, nullptr)) {
            out = chars;
            env->ReleaseStringUTFChars(js, chars);
        }
        env->DeleteLocalRef(result);
        return out;
    }
};

void JniHostBridge::showRate() {
    Call c(vm_, kWrapperClass, "showRate", "()V");
    if (!c) return;
    c.env->CallStaticVoidMethod(c.cls, c.method);
    c.failed();
}

void JniHostBridge::copyFileToSD(const std::string& sourcePath, const std::string& fileName) {
    Call c(vm_, kWrapperClass, "copyFileToSD", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!c) return;
    jstring a = c.string(sourcePath), b = c.string(fileName);
    c.env->CallStaticVoidMethod(c.cls, c.method, a, b);
    c.failed();
    c.env->DeleteLocalRef(a);
    c.env->DeleteLocalRef(b);
}

std::string JniHostBridge::getPackageName() {
    Call c(vm_, kWrapperClass, "getPackageName", "()Ljava/lang/String;");
    // The Java call runs first, as the argument; text() then checks for an exception and frees the
    // returned string.
    return c ? c.text(c.env->CallStaticObjectMethod(c.cls, c.method)) : std::string();
}

std::string JniHostBridge::getDeviceModel() {
    Call c(vm_, kWrapperClass, "getDeviceModel", "()Ljava/lang/String;");
    return c ? c.text(c.env->CallStaticObjectMethod(c.cls, c.method)) : std::string();
}

std::string JniHostBridge::getDeviceOSVersion() {
    Call c(vm_, kWrapperClass, "getDeviceOSVersion", "()Ljava/lang/String;");
    return c ? c.text(c.env->CallStaticObjectMethod(c.cls, c.method)) : std::string();
}

bool JniHostBridge::hasInternetAccess() {
    Call c(vm_, kWrapperClass, "hasInternetAccess", "()Z");
    if (!c) return false;
    jboolean r = c.env->CallStaticBooleanMethod(c.cls, c.method);
    // failed() stands left of && so it runs whatever r holds; after a throw r has no meaning.
    return !c.failed() && r == JNI_TRUE;
}

int JniHostBridge::getDeviceCapabilityCode() {
    Call c(vm_, kWrapperClass, "getDeviceCapabilityCode", "()I");
    if (!c) return 0;
    jint r = c.env->CallStaticIntMethod(c.cls, c.method);
    // A caller cannot tell this 0 from a 0 answered by the host.
    return c.failed() ? 0 : r;
}

bool JniHostBridge::isEqualLanguageCode(const std::string& code) {
    Call c(vm_, kWrapperClass, "isEqualLanguageCode", "(Ljava/lang/String;)Z");
    if (!c) return false;
    jstring s = c.string(code);
    jboolean r = c.env->CallStaticBooleanMethod(c.cls, c.method, s);
    // DeleteLocalRef is among the few JNI calls allowed with an exception pending, so it may
    // precede the check.
    c.env->DeleteLocalRef(s);
    return !c.failed() && r == JNI_TRUE;
}

float JniHostBridge::getSoundDuration(const std::string& path) {
    Call c(vm_, kWrapperClass, "getSoundDuration", "(Ljava/lang/String;)F");
    // Negative, so a failure differs from a sound of zero length.
    if (!c) return -1;
    jstring s = c.string(path);
    jfloat r = c.env->CallStaticFloatMethod(c.cls, c.method, s);
    c.env->DeleteLocalRef(s);
    return c.failed() ? -1.0f : r;
}

void JniHostBridge::addParameter(const std::string& key, const std::string& value) {
    Call c(vm_, kAnalyticsClass, "addParameter", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!c) return;
    jstring k = c.string(key), v = c.string(value);
    c.env->CallStaticVoidMethod(c.cls, c.method, k, v);
    c.failed();
    c.env->DeleteLocalRef(k);
    c.env->DeleteLocalRef(v);
}

void JniHostBridge::addParameter(const std::string& key, int value) {
    Call c(vm_, kAnalyticsClass, "addParameter", "(Ljava/lang/String;I)V");
    if (!c) return;
    jstring k = c.string(key);
    // Variadic arguments are not converted to fit the signature, so the value is passed as the
    // jint that "I" names.
    c.env->CallStaticVoidMethod(c.cls, c.method, k, static_cast<jint>(value));
    c.failed();
    c.env->DeleteLocalRef(k);
}

void JniHostBridge::logEvent(const std::string& name) {
    Call c(vm_, kAnalyticsClass, "logEvent", "(Ljava/lang/String;)V");
    if (!c) return;
    jstring n = c.string(name);
    c.env->CallStaticVoidMethod(c.cls, c.method, n);
    c.failed();
    c.env->DeleteLocalRef(n);
}

bool JniHostBridge::openUrl(const std::string& url) {
    Call c(vm_, kEngineClass, "openUrl", "(Ljava/lang/String;)Z");
    if (!c) return false;
    jstring s = c.string(url);
    jboolean r = c.env->CallStaticBooleanMethod(c.cls, c.method, s);
    c.env->DeleteLocalRef(s);
    // False covers a missing method, a throw and Java's own refusal alike.
    return !c.failed() && r == JNI_TRUE;
}

void JniHostBridge::showMessage(const std::string& title, const std::string& text) {
    Call c(vm_, kEngineClass, "showMessage", "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!c) return;
    jstring a = c.string(title), b = c.string(text);
    c.env->CallStaticVoidMethod(c.cls, c.method, a, b);
    c.failed();
    c.env->DeleteLocalRef(a);
    c.env->DeleteLocalRef(b);
}
