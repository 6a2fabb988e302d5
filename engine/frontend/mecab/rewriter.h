// Pattern rules over the comma-separated columns of a feature text:
// DictionaryRewriter ("rewrite.def") derives the unigram, left and right
// texts of a feature; POSIDGenerator ("pos-id.def") its part-of-speech id.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace orvane2::open_jtalk::MeCab {

class Iconv;

class RewritePattern {
public:
    bool set_pattern(const char* src, const char* dst);
    bool rewrite(std::size_t size, const char** input, std::string* output) const;

private:
    std::vector<std::string> spat_;
    std::vector<std::string> dpat_;
};

class RewriteRules {
public:
    void add(const char* line);
    bool rewrite(std::size_t size, const char** input, std::string* output) const;
    bool empty() const { return rules_.empty(); }
    // The pattern is taken by value and moved into the list, so a caller's own object changes only
    // if the caller moves it in. It lands after the rules already held.
    void push_back(RewritePattern p) { rules_.push_back(std::move(p)); }

private:
    std::vector<RewritePattern> rules_;
};

struct FeatureSet {
    std::string ufeature;
    std::string lfeature;
    std::string rfeature;
};

class DictionaryRewriter {
public:
    virtual ~DictionaryRewriter() = default;
    bool open(const std::string& path, Iconv* iconv = nullptr);
    bool rewrite(const std::string& feature, std::string* ufeature, std::string* lfeature,
                 std::string* rfeature) const;
    // Unlike rewrite this is not const, so it may change cache_. The class holds no lock, so
    // threads that share one object must guard this call themselves.
    bool rewrite2(const std::string& feature, std::string* ufeature, std::string* lfeature,
                  std::string* rfeature);

private:
    RewriteRules unigram_rewrite_;
    RewriteRules left_rewrite_;
    RewriteRules right_rewrite_;
    // One entry keeps the three derived texts together, so a single search by key yields all of
    // them.
    std::map<std::string, FeatureSet> cache_;
};

class POSIDGenerator {
public:
    virtual ~POSIDGenerator() = default;
    bool open(const std::string& path, Iconv* iconv = nullptr);
    int id(const char* feature) const;

private:
    // One rule set is enough here because a feature yields a single number, where
    // DictionaryRewriter keeps a set for each of its three texts.
    RewriteRules rewrite_;
};

}  // namespace orvane2::open_jtalk::MeCab
