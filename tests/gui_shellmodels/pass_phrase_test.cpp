#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/shellmodels/pass_phrase_entry.h"
#include "gui/shellmodels/pass_phrase_prompt.h"

namespace {

Md5Digest DigestOf(const std::string& text) { return PassPhraseDigest(std::span<const char>(text.data(), text.size())); }

std::string Hex(const Md5Digest& d) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (u8 b : d) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// The field gives the digest of exactly the bytes typed and keeps nothing.
TEST(PassPhraseEntry, GivesTheDigestAndKeepsNothing) {
  PassPhraseEntry entry;
  for (char c : std::string("abx")) entry.Append(c);
  entry.Backspace();
  entry.Append('c');
  EXPECT_EQ(entry.Masked(), "***");
  EXPECT_EQ(Hex(entry.TakeDigest()), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(entry.length(), 0u);
  EXPECT_EQ(entry.Masked(), "");
  EXPECT_EQ(entry.TakeDigest(), DigestOf(""));
  entry.Backspace();  // empty: nothing happens
  // At most 255 bytes.
  for (std::size_t i = 0; i < PassPhraseEntry::kMaxLength; ++i) EXPECT_TRUE(entry.Append('x'));
  EXPECT_FALSE(entry.Append('y'));
  EXPECT_EQ(entry.TakeDigest(), DigestOf(std::string(PassPhraseEntry::kMaxLength, 'x')));
}

// A scripted dialog: the answers it gives, in turn (nothing: cancelled).
struct ScriptedDialog {
  std::vector<std::optional<PassPhraseAnswer>> answers;
  int shown = 0;
  PassPhraseAsker Asker() {
    return [this]() -> std::optional<PassPhraseAnswer> {
      return shown < static_cast<int>(answers.size()) ? answers[shown++] : std::nullopt;
    };
  }
};

// Each link asks again unless the user ticked "do not ask again"; a cancel
// cancels the link and leaves nothing remembered; Forget asks again.
TEST(PassPhrasePrompt, AsksPerLinkUnlessRemembered) {
  const Md5Digest one = DigestOf("one"), two = DigestOf("two");
  ScriptedDialog dialog{{PassPhraseAnswer{one, false}, PassPhraseAnswer{two, true}, std::nullopt,
                         PassPhraseAnswer{one, false}}};
  int cancels = 0;
  PassPhrasePrompt prompt;
  PassPhraseSource source = prompt.Source(dialog.Asker(), [&] { ++cancels; });
  EXPECT_EQ(source(), one);
  EXPECT_EQ(source(), two);
  EXPECT_TRUE(prompt.remembered());
  EXPECT_EQ(source(), two);  // remembered: no dialog
  EXPECT_EQ(dialog.shown, 2);
  prompt.Forget();
  EXPECT_EQ(source(), std::nullopt);  // cancelled
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(prompt.remembered());
  EXPECT_EQ(source(), one);  // asked again
  EXPECT_EQ(dialog.shown, 4);
  EXPECT_EQ(prompt.asked(), 4);
}

// A link request made while the dialog is open does not open a second one.
TEST(PassPhrasePrompt, ANestedRequestDoesNotAskAgain) {
  PassPhrasePrompt prompt;
  int cancels = 0;
  std::optional<Md5Digest> nested;
  PassPhraseAsker outer = [&]() -> std::optional<PassPhraseAnswer> {
    nested = prompt.Ask([]() -> std::optional<PassPhraseAnswer> { ADD_FAILURE() << "asked twice"; return std::nullopt; },
                        [&] { ++cancels; });
    return PassPhraseAnswer{DigestOf("p"), false};
  };
  EXPECT_EQ(prompt.Ask(outer), DigestOf("p"));
  EXPECT_EQ(nested, std::nullopt);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(prompt.asked(), 1);
}

}  // namespace
