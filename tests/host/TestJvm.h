#pragma once

#include <jni.h>

#include <string>

// A JVM in this process with the test's Java classes on its class path and
// its signal handlers left to the process (-Xrs). Null when it cannot start.
inline JavaVM* createTestJvm() {
    std::string classPath = std::string("-Djava.class.path=") + SLOT_JAVA_CLASSES;
    JavaVMOption options[2];
    options[0].optionString = const_cast<char*>(classPath.c_str());
    options[1].optionString = const_cast<char*>("-Xrs");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    return JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) == JNI_OK ? vm : nullptr;
}
