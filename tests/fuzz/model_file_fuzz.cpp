// Feeds arbitrary bytes to the model loader as a model with its buffer file: the input up to the
// first "\n#buffer\n" is models/m.gltf (models/m.glb when it starts as a binary file does), the
// rest models/m.bin, which the model may name. Every input must load or be refused with a
// reason; nothing outside the scratch content folder is read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path root = fuzz::scratchDir() / "content";
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  constexpr std::string_view kSplit = "\n#buffer\n";
  const std::size_t split = input.find(kSplit);
  const std::string_view model = input.substr(0, split);
  const std::string_view buffer =
      split == std::string_view::npos ? std::string_view{} : input.substr(split + kSplit.size());
  const bool binary = model.starts_with("glTF");
  const std::filesystem::path file = root / "models" / (binary ? "m.glb" : "m.gltf");
  std::filesystem::remove(root / "models" / (binary ? "m.gltf" : "m.glb"));
  fuzz::writeFile(file, model);
  fuzz::writeFile(root / "models" / "m.bin", buffer);
  std::string error;
  try {
    const auto mesh = desktop::loadModel(file, root, error);
    if (!mesh && error.empty()) std::abort();  // a refusal always says why
  } catch (const std::exception& e) {
    fuzz::unexpected(e);
  }
  return 0;
}
