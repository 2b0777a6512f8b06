// How long a test waits for a simulated board. The board answers from a
// thread of the test's own process: under a sanitizer on a busy machine its
// answer can take far longer than a real board's, so tests give the link
// this time-out in place of the product's defaults.
#pragma once

// The longest a test waits for the board before it fails.
constexpr int kPeerWaitMs = 5000;
