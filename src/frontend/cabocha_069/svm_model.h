// Degree-2 polynomial-kernel classifiers that score chunk pairs: a compact
// binary model of integer weights and a plain text model of support vectors.
// Both map feature texts to ids and score a sorted, unique list of ids.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "src/frontend/cabocha_069/error_log.h"
#include "src/frontend/cabocha_069/mmap.h"

namespace Kro {
class IPackage;
}

namespace CaboCha {

class SVMModelInterface {
public:
    virtual ~SVMModelInterface() = default;
    virtual bool open(const char* file, Kro::IPackage* package) = 0;
    virtual bool open(const char* file) = 0;
    virtual bool save(const char* file) = 0;
    virtual void close() = 0;
    virtual int id(const std::string& text) = 0;
    virtual double classify(const std::vector<int>& ids) const = 0;
    virtual void add(double alpha, const std::vector<int>& ids) = 0;

    // Null when the key is absent.
    const char* parameter(const std::string& key) const;
    const char* what() { return log_.Text(); }

protected:
    std::map<std::string, std::string> param_;
    ErrorLog log_;
};

class SVMModel : public SVMModelInterface {
public:
    bool open(const char* file, Kro::IPackage* package) override;
    bool open(const char* file) override;
    bool save(const char* file) override;
    void close() override;
    // Unknown texts receive the next id.
    int id(const std::string& text) override;
    double classify(const std::vector<int>& ids) const override;
    void add(double alpha, const std::vector<int>& ids) override;

protected:
    bool read(std::istream& in, const char* file);

    std::vector<double> alpha_;
    std::vector<std::vector<int>> x_;
    std::map<std::string, int> dic_;
};

class ImmutableSVMModel : public SVMModel {
public:
    int id(const std::string& text) override;
};

class FastSVMModel : public SVMModelInterface {
public:
    bool open(const char* file, Kro::IPackage* package) override;
    bool open(const char* file) override;
    bool save(const char*) override { return false; }
    void close() override;
    int id(const std::string& text) override;
    double classify(const std::vector<int>& ids) const override;
    void add(double, const std::vector<int>&) override {}

private:
    bool map(const char* file);

    Mmap mmap_;
    float normalize_factor_ = 0;
    std::int32_t bias_ = 0;
    std::uint32_t feature_size_ = 0;
    std::uint32_t freq_feature_size_ = 0;
    int degree_ = 0;
    // Views into the buffer: the two double arrays (32-bit units), the pair
    // start node and first-order weight per feature, the frequent pair table.
    const char* dic_da_ = nullptr;
    std::size_t dic_da_units_ = 0;
    const char* feature_da_ = nullptr;
    std::size_t feature_da_units_ = 0;
    const char* pair_node_ = nullptr;
    const char* weight1_ = nullptr;
    const char* weight2_ = nullptr;
};

}  // namespace CaboCha
