// The instruction encoders: each reads the operands of one instruction and
// writes its bytes into the record's buffer, or emits them itself.
#pragma once

#include "platform/types.h"

struct AssembleRecord;

void EncodeFixed(AssembleRecord& r);
void EncodeBlockMove(AssembleRecord& r);
void EncodeRet(AssembleRecord& r);
void EncodeRst(AssembleRecord& r);
void EncodeIm(AssembleRecord& r);
void EncodeIpset(AssembleRecord& r);
void EncodeJp(AssembleRecord& r);
void EncodeCall(AssembleRecord& r);
void EncodeRelJump(AssembleRecord& r);
void EncodeAlu8(AssembleRecord& r);
void EncodeAddGroup(AssembleRecord& r);
void EncodeIncDec(AssembleRecord& r);
void EncodeRotate(AssembleRecord& r);
void EncodeBitOp(AssembleRecord& r);
void EncodePushPop(AssembleRecord& r);
void EncodeEx(AssembleRecord& r);
void EncodeIn(AssembleRecord& r);
void EncodeOut(AssembleRecord& r);
void EncodeTst(AssembleRecord& r);
void EncodeTstio(AssembleRecord& r);
void EncodeMlt(AssembleRecord& r);
void EncodeDb(AssembleRecord& r);
void EncodeDw(AssembleRecord& r);
void EncodeLd(AssembleRecord& r);
void EncodeLdp(AssembleRecord& r);

// Alu8 with an explicit opcode byte (the add group passes its second byte).
void EncodeAlu8With(AssembleRecord& r, u8 op);
