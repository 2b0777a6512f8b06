/*
 * Turns link codes into message numbers and texts, and wait times into short phrases.
 * LinkErrorText goes through LinkErrorMessage, so a code's number and its text come from the same
 * table. NoAnswerWithin builds on DurationText in the same way.
 */
#include "link/link_errors.h"

#include <cstdio>

#include "link/link_codes.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"

int LinkErrorMessage(int code) {
  static const struct {
    int code;
    // Several codes may share one message: the three discovery failures do, and so do a missing
    // socket and a failed connect. The notice codes are listed too, since they are shown although
    // not raised.
    int message;
  } kMessages[] = {
      {kLinkNoWatchSupport, kMsgNoWatchSupport},
      {kLinkNoStepSupport, kMsgNoStepSupport},
      {kLinkNoBreakpointSupport, kMsgNoBreakpointSupport},
      {kLinkErrPortOpen, kMsgPortCannotOpen},
      {kLinkErrPortSettings, kMsgPortSettingsRejected},
      {kLinkErrNoSocket, kMsgConnectFailed},
      {kLinkErrConnect, kMsgConnectFailed},
      {kLinkErrPeerClosed, kMsgBoardClosedLink},
      {kLinkErrDiscoveryBind, kMsgDiscoveryFailed},
      {kLinkErrDiscoverySend, kMsgDiscoveryFailed},
      {kLinkErrDiscoveryReceive, kMsgDiscoveryFailed},
      {kLinkErrFileOpen, kMsgDownloadFile},
      {kLinkErrBusy, kMsgLinkBusy},
      {kLinkErrUnregistered, kMsgUnregisteredWhileWaiting},
      {kLinkErrNoAnswer, kMsgNoAnswer},
      {kLinkErrRefused, kMsgTargetRefusedRequest},
      {kLinkErrBadFrame, kMsgBadFrameWhileWaiting},
      {kLinkErrCancelled, kMsgLinkCancelled},
      {kLinkErrQuit, kMsgQuitDuringLink},
      {kLinkErrNotRunning, kMsgLinkNotRunning},
      {kLinkErrClosed, kMsgLinkClosedWhileWaiting},
      {kLinkErrAnswerTooLong, kMsgAnswerTooLong},
      {kLinkErrAnswerShort, kMsgAnswerShort},
      {kLinkErrChallenge, kMsgChallengeUnknown},
      {kLinkErrPassPhraseRejected, kMsgPassPhraseRejected},
      {kLinkErrPassPhraseMissing, kMsgPassPhraseMissing},
      {kLinkErrBoardBusy, kMsgBoardBusy},
      {kLinkErrWentTwice, kMsgBoardWentTwice},
      {kLinkErrWatchesOutOfStep, kMsgBoardWatchesOutOfStep},
      {kLinkErrNoDsrChange, kMsgColdLoadNoDsr},
      {kLinkErrColdLoaderFile, kMsgColdLoaderFile},
      {kLinkErrColdLoaderNoEnd, kMsgColdLoaderNoEnd},
      {kLinkErrNoIdBlock, kMsgNoIdBlock},
      {kLinkErrIdBlockCrc, kMsgIdBlockCrc},
      {kLinkErrLoaderWrite, kMsgLoaderWriteNotAcknowledged},
      {kLinkErrLoaderCommand, kMsgLoaderCommandNotAcknowledged},
      {kLinkErrLoaderReadSum, kMsgLoaderReadSum},
      {kLinkErrLoaderWord, kMsgLoaderWordRead},
      {kLinkErrLoaderByte, kMsgLoaderByteRead},
      {kLinkErrPilotFile, kMsgPilotBiosFile},
      {kLinkErrPilotEcho, kMsgPilotBiosEcho},
      {kLinkErrIdBlockSize, kMsgIdBlockSize},
  };
  for (const auto& m : kMessages) {
    if (m.code == code) return m.message;
  }
  // Codes without an entry, such as kLinkErrReadFailed, get the general message. So does kLinkOk,
  // so callers should test for success first.
  return kMsgLinkFailed;
}

bool LinkCodeIsNotice(int code) {
  // A new notice code must be added here as well as to the table.
  return code == kLinkNoWatchSupport || code == kLinkNoStepSupport || code == kLinkNoBreakpointSupport;
}

std::string LinkErrorText(int code) { return LoadResString(LinkErrorMessage(code)); }

std::string DurationText(i64 ms) {
  char text[32];
  if (ms >= 1000) {
    // Rounded to the nearest second, halves upward: 1499 gives "1 s" and 1500 gives "2 s". Below
    // 1000 the value stays exact, so 999 gives "999 ms".
    std::snprintf(text, sizeof text, "%lld s", static_cast<long long>((ms + 500) / 1000));
  } else {
    std::snprintf(text, sizeof text, "%lld ms", static_cast<long long>(ms));
  }
  return text;
}

std::string NoAnswerWithin(i64 ms) { return "no answer within " + DurationText(ms); }
