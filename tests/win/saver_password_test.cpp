// The password at rest under Wine: the system's PBKDF2, the stored text's form, and what matches.
#include <windows.h>

#include <gtest/gtest.h>

#include "app/password_hash.h"

// Checks the password functions at three levels: raw key derivation against known vectors, hashing
// and checking as a pair, and the strict decoding of the stored record. The stored text is a
// marker, an iteration count, a salt and a hash, joined by dollar signs, with salt and hash in
// lower-case hex. Later tests cut that text at fixed offsets, so a change of layout or default
// count means changing their numbers too.
TEST(PasswordHash, TheSystemsPbkdf2GivesTheKnownVectors) {
  // PBKDF2-HMAC-SHA256 test vectors (RFC 7914 section 11 and the common c = 4096 vector)
  struct { const char* password; const char* salt; DWORD iterations; const char* hex; } cases[] = {
      {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
      {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
      {"passwd", "salt", 1, "55a1fa4ae808556f7f2768adb58865222bdc39ffaea92a38ec66276b6d81d7a5"},
  };
  for (const auto& c : cases) {
    BYTE key[32];
    ASSERT_TRUE(DerivePasswordKey(c.password, strlen(c.password), (const BYTE*)c.salt, strlen(c.salt),
                                  c.iterations, key, sizeof key));
    char hex[65];
    // Each call writes two digits and a terminator that the next call overwrites. The last, at
    // offset 62, puts its terminator at index 64, the end of the buffer.
    for (int i = 0; i < 32; ++i) wsprintfA(hex + 2 * i, "%02x", key[i]);
    EXPECT_STREQ(hex, c.hex) << c.password << " " << c.iterations;
  }
}

TEST(PasswordHash, StoredTextIsSaltedAndMatchesOnlyTheSamePassword) {
  CString a, b;
  ASSERT_TRUE(HashPassword("Secret", a));
  ASSERT_TRUE(HashPassword("Secret", b));
  // The sum is the marker, the six digits of 100000, 16 salt bytes and 32 hash bytes as hex, and
  // three separators: 118 characters.
  EXPECT_EQ(a.GetLength(), 13u + 1 + 6 + 1 + 32 + 1 + 64) << a.c_str();
  EXPECT_EQ(strncmp(a.c_str(), "PBKDF2-SHA256$100000$", 21), 0) << a.c_str();
  EXPECT_NE(a, b) << "a random salt each time";
  EXPECT_TRUE(CheckPassword("Secret", a));
  EXPECT_TRUE(CheckPassword("Secret", b));
  // the old scramble kept only the low six bits of each character: these all collided
  const char* others[] = {"secret", "Secre", "Secret ", "", "\x13" "ecret", "S\xe5" "cret", "Secr\xe5t"};
  // Among these, 0x13 is 'S' (0x53) without bit 0x40, and 0xe5 is 'e' (0x65) with the top bit
  // added. Some literals are split because a hex escape would otherwise swallow a following 'e' or
  // 'c'.
  for (const char* other : others) EXPECT_FALSE(CheckPassword(other, a)) << other;
  CString bang, letter;
  ASSERT_TRUE(HashPassword("p!ss", bang));
  EXPECT_FALSE(CheckPassword("pass", bang)) << "'a' (0x61) and '!' (0x21) differ only in a top bit";
  ASSERT_TRUE(HashPassword("\xe1", letter));
  EXPECT_FALSE(CheckPassword("a", letter));
  EXPECT_TRUE(CheckPassword("\xe1", letter));
}

TEST(PasswordHash, AnEmptyPasswordStoresNothingAndForeignTextNeverMatches) {
  CString stored = "old";
  // Success with an empty result: the previous text "old" must be cleared, not left in place.
  ASSERT_TRUE(HashPassword("", stored));
  EXPECT_TRUE(stored.IsEmpty());
  EXPECT_TRUE(CheckPassword("", ""));
  EXPECT_FALSE(CheckPassword("x", ""));
  CString good;
  ASSERT_TRUE(HashPassword("x", good));
  // Named rather than used as a temporary, because the array below keeps a raw pointer into it. It
  // is one hash digit short.
  CString cut = good.Left(good.GetLength() - 1);
  const char* foreign[] = {"x", "PBKDF2-SHA256$", cut.c_str(), "\x7f" "abcdefghijklmnopqrstuvwxyz"};
  for (const char* text : foreign) EXPECT_FALSE(CheckPassword("x", text)) << text;
}

TEST(PasswordRecord, DecodingIsStrictAboutEveryField) {
  PasswordRecord r;
  r.iterations = 100000;
  // Steps of 17 give 0x00, 0x11, up to 0xff, so every hex digit occurs in the salt.
  for (size_t i = 0; i < sizeof r.salt; ++i) r.salt[i] = (BYTE)(i * 17);
  for (size_t i = 0; i < sizeof r.hash; ++i) r.hash[i] = (BYTE)(255 - i);
  CString text = EncodePasswordRecord(r);
  PasswordRecord back;
  ASSERT_TRUE(DecodePasswordRecord(text, &back));
  EXPECT_EQ(back.iterations, 100000u);
  EXPECT_EQ(memcmp(back.salt, r.salt, sizeof r.salt), 0);
  EXPECT_EQ(memcmp(back.hash, r.hash, sizeof r.hash), 0);

  std::string good = text.c_str();
  // The salt starts after 13 + 1 + 6 + 1 = 21 characters and takes 32; the separator is at 53 and
  // the hash starts at 54.
  std::string salt = good.substr(21, 32), hash = good.substr(54);
  std::string bad[] = {
      "",
      "pbkdf2-sha256$100000$" + salt + "$" + hash,      // the marker is exact
      "PBKDF2-SHA256$0$" + salt + "$" + hash,           // no zero count
      "PBKDF2-SHA256$0100$" + salt + "$" + hash,        // no leading zero
      "PBKDF2-SHA256$10000001$" + salt + "$" + hash,    // above the cap: refused, not run
      "PBKDF2-SHA256$99999999999$" + salt + "$" + hash, // no wrap-around of the count
      "PBKDF2-SHA256$$" + salt + "$" + hash,
      "PBKDF2-SHA256$100000$" + salt.substr(2) + "$" + hash,
      "PBKDF2-SHA256$100000$" + salt + "$" + hash.substr(1),
      "PBKDF2-SHA256$100000$" + salt + "$" + hash + "0",
      "PBKDF2-SHA256$100000$" + salt + "$" + hash.substr(0, 63) + "G",
      "PBKDF2-SHA256$100000$" + salt + "$" + hash.substr(0, 63) + "A",  // lower-case hex only
  };
  for (const auto& b : bad) EXPECT_FALSE(DecodePasswordRecord(b.c_str(), &back)) << b;
  // The cap itself is accepted: 10000000 decodes, while 10000001 above is refused.
  EXPECT_TRUE(DecodePasswordRecord(("PBKDF2-SHA256$10000000$" + salt + "$" + hash).c_str(), &back));
}

TEST(PasswordRecord, ConstantTimeEqualComparesEveryByte) {
  BYTE a[32] = {}, b[32] = {};
  EXPECT_TRUE(ConstantTimeEqual(a, b, 32));
  // First, an inner and the last byte. Each is reset after its check, so exactly one byte differs
  // at a time, and only in its top bit.
  for (int i : {0, 13, 31}) {
    b[i] = 0x80;
    EXPECT_FALSE(ConstantTimeEqual(a, b, 32)) << i;
    b[i] = 0;
  }
}
