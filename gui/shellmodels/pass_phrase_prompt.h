// Asks for a network board's pass phrase when the link needs one, and keeps
// only its digest. The user may ask not to be asked again in this run: the
// remembered digest then answers later links without a dialog. A cancelled
// dialog cancels the link request and leaves nothing remembered, so the next
// link asks again; Forget drops a remembered digest (a board that refused it).
#pragma once

#include <functional>
#include <optional>

#include "link/challenge.h"
#include "link/tcp_connection.h"

// The dialog's answer: the digest and the "do not ask again" box.
struct PassPhraseAnswer {
  Md5Digest digest{};
  bool remember = false;
};

// Runs the dialog modally; nothing when the user cancels.
using PassPhraseAsker = std::function<std::optional<PassPhraseAnswer>()>;

class PassPhrasePrompt {
 public:
  PassPhrasePrompt() = default;
  ~PassPhrasePrompt() { Forget(); }
  PassPhrasePrompt(const PassPhrasePrompt&) = delete;
  PassPhrasePrompt& operator=(const PassPhrasePrompt&) = delete;

  // The digest for the link: the remembered one, or the dialog's answer.
  // Nothing when the dialog was cancelled; cancelLink then runs first (the
  // link request in progress ends). A call made while the dialog is open
  // (a nested link request) answers with what is known without asking.
  std::optional<Md5Digest> Ask(const PassPhraseAsker& dialog, const std::function<void()>& cancelLink = {});
  // The pass-phrase source to give the link when it opens.
  PassPhraseSource Source(PassPhraseAsker dialog, std::function<void()> cancelLink = {});
  // Wipes the digest and asks again next time.
  void Forget();

  bool remembered() const { return remember_; }
  bool answered() const { return answered_; }
  // How many times the dialog was shown.
  int asked() const { return asked_; }

 private:
  Md5Digest digest_{};
  bool answered_ = false;
  bool remember_ = false;
  bool asking_ = false;
  int asked_ = 0;
};

// The program's prompt, for the links the main window opens.
PassPhrasePrompt& ThePassPhrasePrompt();
