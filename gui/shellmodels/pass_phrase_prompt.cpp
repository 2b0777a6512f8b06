/*
 * Shows at most one dialog at a time and answers from the stored digest once the user chose to be
 * remembered. The functions Source returns hold a pointer to the prompt, so it must outlive them.
 */
#include "gui/shellmodels/pass_phrase_prompt.h"

std::optional<Md5Digest> PassPhrasePrompt::Ask(const PassPhraseAsker& dialog,
                                               const std::function<void()>& cancelLink) {
  if (!asking_ && !remember_) {
    // Reset before the dialog runs: a nested call made meanwhile finds no answer and takes the
    // cancel path.
    answered_ = false;
    asking_ = true;
    ++asked_;
    std::optional<PassPhraseAnswer> answer = dialog ? dialog() : std::nullopt;
    asking_ = false;
    if (answer) {
      digest_ = answer->digest;
      answered_ = true;
      remember_ = answer->remember;
      WipeSecret(answer->digest.data(), answer->digest.size());
    }
  }
  if (!answered_) {
    if (cancelLink) cancelLink();
    return std::nullopt;
  }
  return digest_;
}

PassPhraseSource PassPhrasePrompt::Source(PassPhraseAsker dialog, std::function<void()> cancelLink) {
  return [this, dialog = std::move(dialog), cancelLink = std::move(cancelLink)]() {
    return Ask(dialog, cancelLink);
  };
}

void PassPhrasePrompt::Forget() {
  WipeSecret(digest_.data(), digest_.size());
  answered_ = false;
  remember_ = false;
}

PassPhrasePrompt& ThePassPhrasePrompt() {
  static PassPhrasePrompt prompt;
  return prompt;
}
