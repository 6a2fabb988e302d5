// The seam through which the text-analyzer dispatcher obtains the language
// front end of a locale. Front-end libraries register a binding under their
// locale ("en_US", "zh_CN", "ja_JP"), for example
//   registry.Register("en_US", BindConfigurableLanguageAnalyzer<EnglishTextAnalyzer>());
// and the dispatcher only looks bindings up, so a front end plugs in without
// any change to the dispatcher.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/foundation/mutex.h"
#include "engine/label/structured_text_analyzer.h"

namespace orvane2 {

class Configuration;

// How to make, load and configure the analyzer of one locale.
struct LanguageAnalyzerBinding {
    std::function<std::unique_ptr<IStructuredTextAnalyzer>()> create;
    // (analyzer made by create, directory, user dictionary) -> loaded
    std::function<bool(IStructuredTextAnalyzer&, const std::string&, const std::string&)> load;
    // Empty when the analyzer takes no additional configuration.
    std::function<bool(IStructuredTextAnalyzer&, const Configuration&)> configure;
};

// Binding of an analyzer class with a default constructor and
// Load(directory, user dictionary).
template <typename Analyzer>
LanguageAnalyzerBinding BindLanguageAnalyzer() {
    LanguageAnalyzerBinding binding;
    binding.create = [] { return std::unique_ptr<IStructuredTextAnalyzer>(new Analyzer()); };
    binding.load = [](IStructuredTextAnalyzer& analyzer, const std::string& directory,
                      const std::string& user_dictionary) {
        return static_cast<Analyzer&>(analyzer).Load(directory, user_dictionary);
    };
    return binding;
}

// The same for an analyzer that also offers
// SetAdditionalConfiguration(configuration).
template <typename Analyzer>
LanguageAnalyzerBinding BindConfigurableLanguageAnalyzer() {
    LanguageAnalyzerBinding binding = BindLanguageAnalyzer<Analyzer>();
    binding.configure = [](IStructuredTextAnalyzer& analyzer, const Configuration& configuration) {
        return static_cast<Analyzer&>(analyzer).SetAdditionalConfiguration(configuration);
    };
    return binding;
}

class LanguageAnalyzerRegistry {
public:
    // The registry the engine's dispatchers use unless given another.
    static LanguageAnalyzerRegistry& Default();

    // Replaces an earlier binding of the same locale.
    void Register(const std::string& locale, LanguageAnalyzerBinding binding);
    void Unregister(const std::string& locale);
    // A copy, so that a concurrent Register cannot change it under the caller.
    std::optional<LanguageAnalyzerBinding> Find(const std::string& locale) const;

private:
    mutable CriticalSection lock_;
    std::map<std::string, LanguageAnalyzerBinding> bindings_;
};

}  // namespace orvane2
