// The bridge's string conversion between UTF-8 and Java's UTF-16: well-formed text both ways,
// ill-formed input replaced by U+FFFD as Unicode recommends, and agreement with what Java
// itself makes of the same bytes.
#include "platform/host/jni/java_string.h"

#include <gtest/gtest.h>

#include <string>

#include "java_host.h"

namespace hj = host::jni;

namespace {

// Checks the bridge's converters against two tables of literals, then against the JVM. Both tables
// pair UTF-8 bytes with the UTF-16 they must become; the well-formed one is also run backwards,
// which the ill-formed one cannot be, since replacement loses the original bytes. The last test
// feeds the same tables to two helpers that let java.lang.String do the conversion, so a mistake
// shared by the bridge and the literals would still show.
struct WellFormed {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};

const WellFormed kWellFormed[] = {
    {"ASCII", "getChannel", u"getChannel"},
    {"Chinese", "武器伤害已提升", u"武器伤害已提升"},
    {"two-byte", "é", u"é"},
    {"beyond the BMP", "🎁", std::u16string{0xD83C, 0xDF81}},
    {"mixed", "a🎁奖b", u"a🎁奖b"},
    {"a NUL", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"the highest code point", "\xF4\x8F\xBF\xBF", std::u16string{0xDBFF, 0xDFFF}},
    {"nothing", "", u""},
};

TEST(JavaString, WellFormedTextConvertsBothWays) {
  for (const WellFormed& w : kWellFormed) {
    SCOPED_TRACE(w.name);
    EXPECT_EQ(hj::utf16FromUtf8(w.utf8), w.utf16);
    EXPECT_EQ(hj::utf8FromUtf16(w.utf16), w.utf8);
  }
}

struct IllFormed {
  const char* name;
  std::string utf8;
  std::u16string utf16;  // one U+FFFD per maximal ill-formed part
  // Entries name this only when false; it skips the comparison with Java, while the bridge is
  // still held to utf16.
  bool javaAgrees = true;
};

// A string object, not a literal, so that + can join it to the literals below. It must stay
// defined above the table, which copies it during static initialization.
const std::u16string R(1, u'\uFFFD');

// A part is the longest run that could still begin a valid sequence. E6 AD only lacks its third
// byte, so it gives one U+FFFD. After F4 the second byte may be at most 8F, so in F4 90 80 80 no
// byte joins another and each gives its own.
const IllFormed kIllFormed[] = {
    {"a stray continuation byte", "a\x80z", u"a" + R + u"z"},
    {"modified UTF-8's NUL", "\xC0\x80", R + R},
    // Java's decoder makes one U+FFFD of this; Unicode's rule, which the bridge follows, three.
    {"a surrogate written as UTF-8", "\xED\xA0\x80", R + R + R, false},
    {"a sequence cut short", "\xE6\xAD", R},
    {"a sequence cut short before ASCII", "\xE6\xADx", R + u"x"},
    {"an overlong form", "\xE0\x80\xAF", R + R + R},
    {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
    {"a byte never in UTF-8", "\xFF", R},
};

TEST(JavaString, IllFormedUtf8BecomesReplacementCharacters) {
  for (const IllFormed& c : kIllFormed) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hj::utf16FromUtf8(c.utf8), c.utf16);
  }
}

// 0xD83C is a high surrogate and 0xDF81 a low one; only high followed directly by low forms a
// character, here 🎁.
TEST(JavaString, UnpairedSurrogatesBecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  EXPECT_EQ(hj::utf8FromUtf16(std::u16string{0xD83C}), r);
  EXPECT_EQ(hj::utf8FromUtf16(std::u16string{u'a', 0xD83C}), "a" + r);
  EXPECT_EQ(hj::utf8FromUtf16(std::u16string{0xDF81, u'a'}), r + "a");
  EXPECT_EQ(hj::utf8FromUtf16(std::u16string{0xDF81, 0xD83C}), r + r);  // the wrong order
}

// Java's own decoding and encoding of the same bytes, as an independent judge.
std::u16string javaDecodes(JNIEnv* env, const std::string& bytes) {
  hj::LocalFrame frame(env, 8);
  jbyteArray array = env->NewByteArray(static_cast<jsize>(bytes.size()));
  // The bytes go over as an array because NewStringUTF reads modified UTF-8, which writes NUL and
  // 🎁 differently.
  env->SetByteArrayRegion(array, 0, static_cast<jsize>(bytes.size()),
                          reinterpret_cast<const jbyte*>(bytes.data()));
  jclass string = env->FindClass("java/lang/String");
  jmethodID make = env->GetMethodID(string, "<init>", "([BLjava/lang/String;)V");
  auto s = static_cast<jstring>(env->NewObject(string, make, array, env->NewStringUTF("UTF-8")));
  testing_jni::expectNoException(env, "new String(bytes, UTF-8)");
  // Lengths count UTF-16 units, so 🎁 takes two. The copy outlives the frame, which releases the
  // Java references on return.
  std::u16string out(static_cast<std::size_t>(env->GetStringLength(s)), u'\0');
  env->GetStringRegion(s, 0, static_cast<jsize>(out.size()), reinterpret_cast<jchar*>(out.data()));
  return out;
}

std::string javaEncodes(JNIEnv* env, jstring s) {
  hj::LocalFrame frame(env, 4);
  jclass string = env->FindClass("java/lang/String");
  jmethodID bytesOf = env->GetMethodID(string, "getBytes", "(Ljava/lang/String;)[B");
  auto array =
      static_cast<jbyteArray>(env->CallObjectMethod(s, bytesOf, env->NewStringUTF("UTF-8")));
  testing_jni::expectNoException(env, "String.getBytes(UTF-8)");
  std::string out(static_cast<std::size_t>(env->GetArrayLength(array)), '\0');
  env->GetByteArrayRegion(array, 0, static_cast<jsize>(out.size()),
                          reinterpret_cast<jbyte*>(out.data()));
  return out;
}

TEST(JavaString, ItAgreesWithJavasOwnUtf8) {
  JNIEnv* env = testing_jni::env();
  ASSERT_NE(env, nullptr);
  for (const WellFormed& w : kWellFormed) {
    SCOPED_TRACE(w.name);
    hj::LocalFrame frame(env, 4);
    // Each line isolates one direction: Java encodes what the bridge built, Java decodes the raw
    // bytes, and last the bridge reads back its own string.
    EXPECT_EQ(javaEncodes(env, hj::newJavaString(env, w.utf8)), w.utf8);
    EXPECT_EQ(javaDecodes(env, w.utf8), hj::utf16FromUtf8(w.utf8));
    EXPECT_EQ(hj::readJavaString(env, hj::newJavaString(env, w.utf8)), w.utf8);
  }
  for (const IllFormed& c : kIllFormed) {
    SCOPED_TRACE(c.name);
    if (c.javaAgrees) {
      EXPECT_EQ(javaDecodes(env, c.utf8), hj::utf16FromUtf8(c.utf8));
    }
  }
  EXPECT_FALSE(env->ExceptionCheck());
}

}  // namespace
