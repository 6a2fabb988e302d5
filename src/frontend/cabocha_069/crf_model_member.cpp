#include "src/frontend/cabocha_069/crf_model_member.h"

#include "src/frontend/cabocha_069/mmap.h"

namespace CaboCha {

std::unique_ptr<crf::Model> LoadCrfModelMember(Kro::IPackage* package, const std::string& name) {
    Mmap member;
    member.setPackage(package);
    if (!member.open(name.c_str())) return nullptr;
    return crf::create_model_from_array({"cabocha", "-m", name}, member.begin(), member.size());
}

}  // namespace CaboCha
