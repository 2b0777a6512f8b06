// The download listing (a text record of every block of the image), the map of
// written 128-byte units, the shadow of the image that flushed code is read
// back from, and the checkpoint that a restarted statement goes back to.
#pragma once

#include <cstdio>
#include <string>

#include "image/listing_records.h"
#include "platform/types.h"
#include "support/addr24.h"

// Values of the listing's trailer lines (the memory map and vek.cfg fill them).
struct ListingTrailerValues {
  u16 interruptVectorBase = 0;
  u16 startupCodeBase = 0;
  u16 romc = 0;
  u16 rome = 0;  // first 4 KB page not written straight into the board by watch bodies
};
extern ListingTrailerValues gListingTrailer;

// Board access of the target link; null when no board is attached.
extern void (*gWriteTargetMemoryHook)(ADDR24 address, int count, const u8* bytes);
// Reads board memory; false when the board could not be read.
extern bool (*gReadTargetMemoryHook)(ADDR24 address, int count, u8* bytes);
extern bool gIncludeBiosFlag;

// The listing is the source's name with this extension.
inline constexpr const char* kListingExtension = "rom";
u16 StartDownloadListing(const char* sourceFile, int biosImage);
// Writes the listing into an open stream instead of a file (the stream must
// be a seekable file; the listing does not close it).
void AttachDownloadListing(std::FILE* stream);
bool IsDownloadListingOpen();
void EmitDownloadBytes(u16 count, ADDR24 address, const u8* bytes);
void FinishDownloadListing(int flag);
// The records of the listing file at path, when it is the one the last
// finished listing wrote (whole) to that path: handed over once, then
// forgotten.
bool TakeFinishedListing(const std::string& path, ListingRecords* records);

// The map of written units: marked as bytes are emitted, or for a listing
// file the build opened, from its records when it is finished.
u16 GetWrittenUnitSize();
void MarkWrittenUnits(u32 physical, u32 count);
bool IsBlockWritten(u32 physical, u32 blockSize);
u32 CountWrittenUnits();
void ClearWrittenMap();

void SaveImageCheckpoint();
void RestoreImageCheckpoint();

// The physical place of an address in the image: bank x 4096 + logical.
u32 ImagePhysical(ADDR24 address);
// Reads bytes of the image as emitted so far (0xFF where nothing was written).
void ReadShadowImage(ADDR24 address, int count, u8* out);
bool IsShadowByteWritten(ADDR24 address);

// Closes the listing and forgets the map, the shadow and the checkpoint.
void ResetDownloadListing();
