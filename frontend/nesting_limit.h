// One level of a recursive part of the front end (nested statements,
// expressions, declarators): text nested deeper than the part's limit ends
// the compile with the part's fatal message before the host's stack runs out.
#pragma once

class NestingLimit {
 public:
  // Counts a level on depth; at limit levels already, reports msgNo as a
  // fatal error and ends the compile.
  NestingLimit(int& depth, int limit, int msgNo) : depth_(depth) {
    if (depth >= limit) TooDeep(msgNo);
    ++depth;
  }
  ~NestingLimit() { --depth_; }
  NestingLimit(const NestingLimit&) = delete;
  NestingLimit& operator=(const NestingLimit&) = delete;

 private:
  [[noreturn]] static void TooDeep(int msgNo);

  int& depth_;
};
