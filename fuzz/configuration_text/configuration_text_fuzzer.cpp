// Settings files: the loader reads from a path, so each input is written to a
// scratch file first. A loaded table is then split as lists and tables and
// must survive its own stored form unchanged.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/configuration.h"
#include "engine/foundation/memory_stream.h"
#include "fuzz/common/fuzz_support.h"

namespace {

const std::string& ScratchPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/sorvel_config_fuzz_" +
               std::to_string(static_cast<long>(getpid())) + ".txt";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file(ScratchPath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fuzz::AllocationBudget budget(size, 16, 1 << 20);
    fuzz::Guarded([&] {
        orvane2::Configuration config;
        if (!config.Load(ScratchPath())) return;
        for (const auto& [key, value] : config.GetEntries()) {
            std::vector<std::string> items;
            orvane2::Configuration::ListGetter list(items, ',');
            (void)config.GetList(key, list);
            std::map<std::string, std::string> rows;
            orvane2::Configuration::TableGetter table(rows, ',', ':');
            (void)config.GetTable(key, table);
        }
        // The stored form ends strings at a NUL, so only NUL-free tables are
        // expected back unchanged.
        bool has_nul = false;
        for (const auto& [key, value] : config.GetEntries())
            has_nul = has_nul || key.find('\0') != std::string::npos || value.find('\0') != std::string::npos;
        orvane2::MemoryStream stored;
        config.ToStream(stored);
        stored.Seek(0, orvane2::FROM_BEGIN);
        orvane2::Configuration back;
        back.FromStream(stored);
        if (!has_nul && back.GetEntries() != config.GetEntries()) __builtin_trap();
    });
    return 0;
}
