// PE file reader for the checks of the Windows module.
#include "tests/support/pe_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace gantrel::testing {
namespace {

constexpr std::uint32_t kDirectoryExport = 0;
constexpr std::uint32_t kDirectoryImport = 1;
constexpr std::uint32_t kDirectoryResource = 2;

// Copies a value out of the bytes with memcpy, since file offsets need not be aligned for T. When
// it does not fit, *out is left as it was.
template <typename T>
bool Read(const std::vector<std::uint8_t>& bytes, std::size_t offset, T* out) {
  // The offset is compared first so that the subtraction cannot wrap below zero.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
  std::memcpy(out, bytes.data() + offset, sizeof(T));
  return true;
}

// Past the end this gives 0, which the callers below use as "absent" or "end of list" without a
// check of their own. The bytes are taken in the host's order, so a little-endian host is assumed.
std::uint16_t U16(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint16_t value = 0;
  Read(bytes, offset, &value);
  return value;
}

std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  Read(bytes, offset, &value);
  return value;
}

// A UTF-16 text of ASCII characters as it stands in a version resource: up to its
// terminating NUL, and never more than max_units units (a value's length need not
// count a terminator, and the next record follows right after it).
std::string Utf16At(const std::vector<std::uint8_t>& data, std::size_t offset, std::size_t* end,
                    std::size_t max_units = SIZE_MAX) {
  std::string text;
  std::size_t at = offset;
  // Both bytes of a unit must lie inside the data, so an odd last byte is not read.
  for (std::size_t units = 0; units < max_units && at + 1 < data.size(); ++units) {
    const std::uint16_t unit = U16(data, at);
    at += 2;
    if (unit == 0) break;
    // One unit gives one character, with '?' for anything outside ASCII.
    text.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  // The end lies after the terminating NUL when one was read, so a caller can align from it to
  // reach the next field.
  if (end) *end = at;
  return text;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t Align4(std::size_t value) { return (value + 3) & ~std::size_t{3}; }

}  // namespace

// Turns an address in the loaded image into a file offset through the section that covers it. With
// a section at 0x1000 whose raw data starts at 0x400, 0x1010 becomes 0x410. It needs sections_
// filled first.
bool PeFile::RvaToOffset(std::uint32_t rva, std::size_t* offset) const {
  for (const Section& section : sections_) {
    // A virtual size of 0 falls back on the raw size, or the section would cover nothing.
    const std::uint32_t size = section.virtual_size ? section.virtual_size : section.raw_size;
    if (rva >= section.virtual_address && rva - section.virtual_address < size) {
      const std::uint32_t within = rva - section.virtual_address;
      // A section can be larger in memory than in the file; an address in that tail has no bytes
      // to point at.
      if (within >= section.raw_size) return false;
      *offset = std::size_t{section.raw_offset} + within;
      return *offset < bytes_.size();
    }
  }
  return false;
}

std::string PeFile::ReadString(std::size_t offset) const {
  std::string text;
  while (offset < bytes_.size() && bytes_[offset] != 0) text.push_back(static_cast<char>(bytes_[offset++]));
  return text;
}

// Reads the headers in file order, then the export, import and resource directories. The section
// table has to come before these, because their addresses go through RvaToOffset.
bool PeFile::Load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot open " + path;
    return false;
  }
  bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // "MZ" as a little-endian number. An empty file reads as 0 and is refused here too.
  if (U16(bytes_, 0) != 0x5A4D) {
    *error = path + ": no MZ header";
    return false;
  }
  const std::uint32_t pe = U32(bytes_, 0x3C);
  if (U32(bytes_, pe) != 0x00004550) {
    *error = path + ": no PE signature";
    return false;
  }
  // The COFF header follows the 4 signature bytes and is 20 bytes long; the optional header comes
  // right after it.
  const std::size_t coff = std::size_t{pe} + 4;
  machine_ = U16(bytes_, coff);
  const std::uint16_t section_count = U16(bytes_, coff + 2);
  const std::uint16_t optional_size = U16(bytes_, coff + 16);
  characteristics_ = U16(bytes_, coff + 18);
  const std::size_t optional = coff + 20;
  optional_magic_ = U16(bytes_, optional);
  // The offsets 92 and 96 used below hold for the 32-bit optional header only, so another layout
  // must stop here.
  if (optional_magic_ != 0x10B) {
    *error = path + ": not a 32-bit PE file";
    return false;
  }
  const std::uint32_t directory_count = U32(bytes_, optional + 92);
  const std::size_t directories = optional + 96;
  // The section table is placed by the size the file states for its optional header, not by a
  // fixed one.
  const std::size_t section_table = optional + optional_size;
  for (std::uint16_t i = 0; i < section_count; ++i) {
    const std::size_t at = section_table + std::size_t{i} * 40;
    // The Section fields are filled in their declared order, which differs from the file's: there
    // the virtual size comes before the virtual address, and the raw size before the raw offset.
    sections_.push_back(
        {U32(bytes_, at + 12), U32(bytes_, at + 8), U32(bytes_, at + 20), U32(bytes_, at + 16)});
  }
  // An index beyond the stated count gives 0, the same as an empty directory, and the blocks below
  // then skip it.
  auto directory_rva = [&](std::uint32_t index) -> std::uint32_t {
    return index < directory_count ? U32(bytes_, directories + index * 8) : 0;
  };

  if (std::uint32_t rva = directory_rva(kDirectoryExport)) {
    std::size_t at = 0;
    if (!RvaToOffset(rva, &at)) {
      *error = path + ": export directory outside the file";
      return false;
    }
    const std::uint32_t name_count = U32(bytes_, at + 24);
    const std::uint32_t names_rva = U32(bytes_, at + 32);
    std::size_t names = 0;
    if (name_count && !RvaToOffset(names_rva, &names)) {
      *error = path + ": export names outside the file";
      return false;
    }
    for (std::uint32_t i = 0; i < name_count; ++i) {
      std::size_t name = 0;
      // A name whose address maps to no file bytes is left out, while the rest are still read.
      if (RvaToOffset(U32(bytes_, names + i * 4), &name)) export_names_.push_back(ReadString(name));
    }
  }

  if (std::uint32_t rva = directory_rva(kDirectoryImport)) {
    std::size_t at = 0;
    if (!RvaToOffset(rva, &at)) {
      *error = path + ": import directory outside the file";
      return false;
    }
    // Import descriptors are 20 bytes each and end with one whose name address is 0. A read past
    // the end of the file gives 0 as well, so a table without its terminator still ends.
    for (;; at += 20) {
      const std::uint32_t name_rva = U32(bytes_, at + 12);
      if (name_rva == 0) break;
      std::size_t name = 0;
      if (!RvaToOffset(name_rva, &name)) continue;
      const std::string dll = ReadString(name);
      // The DLL is listed before its functions are looked up, so it appears even when its table
      // cannot be located.
      import_dlls_.push_back(dll);
      // The lookup table, or where a linker left none, the address table as the file holds it.
      std::uint32_t thunks_rva = U32(bytes_, at);
      if (thunks_rva == 0) thunks_rva = U32(bytes_, at + 16);
      std::size_t thunk = 0;
      if (!RvaToOffset(thunks_rva, &thunk)) continue;
      for (; thunk + 4 <= bytes_.size(); thunk += 4) {
        const std::uint32_t entry = U32(bytes_, thunk);
        if (entry == 0) break;
        std::size_t hint_name = 0;
        // The high bit marks an import by ordinal in the low 16 bits: 0x80000011 becomes "#17".
        // Otherwise the entry is the address of a hint and a name.
        if ((entry & 0x80000000u) != 0) {
          imports_.push_back({dll, "#" + std::to_string(entry & 0xFFFFu)});
        } else if (RvaToOffset(entry, &hint_name)) {
          // The name stands after a 2-byte hint.
          imports_.push_back({dll, ReadString(hint_name + 2)});
        }
      }
    }
  }

  if (std::uint32_t rva = directory_rva(kDirectoryResource)) return ReadResources(rva, error);
  return true;
}

