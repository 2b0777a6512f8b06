#include "link/connection.h"

#include <algorithm>
#include <memory>
#include <system_error>
#include <utility>

#include "link/link_codes.h"
#include "link/link_errors.h"
#include "link/packets.h"

namespace {

// Frames decoded but not yet handled by the main thread; past this the reader
// waits, so a peer that floods the link cannot make it queue without bound.
constexpr std::size_t kMaxQueuedFrames = 64;
constexpr std::size_t kReadBufferSize = 16384;
// How long after a resent or failed request its other answers may still come.
constexpr i64 kStrayWindowTimeouts = 2;

FrameSendProbe gSendProbe = nullptr;

}  // namespace

void SetFrameSendProbe(FrameSendProbe probe) { gSendProbe = probe; }

Connection::Connection(LinkHost& host, FrameKind kind) : host_(host), kind_(kind), decoder_(kind) {}

Connection::~Connection() {
  StopReader();
  host_.Discard(this);
}

Connection::Entry* Connection::Find(u8 type, u8 subtype) {
  if (type > kDebugPacket) return nullptr;
  return &table_[type][subtype & kSubtypeNumberMask];
}

void Connection::SetHandler(u8 type, u8 subtype, PacketCallback callback, bool wait, bool awaited) {
  PutHandler(type, subtype, PacketHandler{std::move(callback), wait, awaited, true});
}

PacketHandler Connection::GetHandler(u8 type, u8 subtype) const {
  if (type > kDebugPacket) return {};
  return table_[type][subtype & kSubtypeNumberMask].handler;
}

void Connection::PutHandler(u8 type, u8 subtype, PacketHandler handler) {
  if (Entry* entry = Find(type, subtype)) entry->handler = std::move(handler);
}

void Connection::RegisterCatalogue(const std::function<PacketCallback(u8 type, u8 subtype)>& callbackFor) {
  for (const PacketEntry& entry : kPacketCatalogue) {
    SetHandler(entry.type, entry.subtype, callbackFor ? callbackFor(entry.type, entry.subtype) : PacketCallback(),
               entry.wait, entry.awaited);
  }
}

LinkErrorRecord Connection::TakeLinkError() {
  LinkErrorRecord record = error_;
  error_.valid = false;
  return record;
}

void Connection::SetLinkError(LinkErrorKind kind, i32 type, i32 subtype) { error_ = {kind, type, subtype, true}; }

int Connection::Status() const {
  if (state_ == State::kRunning && !closed_) return kLinkOk;
  if (state_ == State::kEnded && endCode_ != kLinkOk) return endCode_;
  return kLinkErrNotRunning;
}

int Connection::Request(u8 type, u8 subtype, std::span<const u8> data, std::span<u8> reply,
                        std::size_t* replyLength) {
  if (replyLength != nullptr) *replyLength = 0;
  if (const int code = Status()) return code;
  const Entry* entry = Find(type, subtype);
  if (entry == nullptr || !entry->handler.registered) return kLinkErrUnregistered;
  if (data.size() > kMaxSendDataLength) return kLinkErrTooLarge;
  if (entry->handler.wait) return Wait(type, subtype, data, reply, replyLength, false);
  return SendPacket(type, subtype, data);
}

int Connection::RequestOnce(u8 type, u8 subtype, std::span<const u8> data) {
  once_ = true;
  const int code = Request(type, subtype, data);
  once_ = false;
  return code;
}

int Connection::RequestMatching(u8 type, u8 subtype, std::span<const u8> data, std::span<u8> reply,
                                std::size_t* replyLength, AnswerTest test) {
  if (replyLength != nullptr) *replyLength = 0;
  if (const int code = Status()) return code;
  const Entry* entry = Find(type, subtype);
  if (entry == nullptr || !entry->handler.registered) return kLinkErrUnregistered;
  if (data.size() > kMaxSendDataLength) return kLinkErrTooLarge;
  if (!entry->handler.wait || !entry->handler.awaited) return Request(type, subtype, data, reply, replyLength);
  return Wait(type, subtype, data, reply, replyLength, false, std::move(test));
}

int Connection::Listen(u8 type, u8 subtype, std::span<u8> reply, std::size_t* replyLength) {
  if (replyLength != nullptr) *replyLength = 0;
  if (const int code = Status()) return code;
  const Entry* entry = Find(type, subtype);
  if (entry == nullptr || !entry->handler.registered) return kLinkErrUnregistered;
  return Wait(type, subtype, {}, reply, replyLength, true);
}

int Connection::SendPacket(u8 type, u8 subtype, std::span<const u8> data) {
  if (const int code = BuildFrame(kind_, type, subtype, data, frame_)) return code;
  if (sentTrace_) {
    if (type == kDebugPacket && subtype == kDbgChallengeAnswer) {
      // The answer proves the pass phrase: the trace shows its frame with
      // the answer's bytes zeroed, never the answer.
      std::vector<u8> shown;
      BuildFrame(kind_, type, subtype, std::vector<u8>(data.size(), 0), shown);
      sentTrace_(shown);
    } else {
      sentTrace_(frame_);
    }
  }
  if (gSendProbe != nullptr) gSendProbe(frame_);
  return WriteBytes(frame_);
}

