// The base of every target link: the handler table, requests with their
// answers, time-outs and resends, and the reader thread that turns the bytes a
// transport delivers into frames. Frames are handed to the main thread through
// the link host; handlers, requests and waits all run there.
//
// Each waiting request owns a reply slot (its buffer and capacity), queued per
// packet kind: answers are matched to requests in the order they were sent, a
// nested request of the same kind gets its own answer, an answer longer than
// the slot fails the request, and an answer that comes after its request gave
// up touches nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "link/frame.h"
#include "link/link_host.h"
#include "platform/types.h"

// The handler of a packet that is not an awaited answer: its data, and the
// subtype as received (the refusal and acknowledgement bits included).
using PacketCallback = std::function<void(std::span<const u8> data, u8 subtype)>;

struct PacketHandler {
  PacketCallback callback;
  bool wait = false;     // a request of this kind waits for its answer
  bool awaited = false;  // an arriving packet answers a waiting request
  bool registered = false;
};

// Why the link is not well: kinds of LinkErrorRecord.
enum class LinkErrorKind : i32 { kRefused = 0, kUnregistered = 1, kBadFrame = 2, kLoaderDropped = 3 };

struct LinkErrorRecord {
  LinkErrorKind kind = LinkErrorKind::kRefused;
  i32 type = 0;
  i32 subtype = 0;
  bool valid = false;
};

// Sees every frame a connection is about to write, on the thread that sends
// it; null: none. Tests install one that fails as a layer below could.
using FrameSendProbe = void (*)(std::span<const u8> frame);
void SetFrameSendProbe(FrameSendProbe probe);

class Connection {
 public:
  Connection(LinkHost& host, FrameKind kind);
  virtual ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  LinkHost& Host() { return host_; }
  FrameKind Kind() const { return kind_; }

  void SetHandler(u8 type, u8 subtype, PacketCallback callback, bool wait, bool awaited);
  // A copy of the entry (all clear for a type other than 0 and 1).
  PacketHandler GetHandler(u8 type, u8 subtype) const;
  void PutHandler(u8 type, u8 subtype, PacketHandler handler);
  // Sets every entry of the packet catalogue; callbacks from the table given,
  // indexed [type][subtype], may be empty.
  void RegisterCatalogue(const std::function<PacketCallback(u8 type, u8 subtype)>& callbackFor);

  // Sends the packet and, when its entry waits, waits for the answer and copies
  // its data into reply (*replyLength gets its size). kLinkOk or a link code.
  // An answer longer than reply fails the request; a request whose reply has
  // no buffer at all does not read its answer and takes any length.
  int Request(u8 type, u8 subtype, std::span<const u8> data, std::span<u8> reply = {},
              std::size_t* replyLength = nullptr);
  // Request without resends. Only this request goes once: a request made by a
  // frame's handler while it waits (a stop report's register read) still
  // goes again as the link's retries say.
  int RequestOnce(u8 type, u8 subtype, std::span<const u8> data);
  // An answer's test: false when it answers another request (a late or
  // doubled answer of one before), which is then dropped while the request
  // waits on for its own.
  using AnswerTest = std::function<bool(std::span<const u8> answer)>;
  // Request, taking only an answer that passes the test.
  int RequestMatching(u8 type, u8 subtype, std::span<const u8> data, std::span<u8> reply, std::size_t* replyLength,
                      AnswerTest test);
  // Sends one frame; no waiting.
  int SendPacket(u8 type, u8 subtype, std::span<const u8> data);
  // Waits for a packet of the kind without sending anything.
  int Listen(u8 type, u8 subtype, std::span<u8> reply = {}, std::size_t* replyLength = nullptr);

  int Timeout() const { return timeoutMs_; }
  int Retries() const { return retries_; }
  void SetTimeout(int ms) { timeoutMs_ = ms; }
  void SetRetries(int n) { retries_ = n; }

  // The user's cancel: the current wait ends with kLinkErrCancelled.
  void Cancel() { cancel_ = true; }
  void ClearCancel() { cancel_ = false; }
  bool Cancelled() const { return cancel_; }

  // Ends the link with code, as a failing transport does: every wait and
  // request from now on fails with it (a handler whose own request failed).
  void Fail(int code) { End(code); }

  LinkErrorRecord TakeLinkError();
  void SetLinkError(LinkErrorKind kind, i32 type, i32 subtype);