// Walks the resource tree and copies out each leaf's bytes. Offsets inside the tree count from
// root, but a leaf gives its data as an image address, so only that one goes through RvaToOffset.
bool PeFile::ReadResources(std::uint32_t rva, std::string* error) {
  std::size_t root = 0;
  if (!RvaToOffset(rva, &root)) {
    *error = "resource directory outside the file";
    return false;
  }
  // Three levels: type, id, language; each entry's high bit marks a subdirectory.
  auto entries = [&](std::size_t directory, auto&& visit) {
    // Entries with names and entries with numbers lie in one run of 8-byte records after the
    // 16-byte header, so the two counts are added.
    const std::uint16_t named = U16(bytes_, directory + 12);
    const std::uint16_t numbered = U16(bytes_, directory + 14);
    for (std::uint32_t i = 0; i < std::uint32_t{named} + numbered; ++i) {
      const std::size_t entry = directory + 16 + std::size_t{i} * 8;
      visit(U32(bytes_, entry), U32(bytes_, entry + 4));
    }
  };
  entries(root, [&](std::uint32_t type, std::uint32_t type_target) {
    // The first two levels must lead to a subdirectory and the third to a data entry; an entry of
    // the wrong sort is skipped.
    if (!(type_target & 0x80000000u)) return;
    entries(root + (type_target & 0x7FFFFFFFu), [&](std::uint32_t id, std::uint32_t id_target) {
      if (!(id_target & 0x80000000u)) return;
      entries(root + (id_target & 0x7FFFFFFFu), [&](std::uint32_t language, std::uint32_t data_entry) {
        if (data_entry & 0x80000000u) return;
        const std::size_t entry = root + data_entry;
        std::size_t data = 0;
        const std::uint32_t size = U32(bytes_, entry + 4);
        // A resource that does not lie wholly in the file is dropped without failing the load.
        if (!RvaToOffset(U32(bytes_, entry), &data) || data + size > bytes_.size()) return;
        resources_.push_back(
            {type, id, language,
             std::vector<std::uint8_t>(bytes_.begin() + static_cast<std::ptrdiff_t>(data),
                                       bytes_.begin() + static_cast<std::ptrdiff_t>(data + size))});
      });
    });
  });
  return true;
}

