// Result codes of the target link. A connection call or its reader returns one
// of these; 0 means done (for a reader: it ended because it was asked to stop).
#pragma once

constexpr int kLinkOk = 0;
constexpr int kLinkErrEventWait = 42;        // waiting for a serial port event failed
constexpr int kLinkErrNoWindowProc = 4096;   // no window procedure to save
constexpr int kLinkErrNoReader = 4097;       // the reader thread could not be created
constexpr int kLinkErrNotRaw = 4098;         // raw I/O while the connection is framed
constexpr int kLinkErrUnregistered = 4099;   // a packet without a handler entry
constexpr int kLinkErrTooLarge = 4100;       // a request with more data than a frame may carry
constexpr int kLinkErrNoAnswer = 4105;       // no answer after all resends
constexpr int kLinkErrRefused = 4122;        // the target refused the request
constexpr int kLinkErrBadFrame = 4123;       // a bad frame: check word or declared length
constexpr int kLinkErrCancelled = 4124;      // the user cancelled
constexpr int kLinkErrQuit = 4125;           // the program is quitting
constexpr int kLinkErrNotRunning = 4126;     // a request while the link is closed, stopped or raw
constexpr int kLinkErrClosed = 4127;         // the link was closed while a request waited
constexpr int kLinkErrAnswerTooLong = 4128;  // an answer longer than the request can take
// Serial ports.
constexpr int kLinkErrPortOpen = 2000;       // the port cannot be opened, or is in use
constexpr int kLinkErrPortSettings = 2001;   // the port rejects the line settings
constexpr int kLinkErrReadFailed = 2002;     // a read failed, nothing came in time, or the device went away
constexpr int kLinkErrWriteFailed = 4102;    // a write failed
constexpr int kLinkErrWriteWait = 4104;      // a write could not go on in time
// Network links and discovery.
constexpr int kLinkErrNoSocket = 3002;          // no socket can be created
constexpr int kLinkErrConnect = 3004;           // the connection cannot be made
constexpr int kLinkErrPeerClosed = 3007;        // the board closed the connection
constexpr int kLinkErrDiscoveryBind = 3009;     // the discovery reply port cannot be bound
constexpr int kLinkErrDiscoverySend = 3010;     // the discovery broadcast cannot be sent
constexpr int kLinkErrDiscoveryReceive = 3011;  // a discovery receive failed
constexpr int kLinkErrChallenge = 4129;         // the board's challenge is not one the link can answer
constexpr int kLinkErrPassPhraseRejected = 4130; // the board dropped the link after the pass-phrase answer
constexpr int kLinkErrPassPhraseMissing = 4132;  // the board asks for a pass phrase and there is none
constexpr int kLinkErrBoardBusy = 4133;          // the board kept turning the link away: it serves another
constexpr int kLinkErrWentTwice = 4134;          // the board ran or stepped twice for one request
constexpr int kLinkErrWatchesOutOfStep = 4135;   // the board's watches stay other than those registered
// Link calls and loaders.
constexpr int kLinkErrNoLink = 4000;           // reset without a link
constexpr int kLinkErrFileOpen = 4003;         // a file to send cannot be opened
constexpr int kLinkErrBusy = 4004;             // close while a call is in progress
constexpr int kLinkErrNoDsrChange = 5000;      // cold load: DSR did not change
constexpr int kLinkErrColdLoaderFile = 5001;   // cold loader file cannot be opened
constexpr int kLinkErrColdLoaderNoEnd = 5002;  // cold loader file without its end triplet
constexpr int kLinkErrNoIdBlock = 6000;        // no ID block markers on the target
constexpr int kLinkErrIdBlockCrc = 6001;       // ID block CRC wrong
constexpr int kLinkErrLoaderWrite = 6002;      // loader write: data not acknowledged
constexpr int kLinkErrLoaderCommand = 6003;    // loader command not acknowledged
constexpr int kLinkErrLoaderReadSum = 6004;    // loader read: bad sum
constexpr int kLinkErrLoaderWord = 6005;       // loader word read failed
constexpr int kLinkErrLoaderByte = 6006;       // loader byte read failed
constexpr int kLinkErrPilotFile = 6007;        // pilot BIOS file cannot be opened or holds no 0xCC
constexpr int kLinkErrPilotEcho = 6008;        // pilot BIOS: echo or check word wrong
constexpr int kLinkErrIdBlockSize = 6009;      // the ID block's size field is out of range
// Codes the front end shows without raising an error.
constexpr int kLinkNoWatchSupport = 253;
constexpr int kLinkNoStepSupport = 254;
constexpr int kLinkNoBreakpointSupport = 255;
constexpr int kLinkErrAnswerShort = 4131;    // an answer shorter than the request needs