int Connection::Wait(u8 type, u8 subtype, std::span<const u8> data, std::span<u8> reply, std::size_t* replyLength,
                     bool listenOnly, AnswerTest test) {
  // Taken before any handler runs: a request of a handler resends as usual.
  const bool once = std::exchange(once_, false);
  reason_.clear();
  // Answers already here belong to earlier requests: they must not answer this
  // one. (A packet listened for may be here already: it is left to the wait.)
  if (!listenOnly) DrainReceived();
  if (const int code = Status()) return code;
  Entry& entry = *Find(type, subtype);
  ReplySlot slot{reply};
  slot.test = std::move(test);
  entry.waiting.push_back(&slot);
  // Whatever ends the wait, the slot leaves the queue with it.
  struct Unqueue {
    std::deque<ReplySlot*>& waiting;
    ReplySlot* slot;
    ~Unqueue() { std::erase(waiting, slot); }
  } unqueue{entry.waiting, &slot};

  if (!listenOnly) {
    if (const int code = SendPacket(type, subtype, data)) return code;
  }
  slot.sends = 1;
  int resendsLeft = once ? 0 : std::max(retries_, 0);
  i64 deadline = host_.NowMs() + timeoutMs_;
  while (!slot.done) {
    if (closed_ || state_ == State::kIdle) return kLinkErrClosed;
    if (state_ == State::kEnded) return endCode_ != kLinkOk ? endCode_ : kLinkErrClosed;
    if (cancel_) return kLinkErrCancelled;
    if (host_.QuitRequested()) return kLinkErrQuit;
    if (host_.NowMs() >= deadline) {
      if (resendsLeft == 0) {
        // The next answers of the kind within the window may be its late
        // answers. (Without resends the caller chose a time-out long enough
        // for the board: a lost request is the likelier cause.)
        if (!listenOnly && entry.handler.awaited && slot.sends > 1) AddStray(entry, {}, true);
        SetFailureReason(NoAnswerWithin(static_cast<i64>(timeoutMs_) * slot.sends));
        return kLinkErrNoAnswer;
      }
      --resendsLeft;
      if (!listenOnly) {
        if (const int code = SendPacket(type, subtype, data)) return code;
        ++slot.sends;
      }
      deadline = host_.NowMs() + timeoutMs_;
      continue;
    }
    host_.Pump(deadline);
  }
  if (cancel_) return kLinkErrCancelled;
  if (slot.error != kLinkOk) return slot.error;
  if (replyLength != nullptr) *replyLength = slot.length;
  return kLinkOk;
}

void Connection::AddStray(Entry& entry, std::span<const u8> data, bool any) {
  entry.strays.push_back({host_.NowMs() + kStrayWindowTimeouts * static_cast<i64>(timeoutMs_), any,
                          std::vector<u8>(data.begin(), data.end())});
}

int Connection::StartReader(bool thread) {
  StopReader();
  stop_ = false;
  receivedAny_ = false;
  decoder_.Reset();
  state_ = State::kRunning;
  endCode_ = kLinkOk;
  closed_ = false;
  if (!thread) return kLinkOk;
  try {
    reader_ = std::thread([this] { ReaderMain(); });
  } catch (const std::system_error&) {
    state_ = State::kIdle;
    return kLinkErrNoReader;
  }
  return kLinkOk;
}

void Connection::StopReader() {
  stop_ = true;
  queueRoom_.notify_all();
  if (reader_.joinable()) {
    WakeReader();
    reader_.join();
  }
  host_.Discard(this);
  if (state_ == State::kRunning) state_ = State::kIdle;
  std::lock_guard lock(queueMutex_);
  queued_ = 0;
}

void Connection::MarkClosed() { closed_ = true; }

void Connection::End(int code) {
  if (state_ != State::kRunning) return;
  state_ = State::kEnded;
  endCode_ = code;
  stop_ = true;
  queueRoom_.notify_all();
  if (reader_.joinable()) WakeReader();
}

void Connection::ReaderMain() {
  std::vector<u8> buffer(kReadBufferSize);
  while (!stop_) {
    std::size_t got = 0;
    const int code = ReadSome(buffer, got);
    if (stop_) break;
    if (code != kLinkOk) {
      host_.Post(this, [this, code] {
        if (!closed_) End(code);
      });
      break;
    }
    ReceiveBytes(std::span<const u8>(buffer.data(), got));
  }
}