  // kLinkOk while requests can be made, else the code they fail with.
  int Status() const;
  // True while frames are received and requests can be made.
  bool Running() const { return state_ == State::kRunning; }
  // The code the link ended with (kLinkOk while it runs or when it was
  // stopped on purpose).
  int EndCode() const { return endCode_; }
  // Bytes came in since the link started receiving.
  bool ReceivedAny() const { return receivedAny_; }
  // Why the last call failed, in the system's words ("Connection refused",
  // "no answer within 8 s"); empty when nothing more is known than the code.
  const std::string& FailureReason() const { return reason_; }

  using SentTrace = std::function<void(std::span<const u8> frame)>;
  using ReceivedTrace = std::function<void(const DecodedFrame& frame)>;
  void SetSentTrace(SentTrace trace) { sentTrace_ = std::move(trace); }
  // Called on the reader thread for every frame decoded, good or bad.
  void SetReceivedTrace(ReceivedTrace trace) { receivedTrace_ = std::move(trace); }

  // Feeds received bytes to the frame decoder. Reader thread (or a test peer).
  void ReceiveBytes(std::span<const u8> bytes);

 protected:
  // Transport: writes all of bytes, or fails with a link code.
  virtual int WriteBytes(std::span<const u8> bytes) = 0;
  // Transport, reader thread: waits for input and reads what there is into
  // buffer. got 0 with kLinkOk: woken to stop, or nothing there yet.
  virtual int ReadSome(std::span<u8> buffer, std::size_t& got) = 0;
  // Transport: makes a ReadSome that waits return.
  virtual void WakeReader() = 0;

  // Starts receiving: with a reader thread, or without one when a test peer
  // feeds ReceiveBytes itself.
  int StartReader(bool thread = true);
  // Stops receiving and waits for the reader thread. Queued frames are dropped.
  void StopReader();
  // The link is closed: waits end with kLinkErrClosed, requests fail with
  // kLinkErrNotRunning.
  void MarkClosed();
  // The link ends with code (main thread).
  void End(int code);
  void SetFailureReason(std::string reason) { reason_ = std::move(reason); }

 private:
  struct ReplySlot {
    std::span<u8> buffer;
    std::size_t length = 0;
    bool done = false;
    int error = 0;
    int sends = 0;
    // Answers without data dropped while it waited as late answers of
    // earlier requests.
    int droppedEmpty = 0;
    AnswerTest test;
  };
  struct Stray {
    i64 until;
    bool any;
    std::vector<u8> data;
  };
  struct Entry {
    PacketHandler handler;
    std::deque<ReplySlot*> waiting;
    // After a request that went out more than once, the board may answer each
    // copy: answers equal to the one taken (any answers, after a request that
    // gave up) that come within two time-outs are dropped instead of answering
    // a later request, which then sends again. The link has no sequence
    // numbers; this keeps a late or repeated answer from passing for the next.
    std::vector<Stray> strays;
  };
  struct Received {
    bool good;
    PacketHeader header;
    bool headerComplete;
    std::vector<u8> data;
  };
  enum class State { kIdle, kRunning, kEnded };

  Entry* Find(u8 type, u8 subtype);
  // Answers of the entry's kind that come within the window (equal to data,
  // or any) are dropped as late answers of a request before.
  void AddStray(Entry& entry, std::span<const u8> data, bool any);
  int Wait(u8 type, u8 subtype, std::span<const u8> data, std::span<u8> reply, std::size_t* replyLength,
           bool listenOnly, AnswerTest test = {});
  void ReaderMain();
  void Dispatch(const Received& frame);
  void FrameHandled();
  // Main thread: handles the frames already received, before a new request.
  void DrainReceived();

  LinkHost& host_;
  FrameKind kind_;
  Entry table_[2][64];
  std::vector<u8> frame_;
  int timeoutMs_ = 100;
  int retries_ = 0;
  bool once_ = false;  // the next wait sends no more than once
  bool cancel_ = false;
  bool closed_ = false;
  LinkErrorRecord error_;
  State state_ = State::kIdle;
  int endCode_ = 0;
  std::string reason_;
  SentTrace sentTrace_;
  ReceivedTrace receivedTrace_;

  // Reader side.
  FrameDecoder decoder_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> receivedAny_{false};
  // Frames posted and not yet dispatched; the reader waits while too many are.
  std::mutex queueMutex_;
  std::condition_variable queueRoom_;
  std::size_t queued_ = 0;
};
