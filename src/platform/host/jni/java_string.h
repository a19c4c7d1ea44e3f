#pragma once
// Strings across the Java boundary. The game's strings are UTF-8; Java's are UTF-16. JNI's own
// "UTF" functions use modified UTF-8, which writes characters outside the Basic Multilingual
// Plane (and U+0000) differently from standard UTF-8, so the bridge converts through UTF-16 and
// every character survives both ways. Bytes that are not UTF-8, and unpaired surrogates from
// Java, become U+FFFD.
#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace host::jni {

std::u16string utf16FromUtf8(std::string_view utf8);
std::string utf8FromUtf16(std::u16string_view utf16);

// A new local reference to a Java string holding `utf8`; null, with an exception pending, when
// the JVM cannot make it.
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// The string's text; nullopt for a Java null.
std::optional<std::string> readJavaString(JNIEnv* env, jstring s);

}  // namespace host::jni
