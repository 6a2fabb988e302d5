#include "src/frontend/cabocha_069/parser_resource.h"

namespace nlp::stages {

std::unique_ptr<Resource> CreateDependencyParser(const PackagePtr& package) {
    if (!package) return nullptr;
    auto parser = CaboCha::CreateCaboChaParser(package.get());
    if (!parser) return nullptr;
    return std::make_unique<CaboCha::ParserResource>(std::move(parser), package);
}

}  // namespace nlp::stages
