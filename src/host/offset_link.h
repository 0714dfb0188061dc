// The client side of the offset server link. Requests are collected in one request
// block and handed to the server's "UIPCMAIN" window in a single message; the server
// carries them out in order and fills each read record's data in place.
//
// Block records, back to back, every field a 32-bit little-endian number:
//   read:  kind 1, offset, size, destination, then size bytes the server overwrites
//   write: kind 2, offset, size, then the size bytes to write
//   end:   kind 0, written behind the last record when the block is sent
#pragma once

#include <cstdint>

namespace gantrel {

constexpr std::uint32_t kRequestBlockSize = 1024;
constexpr std::uint32_t kMaxLinkCapacity = 0x7F00;  // 32512 bytes
constexpr char kServerWindowClass[] = "UIPCMAIN";
constexpr std::uint32_t kServerMessage = 0x47F;  // WM_USER + 0x7F
constexpr std::uint32_t kServerMinVersion = 0x19980005;
constexpr std::uint32_t kSimulatorMark = 0xFADE;
constexpr std::uint16_t kClientWord = 0x044C;

constexpr std::uint32_t kRecordEnd = 0;
constexpr std::uint32_t kRecordRead = 1;
constexpr std::uint32_t kRecordWrite = 2;
constexpr std::uint32_t kReadHeaderSize = 16;
constexpr std::uint32_t kWriteHeaderSize = 12;
constexpr std::uint32_t kEndWordSize = 4;

// The smallest buffer the link opens with: room for the opening exchange, two 4-byte
// reads and the 2-byte client word with the end word, 58 bytes. A smaller buffer could
// not carry even that exchange, so it is refused at once as no buffer at all (a buffer
// of 32 to 57 bytes would otherwise pass and fail on the first record, 15, as if the
// server were at fault).
constexpr std::uint32_t kMinLinkBuffer = 2 * (kReadHeaderSize + 4) + (kWriteHeaderSize + 2) + kEndWordSize;

// Offsets of the server's own identification.
constexpr std::uint32_t kOffsetServerVersion = 0x3304;
constexpr std::uint32_t kOffsetSimulatorWord = 0x3308;
constexpr std::uint32_t kOffsetClientWord = 0x330A;

// Results left in the LinkResult word.
enum LinkResult : std::uint32_t {
  LinkOk = 0,
  LinkAlreadyOpen = 1,
  LinkNoServer = 2,
  LinkNoBuffer = 6,
  LinkWrongServer = 7,
  LinkOtherSimulator = 8,
  LinkNotOpen = 9,
  LinkNothingQueued = 10,
  LinkNoAnswer = 13,
  LinkNoRoom = 15,
};

// The module's one request block and result word; every caller uses these two.
extern std::uint8_t g_request_block[kRequestBlockSize];
extern std::uint32_t g_link_result;

// Finds the server window and checks it (version, 0xFADE mark, the requested
// simulator, 0 for any). Fails with 1 when already open, 6 for no buffer or one under
// kMinLinkBuffer bytes, 2 without a window, 7 for an old or unmarked server, 8 for another
// simulator; a failure after the window was found closes the link again.
bool OpenLink(std::uint32_t requested_simulator, std::uint32_t* result, std::uint8_t* buffer,
              std::uint32_t size);

// Queue one record. Fail with 9 when the link is closed and 15 when the record and the
// end word do not fit; on failure the block is unchanged. The destination gets the
// value only after a successful ProcessRequests.
bool QueueRead(std::uint32_t offset, std::uint32_t size, void* destination, std::uint32_t* result);
bool QueueWrite(std::uint32_t offset, std::uint32_t size, const void* source, std::uint32_t* result);

// Sends the block and copies each read's value to its destination. Fails with 9 when
// closed, 10 when nothing is queued, 13 when the server does not answer 1 (nothing is
// then copied). The block is empty again afterwards in every case.
bool ProcessRequests(std::uint32_t* result);

// Forgets the window and the block; nothing is sent.
void CloseLink();

bool LinkIsOpen();

}  // namespace gantrel
