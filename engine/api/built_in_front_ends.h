// The language front ends the speech library brings: registered once, at the
// first SorvelAPI_Init, into the registry the analyzers are built from.
#pragma once

namespace orvane2 {

class LanguageAnalyzerRegistry;

// Binds "en_US" and "zh_CN" in `registry`, except for locales that already
// have a binding there: a front end registered by the host build before the
// first Init (a test stand-in, say) keeps its place. Idempotent.
void RegisterBuiltInFrontEnds(LanguageAnalyzerRegistry& registry);

}  // namespace orvane2