// Language is not compared: where several match, the first in directory order is returned, as a
// copy.
std::optional<PeResource> PeFile::FindResource(std::uint32_t type, std::uint32_t id) const {
  for (const PeResource& resource : resources_) {
    if (resource.type == type && resource.id == id) return resource;
  }
  return std::nullopt;
}

std::optional<PeVersionInfo> PeFile::ParseVersion(const std::vector<std::uint8_t>& data) {
  // VS_VERSIONINFO: length, value length, type, key "VS_VERSION_INFO", padding,
  // VS_FIXEDFILEINFO, then StringFileInfo and VarFileInfo children.
  std::size_t at = 6;
  // The key starts at 6, after three 16-bit fields. Its 15 letters and NUL take 32 bytes, so it
  // ends at 38 and the fixed part starts at 40.
  if (Utf16At(data, at, &at) != "VS_VERSION_INFO") return std::nullopt;
  at = Align4(at);
  PeVersionInfo info{};
  info.signature = U32(data, at);
  info.file_version = std::uint64_t{U32(data, at + 8)} << 32 | U32(data, at + 12);
  info.product_version = std::uint64_t{U32(data, at + 16)} << 32 | U32(data, at + 20);
  info.flags_mask = U32(data, at + 24);
  info.flags = U32(data, at + 28);
  info.os = U32(data, at + 32);
  info.file_type = U32(data, at + 36);
  info.file_subtype = U32(data, at + 40);
  // The fixed part is 52 bytes long; the children start after it.
  at = Align4(at + 52);
  const std::size_t total = U16(data, 0);
  while (at + 6 < total && at + 6 < data.size()) {
    const std::size_t child_length = U16(data, at);
    // A length of 0 would leave the loop standing at the same child.
    if (child_length == 0) break;
    const std::size_t child_end = at + child_length;
    std::size_t key_end = 0;
    const std::string key = Utf16At(data, at + 6, &key_end);
    if (key == "StringFileInfo") {
      std::size_t table = Align4(key_end);
      // Only the first string table of the block is read; its key becomes translation_block.
      const std::size_t table_end = table + U16(data, table);
      std::size_t string_at = 0;
      info.translation_block = Utf16At(data, table + 6, &string_at);
      string_at = Align4(string_at);
      while (string_at + 6 < table_end) {
        const std::size_t string_length = U16(data, string_at);
        const std::size_t value_length = U16(data, string_at + 2);
        if (string_length == 0) break;
        std::size_t value_at = 0;
        const std::string name = Utf16At(data, string_at + 6, &value_at);
        value_at = Align4(value_at);
        // A string's value length counts 16-bit units, not bytes, so it can serve as the limit on
        // units.
        info.strings[name] = Utf16At(data, value_at, nullptr, value_length);
        string_at = Align4(string_at + string_length);
      }
    } else if (key == "VarFileInfo") {
      std::size_t var = Align4(key_end);
      const std::size_t value_length = U16(data, var + 2);
      std::size_t value_at = 0;
      Utf16At(data, var + 6, &value_at);
      value_at = Align4(value_at);
      // Here the value length is in bytes, 4 for each translation.
      for (std::size_t i = 0; i + 4 <= value_length; i += 4)
        info.translations.push_back(U32(data, value_at + i));
    }
    at = Align4(child_end);
  }
  return info;
}

}  // namespace gantrel::testing
