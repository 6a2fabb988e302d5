#include "engine/frontend/mecab/output_file.h"

#include "engine/frontend/mecab/utils.h"

namespace orvane2::open_jtalk::MeCab {

bool WriteOutput(const std::string& path, std::string_view bytes, OutputFiles* outputs, std::string& reason) {
    const std::string native = native_path(path);
    if (outputs == nullptr) return sorvel::file::WriteWholeFile(native, bytes, reason);
    if (outputs->Stage(native, bytes)) return true;
    reason = outputs->error();
    return false;
}

}  // namespace orvane2::open_jtalk::MeCab