void Connection::ReceiveBytes(std::span<const u8> bytes) {
  if (!bytes.empty()) receivedAny_ = true;
  const bool threaded = reader_.joinable() && std::this_thread::get_id() == reader_.get_id();
  auto deliver = [&](FrameEvent event, const DecodedFrame& frame) {
    if (stop_) return;
    if (receivedTrace_) receivedTrace_(frame);
    auto received = std::make_shared<Received>(
        Received{event == FrameEvent::kGood, frame.header, frame.headerComplete,
                 std::vector<u8>(frame.data.begin(), frame.data.end())});
    {
      std::unique_lock lock(queueMutex_);
      if (threaded) queueRoom_.wait(lock, [this] { return queued_ < kMaxQueuedFrames || stop_; });
      if (stop_) return;
      ++queued_;
    }
    host_.Post(this, [this, received] { Dispatch(*received); });
  };
  // Over TCP nothing damages a frame on the way: a bad frame, even one that
  // the next frame's start cuts short, is a peer out of step and ends the link
  // at once (no byte need follow it: the peer may wait for an answer).
  const bool endOnBad = kind_ == FrameKind::kTcp;
  for (const u8 byte : bytes) {
    const std::size_t dropped = decoder_.DroppedFrames();
    const FrameEvent event = decoder_.Push(byte);
    if (endOnBad && (decoder_.DroppedFrames() != dropped || decoder_.BadFramePending())) {
      deliver(FrameEvent::kBad, decoder_.DroppedFrames() != dropped ? DecodedFrame{} : decoder_.Frame());
      decoder_.Reset();
      return;  // the rest is out of step too
    } else if (event != FrameEvent::kNone) {
      deliver(event, decoder_.Frame());
    }
  }
}

void Connection::DrainReceived() {
  for (std::size_t i = 0; i < kMaxQueuedFrames; ++i) {
    {
      std::lock_guard lock(queueMutex_);
      if (queued_ == 0) return;
    }
    host_.Pump(host_.NowMs());
  }
}

void Connection::FrameHandled() {
  {
    std::lock_guard lock(queueMutex_);
    if (queued_ > 0) --queued_;
  }
  queueRoom_.notify_all();
}

void Connection::Dispatch(const Received& frame) {
  FrameHandled();
  if (state_ != State::kRunning || closed_) return;
  const u8 type = frame.header[2];
  const u8 subtype = frame.header[3];
  if (!frame.good) {
    SetLinkError(LinkErrorKind::kBadFrame, type, subtype & kSubtypeNumberMask);
    End(kLinkErrBadFrame);
    return;
  }
  Entry* entry = Find(type, subtype);
  if (entry == nullptr || !entry->handler.registered || (!entry->handler.awaited && !entry->handler.callback)) {
    SetLinkError(LinkErrorKind::kUnregistered, type, subtype & kSubtypeNumberMask);
    End(kLinkErrUnregistered);
    return;
  }
  const bool refused = (subtype & kSubtypeRefused) != 0;
  // Only an answer that would be taken for a waiting request counts: one that
  // nobody waits for is dropped anyway.
  if (entry->handler.awaited && !entry->strays.empty() && !entry->waiting.empty()) {
    const i64 now = host_.NowMs();
    std::erase_if(entry->strays, [now](const Stray& stray) { return now >= stray.until; });
    for (const Stray& stray : entry->strays) {
      if (stray.any || (!refused && frame.data == stray.data)) {
        if (frame.data.empty()) ++entry->waiting.front()->droppedEmpty;
        return;
      }
    }
  }
  // An answer that says it is another request's is not this one's.
  if (entry->handler.awaited && !refused && !entry->waiting.empty() && entry->waiting.front()->test &&
      !entry->waiting.front()->test(frame.data)) {
    return;
  }
  ReplySlot* slot = nullptr;
  if (!entry->waiting.empty()) {
    slot = entry->waiting.front();
    entry->waiting.pop_front();
  } else if (refused && !entry->handler.wait) {
    // A refusal nobody waits for is kept for the poll to show; one of a kind
    // whose requests wait for their answers is a copy's (a request the line
    // doubled, or one that gave up), whose request has its outcome.
    SetLinkError(LinkErrorKind::kRefused, type, subtype);
  }
  if (entry->handler.awaited) {
    // An answer nobody waits for any more (late, or to a request sent
    // without waiting) is dropped.
    if (slot == nullptr) return;
    if (refused) {
      slot->error = kLinkErrRefused;
    } else if (slot->buffer.data() == nullptr) {
      // The request does not read its answer: any length will do.
    } else if (frame.data.size() > slot->buffer.size()) {
      slot->error = kLinkErrAnswerTooLong;
    } else {
      std::copy(frame.data.begin(), frame.data.end(), slot->buffer.begin());
      slot->length = frame.data.size();
    }
    // Its other copies may be answered too. An answer without data (a write's)
    // cannot be told from the one of the request before: when the request
    // had to go again after such answers were dropped, they were its own (the
    // copy before had been lost, not delayed), and no more are owed. So one
    // lost frame does not make every later write wait out time-outs; taken
    // early, such an answer carries nothing wrong.
    const bool owed = !frame.data.empty() || slot->sends - 1 > slot->droppedEmpty;
    if (slot->sends > 1 && owed) AddStray(*entry, frame.data, false);
    slot->done = true;
    return;
  }
  if (slot != nullptr && refused) slot->error = kLinkErrRefused;
  // The handler may issue requests of its own (this one included); its slot
  // was taken off the queue first so that a nested request gets its own answer.
  const PacketCallback callback = entry->handler.callback;
  try {
    callback(frame.data, subtype);
  } catch (...) {
    // A failing handler does not take the link down; what it reports is its own.
  }
  if (slot != nullptr) slot->done = true;
}
