// A reader for the parts of a 32-bit PE file that the checks of Gantrel.gau look at:
// the machine type, the export names, the imported DLLs and functions, and the resource
// directory (bitmaps and the version resource).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gantrel::testing {

struct PeResource {
  std::uint32_t type;
  std::uint32_t id;  // named resources are not used by the module
  std::uint32_t language;
  std::vector<std::uint8_t> data;
};

struct PeVersionInfo {
  std::uint32_t signature;
  std::uint64_t file_version;  // high word first: 2.1.0.0 = 0x0002000100000000
  std::uint64_t product_version;
  std::uint32_t flags_mask;
  std::uint32_t flags;
  std::uint32_t os;
  std::uint32_t file_type;
  std::uint32_t file_subtype;
  std::string translation_block;  // "040904B0"
  std::map<std::string, std::string> strings;
  std::vector<std::uint32_t> translations;  // language | code page << 16
};

// A function a PE file imports by name (or "#N" by ordinal N) from a DLL.
struct PeImport {
  std::string dll;
  std::string function;
};

class PeFile {
 public:
  // Reads the file; false with the reason in error when it is not a PE file.
  bool Load(const std::string& path, std::string* error);

  std::uint16_t machine() const { return machine_; }
  std::uint16_t characteristics() const { return characteristics_; }
  std::uint16_t optional_magic() const { return optional_magic_; }
  const std::vector<std::string>& export_names() const { return export_names_; }
  const std::vector<std::string>& import_dlls() const { return import_dlls_; }
  const std::vector<PeImport>& imports() const { return imports_; }
  const std::vector<PeResource>& resources() const { return resources_; }
  std::optional<PeResource> FindResource(std::uint32_t type, std::uint32_t id) const;

  static std::optional<PeVersionInfo> ParseVersion(const std::vector<std::uint8_t>& data);

 private:
  bool RvaToOffset(std::uint32_t rva, std::size_t* offset) const;
  std::string ReadString(std::size_t offset) const;
  bool ReadResources(std::uint32_t rva, std::string* error);

  struct Section {
    std::uint32_t virtual_address;
    std::uint32_t virtual_size;
    std::uint32_t raw_offset;
    std::uint32_t raw_size;
  };

  std::vector<std::uint8_t> bytes_;
  std::vector<Section> sections_;
  std::uint16_t machine_ = 0;
  std::uint16_t characteristics_ = 0;
  std::uint16_t optional_magic_ = 0;
  std::vector<std::string> export_names_;
  std::vector<std::string> import_dlls_;
  std::vector<PeImport> imports_;
  std::vector<PeResource> resources_;
};

}  // namespace gantrel::testing
