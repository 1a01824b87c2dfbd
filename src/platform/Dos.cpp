// The emulated DOS on the host file system.
#include "platform/Dos.h"

namespace krox {

// Placeholder bodies: replaced by the real DOS layer.
DosFile::DosFile(DosFile&&) noexcept = default;
DosFile& DosFile::operator=(DosFile&&) noexcept = default;
DosFile::~DosFile() = default;
struct Dos::Resolved {};
// One empty slot for each letter A to Z. Neither Mount nor MountNoDisk fills one here, which
// agrees with DriveExists answering false for every letter.
Dos::Dos() : drives_(26) {}
Dos::~Dos() = default;
void Dos::Mount(char, std::string) {}
void Dos::MountNoDisk(char) {}
bool Dos::DriveExists(char) const { return false; }
uint16_t Dos::SetCurrentDrive(char) { return 0; }
std::string Dos::CurrentDirectory() const { return "C:\\"; }
uint16_t Dos::ChDir(std::string_view) { return 0; }
// Reset and Rewrite fail without touching the DosFile, so one that was closed stays closed and its
// IsOpen remains false.
uint16_t Dos::Reset(DosFile&, std::string_view, uint16_t) { return io::kFileNotFound; }
uint16_t Dos::Rewrite(DosFile&, std::string_view, uint16_t) { return io::kAccessDenied; }
uint16_t Dos::Read(DosFile&, void*, uint32_t) { return io::kDiskReadError; }
// The count is stored unconditionally, so `done` must not be null here. Result 0 with a count of 0
// looks to the caller like a file at its end.
uint16_t Dos::BlockRead(DosFile&, void*, uint32_t, uint32_t* done) {
  *done = 0;
  return 0;
}
uint16_t Dos::Write(DosFile&, const void*, uint32_t) { return io::kDiskWriteError; }
uint16_t Dos::Close(DosFile&) { return 0; }
uint16_t Dos::Erase(std::string_view) { return io::kFileNotFound; }
uint16_t Dos::FindFirst(std::string_view, uint8_t, SearchRec&) { return io::kFileNotFound; }
uint16_t Dos::FindNext(SearchRec&) { return io::kNoMoreFiles; }
std::optional<std::string> Dos::HostPath(std::string_view) const { return std::nullopt; }
uint16_t Dos::Resolve(std::string_view, bool, Resolved&) const { return io::kPathNotFound; }

}  // namespace krox
