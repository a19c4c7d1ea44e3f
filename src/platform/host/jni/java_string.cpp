/*
 * Converts text between standard UTF-8 and UTF-16 and moves it in and out of Java strings. Both
 * directions go one code point at a time: decode checks and reads UTF-8 for utf16FromUtf8, and
 * appendUtf8 writes it for utf8FromUtf16. Malformed input never fails a conversion; it turns into
 * U+FFFD and reading goes on behind it.
 */
#include "platform/host/jni/java_string.h"

namespace host::jni {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The code point starting at utf8[i], and how many bytes it takes. An ill-formed sequence
// yields U+FFFD for its longest well-formed prefix (at least one byte), as Unicode recommends.
std::pair<char32_t, std::size_t> decode(std::string_view utf8, std::size_t i) {
  const auto lead = static_cast<unsigned char>(utf8[i]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t cp = 0;
  unsigned char low = 0x80, high = 0xBF;  // the second byte's range
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // A stray continuation byte, C0, C1 or anything above F4 cannot start a sequence, so one byte
    // is consumed.
    return {kReplacement, 1};
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= utf8.size()) return {kReplacement, k};
    const auto c = static_cast<unsigned char>(utf8[i + k]);
    const bool fits = k == 1 ? (c >= low && c <= high) : continuation(c);
    // The offending byte is not consumed, as it may start a character: E2 82 41 gives U+FFFD for
    // two bytes, and 41 is then read as "A".
    if (!fits) return {kReplacement, k};
    // Each further byte adds six bits: for E2 82 AC, cp goes from 2 to 0x82 to 0x20AC, the euro
    // sign.
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, length};
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool highSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool lowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::u16string utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    auto [cp, length] = decode(utf8, i);
    i += length;
    if (cp < 0x10000) {
      out += static_cast<char16_t>(cp);
    } else {
      // The 20 bits left are split in two halves of ten: U+1F600 leaves 0xF600, which gives D83D
      // and DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
  }
  return out;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  // An upper bound: a single unit takes at most three bytes, and a surrogate pair takes four for
  // its two units.
  out.reserve(utf16.size() * 3);
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (highSurrogate(u) && i + 1 < utf16.size() && lowSurrogate(utf16[i + 1])) {
      appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (highSurrogate(u) || lowSurrogate(u)) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
  const std::u16string text = utf16FromUtf8(utf8);
  return env->NewString(reinterpret_cast<const jchar*>(text.data()),
                        static_cast<jsize>(text.size()));
}

std::optional<std::string> readJavaString(JNIEnv* env, jstring s) {
  if (!s) return std::nullopt;
  // The length counts UTF-16 units, and the region is copied into this buffer, so there is nothing
  // to release to the JVM afterwards.
  std::u16string text(static_cast<std::size_t>(env->GetStringLength(s)), u'\0');
  env->GetStringRegion(s, 0, static_cast<jsize>(text.size()),
                       reinterpret_cast<jchar*>(text.data()));
  return utf8FromUtf16(text);
}

}  // namespace host::jni
